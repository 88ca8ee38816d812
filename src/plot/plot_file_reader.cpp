#include "plot/plot_file_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>

#include "platform/io_error.h"
#include "plot/buffer_usage.h"
#include "plot/job_frame.h"
#include "plot/plot_writer.h"

namespace talvoren {

ByteSource sourceOf(FileReader& file) {
  return [&file](char* data, std::size_t size) { return file.read(data, size); };
}

namespace {

constexpr std::size_t kMaxTokenLength = 100;
constexpr std::size_t kPumpEvery = 1000;
// The drill-file transformation: plot x = 2 (v + 6000), plot y = 2 (w + 5000).
constexpr long long kDrillXOffset = 6000;
constexpr long long kDrillYOffset = 5000;

// The move entry "PA" + x text + "," + y text + ";", kept whole so that a move is written as
// it stands; the x and y texts (at most 100 characters each) are its parts. Nothing allocates.
class MoveText {
 public:
  MoveText() { set("0", "0"); }

  std::string_view entry() const { return {chars_, 2 + xSize_ + 1 + ySize_ + 1}; }

  // Both texts; neither may lie in this object.
  void set(std::string_view x, std::string_view y) {
    xSize_ = std::min(x.size(), kMaxTokenLength);
    ySize_ = std::min(y.size(), kMaxTokenLength);
    std::memcpy(chars_ + 2, x.data(), xSize_);
    chars_[2 + xSize_] = ',';
    std::memcpy(chars_ + 3 + xSize_, y.data(), ySize_);
    chars_[3 + xSize_ + ySize_] = ';';
  }
  // The y text moves behind the new x text.
  void setX(std::string_view x) {
    char y[kMaxTokenLength];
    std::memcpy(y, chars_ + 3 + xSize_, ySize_);
    set(x, {y, ySize_});
  }
  // The x text stays where it is; only what follows it changes.
  void setY(std::string_view y) {
    ySize_ = std::min(y.size(), kMaxTokenLength);
    std::memcpy(chars_ + 3 + xSize_, y.data(), ySize_);
    chars_[3 + xSize_ + ySize_] = ';';
  }

