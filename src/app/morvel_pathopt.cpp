#include "app/morvel.h"

namespace talvoren {

// Not built yet: the command does nothing.
void TMorvel::MenuWegOptClick() {}

}  // namespace talvoren
