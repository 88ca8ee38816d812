/*
 * Turns plot-file text into job entries and entries back into text, so that the two directions
 * agree. readAsKnown holds the grammar: parse falls back to Raw where it finds no match, while raw
 * uses it the other way round, to notice a text that would be taken for another entry. EntryText
 * goes the opposite way and spells an entry from its kind and the payload member that belongs to
 * it. Both directions rest on the limits kept when an entry is made: 40 characters of text,
 * twelve-digit coordinates, nine-digit depths and a one-digit pen.
 */
#include "plot/job_entry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/decimal.h"

namespace talvoren {

namespace {

constexpr long long kFarthest = static_cast<long long>(kFarthestPlotUnits);

// Blanks, an optional '-' and 1 to 12 digits, nothing else: the most a machine's coordinate
// needs (kFarthestPlotUnits), and few enough that no product of it overflows.
std::optional<long long> coordinate(std::string_view text) {
  // For blanks alone the search gives npos; min turns that into the whole length, so the text
  // becomes empty and is refused below.
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  const std::size_t digits = text.size() - (text.starts_with('-') ? 1 : 0);
  if (digits == 0 || digits > 12) return std::nullopt;
  return parseDecimal<long long>(text);
}

// "PA"x","y";" with both coordinates readable.
std::optional<PlotPoint> movePoint(std::string_view text) {
  if (!text.starts_with("PA") || !text.ends_with(';')) return std::nullopt;
  // The tests above leave at least three characters, so size() - 3 cannot wrap; "PA30,-60;" gives
  // the body "30,-60".
  const std::string_view body = text.substr(2, text.size() - 3);
  const std::size_t comma = body.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = coordinate(body.substr(0, comma));
  const auto y = coordinate(body.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return PlotPoint{*x, *y};
}

// "ZA"z";" with z a whole number of micrometres: an optional '-' and one to nine digits.
std::optional<long long> depthMicrometres(std::string_view text) {
  if (!text.starts_with("ZA") || !text.ends_with(';')) return std::nullopt;
  const std::string_view number = text.substr(2, text.size() - 3);
  const std::size_t digits = number.size() - (number.starts_with('-') ? 1 : 0);
  if (digits == 0 || digits > 9) return std::nullopt;
  return parseDecimal<long long>(number);
}

// Exactly one digit: "SP3;" selects pen 3, while "SP10;" does not match and parse keeps it as Raw.
bool isPenSelection(std::string_view text) {
  return text.size() == 4 && text.starts_with("SP") && text[2] >= '0' && text[2] <= '9' &&
         text[3] == ';';
}

}  // namespace

JobEntry JobEntry::move(PlotPoint point) {
  JobEntry entry(EntryKind::Move);
  entry.payload_.point = {std::clamp(point.x, -kFarthest, kFarthest),
                          std::clamp(point.y, -kFarthest, kFarthest)};
  return entry;
}

JobEntry JobEntry::select(int pen) {
  JobEntry entry(EntryKind::Select);
  // Held to one digit, because EntryText writes the pen as a single character.
  entry.pen_ = static_cast<std::uint8_t>(std::clamp(pen, 0, 9));
  return entry;
}

JobEntry JobEntry::withText(EntryKind kind, std::string_view text) {
  JobEntry entry(kind);
  entry.length_ = static_cast<std::uint8_t>(std::min(text.size(), kMaxLength));
  std::memcpy(entry.payload_.chars, text.data(), entry.length_);
  return entry;
}

JobEntry JobEntry::prompt(std::string_view words, bool closed) {
  char line[kMaxLength];
  std::size_t length = 0;
  // The text is cut to 40 characters piece by piece, as the whole would be.
  for (const std::string_view piece : {std::string_view("DS"), words, std::string_view(";")}) {
    if (piece == ";" && !closed) break;
    // Words of 37 characters still leave room for the ';' (2 + 37 + 1 = 40); with 38, n is 0 for
    // the last piece.
    const std::size_t n = std::min(piece.size(), kMaxLength - length);
    std::memcpy(line + length, piece.data(), n);
    length += n;
  }
  return withText(EntryKind::Prompt, {line, length});
}

JobEntry JobEntry::raw(std::string_view text) {
  // An empty text reads as the Empty entry, so it takes the path below too and is kept as "#".
  if (!readAsKnown(text)) return withText(EntryKind::Raw, text);
  // A text that reads as another entry is kept behind a '#', so that the plot file it goes to
  // reads it back as what it is, an entry that could not be read where it came from.
  char line[kMaxLength];
  line[0] = '#';
  // The '#' uses one of the 40 places, so at most 39 characters of the text stay: "PU;" becomes
  // "#PU;".
  const std::size_t n = std::min(text.size(), kMaxLength - 1);
  std::memcpy(line + 1, text.data(), n);
  return withText(EntryKind::Raw, {line, n + 1});
}

JobEntry JobEntry::depth(Millimetres z) {
  JobEntry entry(EntryKind::Depth);
  // Clamped before rounding, since llround has no defined result for a value outside long long;
  // -0.8 mm becomes -800, spelled "ZA-800;".
  const double micrometres = std::clamp(z.value * 1000.0, -static_cast<double>(kDeepestMicrometres),
                                        static_cast<double>(kDeepestMicrometres));
  entry.payload_.micrometres = std::llround(micrometres);
  return entry;
}

std::optional<JobEntry> JobEntry::readAsKnown(std::string_view text) {
  // Cut before any test, so that a text is judged as it would be stored: a move whose ';' lies
  // past the 40th character is no move.
  text = text.substr(0, kMaxLength);
  if (text.empty()) return JobEntry();
  if (text == "ENDE") return end();
  if (text == "PU;") return penUp();
  if (text == "PD;") return penDown();
  if (text == "WK;") return confirm();
  if (isPenSelection(text)) return select(text[2] - '0');
  if (text.starts_with("DS")) return withText(EntryKind::Prompt, text);
  if (const std::optional<PlotPoint> point = movePoint(text)) return move(*point);
  if (const std::optional<long long> z = depthMicrometres(text)) {
    // Set directly, not through depth(): the value is already in whole micrometres, and nine
    // digits cannot pass kDeepestMicrometres.
    JobEntry entry(EntryKind::Depth);
    entry.payload_.micrometres = *z;
    return entry;
  }
  return std::nullopt;
}

JobEntry JobEntry::parse(std::string_view text) {
  return readAsKnown(text).value_or(withText(EntryKind::Raw, text));
}

std::string_view JobEntry::words() const {
  // The min keeps substr from throwing on a text shorter than the two characters skipped.
  std::string_view words = storedText().substr(std::min<std::size_t>(2, length_));
  if (words.ends_with(';')) words.remove_suffix(1);
  return words;
}

bool operator==(const JobEntry& a, const JobEntry& b) {
  if (a.kind_ != b.kind_) return false;
  // The payload is a union, so only the member that the kind uses may be compared; kinds without a
  // value are equal once their kinds are.
  switch (a.kind_) {
    case EntryKind::Move:
      return a.point() == b.point();
    case EntryKind::Select:
      return a.pen_ == b.pen_;
    case EntryKind::Depth:
      return a.micrometres() == b.micrometres();
    case EntryKind::Prompt:
    case EntryKind::Raw:
      return a.storedText() == b.storedText();
    default:
      return true;
  }
}

EntryText::EntryText(const JobEntry& entry) {
  // Copies without a bounds check: stored texts hold at most kMaxLength characters, the size of
  // chars_, and the fixed spellings are shorter.
  auto put = [this](std::string_view text) {
    std::memcpy(chars_ + length_, text.data(), text.size());
    length_ += text.size();
  };
  switch (entry.kind()) {
    case EntryKind::Empty:
      break;
    case EntryKind::End:
      put("ENDE");
      break;
    case EntryKind::PenUp:
      put("PU;");
      break;
    case EntryKind::PenDown:
      put("PD;");
      break;
    case EntryKind::Confirm:
      put("WK;");
      break;
    case EntryKind::Select: {
      const char pen[] = {'S', 'P', static_cast<char>('0' + entry.pen()), ';'};
      put({pen, sizeof pen});
      break;
    }
    case EntryKind::Move: {
      // Two coordinates of at most 13 characters each: 30 characters in all.
      char* const end = chars_ + sizeof chars_;
      char* p = chars_;
      *p++ = 'P';
      *p++ = 'A';
      p = std::to_chars(p, end, entry.point().x).ptr;
      *p++ = ',';
      p = std::to_chars(p, end, entry.point().y).ptr;
      *p++ = ';';
      length_ = static_cast<std::size_t>(p - chars_);
      break;
    }
    case EntryKind::Depth: {
      char* p = chars_;
      *p++ = 'Z';
      *p++ = 'A';
      p = std::to_chars(p, chars_ + sizeof chars_, entry.micrometres()).ptr;
      *p++ = ';';
      length_ = static_cast<std::size_t>(p - chars_);
      break;
    }
    case EntryKind::Prompt:
    case EntryKind::Raw:
      put(entry.storedText());
      break;
  }
}

}  // namespace talvoren