 private:
  char chars_[2 + kMaxTokenLength + 1 + kMaxTokenLength + 1] = {'P', 'A'};
  std::size_t xSize_ = 0;
  std::size_t ySize_ = 0;
};

// True when the text starts, after blanks and an optional '-', with a digit.
bool startsWithNumber(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i != std::string_view::npos && text[i] == '-') ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// The two texts of a move, kept as they stand.
struct MoveTexts {
  std::string_view x;
  std::string_view y;
};

// The coordinate pair of a "PU", "PD" or "PA" token, whose texts become a move entry as they
// stand: x from the third character up to the first ',' (or, without one, the first blank), y
// the at most 30 characters after it without a final ';'. nullopt unless both texts start,
// after blanks and an optional '-', with a digit: a token without such a pair moves nowhere.
std::optional<MoveTexts> readMoveTokenTexts(std::string_view token) {
  std::size_t separator = token.size();
  std::size_t blank = token.size();
  for (std::size_t i = 2; i < token.size() && separator == token.size(); ++i) {
    if (token[i] == ',') separator = i;
    if (token[i] == ' ' && blank == token.size()) blank = i;
  }
  if (separator == token.size()) separator = blank;
  if (separator == token.size()) return std::nullopt;
  const std::string_view x = token.substr(2, separator - 2);
  std::string_view y = token.substr(separator + 1, 30);
  if (!y.empty() && y.back() == ';') y.remove_suffix(1);
  if (!startsWithNumber(x) || !startsWithNumber(y)) return std::nullopt;
  return MoveTexts{x, y};
}

// Leading blanks, an optional '-', then the digits up to the first other character. Digits past
// the 17th no longer change the value, so no text can overflow it. Not parseDecimal: a drill
// coordinate is whatever number its text begins with ("X12.5" drills at 12), never an error.
long long readLeadingInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (value < 10'000'000'000'000'000) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

// Turns tokens into entries. The x and y texts carry over from token to token: a drill line
// without a Y part keeps the y of the line before, one that begins with "Y" keeps the x.
class TokenConverter {
 public:
  TokenConverter(PlotWriter& writer, UnreadableEntries& unreadable)
      : writer_(writer), unreadable_(unreadable) {
    // Before any token set them, the texts are the transformed value of 0.
    setX(0);
    setY(0);
  }

  // Writes the entries of one token of three or more characters, which stands on the given line
  // of the file; false when they do not fit.
  bool convert(std::string_view token, std::size_t line) {
    line_ = line;
    const std::string_view kind = token.substr(0, 2);
    if (token[0] == 'X' || token[0] == 'Y') return drillHole(token);
    if (token[0] == 'T') return drillChange(token);
    if (kind == "SP") return penSelection(token);
    if (kind == "PU") return withParameters(token, JobEntry::penUp());
    if (kind == "PD") return withParameters(token, JobEntry::penDown());
    if (kind == "PA") return move(token);
    if (kind == "ZA") return depth(token);
    return true;
  }

 private:
  bool drillHole(std::string_view token) {
    const std::size_t y = token.find('Y');
    if (token[0] == 'X') {
      const std::string_view xPart =
          y == std::string_view::npos ? token.substr(1, 18) : token.substr(1, y - 1);
      setX(readLeadingInteger(xPart));
    }
    if (y != std::string_view::npos) setY(readLeadingInteger(token.substr(y + 1, 10)));
    return writer_.putAll({moveEntry(), JobEntry::penDown(), JobEntry::penUp()});
  }

  // "T" and the drill's number; a word that merely begins with T (a comment's TYPE=, bytes of
  // no text) is no drill change and asks for no drill.
  bool drillChange(std::string_view token) {
    if (token[1] < '0' || token[1] > '9') return true;
    if (token.find('C') != std::string_view::npos)
      return writer_.putAll({JobEntry::penUp(), JobEntry::prompt("Bohrer Liste")});
    char words[] = "Bitte Bohrer: ?? einlegen";
    words[14] = token[1];
    words[15] = token[2];
    return writer_.putAll(
        {JobEntry::penUp(), JobEntry::prompt({words, sizeof words - 1}), JobEntry::confirm()});
  }

  // A depth of the job's own ("ZA-450;", in micrometres), as this program writes it for a
  // cut-out's passes or a milled hole, so that a saved job reopens with them; another word
  // beginning with ZA writes nothing, as every unknown word.
  bool depth(std::string_view token) {
    const JobEntry entry = JobEntry::parse(token);
    return !entry.is(EntryKind::Depth) || writer_.put(entry);
  }

  // "SP" and the pen digit; HP-GL's "SP;" without a digit puts the pen away like "SP0;".
  bool penSelection(std::string_view token) {
    const bool digit = token[2] >= '0' && token[2] <= '9';
    return writer_.put(JobEntry::select(digit ? token[2] - '0' : 0));
  }

  bool withParameters(std::string_view token, const JobEntry& entry) {
    // "PU;" and "PD;" themselves: three characters never hold a coordinate pair.
    if (token.size() > 3) takeParameters(token);
    return writer_.put(entry);
  }

  // A move without a coordinate pair (HP-GL's "PA;" that only selects absolute moves, or a
  // comment word that happens to begin with "PA") is no move: it writes nothing.
  bool move(std::string_view token) { return !takeParameters(token) || writer_.put(moveEntry()); }

  // The move the texts spell, read once here; texts that are no coordinates keep the entry as
  // it stands, and the place is told.
  JobEntry moveEntry() {
    const JobEntry entry = JobEntry::parse(move_.entry());
    if (entry.is(EntryKind::Raw)) unreadable_.add(entry, line_);
    return entry;
  }

  // Takes the coordinate pair of a "PU", "PD" or "PA" token into the texts; false for a token
  // without one, which leaves them alone.
  bool takeParameters(std::string_view token) {
    const std::optional<MoveTexts> texts = readMoveTokenTexts(token);
    if (texts) move_.set(texts->x, texts->y);
    return texts.has_value();
  }

  // The drill transformation of an Excellon coordinate into the x or the y text.
  void setX(long long v) { move_.setX(decimal(2 * (v + kDrillXOffset))); }
  void setY(long long w) { move_.setY(decimal(2 * (w + kDrillYOffset))); }
  std::string_view decimal(long long value) {
    const auto result = std::to_chars(digits_, digits_ + sizeof digits_, value);
    return {digits_, static_cast<std::size_t>(result.ptr - digits_)};
  }

  PlotWriter& writer_;
  UnreadableEntries& unreadable_;
  MoveText move_;
  char digits_[24];
  std::size_t line_ = 1;
};

// The bytes at which a token ends: ';' (which belongs to it), CR and LF (which are dropped).
constexpr std::array<bool, 256> kEndsToken = [] {
  std::array<bool, 256> ends{};
  ends[';'] = ends['\r'] = ends['\n'] = true;
  return ends;
}();

// Cuts the byte stream into tokens and feeds them to the converter. A token ends after ';', at
// CR or LF (dropped), at the end of the file, or at 100 characters.
class TokenReader {
 public:
  TokenReader(Progress& progress, PlotWriter& writer, UnreadableEntries& unreadable)
      : progress_(progress), writer_(writer), converter_(writer, unreadable) {}

  // Takes the next bytes; false once a token did not fit and reading must stop. A token that
  // lies wholly inside the bytes is taken where it lies; only one cut by the end of the bytes
  // is gathered in the reader's own store.
  bool feed(const char* data, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
      const std::size_t room = kMaxTokenLength - length_;
      const std::size_t limit = std::min(size, i + room);
      std::size_t j = i;
      while (j < limit && !kEndsToken[static_cast<unsigned char>(data[j])])
        ++j;
      if (j == limit && limit == size && j - i < room) {
        // The bytes end inside the token: keep its beginning for the next bytes.
        std::copy(data + i, data + j, token_ + length_);
        length_ += j - i;
        return true;
      }
      // The token ends after ';', before CR or LF, or at 100 characters.
      const bool keepsEnd = j < limit && data[j] == ';';
      const std::size_t end = keepsEnd ? j + 1 : j;
      const bool lineEnd = j < limit && !keepsEnd;
      // What lies between ';' and a line end, or between CR and LF, is no token.
      if ((end > i || length_ > 0) && !endToken(data + i, end - i)) return false;
      if (lineEnd) countLineEnd(data[j]);
      i = lineEnd ? j + 1 : end;
    }
    return true;
  }

  // The end of the file ends the last token, if one was begun.
  void finishStream() {
    if (length_ > 0) endToken(nullptr, 0);
  }

 private:
  // Ends the token made of the gathered beginning and the given bytes.
  bool endToken(const char* data, std::size_t size) {
    std::string_view token(data, size);
    if (length_ > 0) {
      std::copy(data, data + size, token_ + length_);
      token = {token_, length_ + size};
      length_ = 0;
    }
    // Tokens of two characters or fewer ("PU" without ';', "T1", "%") are skipped.
    if (token.size() >= 3 && !converter_.convert(token, line_)) {
      return false;
    }
    if (writer_.next() % kPumpEvery == 0) {
      progress_.pump();
      ShowBufferUsage(progress_, writer_.buffer(), writer_.next());
    }
    return true;
  }

  // CR LF, CR and LF each end one line.
  void countLineEnd(char c) {
    if (c == '\r' || !afterCr_) ++line_;
    afterCr_ = c == '\r';
  }

  Progress& progress_;
  PlotWriter& writer_;
  TokenConverter converter_;
  char token_[kMaxTokenLength];
  std::size_t length_ = 0;
  std::size_t line_ = 1;
  bool afterCr_ = false;
};

}  // namespace

UnreadableEntries readPlotFile(Progress& progress, PlotBuffer& buffer, const JobScale& scale,
                               const ByteSource& source) {
  PlotWriter writer(buffer, scale, kReadJobClosingEntries);
  writeReadJobHeader(writer);
  UnreadableEntries unreadable;
  TokenReader reader(progress, writer, unreadable);
  try {
    char chunk[1 << 16];
    bool reading = true;
    while (reading) {
      const std::size_t n = source(chunk, sizeof chunk);
      if (n == 0) {
        reader.finishStream();
        break;
      }
      reading = reader.feed(chunk, n);
    }
  } catch (const IoError&) {
    // The entries read so far are the job; it ends as a complete file would.
    finishReadJob(writer, progress);
    throw;
  }
  finishReadJob(writer, progress);
  return unreadable;
}

UnreadableEntries readPlotBytes(Progress& progress, PlotBuffer& buffer, const JobScale& scale,
                                std::string_view bytes) {
  return readPlotFile(progress, buffer, scale, [&bytes](char* data, std::size_t size) {
    const std::size_t n = std::min(size, bytes.size());
    std::copy_n(bytes.data(), n, data);
    bytes.remove_prefix(n);
    return n;
  });
}

}  // namespace talvoren
