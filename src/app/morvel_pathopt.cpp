/*
 * Runs the path optimiser on the shared plot buffer, without picture or settings.
 */
#include "app/morvel.h"
#include "pathopt/path_optimiser.h"

namespace talvoren {

void TMorvel::MenuWegOptClick() {
  optimisePaths(host_, buffer_);
}

}  // namespace talvoren
