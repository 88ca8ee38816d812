#include "app/morvel.h"
#include "output/clipboard_exchange.h"
#include "output/cnc_transmission.h"
#include "output/print_picture.h"

namespace talvoren {

void TMorvel::MenuUbermittelnCNCClick() {
  host_.setMitteilung("Übermittlung läuft");
  const CncLink link = readCncLink(iniPath_, serialDevice_);
  transmitPlotBuffer(host_, buffer_, link);
  host_.setMitteilung("Übermittlung abgeschlosen");
}

void TMorvel::MenuDruckenClick() {
  const std::unique_ptr<PrintJob> job = host_.runPrintDialog();
  if (!job) return;
  printPicture(host_, picture_, *job);
  job->finish();
}

void TMorvel::MenuKopierenClick() {
  copyPictureToClipboard(host_, host_, picture_);
}

void TMorvel::MenuEinfgenClick() {
  pastePictureFromClipboard(host_, host_, picture_);
}

}  // namespace talvoren
