#include "output/dxf_writer.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace talvoren {

namespace {

// Builds the template's groups: a group code and its value on two lines, the code ended by LF
// alone and the value by CR LF.
class DxfText {
 public:
  void group(std::string_view code, std::string_view value) {
    bytes_.append(code);
    bytes_.append("\n");
    bytes_.append(value);
    bytes_.append("\r\n");
  }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

void writeHeader(DxfText& dxf) {
  dxf.group("0", "SECTION");
  dxf.group("2", "HEADER");
  auto point = [&dxf](std::string_view name, std::string_view x, std::string_view y) {
    dxf.group("9", name);
    dxf.group("10", x);
    dxf.group("20", y);
  };
  auto value = [&dxf](std::string_view name, std::string_view code, std::string_view v) {
    dxf.group("9", name);
    dxf.group(code, v);
  };
  value("$LTSCALE", "40", "20.000000");
  point("$LIMMIN", "0.0", "0.0");
  point("$LIMMAX", "2970.0", "2100.0");
  point("$EXTMIN", "0.0", "0.0");
  point("$EXTMAX", "2970.0", "2100.0");
  value("$SNAPMODE", "70", "0");
  point("$SNAPUNIT", "10.000", "10.000");
  value("$GRIDMODE", "70", "0");
  point("$GRIDUNIT", "10.000", "10.000");
  value("$ORTHOMODE", "70", "0");
  value("$TEXTSTYLE", "7", "txt");
  value("$CLAYER", "8", "1");
  value("$CECOLOR", "62", "7");
  value("$CELTYPE", "6", "CONTINUOUS");
  value("$PLINEWID", "40", "0.0000");
  value("$OSMODE", "70", "0");
  value("$FILLMODE", "70", "1");
  value("$CHAMFERA", "40", "10.0000");
  value("$CHAMFERB", "40", "10.0000");
  value("$COORDS", "70", "1");
  value("$FILLETRAD", "40", "10.0000");
  point("$INSBASE", "0.000", "0.000");
  value("$SPLFRAME", "70", "0");
  value("$SPLINESEGS", "70", "8");
  dxf.group("0", "ENDSEC");
}

struct LineType {
  std::string_view name;
  std::string_view description;
  std::string_view patternLength;
  std::size_t elementCount;
  std::string_view elements[6];
};

void writeLineTypes(DxfText& dxf) {
  // The descriptions are Windows-1252; "schlie\xDF" + "en" is the one non-ASCII text.
  static const LineType kLineTypes[] = {
      {"GESTRICHELT",
       "__ __ __ __ __ __ __ __ __ __ __ __ __ __ _",
       "0.750000",
       2,
       {"0.500000", "-0.250000"}},
      {"VERDECKT",
       "_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _",
       "0.250000",
       2,
       {"0.125000", "-0.125000"}},
      {"MITTELLINIE",
       "____ _ ____ _ ____ _ ____ _ ____ _ ____ _ __",
       "2.000000",
       4,
       {"1.250000", "-0.250000", "0.250000", "-0.250000"}},
      {"PHANTOM",
       "_____ _ _ _____ _ _ _____ _ _ _____ _ _ ____",
       "2.500000",
       6,
       {"1.250000", "-0.250000", "0.250000", "-0.250000", "0.250000", "-0.250000"}},
      {"PUNKTIERT",
       "............................................",
       "0.250000",
       2,
       {"0.000000", "-0.250000"}},
      {"STRICHPUNKTIERT",
       "__ . __ . __ . __ . __ . __ . __ . __ . __ .",
       "1.000000",
       4,
       {"0.500000", "-0.250000", "0.000000", "-0.250000"}},
      {"RAND",
       "__ __ . __ __ . __ __ . __ __ . __ __ . __ _",
       "1.750000",
       6,
       {"0.500000", "-0.250000", "0.500000", "-0.250000", "0.000000", "-0.250000"}},
      {"TRENNLINIE",
       "__ . . __ . . __ . . __ . . __ . . __ . . __",
       "1.250000",
       6,
       {"0.500000", "-0.250000", "0.000000", "-0.250000", "0.000000", "-0.250000"}},
      {"ENG_PUNKTIERT",
       "schlie\xDF"
       "en",
       "0.100000",
       2,
       {"0.050000", "-0.050000"}},
  };
  dxf.group("0", "TABLE");
  dxf.group("2", "LTYPE");
  dxf.group("70", "9");
  for (const LineType& type : kLineTypes) {
    dxf.group("0", "LTYPE");
    dxf.group("2", type.name);
    dxf.group("70", "0");
    dxf.group("3", type.description);
    dxf.group("72", "65");
    dxf.group("73", std::to_string(type.elementCount));
    dxf.group("40", type.patternLength);
    for (std::size_t e = 0; e < type.elementCount; ++e)
      dxf.group("49", type.elements[e]);
  }
  dxf.group("0", "ENDTAB");
}

void writeTextStyle(DxfText& dxf) {
  dxf.group("0", "TABLE");
  dxf.group("2", "STYLE");
  dxf.group("70", "1");
  dxf.group("0", "STYLE");
  dxf.group("2", "STANDARD");
  dxf.group("70", "0");
  dxf.group("40", "0.000000");
  dxf.group("41", "1.000000");
  dxf.group("50", "0.000000");
  dxf.group("71", "0");
  dxf.group("42", "0.200000");
  dxf.group("3", "txt");
  dxf.group("4", " ");
  dxf.group("0", "ENDTAB");
}

void writeLayers(DxfText& dxf) {
  static constexpr std::string_view kLayerNames[] = {"1", "2", "3", "4", "5",
                                                     "6", "7", "8", "9", "10"};
  dxf.group("0", "TABLE");
  dxf.group("2", "LAYER");
  dxf.group("70", "10");
  for (std::string_view name : kLayerNames) {
    dxf.group("0", "LAYER");
    dxf.group("2", name);
    dxf.group("70", "0");
    dxf.group("62", "7");
    dxf.group("6", "CONTINUOUS");
  }
  dxf.group("0", "ENDTAB");
}

// The comment, header, tables, blocks and the start of the entities with the fixed first LINE.
void writeTemplate(DxfText& dxf) {
  dxf.group("999", "DXF erstellt mit Talvoren V0.01 Sept 1999");
  writeHeader(dxf);
  dxf.group("0", "SECTION");
  dxf.group("2", "TABLES");
  writeLineTypes(dxf);
  writeTextStyle(dxf);
  writeLayers(dxf);
  dxf.group("0", "ENDSEC");
  dxf.group("0", "SECTION");
  dxf.group("2", "BLOCKS");
  dxf.group("0", "ENDSEC");
  dxf.group("0", "SECTION");
  dxf.group("2", "ENTITIES");
  dxf.group("0", "LINE");
  dxf.group("62", "7");
  dxf.group("8", "1");
  dxf.group("10", "0");
  dxf.group("20", "0");
  dxf.group("11", "0");
  dxf.group("21", "0");
}

// Puts a LINE's bytes together in place, so that the file text grows once per LINE.
class LineBytes {
 public:
  // Literal pieces have a size known here, and their copy is a few moves.
  template <std::size_t N>
  void put(const char (&literal)[N]) {
    std::memcpy(chars_ + size_, literal, N - 1);
    size_ += N - 1;
  }
  void put(char c) { chars_[size_++] = c; }
  void put(long long number) {
    size_ = static_cast<std::size_t>(
        std::to_chars(chars_ + size_, chars_ + sizeof chars_, number).ptr - chars_);
  }
  std::string_view view() const { return {chars_, size_}; }

