/*
 * Gives fuzz targets a file holding their raw input and a check that aborts the run on a malformed
 * job.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace talvoren::fuzz {

std::string writeInput(const std::uint8_t* data, std::size_t size, const std::string& extension) {
  // The process id keeps fuzzers running in parallel from overwriting each other's input.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("talvoren-fuzz-" + std::to_string(::getpid()) + extension))
                               .string();
  // The temporary stream closes at the semicolon, so the bytes are flushed before the path is
  // returned; truncating drops the tail of a longer earlier input.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

void checkJob(const PlotBuffer& buffer) {
  const std::size_t end = buffer.endIndex();
  if (end > buffer.capacity()) broken("no ENDE at or below the capacity");
  // Inclusive, so the end entry is checked too, even when it is the only one.
  for (std::size_t i = 0; i <= end; ++i) {
    const EntryText text(buffer.at(i));
    if (text.view().size() > JobEntry::kMaxLength) broken("entry longer than 40 bytes");
    // What the plot file gets reads back as the same entry.
    if (!(JobEntry::parse(text.view()) == buffer.at(i))) broken("entry spelt as another");
  }
}

}  // namespace talvoren::fuzz
