#include "app/morvel.h"

namespace talvoren {

// Not built yet: the command does nothing.
void TMorvel::MenuSpiegelnClick() {}
void TMorvel::MenuSkalierClick() {}
void TMorvel::MenuToMonoClick() {}
void TMorvel::MenuInvertClick() {}
void TMorvel::MenuGlatenClick() {}

}  // namespace talvoren
