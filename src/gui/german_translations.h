#pragma once

class QCoreApplication;

namespace talvoren {

// Installs Qt's own German texts (dialog buttons, file and print dialogs); false when the
// translation file is missing.
bool installGermanQtTranslations(QCoreApplication& application);

}  // namespace talvoren
