#include "pathopt/path_optimiser.h"

#include <string>
#include <string_view>

#include "pathopt/reordered_job.h"
#include "pathopt/temp_job_file.h"
#include "pathopt/travel.h"
#include "platform/rounding.h"
#include "plot/buffer_usage.h"
#include "plot/plot_writer.h"

namespace talvoren {

namespace {

constexpr std::size_t kProgressLines = 1000;

std::string tooLongText(std::size_t capacity, std::size_t lines) {
  return "Puffer voll (" + std::to_string(capacity) +
         " Einträge): der optimierte Auftrag braucht " + std::to_string(lines + 1) +
         " Einträge; der Auftrag bleibt unverändert.";
}

// Reads the file's lines into the buffer from entry 0, at the job's scale and with what it asks of
// the machine, and ends the job with "ENDE". A line ends at CR LF, CR or LF. Every 1000 lines the
// window is serviced and the usage shown.
void readBack(Progress& progress, PlotBuffer& buffer, std::string_view text) {
  PlotWriter writer(buffer, buffer.scale(), 1, 0, buffer.machining());
  std::size_t lines = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t stop = text.find_first_of("\r\n", pos);
    const std::size_t lineEnd = stop == std::string_view::npos ? text.size() : stop;
    if (!writer.put(JobEntry::parse(text.substr(pos, lineEnd - pos)))) break;
    pos = lineEnd;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    if (++lines % kProgressLines == 0) {
      progress.pump();
      ShowBufferUsage(progress, buffer, lines);
    }
  }
  writer.finish(progress, {});
}

// The saving in per cent, halves to even; pen-down travel counts as it was before.
long long saving(const Travel& before, const Travel& after) {
  return 100 - percentHalfEven(before.penDown + after.penUp, before.penDown + before.penUp);
}

}  // namespace

void optimisePaths(Progress& progress, PlotBuffer& buffer) {
  // The empty job is told, and the command goes on: it writes the bare header.
  if (buffer.isEnd(0)) progress.messageBox("Es sind noch keine Vektoren generiert worden");
  const Travel before = measureTravel(buffer);
  progress.setMitteilung("Wegoptimierung läuft");

  TempJobFile file;
  if (!file.create()) {
    progress.messageBox("Fehler beim erstellen der Datei: " + file.path());
    return;
  }
  const ReorderedJob job = reorderJob(buffer);
  // The new job frames every path with "PU;" and may be longer than the old; cutting it would
  // lose paths, so a job that does not fit stays as it was.
  if (job.lines > buffer.capacity()) {
    progress.messageBox(tooLongText(buffer.capacity(), job.lines));
    return;
  }
  file.writeAndClose(job.text);
  const auto text = file.reopenAndRead();
  if (!text) {
    progress.messageBox("Fehler beim Öffnen von: " + file.path());
    return;
  }
  // Only now, with the whole file read, is the old job replaced.
  readBack(progress, buffer, *text);

  const Travel after = measureTravel(buffer);
  progress.setMitteilung("Weg Reduktion: " + std::to_string(saving(before, after)) + "%");
}

}  // namespace talvoren
