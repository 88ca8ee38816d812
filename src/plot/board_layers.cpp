/*
 * Tells what part of a circuit board a file holds, from its name and the start of its text. The
 * text is first classed as Gerber, Excellon or neither; then a file function attribute decides the
 * role, and the name is consulted only when there is none. The role found must suit the class of
 * the text, otherwise it is replaced by Unknown or None. The tables hold lower-case names, so text
 * is lowered before each lookup, while the reasons shown to the user keep the original spelling.
 */
#include "plot/board_layers.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <utility>
#include <vector>

#include "platform/text_encoding.h"

namespace talvoren {

namespace {

enum class Content { Other, Gerber, Excellon };

struct Named {
  std::string_view name;  // lower case
  LayerRole role;
  const char* what = "";
};

// The layer names KiCad puts after the board's name and a '-' (those of KiCad 5 and 6).
constexpr Named kKicadSuffixes[] = {
    {"f_cu", LayerRole::Front},
    {"f.cu", LayerRole::Front},
    {"b_cu", LayerRole::Back},
    {"b.cu", LayerRole::Back},
    {"edge_cuts", LayerRole::Outline},
    {"edge.cuts", LayerRole::Outline},
    {"pth", LayerRole::Drill},
    {"npth", LayerRole::Drill},
    {"f_silks", LayerRole::Unused, "Bestückungsdruck"},
    {"b_silks", LayerRole::Unused, "Bestückungsdruck"},
    {"f.silks", LayerRole::Unused, "Bestückungsdruck"},
    {"b.silks", LayerRole::Unused, "Bestückungsdruck"},
    {"f_mask", LayerRole::Unused, "Lötstoppmaske"},
    {"b_mask", LayerRole::Unused, "Lötstoppmaske"},
    {"f.mask", LayerRole::Unused, "Lötstoppmaske"},
    {"b.mask", LayerRole::Unused, "Lötstoppmaske"},
    {"f_paste", LayerRole::Unused, "Lotpaste"},
    {"b_paste", LayerRole::Unused, "Lotpaste"},
    {"f.paste", LayerRole::Unused, "Lotpaste"},
    {"b.paste", LayerRole::Unused, "Lotpaste"},
    {"f_silkscreen", LayerRole::Unused, "Bestückungsdruck"},
    {"b_silkscreen", LayerRole::Unused, "Bestückungsdruck"},
    {"f_fab", LayerRole::Unused, "Fertigungslage"},
    {"b_fab", LayerRole::Unused, "Fertigungslage"},
    {"f_crtyd", LayerRole::Unused, "Bauteilgrenzen"},
    {"b_crtyd", LayerRole::Unused, "Bauteilgrenzen"},
    {"f_courtyard", LayerRole::Unused, "Bauteilgrenzen"},
    {"b_courtyard", LayerRole::Unused, "Bauteilgrenzen"},
    {"f_adhes", LayerRole::Unused, "Klebepunkte"},
    {"b_adhes", LayerRole::Unused, "Klebepunkte"},
    {"dwgs_user", LayerRole::Unused, "Zeichnungslage"},
    {"cmts_user", LayerRole::Unused, "Zeichnungslage"},
    {"eco1_user", LayerRole::Unused, "Zeichnungslage"},
    {"user_drawings", LayerRole::Unused, "Zeichnungslage"},
    {"user_comments", LayerRole::Unused, "Zeichnungslage"},
    {"margin", LayerRole::Unused, "Zeichnungslage"},
    {"drl_map", LayerRole::Unused, "Bohrplan"},
};

// The extensions of Protel (Altium) and EAGLE.
constexpr Named kExtensions[] = {
    {"gtl", LayerRole::Front},
    {"gbl", LayerRole::Back},
    {"gko", LayerRole::Outline},
    {"gm1", LayerRole::Outline},
    {"txt", LayerRole::Drill},
    {"drl", LayerRole::Drill},
    {"gto", LayerRole::Unused, "Bestückungsdruck"},
    {"gbo", LayerRole::Unused, "Bestückungsdruck"},
    {"gts", LayerRole::Unused, "Lötstoppmaske"},
    {"gbs", LayerRole::Unused, "Lötstoppmaske"},
    {"gtp", LayerRole::Unused, "Lotpaste"},
    {"gbp", LayerRole::Unused, "Lotpaste"},
    {"cmp", LayerRole::Front},
    {"sol", LayerRole::Back},
    {"dim", LayerRole::Outline},
    {"drd", LayerRole::Drill},
    {"xln", LayerRole::Drill},
    {"plc", LayerRole::Unused, "Bestückungsdruck"},
    {"pls", LayerRole::Unused, "Bestückungsdruck"},
    {"stc", LayerRole::Unused, "Lötstoppmaske"},
    {"sts", LayerRole::Unused, "Lötstoppmaske"},
};

// The X2 file functions of layers Talvoren does not mill, and what they are.
constexpr Named kUnusedFunctions[] = {
    {"soldermask", LayerRole::Unused, "Lötstoppmaske"},
    {"legend", LayerRole::Unused, "Bestückungsdruck"},
    {"paste", LayerRole::Unused, "Lotpaste"},
    {"glue", LayerRole::Unused, "Klebepunkte"},
    {"assemblydrawing", LayerRole::Unused, "Bestückungsplan"},
    {"fabricationdrawing", LayerRole::Unused, "Fertigungszeichnung"},
    {"drillmap", LayerRole::Unused, "Bohrplan"},
    {"component", LayerRole::Unused, "Bauteillage"},
    {"other", LayerRole::Unused, "andere Lage"},
};

LayerGuess guessOf(LayerRole role, std::string reason, const char* what = "") {
  return {role, std::move(reason), what};
}

// Compares exactly, so the caller must pass lower case. The pointer refers to an entry of the
// table itself and is null when the name is not listed.
const Named* find(std::span<const Named> table, std::string_view lowerName) {
  const auto it =
      std::find_if(table.begin(), table.end(), [&](const Named& n) { return n.name == lowerName; });
  return it == table.end() ? nullptr : &*it;
}

// Empty text is refused explicitly, because all_of is true for an empty range; without that
// "in_cu" or a bare "g" would count as an inner layer.
bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
}

// KiCad's inner layers "In1_Cu" ... and Protel's ".G1" ... and planes ".GP1" ...
bool isInnerSuffix(std::string_view lower) {
  // The digits lie between "in" and the tail: "in12_cu" has 7 characters, so 7 - 2 - 3 = 2 are
  // tested, "12".
  for (std::string_view tail : {"_cu", ".cu"})
    if (lower.starts_with("in") && lower.ends_with(tail))
      return allDigits(lower.substr(2, lower.size() - 2 - tail.size()));
  return false;
}
bool isInnerExtension(std::string_view lower) {
  // Must come before the test for a single 'g', which "gp1" also passes but whose remainder "p1"
  // is not all digits.
  if (lower.starts_with("gp")) return allDigits(lower.substr(2));
  return lower.starts_with('g') && allDigits(lower.substr(1));
}

// Gerber marks are looked for first and anywhere in the head, so text with both a Gerber mark and
// an M48 line counts as Gerber.
Content contentOf(std::string_view head) {
  for (std::string_view mark : {"%FS", "%MO", "%AD", "%TF."})
    if (head.find(mark) != std::string_view::npos) return Content::Gerber;
  // An Excellon header begins with M48 on a line of its own.
  for (std::size_t at = head.find("M48"); at != std::string_view::npos;
       at = head.find("M48", at + 1)) {
    // The start and end of the head count as line ends too. An M48 inside a longer word or after
    // other text on the line is passed over and the search goes on.
    const bool lineStart = at == 0 || head[at - 1] == '\n' || head[at - 1] == '\r';
    const std::size_t end = at + 3;
    const bool lineEnd = end == head.size() || head[end] == '\n' || head[end] == '\r';
    if (lineStart && lineEnd) return Content::Excellon;
  }
  return Content::Other;
}

// The fields of the file function attribute, "Copper,L1,Top"; empty without one.
std::string fileFunction(std::string_view head) {
  // The key has no leading '%', so it also matches the attribute inside a drill file's comment.
  // The value ends at '*', '%' or a line end, whichever comes first, or at the end of the head.
  constexpr std::string_view kKey = "TF.FileFunction,";
  const std::size_t at = head.find(kKey);
  if (at == std::string_view::npos) return {};
  const std::string_view rest = head.substr(at + kKey.size());
  return std::string(rest.substr(0, rest.find_first_of("*%\r\n")));
}

// Splits at the commas and lowers each field: "Copper,L1,Top" gives "copper", "l1", "top". There
// is at least one field even for empty text, which lets byFunction() read f[0] unchecked.
std::vector<std::string> fieldsOf(const std::string& function) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t comma = function.find(',');; comma = function.find(',', start)) {
    // At the last field comma is npos, and the oversized length is cut by substr to the rest of
    // the text.
    fields.push_back(asciiLowerCase(function.substr(start, comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

// Maps the attribute's first field to a role; the content matters here only for drill data, and
// guessLayer() checks the other roles against it afterwards.
LayerGuess byFunction(const std::string& function, Content content) {
  const std::vector<std::string> f = fieldsOf(function);
  const std::string reason = "X2 " + function;
  if (f[0] == "copper") {
    // The side is the third field. Copper that is neither "top" nor "bot", or has no third field,
    // is taken as an inner layer.
    const std::string side = f.size() > 2 ? f[2] : "";
    if (side == "top") return guessOf(LayerRole::Front, reason);
    if (side == "bot") return guessOf(LayerRole::Back, reason);
    return guessOf(LayerRole::Inner, reason);
  }
  if (f[0] == "profile") return guessOf(LayerRole::Outline, reason);
  if (f[0] == "plated" || f[0] == "nonplated") {
    // The same function can describe holes drawn as Gerber. Those cannot be read as a drill file,
    // so they become Unused with an explanation instead of a misfit.
    if (content == Content::Excellon) return guessOf(LayerRole::Drill, reason);
    return guessOf(LayerRole::Unused, reason, "Bohrungen im Gerber-Format");
  }
  if (const Named* n = find(kUnusedFunctions, f[0]))
    return guessOf(LayerRole::Unused, reason, n->what);
  return guessOf(LayerRole::Unknown, reason);
}

// The name's part after its last '.', and what comes before it.
struct NameParts {
  std::string_view stem;
  std::string_view extension;
};
NameParts partsOf(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  // A name that begins with its only dot, such as ".gtl", is all stem and has no extension. Both
  // parts are views into fileName and last no longer than its text.
  if (dot == std::string_view::npos || dot == 0) return {fileName, {}};
  return {fileName.substr(0, dot), fileName.substr(dot + 1)};
}

// KiCad's layer suffix of the stem, as written, or empty.
std::string_view kicadSuffix(std::string_view stem) {
  // Only the part after the last dash is tried: "my-board-F_Cu" gives "F_Cu", while "my-board"
  // gives "board", which is no layer and yields an empty suffix.
  const std::size_t dash = stem.rfind('-');
  if (dash == std::string_view::npos) return {};
  const std::string_view suffix = stem.substr(dash + 1);
  const std::string lower = asciiLowerCase(suffix);
  return find(kKicadSuffixes, lower) != nullptr || isInnerSuffix(lower) ? suffix
                                                                        : std::string_view{};
}

// A layer suffix wins over the extension, so "x-F_Mask.gtl" is a solder mask, not front copper. A
// name that matches nothing gives the default guess with role None.
LayerGuess byName(std::string_view fileName) {
  const NameParts parts = partsOf(fileName);
  if (const std::string_view suffix = kicadSuffix(parts.stem); !suffix.empty()) {
    const std::string lower = asciiLowerCase(suffix);
    const std::string reason = "Name -" + std::string(suffix);
    // Inner layers are not in the table, so they must leave before the lookup. Any other suffix
    // kicadSuffix() accepted is listed there, which is why n needs no null check.
    if (isInnerSuffix(lower)) return guessOf(LayerRole::Inner, reason);
    const Named* n = find(kKicadSuffixes, lower);
    return guessOf(n->role, reason, n->what);
  }
  const std::string lower = asciiLowerCase(parts.extension);
  const std::string reason = "Name ." + std::string(parts.extension);
  if (const Named* n = find(kExtensions, lower)) return guessOf(n->role, reason, n->what);
  if (isInnerExtension(lower)) return guessOf(LayerRole::Inner, reason);
  return {};
}

// Whether a layer of this role can be in a file of this content.
bool fits(LayerRole role, Content content) {
  // Unused layers may be of either format, but not plain text. None and Unknown claim no format
  // and pass.
  switch (role) {
    case LayerRole::Front:
    case LayerRole::Back:
    case LayerRole::Outline:
    case LayerRole::Inner:
      return content == Content::Gerber;
    case LayerRole::Drill:
      return content == Content::Excellon;
    case LayerRole::Unused:
      return content != Content::Other;
    default:
      return true;
  }
}

}  // namespace

LayerGuess guessLayer(std::string_view fileName, std::string_view head) {
  const Content content = contentOf(head);
  const std::string function = fileFunction(head);
  LayerGuess guess = function.empty() ? byName(fileName) : byFunction(function, content);
  // A file named "notes.txt" is first guessed to be a drill file; without an Excellon header it
  // ends as None. A ".gtl" holding Excellon becomes Unknown and keeps its reason, so the user can
  // see what the guess was based on.
  if (guess.role == LayerRole::None || !fits(guess.role, content)) {
    const bool designFile = content != Content::Other;
    return designFile ? guessOf(LayerRole::Unknown, guess.reason) : LayerGuess{};
  }
  return guess;
}

std::string boardNameOf(std::string_view fileName) {
  const std::string_view stem = partsOf(fileName).stem;
  const std::string_view suffix = kicadSuffix(stem);
  // The extra 1 drops the dash: "pic_programmer-F_Cu" has 19 characters, and 19 - 4 - 1 leaves the
  // 14 of "pic_programmer".
  return std::string(suffix.empty() ? stem : stem.substr(0, stem.size() - suffix.size() - 1));
}

// The German name to show for a role; None gives an empty string, not a null pointer.
const char* roleName(LayerRole role) {
  switch (role) {
    case LayerRole::Front:
      return "Vorderseite";
    case LayerRole::Back:
      return "Rückseite";
    case LayerRole::Outline:
      return "Umriss";
    case LayerRole::Drill:
      return "Bohrungen";
    case LayerRole::Inner:
      return "Innenlage";
    case LayerRole::Unused:
      return "nicht verwendet";
    case LayerRole::Unknown:
      return "nicht zugeordnet";
    case LayerRole::None:
      break;
  }
  return "";
}

}  // namespace talvoren
