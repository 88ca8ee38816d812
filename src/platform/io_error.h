#pragma once

#include <stdexcept>
#include <string>

namespace talvoren {

// The one failure the platform layer throws: a file, device or picture operation that went
// wrong after it was started. what() is the German text the user sees in the error box: the
// reason, and the file or device it concerns when there is one ("Datei nicht gefunden:
// /dev/ttyUSB0").
class IoError : public std::runtime_error {
 public:
  explicit IoError(const std::string& reason, const std::string& path = "")
      : std::runtime_error(path.empty() ? reason : reason + ": " + path), reason_(reason) {}

  // Maps an errno value to the platform's texts: "Datei nicht gefunden",
  // "Dateizugriff verweigert", the reason in words for the other codes files and devices give
  // ("Datenträger voll", "Datei zu groß", "Ordner statt Datei", ...), and "E/A-Fehler N" only
  // for the rare rest; path names the file or device.
  static IoError fromErrno(int errnoValue, const std::string& path);

  // The reason alone, for a caller that names the file itself.
  const std::string& reason() const noexcept { return reason_; }

 private:
  std::string reason_;
};

}  // namespace talvoren
