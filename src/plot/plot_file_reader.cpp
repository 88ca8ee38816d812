#include "plot/plot_file_reader.h"

#include <algorithm>
#include <charconv>

#include "platform/io_error.h"
#include "plot/buffer_usage.h"
#include "plot/plot_writer.h"

namespace talvoren {

namespace {

constexpr std::size_t kMaxTokenLength = 100;
constexpr std::size_t kPumpEvery = 1000;
// The drill-file transformation: plot x = 2 (v + 6000), plot y = 2 (w + 5000).
constexpr long long kDrillXOffset = 6000;
constexpr long long kDrillYOffset = 5000;

// A text of at most N characters in place, so that no token or entry allocates.
template <std::size_t N>
class FixedText {
 public:
  std::string_view view() const { return {chars_, size_}; }
  void assign(std::string_view text) {
    size_ = std::min(text.size(), N);
    std::copy_n(text.data(), size_, chars_);
  }
  void append(std::string_view text) {
    const std::size_t n = std::min(text.size(), N - size_);
    std::copy_n(text.data(), n, chars_ + size_);
    size_ += n;
  }
  void assignNumber(long long value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    assign({digits, static_cast<std::size_t>(result.ptr - digits)});
  }

 private:
  char chars_[N];
  std::size_t size_ = 0;
};

// Leading blanks, an optional '-', then the digits up to the first other character. Digits past
// the 17th no longer change the value, so no text can overflow it.
long long readInteger(std::string_view text) {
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

// True when the text starts, after blanks and an optional '-', with a digit.
bool startsWithNumber(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i != std::string_view::npos && text[i] == '-') ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// Turns tokens into entries. The x and y texts carry over from token to token: a drill line
// without a Y part keeps the y of the line before, one that begins with "Y" keeps the x.
class TokenConverter {
 public:
  explicit TokenConverter(PlotWriter& writer) : writer_(writer) {
    // Before any token set them, the texts are the transformed value of 0.
    xText_.assignNumber(2 * kDrillXOffset);
    yText_.assignNumber(2 * kDrillYOffset);
  }

  // Writes the entries of one token of three or more characters; false when they do not fit.
  bool convert(std::string_view token) {
    const std::string_view kind = token.substr(0, 2);
    if (token[0] == 'X' || token[0] == 'Y') return drillHole(token);
    if (token[0] == 'T') return drillChange(token);
    if (kind == "SP") return penSelection(token);
    if (kind == "PU") return withParameters(token, "PU;");
    if (kind == "PD") return withParameters(token, "PD;");
    if (kind == "PA") return move(token);
    return true;
  }

 private:
  bool drillHole(std::string_view token) {
    const std::size_t y = token.find('Y');
    if (token[0] == 'X') {
      const std::string_view xPart =
          y == std::string_view::npos ? token.substr(1, 18) : token.substr(1, y - 1);
      xText_.assignNumber(2 * (readInteger(xPart) + kDrillXOffset));
    }
    if (y != std::string_view::npos)
      yText_.assignNumber(2 * (readInteger(token.substr(y + 1, 10)) + kDrillYOffset));
    return writer_.putAll({moveEntry(), "PD;", "PU;"});
  }

  bool drillChange(std::string_view token) {
    if (token.find('C') != std::string_view::npos)
      return writer_.putAll({"PU;", "DSBohrer Liste;"});
    FixedText<PlotCommand::kMaxLength> prompt;
    prompt.assign("DSBitte Bohrer: ");
    prompt.append(token.substr(1, 2));
    prompt.append(" einlegen;");
    return writer_.putAll({"PU;", prompt.view(), "WK;"});
  }

  // "SP" and the pen digit; HP-GL's "SP;" without a digit puts the pen away like "SP0;".
  bool penSelection(std::string_view token) {
    const char pen = token[2] >= '0' && token[2] <= '9' ? token[2] : '0';
    const char entry[] = {'S', 'P', pen, ';'};
    return writer_.put({entry, sizeof entry});
  }

  bool withParameters(std::string_view token, std::string_view entry) {
    takeParameters(token);
    return writer_.put(entry);
  }

  // A move without a coordinate pair (HP-GL's "PA;" that only selects absolute moves, or a
  // comment word that happens to begin with "PA") is no move: it writes nothing.
  bool move(std::string_view token) { return !takeParameters(token) || writer_.put(moveEntry()); }

  // The parameters of a "PU", "PD" or "PA" token: x from the third character up to the first
  // ',' (or, without one, the first blank), y the at most 30 characters after it without a final
  // ';'. Only a token that carries such a pair changes the texts; false for one without.
  bool takeParameters(std::string_view token) {
    std::size_t separator = token.find(',');
    if (separator == std::string_view::npos) separator = token.find(' ');
    if (separator == std::string_view::npos || separator < 2) return false;
    const std::string_view x = token.substr(2, separator - 2);
    std::string_view y = token.substr(separator + 1, 30);
    if (!y.empty() && y.back() == ';') y.remove_suffix(1);
    if (!startsWithNumber(x) || !startsWithNumber(y)) return false;
    xText_.assign(x);
    yText_.assign(y);
    return true;
  }

  // "PA" + x text + "," + y text + ";", cut to 40 characters when stored.
  std::string_view moveEntry() {
    entry_.assign("PA");
    entry_.append(xText_.view());
    entry_.append(",");
    entry_.append(yText_.view());
    entry_.append(";");
    return entry_.view();
  }

  PlotWriter& writer_;
  FixedText<kMaxTokenLength> xText_;
  FixedText<kMaxTokenLength> yText_;
  FixedText<2 * kMaxTokenLength + 4> entry_;
};

// Cuts the byte stream into tokens and feeds them to the converter. A token ends after ';', at
// CR or LF (dropped), at the end of the file, or at 100 characters.
class TokenReader {
 public:
  TokenReader(Host& host, PlotWriter& writer) : host_(host), writer_(writer), converter_(writer) {}

  // Takes the next bytes; false once a token did not fit and reading must stop.
  bool feed(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      const char c = data[i];
      if (c == '\r' || c == '\n') {
        if (!endToken()) return false;
        continue;
      }
      token_[length_++] = c;
      if ((c == ';' || length_ == kMaxTokenLength) && !endToken()) return false;
    }
    return true;
  }

  // The end of the file ends the last token, if one was begun.
  void finishStream() {
    if (length_ > 0) endToken();
  }

 private:
  bool endToken() {
    const std::string_view token(token_, length_);
    length_ = 0;
    // Tokens of two characters or fewer ("PU" without ';', "T1", "%") are skipped.
    if (token.size() >= 3 && !converter_.convert(token)) {
      return false;
    }
    if (writer_.next() % kPumpEvery == 0) {
      host_.pump();
      ShowBufferUsage(host_, writer_.buffer(), writer_.next());
    }
    return true;
  }

  Host& host_;
  PlotWriter& writer_;
  TokenConverter converter_;
  char token_[kMaxTokenLength];
  std::size_t length_ = 0;
};

}  // namespace

void readPlotFile(Host& host, PlotBuffer& buffer, const ByteSource& source) {
  // Closing "PU;", "SP0;" and "ENDE".
  PlotWriter writer(buffer, 3);
  writer.putAll({"PU;", "SP1;"});
  TokenReader reader(host, writer);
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
    writer.finish(host, {"PU;", "SP0;"});
    throw;
  }
  writer.finish(host, {"PU;", "SP0;"});
}

void readPlotBytes(Host& host, PlotBuffer& buffer, std::string_view bytes) {
  readPlotFile(host, buffer, [&bytes](char* data, std::size_t size) {
    const std::size_t n = std::min(size, bytes.size());
    std::copy_n(bytes.data(), n, data);
    bytes.remove_prefix(n);
    return n;
  });
}

}  // namespace talvoren
