#include "app/morvel.h"

namespace talvoren {

// Not built yet: the command does nothing.
void TMorvel::MenuOffnenClick() {}
void TMorvel::MenuSpeichernClick() {}
void TMorvel::MenuSpeichernunterClick() {}
void TMorvel::SaveData(const std::string&) {}

}  // namespace talvoren