 private:
  char chars_[64 + 4 * 20];
  std::size_t size_ = 0;
};

// The groups "0" LINE, "8" 1, "62" colour with the template's line ends, then the four
// coordinate groups, in plot units, with CR LF after their codes.
void writeLine(std::string& bytes, char colour, PlotPoint from, PlotPoint to) {
  LineBytes line;
  line.put("0\nLINE\r\n8\n1\r\n62\n");
  line.put(colour);
  line.put("\r\n10\r\n");
  line.put(from.x);
  line.put("\r\n20\r\n");
  line.put(from.y);
  line.put("\r\n11\r\n");
  line.put(to.x);
  line.put("\r\n21\r\n");
  line.put(to.y);
  line.put("\r\n");
  bytes.append(line.view());
}

// The index of the next entry after i that is no depth.
std::size_t nextFlatEntry(const PlotBuffer& buffer, std::size_t i) {
  do {
    ++i;
  } while (buffer.kind(i) == EntryKind::Depth);
  return i;
}

}  // namespace

std::string dxfBytes(const PlotBuffer& buffer) {
  DxfText dxf;
  // Room for the template and a LINE of about 100 bytes per entry, so the text grows once.
  dxf.bytes().reserve(4096 + 100 * buffer.endIndex());
  writeTemplate(dxf);
  char colour = '7';
  for (std::size_t i = 0; !buffer.isEnd(i); ++i) {
    const JobEntry& entry = buffer.at(i);
    if (entry.is(EntryKind::Select)) colour = static_cast<char>('0' + entry.pen());
    if (!entry.is(EntryKind::Move)) continue;
    // The LINE ends at the next move, directly after this one or behind one "PD" entry; an
    // entry that could not be read between them ends it at its own point. The drawing is flat:
    // a depth between them parts nothing.
    std::size_t end = i;
    const std::size_t next = nextFlatEntry(buffer, i);
    if (buffer.kind(next) == EntryKind::Move) {
      end = next;
    } else if (buffer.kind(next) == EntryKind::PenDown) {
      const std::size_t after = nextFlatEntry(buffer, next);
      if (buffer.kind(after) == EntryKind::Move) {
        end = after;
        i = next;
      }
    }
    writeLine(dxf.bytes(), colour, entry.point(), buffer.at(end).point());
  }
  dxf.group("0", "ENDSEC");
  dxf.group("0", "EOF");
  return std::move(dxf.bytes());
}

void SaveAsDXF(const PlotBuffer& buffer, const std::string& fileName) {
  writeFileSafely(fileName, dxfBytes(buffer));
}

}  // namespace talvoren
