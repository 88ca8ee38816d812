/*
 * Turns an errno value into the German reason an IoError carries, with a numbered text for codes
 * that have no wording of their own.
 */
#include "platform/io_error.h"

#include <cerrno>

namespace talvoren {

namespace {

// The reason in the user's words, for the codes a file, a pipe or a serial line gives; nullptr
// for the rare rest.
const char* reasonOf(int errnoValue) {
  // Codes that mean the same to the user share a text, so the reason cannot be mapped back to one
  // code. On Linux EWOULDBLOCK equals EAGAIN, and a case of its own would not compile.
  switch (errnoValue) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return "Datei nicht gefunden";
    case EACCES:
    case EPERM:
    case EBUSY:
    case EROFS:
      return "Dateizugriff verweigert";
    case ENOSPC:
    case EDQUOT:
      return "Datenträger voll";
    case EFBIG:
      return "Datei zu groß";
    case EIO:
      return "E/A-Fehler, Gerät getrennt oder Datenträger defekt";
    case EISDIR:
      return "Ordner statt Datei";
    case ENOTDIR:
      return "Teil des Pfads ist kein Ordner";
    case ENAMETOOLONG:
      return "Name zu lang";
    case ELOOP:
      return "zu viele symbolische Verknüpfungen";
    case EMFILE:
    case ENFILE:
      return "zu viele offene Dateien";
    case ENOMEM:
      return "zu wenig Arbeitsspeicher";
    case ETXTBSY:
      return "Datei wird gerade ausgeführt";
    case EEXIST:
      return "Datei existiert bereits";
    case EPIPE:
      return "Verbindung unterbrochen";
    case ETIMEDOUT:
      return "Zeitüberschreitung";
    case ENOTTY:
      return "kein serielles Gerät";
    case EAGAIN:
      return "Gerät nicht bereit";
    default:
      return nullptr;
  }
}

}  // namespace

// Returns the error without throwing it; the caller writes the throw and passes errno before
// another call can change it.
IoError IoError::fromErrno(int errnoValue, const std::string& path) {
  const char* reason = reasonOf(errnoValue);
  return IoError(reason != nullptr ? reason : "E/A-Fehler " + std::to_string(errnoValue), path);
}

}  // namespace talvoren
