#include "app/morvel.h"

namespace talvoren {

// Not built yet: the command does nothing.
void TMorvel::MenuBMPBohrsuchenClick() {}
void TMorvel::MenuBMPOutLineVektClick() {}
void TMorvel::MenuBMPInLineVektClick() {}

}  // namespace talvoren
