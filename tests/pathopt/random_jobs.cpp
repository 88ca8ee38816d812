/*
 * Makes random milling jobs for the tests, the same one for the same options and seed on one
 * standard library. randomJob() draws a start for each path, adds up to three short moves around
 * it and hands the entries to JobBuilder, which writes them one after another and closes the job
 * with "ENDE".
 */
#include "random_jobs.h"
#include "support/job_entries.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace talvoren::test {

namespace {

struct Spot {
  std::int64_t x, y;
};

std::string move(std::int64_t x, std::int64_t y) {
  return "PA" + std::to_string(x) + "," + std::to_string(y) + ";";
}

class JobBuilder {
 public:
  explicit JobBuilder(std::size_t capacity) : buffer_(capacity) {}
  void add(const std::string& text) { test::setEntry(buffer_, next_++, text); }
  // Ends the job and moves the buffer out, so it has to be the last call.
  PlotBuffer take() {
    add("ENDE");
    return std::move(buffer_);
  }

 private:
  PlotBuffer buffer_;
  std::size_t next_ = 0;
};

}  // namespace

PlotBuffer randomJob(const RandomJobOptions& o) {
  std::mt19937 random(o.seed);
  auto uniform = [&](std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(random);
  };
  auto percent = [&](int p) { return uniform(0, 99) < p; };
  auto clamp = [&](std::int64_t v) { return std::clamp<std::int64_t>(v, 0, o.extent - 1); };
  auto sign = [&](std::int64_t v) { return percent(o.negativePercent) ? -v : v; };

  // Clusters: the pads of a part in one or two rows, a few per cent of the board wide.
  std::vector<Spot> centres;
  for (std::size_t c = 0; c < std::max<std::size_t>(1, o.paths / 40); ++c)
    centres.push_back({uniform(0, o.extent - 1), uniform(0, o.extent - 1)});
  auto startSpot = [&]() -> Spot {
    if (!o.clustered) return {uniform(0, o.extent - 1), uniform(0, o.extent - 1)};
    const Spot c = centres[static_cast<std::size_t>(
        uniform(0, static_cast<std::int64_t>(centres.size()) - 1))];
    // An extent of 24000 gives a pitch of 100: 20 places over 1900 units, in two rows 600 apart.
    // The lower bound of 1 keeps a small extent from putting a whole cluster on one point.
    const std::int64_t pitch = std::max<std::int64_t>(1, o.extent / 240);
    return {clamp(c.x + pitch * uniform(0, 19)), clamp(c.y + pitch * 6 * uniform(0, 1))};
  };

  JobBuilder job(o.capacity);
  for (const char* text : {"SP1;", "PU;", "DSBitte Fraesteil 0,0 montieren;", "WK;"})
    job.add(text);
  for (std::size_t p = 0; p < o.paths; ++p) {
    Spot s = startSpot();
    job.add("PU;");
    // Without a comma the entry yields no point.
    job.add(percent(o.unreadablePercent) ? "PA" + std::to_string(s.x) + ";"
                                         : move(sign(s.x), sign(s.y)));
    job.add("PD;");
    const std::int64_t reach = std::max<std::int64_t>(2, o.extent / 100);
    for (std::int64_t k = uniform(0, 3); k > 0; --k) {
      s = {clamp(s.x + uniform(-reach, reach)), clamp(s.y + uniform(-reach, reach))};
      // The sign goes into the text alone; s stays within [0, extent) for the next step.
      job.add(move(sign(s.x), sign(s.y)));
    }
  }
  for (const char* text : {"PU;", "DSFraesteil bearbeitung ist beendet;", "SP0;"})
    job.add(text);
  return job.take();
}

}  // namespace talvoren::test
