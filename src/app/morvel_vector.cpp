/*
 * Starts the drill search and the two vectorisers on the same shared state; an IoError they throw
 * passes straight up to run().
 */
#include "app/morvel.h"
#include "vector/drill_search.h"
#include "vector/inline_vectorizer.h"
#include "vector/outline_vectorizer.h"

namespace talvoren {

void TMorvel::MenuBMPBohrsuchenClick() {
  ScanImg(host_, buffer_, picture_, settings_);
}

void TMorvel::MenuBMPOutLineVektClick() {
  ScanOutLine(host_, buffer_, picture_, settings_);
}

void TMorvel::MenuBMPInLineVektClick() {
  ScanInLine(host_, buffer_, picture_, settings_);
}

}  // namespace talvoren
