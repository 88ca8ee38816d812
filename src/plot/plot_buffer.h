#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace talvoren {

inline constexpr std::string_view kEndMarker = "ENDE";

// One job entry: 0 to 40 single-byte characters (Windows-1252), stored with its length. A longer
// text keeps its first 40 characters.
class PlotCommand {
 public:
  static constexpr std::size_t kMaxLength = 40;

  std::string_view text() const { return {chars_, length_}; }
  void assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(text.size() < kMaxLength ? text.size() : kMaxLength);
    for (std::size_t i = 0; i < length_; ++i)
      chars_[i] = text[i];
  }
  bool isEnd() const { return text() == kEndMarker; }

 private:
  std::uint8_t length_ = 0;
  char chars_[kMaxLength] = {};
};

// The table's allocator relies on this: zero bytes are the empty entry, and entries copy as bytes.
static_assert(std::is_trivially_copyable_v<PlotCommand>);

// Memory from calloc for a table of entries whose all-zero bytes are the empty entry: a new
// table is made without writing it, so the kernel hands out its pages only when a job reaches
// them, and start-up does not pay for the whole table. Only for a vector sized once: a vector
// that shrank and grew again would keep its old entries.
template <typename T>
struct ZeroedTableAllocator {
  using value_type = T;
  ZeroedTableAllocator() = default;
  template <typename U>
  explicit ZeroedTableAllocator(const ZeroedTableAllocator<U>&) {}

  T* allocate(std::size_t n) {
    void* p = std::calloc(n, sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) { std::free(p); }
  // A value-initialised entry is all zero, as calloc left it.
  template <typename U>
  void construct(U*) noexcept {}
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const ZeroedTableAllocator&, const ZeroedTableAllocator&) { return true; }
};

// The current job: a table of capacity() + 1 entries, allocated once, ended by "ENDE". Usage is
// reckoned against capacity(); the extra entry holds the end marker of a full job.
class PlotBuffer {
 public:
  static constexpr std::size_t kDefaultCapacity = 50000;

  explicit PlotBuffer(std::size_t capacity = kDefaultCapacity);

  std::size_t capacity() const { return entries_.size() - 1; }
  std::size_t tableSize() const { return entries_.size(); }

  // Entry i; outside the table an entry reads as the end marker, so no walk can run off it.
  std::string_view at(std::size_t i) const {
    return i < entries_.size() ? entries_[i].text() : kEndMarker;
  }
  const PlotCommand& entry(std::size_t i) const { return entries_[i]; }
  bool isEnd(std::size_t i) const { return i >= entries_.size() || entries_[i].isEnd(); }
  // Stores text at entry i, cut to 40 characters; writes outside the table are ignored.
  void set(std::size_t i, std::string_view text) {
    if (i >= entries_.size()) return;
    entries_[i].assign(text);
    ++revision_;
  }
  // Grows with every write, so a viewer can tell that the job changed without reading it.
  std::uint64_t revision() const { return revision_; }

  // The empty job: "ENDE" in entry 0.
  void clear() { set(0, kEndMarker); }
  // The index of the first end marker: the number of entries in use.
  std::size_t endIndex() const;

 private:
  std::vector<PlotCommand, ZeroedTableAllocator<PlotCommand>> entries_;
  std::uint64_t revision_ = 0;
};

// True when the "PA" entry i is followed by "PD;" and "PU;": a hole drilled at that point.
bool startsDrillGroup(const PlotBuffer& buffer, std::size_t i);

}  // namespace talvoren
