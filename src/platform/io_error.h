#pragma once

#include <stdexcept>
#include <string>

namespace talvoren {

// The one failure the platform layer throws: a file, device or picture operation that went
// wrong after it was started. what() is the German text the user sees in the error box.
class IoError : public std::runtime_error {
 public:
  explicit IoError(const std::string& text, int code = 0) : std::runtime_error(text), code_(code) {}

  // Maps an errno value to the platform's texts: "Datei nicht gefunden",
  // "Dateizugriff verweigert", or "E/A-Fehler N" for every other code.
  static IoError fromErrno(int errnoValue);

  int code() const noexcept { return code_; }

 private:
  int code_;
};

}  // namespace talvoren
