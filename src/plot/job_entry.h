#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include "plot/job_scale.h"

namespace talvoren {

// What an entry of the job does. Empty is the zero value: the entry of a new table, and one the
// optimiser has taken over, which every reader skips.
enum class EntryKind : std::uint8_t {
  Empty = 0,
  End,      // "ENDE": the end of the job, never written out
  PenUp,    // "PU;": the following moves travel
  PenDown,  // "PD;": the following moves work (cut or drill)
  Move,     // "PA"x","y";": to a point in plot units
  Select,   // "SP"n";": pen n; 1 at a job's start, 0 at its end
  Prompt,   // "DS"text";": words for the operator
  Confirm,  // "WK;": the operator confirms the prompt before it
  Raw,      // an entry a file had that is none of these, kept as it was
  Depth,    // "ZA"z";": the tool's height in micrometres above the surface (below it: negative)
};

// One entry of the job, as it is made and as the machine, the plot file and the preview take it.
// It holds its meaning (a move's point, a pen's number); EntryText spells it for a plot file.
// Plain bytes, all zero for Empty, so that a table of them is made without writing it.
class JobEntry {
 public:
  static constexpr std::size_t kMaxLength = 40;

  constexpr JobEntry() = default;
  static constexpr JobEntry end() { return JobEntry(EntryKind::End); }
  static constexpr JobEntry penUp() { return JobEntry(EntryKind::PenUp); }
  static constexpr JobEntry penDown() { return JobEntry(EntryKind::PenDown); }
  static constexpr JobEntry confirm() { return JobEntry(EntryKind::Confirm); }
  // Coordinates beyond kFarthestPlotUnits are held there, so that every move's text fits and
  // reads back as the same move.
  static JobEntry move(PlotPoint point);
  // Pen 0 to 9.
  static JobEntry select(int pen);
  // "DS", the words and, when closed, ';', cut to 40 characters as every entry is: a long prompt
  // loses its end, its ';' included.
  static JobEntry prompt(std::string_view words, bool closed = true);
  // Any text, cut to 40 characters; a text that reads as another entry gets a '#' in front, so
  // that it stays an entry that cannot be read wherever it is written.
  static JobEntry raw(std::string_view text);
  // The height the tool works at, to the micrometre, held within kDeepestMicrometres. Where the
  // tool is up it is the height the next "PD;" goes down to; where it is down, the next move goes
  // there while it moves (a ramp, or straight up or down to the point it is at). "PU;" forgets
  // it: a path without one works at the machine's own depth. A path's depth stands after its
  // first move, so that it stays with the path when the path is moved.
  static JobEntry depth(Millimetres z);
  static constexpr long long kDeepestMicrometres = 999'999'999;
  // The entry a text spells, the way a plot file is read: "PU;", "PD;", "WK;", "ENDE" and "" as
  // they stand; "SP" and one digit and ';'; "DS" and anything; "PA" with two whole numbers
  // (blanks before each, an optional '-', at most 12 digits) separated by ',' and ended by ';'.
  // Any other text is Raw.
  static JobEntry parse(std::string_view text);

  constexpr EntryKind kind() const { return kind_; }
  bool is(EntryKind kind) const { return kind_ == kind; }
  // Of a Move.
  PlotPoint point() const { return payload_.point; }
  // Of a Select.
  int pen() const { return pen_; }
  // Of a Depth.
  long long micrometres() const { return payload_.micrometres; }
  Millimetres depth() const { return {static_cast<double>(payload_.micrometres) / 1000.0}; }
  // Of a Prompt: its words, without "DS" and the closing ';'.
  std::string_view words() const;
  // Of a Prompt or a Raw entry: its whole text as written.
  std::string_view storedText() const { return {payload_.chars, length_}; }

  friend bool operator==(const JobEntry& a, const JobEntry& b);

 private:
  explicit constexpr JobEntry(EntryKind kind) : kind_(kind) {}
  static JobEntry withText(EntryKind kind, std::string_view text);
  // The entry a text spells, unless it is one that cannot be read.
  static std::optional<JobEntry> readAsKnown(std::string_view text);

  EntryKind kind_ = EntryKind::Empty;
  std::uint8_t length_ = 0;  // of the text of a Prompt or a Raw entry
  std::uint8_t pen_ = 0;
  union Payload {
    PlotPoint point;
    long long micrometres;
    char chars[kMaxLength];
  } payload_{};
};

// The table's allocator relies on this: zero bytes are the empty entry, and entries copy as bytes.
static_assert(std::is_trivially_copyable_v<JobEntry>);

// The entry that every walk stops at.
inline constexpr JobEntry kEndEntry = JobEntry::end();

// An entry as the plot file, the machine and `dump` have it: its one spelling, built in place so
// that writing an entry allocates nothing.
class EntryText {
 public:
  explicit EntryText(const JobEntry& entry);
  std::string_view view() const { return {chars_, length_}; }

 private:
  char chars_[JobEntry::kMaxLength] = {};
  std::size_t length_ = 0;
};

// A move entry to picture pixel (px, py) at the job's scale.
inline JobEntry moveToPixel(const JobScale& scale, long long px, long long py) {
  return JobEntry::move(scale.plotOf(px, py));
}

}  // namespace talvoren
