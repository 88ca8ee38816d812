/*
 * Words the plot buffer's fill level for the main window and the message for a job cut short by a
 * full buffer.
 */
#include "plot/buffer_usage.h"

#include "platform/rounding.h"

namespace talvoren {

// Halves go to the even number: 1 of 200 gives "0 %", 3 of 200 gives "2 %".
std::string bufferUsageText(std::size_t n, std::size_t capacity) {
  const long long percent =
      percentHalfEven(static_cast<long long>(n), static_cast<long long>(capacity));
  return std::to_string(percent) + " %";
}

void ShowBufferUsage(Progress& progress, const PlotBuffer& buffer, std::size_t n) {
  progress.setBuffNutz(bufferUsageText(n, buffer.capacity()));
}

std::string bufferFullText(std::size_t capacity) {
  return "Puffer voll (" + std::to_string(capacity) +
         " Einträge): der Auftrag wurde gekürzt. PUFFERGROESSE in Talvoren.ini erhöhen.";
}

}  // namespace talvoren
