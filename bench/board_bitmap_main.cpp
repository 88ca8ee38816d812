// talvoren_board_bitmap PBM BMP: writes the benchmark's board artwork as PBM (for potrace) and
// as BMP (for talvoren-cli).

#include <iostream>

#include "board_bitmap.h"
#include "platform/bmp_codec.h"
#include "platform/io_error.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Aufruf: talvoren_board_bitmap PBM-DATEI BMP-DATEI\n";
    return 2;
  }
  try {
    const talvoren::Picture board = talvoren::bench::makeBoardPicture();
    talvoren::bench::writePbmFile(argv[1], board);
    talvoren::writeBmpFile(argv[2], board);
  } catch (const talvoren::IoError& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  return 0;
}
