#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "plot/plot_buffer.h"

namespace talvoren {

// The entries of a file or a job that were kept as they stood because they mean nothing the
// machine can do (a move whose coordinates are no numbers): how many, and the first with its
// place (a line of the file, or an entry of the job, counted from 1).
struct UnreadableEntries {
  std::size_t count = 0;
  JobEntry first;
  std::size_t firstPlace = 0;

  void add(const JobEntry& entry, std::size_t place) {
    if (count++ == 0) {
      first = entry;
      firstPlace = place;
    }
  }
};

// The Raw entries of the job, placed by their entry number.
UnreadableEntries unreadableEntries(const PlotBuffer& buffer);

// "Eintrag nicht lesbar: PA12a,3000; (Zeile 3)", with " und 2 weitere" when there are more; for
// a file read in.
std::optional<std::string> unreadableInFileNotice(const UnreadableEntries& entries);

// The same for a job written for the machine, which lifts the tool across such an entry:
// "Eintrag nicht lesbar: PA12a,3000; (Eintrag 6 des Auftrags); das Werkzeug fährt darüber
// angehoben".
std::optional<std::string> unreadableInJobNotice(const UnreadableEntries& entries);

}  // namespace talvoren
