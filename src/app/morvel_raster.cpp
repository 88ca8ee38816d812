#include "app/morvel.h"

namespace talvoren {

// Not built yet: the command does nothing.
void TMorvel::MenuabtastenClick() {}
void TMorvel::MenuabtastennegClick() {}
void TMorvel::MenuGrauWertClick() {}

}  // namespace talvoren
