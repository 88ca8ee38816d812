#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "plot/job_entry.h"
#include "plot/job_machining.h"
#include "plot/job_scale.h"

namespace talvoren {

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

// The current job: a table of capacity() + 1 entries, allocated once, ended by an End entry
// ("ENDE"), and the scale its positions are in. Usage is reckoned against capacity(); the extra
// entry holds the end marker of a full job.
class PlotBuffer {
 public:
  static constexpr std::size_t kDefaultCapacity = 50000;

  explicit PlotBuffer(std::size_t capacity = kDefaultCapacity);

  std::size_t capacity() const { return entries_.size() - 1; }
  std::size_t tableSize() const { return entries_.size(); }

  // Entry i; outside the table an entry reads as the end marker, so no walk can run off it.
  const JobEntry& at(std::size_t i) const { return i < entries_.size() ? entries_[i] : kEndEntry; }
  EntryKind kind(std::size_t i) const { return at(i).kind(); }
  bool isEnd(std::size_t i) const { return kind(i) == EntryKind::End; }
  // Stores the entry at i; writes outside the table are ignored.
  void set(std::size_t i, const JobEntry& entry) {
    if (i >= entries_.size()) return;
    entries_[i] = entry;
    ++revision_;
  }
  // Grows with every write, so a viewer can tell that the job changed without reading it.
  std::uint64_t revision() const { return revision_; }

  // The empty job: "ENDE" in entry 0.
  void clear() { set(0, JobEntry::end()); }
  // The index of the first end marker: the number of entries in use.
  std::size_t endIndex() const;

  // True when the writer that finished the job had to leave entries out (the user was told).
  bool wasCut() const { return wasCut_; }
  void setWasCut(bool cut) { wasCut_ = cut; }

  // The scale the job's plot units were made at; set by whoever writes a new job.
  const JobScale& scale() const { return scale_; }
  void setScale(const JobScale& scale) {
    scale_ = scale;
    ++revision_;
  }
  // What the job asks of the machine beyond its entries; set, like the scale, with a new job.
  const JobMachining& machining() const { return machining_; }
  void setMachining(const JobMachining& machining) { machining_ = machining; }

  // The job's entries up to and including its end marker, as far as the table holds them.
  std::span<const JobEntry> job() const {
    return {entries_.data(), std::min(endIndex() + 1, entries_.size())};
  }
  // Another job in place of this one, whole: its entries (as far as the table holds them), the
  // scale they are in and what it asks of the machine.
  void replaceJob(std::span<const JobEntry> entries, const JobScale& scale,
                  const JobMachining& machining);

 private:
  std::vector<JobEntry, ZeroedTableAllocator<JobEntry>> entries_;
  JobScale scale_;
  JobMachining machining_;
  std::uint64_t revision_ = 0;
  bool wasCut_ = false;
};

// True when the move entry i is followed by "PD;" and "PU;": a hole drilled at that point.
bool startsDrillGroup(const PlotBuffer& buffer, std::size_t i);

// Whether the job sets depths of its own ("ZA" entries: a cut-out's passes, a milled hole's
// helix), which only its G-code carries to a machine.
bool setsItsOwnDepths(const PlotBuffer& buffer);

}  // namespace talvoren
