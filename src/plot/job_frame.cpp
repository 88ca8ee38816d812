#include "plot/job_frame.h"

namespace talvoren {

void writeJobHeader(PlotWriter& writer, std::string_view prompt) {
  writer.putAll({"SP1;", "PU;", prompt, "WK;"});
}

void finishJob(PlotWriter& writer, Progress& progress, std::string_view endText) {
  writer.finish(progress, {"PU;", endText, "SP0;"});
}

void writeReadJobHeader(PlotWriter& writer) {
  writer.putAll({"PU;", "SP1;"});
}

void finishReadJob(PlotWriter& writer, Progress& progress) {
  writer.finish(progress, {"PU;", "SP0;"});
}

}  // namespace talvoren
