#include "app/morvel.h"

namespace talvoren {

// Not built yet: the command does nothing.
void TMorvel::MenuUbermittelnCNCClick() {}
void TMorvel::MenuDruckenClick() {}
void TMorvel::MenuKopierenClick() {}
void TMorvel::MenuEinfgenClick() {}

}  // namespace talvoren
