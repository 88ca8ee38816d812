/*
 * Writes a height map as lines of "Name=value" text and reads such text back, refusing it with a
 * reason at the first thing that does not fit. Reading has two stages: each line is first taken
 * into a FileContent, which checks only the form and count of its numbers, and the whole is then
 * turned into a map once the lines are through. Only the second stage can tell whether head values
 * are missing, whether steps suit the grid and whether each node is there exactly once. The order
 * and number of values per name must stay the same in writer and reader.
 */
#include "output/height_map_file.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "output/gcode_writer.h"
#include "platform/decimal.h"

namespace talvoren {

namespace {

// Compared as a whole when reading, so any change to this text makes files written before it
// unreadable.
constexpr std::string_view kFirstLine = "Talvoren-Hoehenkarte 1";
// No blank of any board comes near this: a height beyond it is a damaged file.
constexpr double kHighestMm = 1000;

std::string numbers(std::initializer_list<double> values) {
  std::string text;
  for (const double v : values)
    text += (text.empty() ? "" : " ") + gcodeNumber(v);
  return text;
}

// What the lines of a file hold, as they are read: the head's values and the nodes.
struct FileContent {
  // An empty optional means that the line has not come; mapOf refuses the file then.
  std::optional<std::vector<double>> size, origin, step, reference;
  std::string date, settings;
  std::vector<std::vector<double>> points;
};

// One unreadable word, one number beyond a million either way or a wrong count spoils the whole
// line. The bound also keeps the later casts to int within range.
std::optional<std::vector<double>> numbersOf(std::string_view text, std::size_t count) {
  std::vector<double> values;
  std::istringstream in{std::string(text)};
  std::string word;
  while (in >> word) {
    const std::optional<double> v = parseFiniteDouble(word);
    if (!v || std::abs(*v) > 1e6) return std::nullopt;
    values.push_back(*v);
  }
  if (values.size() != count) return std::nullopt;
  return values;
}

// Takes one "Name=value" line into content; the reason when it cannot.
std::string takeLine(std::string_view line, FileContent& content) {
  // Splits at the first '=' only, because the settings are themselves "KEY=value" words and keep
  // theirs.
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return "kein Name=Wert";
  const std::string_view name = line.substr(0, eq);
  const std::string_view value = line.substr(eq + 1);
  // Fills the slot and returns an empty text, or leaves it empty and returns the reason. A head
  // name given twice keeps the later value.
  auto numbered = [&](std::optional<std::vector<double>>& slot, std::size_t count) {
    slot = numbersOf(value, count);
    return slot ? "" : std::to_string(count) + " Zahlen erwartet";
  };
  if (name == "Datum")
    content.date = std::string(value);
  else if (name == "Einstellungen")
    content.settings = std::string(value);
  else if (name == "Raster")
    return numbered(content.size, 2);
  else if (name == "Ursprung")
    return numbered(content.origin, 2);
  else if (name == "Abstand")
    return numbered(content.step, 2);
  else if (name == "Bezugspunkt")
    return numbered(content.reference, 5);
  else if (name == "Punkt") {
    // Read into a slot of its own so that only a complete point with eight numbers joins the list.
    std::optional<std::vector<double>> point;
    std::string problem = numbered(point, 8);
    if (point) content.points.push_back(*point);
    return problem;
  } else {
    // A misspelt name is thus reported and not silently lost.
    return "unbekannter Name " + std::string(name);
  }
  return {};
}

HeightMapReading refused(const std::string& why) {
  return {std::nullopt, why};
}

bool wholeNumber(double v) {
  return v == std::floor(v);
}

// Needs size, origin and step to be present, which mapOf checks before calling.
std::optional<HeightMapGrid> gridOf(const FileContent& c) {
  const std::vector<double>& size = *c.size;
  // The product is formed in double, before anything is cast or allocated: 200 by 50 gives 10000
  // and passes, 101 by 100 gives 10100 and is refused.
  if (!wholeNumber(size[0]) || !wholeNumber(size[1]) || size[0] < 1 || size[1] < 1 ||
      size[0] * size[1] > static_cast<double>(kMostMapNodes))
    return std::nullopt;
  HeightMapGrid g{{(*c.origin)[0], (*c.origin)[1]},
                  (*c.step)[0],
                  (*c.step)[1],
                  static_cast<int>(size[0]),
                  static_cast<int>(size[1])};
  // A single column or row must have step 0 and several a positive one, so "Raster=1 9" goes with
  // "Abstand=0 10" but not with "Abstand=10 10".
  const bool stepsFit =
      (g.columns == 1 ? g.stepX == 0 : g.stepX > 0) && (g.rows == 1 ? g.stepY == 0 : g.stepY > 0);
  return stepsFit ? std::optional(g) : std::nullopt;
}

// The map of the content: every node once, no height beyond reason.
HeightMapReading mapOf(const FileContent& c) {
  if (!c.size || !c.origin || !c.step || !c.reference)
    return refused("Raster, Ursprung, Abstand oder Bezugspunkt fehlt");
  const std::optional<HeightMapGrid> grid = gridOf(c);
  if (!grid) return refused("Raster und Abstand passen nicht zusammen");
  std::vector<double> heights(grid->nodeCount());
  std::vector<ProbedPoint> probed(grid->nodeCount());
  std::vector<bool> seen(grid->nodeCount(), false);
  for (const std::vector<double>& p : c.points) {
    const double column = p[0];
    const double row = p[1];
    // Checked while still doubles, so the index below is made only from whole numbers inside the
    // grid.
    if (!wholeNumber(column) || !wholeNumber(row) || column < 0 || row < 0 ||
        column >= grid->columns || row >= grid->rows || std::abs(p[2]) > kHighestMm)
      return refused("Punkt " + numbers({column, row}) + " liegt nicht im Raster");
    const std::size_t i = grid->index(static_cast<int>(column), static_cast<int>(row));
    if (seen[i]) return refused("Punkt " + numbers({column, row}) + " steht zweimal da");
    seen[i] = true;
    heights[i] = p[2];
    probed[i] = {{p[3], p[4]}, {p[5], p[6], p[7]}};
  }
  // With every point inside the grid and none twice, an equal count proves that each node has its
  // height. A 3 by 2 grid with five points ends here as "5 von 6 Punkten".
  if (c.points.size() != grid->nodeCount())
    return refused(std::to_string(c.points.size()) + " von " + std::to_string(grid->nodeCount()) +
                   " Punkten");
  const std::vector<double>& r = *c.reference;
  HeightMap map(*grid, std::move(heights), std::move(probed), {{r[0], r[1]}, {r[2], r[3], r[4]}});
  map.probedOn = c.date;
  map.probeSettings = c.settings;
  return {map, {}};
}

}  // namespace

// The lines beginning with ';' are for a person and are skipped when read. Numbers go through
// gcodeNumber, so its precision is what the file keeps.
std::string heightMapFileText(const HeightMap& map) {
  const HeightMapGrid& g = map.grid();
  const ProbedPoint& r = map.reference();
  std::string text = std::string(kFirstLine) +
                     "\n; Höhen in mm über der Oberfläche am Bezugspunkt, auf den der Nullpunkt "
                     "(Z0) gesetzt wird;\n; X und Y in mm wie im G-Code, Maschine: der Kontakt in "
                     "Maschinenkoordinaten ([PRB:...])\n";
  text += "Datum=" + map.probedOn + "\nEinstellungen=" + map.probeSettings + "\n";
  text += "Raster=" + numbers({static_cast<double>(g.columns), static_cast<double>(g.rows)}) +
          "\nUrsprung=" + numbers({g.origin.x, g.origin.y}) +
          "\nAbstand=" + numbers({g.stepX, g.stepY}) +
          "\n; Bezugspunkt: X Y, Maschine X Y Z\nBezugspunkt=" +
          numbers({r.touched.x, r.touched.y, r.contact.x, r.contact.y, r.contact.z}) +
          "\n; Punkt: Spalte Zeile Höhe, getastet bei X Y, Maschine X Y Z\n";
  // Each point names its column and row, so the reader does not depend on this order.
  for (int row = 0; row < g.rows; ++row)
    for (int column = 0; column < g.columns; ++column) {
      const ProbedPoint& p = map.probed()[g.index(column, row)];
      text +=
          "Punkt=" +
          numbers({static_cast<double>(column), static_cast<double>(row), map.heightAt(column, row),
                   p.touched.x, p.touched.y, p.contact.x, p.contact.y, p.contact.z}) +
          "\n";
    }
  return text;
}

HeightMapReading readHeightMapText(std::string_view text) {
  FileContent content;
  bool headSeen = false;
  std::size_t number = 0;
  // Steps by line: begin moves past the line break inside the body, and a last line without one
  // ends at the text's end.
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    begin = end + 1;
    // Blank lines and remarks count too, so the number in a refusal is the one an editor shows.
    ++number;
    // Files saved with Windows line ends would otherwise fail the comparison with the first line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;
    if (!headSeen) {
      if (line != kFirstLine)
        return refused("die erste Zeile ist nicht " + std::string(kFirstLine));
      headSeen = true;
      continue;
    }
    // The refusal quotes at most the first 60 bytes of the line, which keeps the message short for
    // a file that is something else entirely.
    if (const std::string problem = takeLine(line, content); !problem.empty())
      return refused("Zeile " + std::to_string(number) + " (" + std::string(line.substr(0, 60)) +
                     "): " + problem);
  }
  // Also reached when the text holds nothing but blank lines and remarks.
  if (!headSeen) return refused("die Datei ist leer");
  return mapOf(content);
}

}  // namespace talvoren
