#include "platform/io_error.h"

#include <cerrno>

namespace talvoren {

IoError IoError::fromErrno(int errnoValue, const std::string& path) {
  switch (errnoValue) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return IoError("Datei nicht gefunden", path);
    case EACCES:
    case EPERM:
    case EBUSY:
    case EROFS:
      return IoError("Dateizugriff verweigert", path);
    default:
      return IoError("E/A-Fehler " + std::to_string(errnoValue), path);
  }
}

}  // namespace talvoren
