/*
 * Sorts errno values into the German texts shown to the user and keeps the number as the
 * exception's code.
 */
#include "platform/io_error.h"

#include <cerrno>

namespace talvoren {

IoError IoError::fromErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return IoError("Datei nicht gefunden", errnoValue);
    case EACCES:
    case EPERM:
    case EBUSY:
    case EROFS:
      return IoError("Dateizugriff verweigert", errnoValue);
    default:
      return IoError("E/A-Fehler " + std::to_string(errnoValue), errnoValue);
  }
}

}  // namespace talvoren
