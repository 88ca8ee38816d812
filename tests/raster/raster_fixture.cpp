/*
 * Joins plot buffer entries into one text that a test can compare at once.
 */
#include "raster_fixture.h"
#include "support/job_entries.h"

namespace talvoren::test {

std::string bodyOf(const PlotBuffer& buffer, std::size_t from) {
  const std::size_t end = buffer.endIndex();
  std::string body;
  // Adding 4 to i, not subtracting it from end, avoids unsigned wrap-around in a short buffer.
  for (std::size_t i = from; i + 4 <= end; ++i)
    body += (body.empty() ? "" : " ") + std::string(test::entryText(buffer, i));
  return body;
}

}  // namespace talvoren::test
