// Build tool: writes the program's icon as a PNG of the given size for the desktop's icon theme.
//   talvoren-icon-png FILE SIZE

#include <cstdio>
#include <cstdlib>

#include "gui/program_icon.h"

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fputs("Aufruf: talvoren-icon-png DATEI GRÖSSE\n", stderr);
    return 2;
  }
  const int size = std::atoi(argv[2]);
  if (size < 16 || size > 1024) {
    std::fputs("GRÖSSE zwischen 16 und 1024\n", stderr);
    return 2;
  }
  return talvoren::programIconImage(size).save(argv[1], "PNG") ? 0 : 1;
}
