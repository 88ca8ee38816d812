/*
 * Reads the PLATINE section into BoardSettings and works out from them where a board's mirror line
 * lies. Each reader wraps its key's text in a Key, leaves the default in place when the key is
 * missing, and returns false with a German message when the value is unusable. readBoardSettings
 * runs the readers in a fixed order and stops at the first refusal, and boardGeometry then joins
 * the accepted settings with the board's box.
 */
#include "app/board_settings.h"

#include "platform/text_encoding.h"

namespace talvoren {

namespace {

constexpr const char* kSection = "PLATINE";
constexpr double kMostHoleMm = 20;
constexpr double kMostClearanceMm = 100;

// Text of nothing but blanks and tabs comes back empty, so Key treats such a value like a missing
// key. Past that test a last non-blank surely exists: " 40 " gives first 1 and last 2, hence two
// characters.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The key's text, and how the message names it when it is unusable.
class Key {
 public:
  Key(const IniFile& ini, const char* key)
      : key_(key), text_(trimmed(ini.readString(kSection, key, ""))) {}
  bool missing() const { return text_.empty(); }
  const std::string& text() const { return text_; }
  // Quotes the text as the user wrote it, trimmed but not in capitals. The section name is spelled
  // out here, so it has to change together with kSection.
  std::string refusal(const std::string& rule) const {
    return std::string("Ungültige Einstellung ") + key_ + " = " + text_ + " in [PLATINE] (" + rule +
           ")";
  }

 private:
  const char* key_;
  std::string text_;
};

bool readZero(const IniFile& ini, BoardZero& zero, std::string& error) {
  const Key key(ini, "NULLPUNKT");
  if (key.missing()) return true;
  const std::string word = asciiUpperCase(key.text());
  if (word == "UNTEN_LINKS") {
    zero = BoardZero::LowerLeft;
  } else if (word == "OBEN_LINKS") {
    zero = BoardZero::UpperLeft;
  } else if (word == "MITTE") {
    zero = BoardZero::Centre;
  } else {
    error = key.refusal("UNTEN_LINKS, OBEN_LINKS oder MITTE");
    return false;
  }
  return true;
}

bool readMirror(const IniFile& ini, BoardSettings& s, std::string& error) {
  const Key key(ini, "SPIEGELACHSE");
  if (key.missing()) return true;
  const std::string word = asciiUpperCase(key.text());
  // A missing key has already returned, so there is at least one character to skip. "Y 40,5"
  // leaves "40,5"; a bare "Y" leaves nothing, which is valid and must not be refused for lacking a
  // number.
  const std::string at = trimmed(word.substr(1));
  const std::optional<double> position = parseIniDecimal(at);
  if ((word[0] != 'X' && word[0] != 'Y') || (!at.empty() && !position)) {
    error = key.refusal("Y oder X, danach wahlweise die Lage in mm vom Nullpunkt");
    return false;
  }
  s.mirror = word[0] == 'Y' ? MirrorLine::Direction::Vertical : MirrorLine::Direction::Horizontal;
  // Without a position any earlier value is cleared, and boardGeometry falls back to the middle of
  // the box.
  s.mirrorAtMm = at.empty() ? std::nullopt : position;
  return true;
}

bool readHoleCount(const IniFile& ini, int& count, std::string& error) {
  const Key key(ini, "PASSLOECHER");
  if (key.missing()) return true;
  long long value = 0;
  if (!parseIniInteger(key.text(), value) || (value != 2 && value != 4)) {
    error = key.refusal("2 oder 4");
    return false;
  }
  count = static_cast<int>(value);
  return true;
}

bool readMillimetres(const IniFile& ini, const char* name, double least, double most, double& value,
                     std::string& error) {
  const Key key(ini, name);
  if (key.missing()) return true;
  const std::optional<double> mm = parseIniDecimal(key.text());
  if (!mm || *mm < least || *mm > most) {
    error = key.refusal("Millimeter von " + std::to_string(static_cast<int>(least)) + " bis " +
                        std::to_string(static_cast<int>(most)));
    return false;
  }
  value = *mm;
  return true;
}

}  // namespace

BoardSettingsResult readBoardSettings(const IniFile& ini) {
  BoardSettings s;
  std::string error;
  // && stops at the first reader that fails, so error holds just that key's message and the partly
  // filled s is dropped.
  const bool ok =
      readZero(ini, s.zero, error) && readMirror(ini, s, error) &&
      readHoleCount(ini, s.alignment.count, error) &&
      readMillimetres(ini, "PASSLOCH_DURCHMESSER", 1, kMostHoleMm, s.alignment.diameterMm, error) &&
      readMillimetres(ini, "PASSLOCH_ABSTAND", 0, kMostClearanceMm, s.alignment.clearanceMm, error);
  if (!ok) return {std::nullopt, error};
  return {s, {}};
}

BoardGeometry boardGeometry(const DesignBox& box, const BoardSettings& settings) {
  BoardGeometry geometry;
  geometry.box = box;
  geometry.zero = settings.zero;
  geometry.mirror.direction = settings.mirror;
  const bool vertical = settings.mirror == MirrorLine::Direction::Vertical;
  // The box and the zero are stored before this call because the front's zero is asked of this
  // same geometry.
  const DesignPoint zero = geometry.frontZero();
  if (settings.mirrorAtMm) {
    // The setting counts from the front's zero, while the geometry holds the line in the box's
    // coordinates: with the zero at X 10, "Y 40" puts the line at 50.
    geometry.mirror.at = (vertical ? zero.x : zero.y) + *settings.mirrorAtMm;
  } else {
    geometry.mirror.at = vertical ? box.centre().x : box.centre().y;
  }
  return geometry;
}

}  // namespace talvoren
