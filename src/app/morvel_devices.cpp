/*
 * Sends the job to the machine, prints the picture and passes it through the clipboard. A send
 * first reads the link from the ini file: a GRBL link leads to sendGcode, which has grblJob build
 * the G-code and sends it inside onMachine, while an HP-GL link gets the plot buffer as it stands.
 * Refusals are shown where they are found, so an empty link or job tells the caller just to
 * return.
 */
#include "app/grbl_job.h"
#include "app/morvel.h"
#include "output/clipboard_exchange.h"
#include "output/cnc_transmission.h"
#include "output/gcode_settings.h"
#include "output/gcode_writer.h"
#include "output/grbl_sender.h"
#include "output/print_picture.h"
#include "output/true_size_print.h"
#include "platform/ini_file.h"
#include "plot/german_number.h"

namespace talvoren {

void TMorvel::MenuUbermittelnCNCClick() {
  host_.setMitteilung("Übermittlung läuft");
  const CncLink link = readCncLink(iniPath_, serialDevice_);
  if (!link.error.empty()) {
    host_.messageBox(link.error);
    return;
  }
  if (link.protocol == CncProtocol::Grbl) {
    sendGcode(link, GrblMode::Stream);
    return;
  }
  // Both notices inform without stopping: the HP-GL data still goes out after them, unlike the
  // link error above, which returns.
  if (heightMap_)
    host_.noticeBox(
        "Die Höhenkarte gilt nur für GRBL (PROTOKOLL=GRBL): die HP-GL-Übermittlung folgt ihr "
        "nicht");
  if (setsItsOwnDepths(buffer_))
    host_.noticeBox(
        "Der Auftrag gibt eigene Frästiefen an (ZA...): die HP-GL-Übermittlung sendet sie mit, "
        "eine HP-GL-Fräse kennt sie aber nicht; für diesen Auftrag G-Code und eine GRBL-Maschine "
        "nehmen (PROTOKOLL=GRBL)");
  transmitPlotBuffer(host_, buffer_, link);
  host_.setMitteilung("Übermittlung abgeschlosen");
}

void TMorvel::MenuPruflaufClick() {
  const std::optional<CncLink> link =
      grblLink("Der Prüflauf braucht eine GRBL-Maschine: PROTOKOLL=GRBL in [COMCNC]");
  if (!link) return;
  host_.setMitteilung("Prüflauf läuft");
  sendGcode(*link, GrblMode::Check);
}

// The link for commands that need GRBL. nullopt comes after a box: the link's own error first,
// then needsGrbl when the protocol is another one.
std::optional<CncLink> TMorvel::grblLink(const char* needsGrbl) {
  CncLink link = readCncLink(iniPath_, serialDevice_);
  if (!link.error.empty()) {
    host_.messageBox(link.error);
    return std::nullopt;
  }
  if (link.protocol != CncProtocol::Grbl) {
    host_.messageBox(needsGrbl);
    return std::nullopt;
  }
  return link;
}

// Holds machineBusy_ while use runs, so a call made from within it gets the box and its use is not
// run. An exception clears the flag and hides the status before it goes on; otherwise every later
// call would be refused.
void TMorvel::onMachine(const std::function<void()>& use) {
  if (machineBusy_) {
    host_.messageBox("Es läuft schon eine Übermittlung an die Maschine");
    return;
  }
  machineBusy_ = true;
  try {
    use();
  } catch (...) {
    machineBusy_ = false;
    host_.hideMachineStatus();
    throw;
  }
  machineBusy_ = false;
}

// The machine gets the G-code that Save as writes, with the settings read now, levelled while a
// height map is held. One job at a time: a send chosen while one runs is refused.
void TMorvel::sendGcode(const CncLink& link, GrblMode mode) {
  const std::optional<GrblJob> job = grblJob();
  if (!job) return;
  showUnreadableInJob();
  onMachine([&] {
    sendToGrbl(host_, host_, link, job->gcode, job->safeHeight, mode, {}, job->toolChange);
  });
}

void TMorvel::MenuDruckenClick() {
  const std::unique_ptr<PrintJob> job = host_.runPrintDialog();
  if (!job) return;
  printPicture(host_, picture(), *job);
  job->finish();
}

// The board at its true size, black on white, from the job's scale; the settings of [DRUCK] are
// read for each print.
void TMorvel::MenuDrucken1zu1Click() {
  const TrueSizeSettingsResult settings = readTrueSizeSettings(IniFile::load(iniPath_));
  if (!settings.settings) {
    host_.messageBox(settings.error);
    return;
  }
  const std::unique_ptr<PrintJob> job = host_.runPrintDialog();
  if (!job) return;
  // A refusal leaves without finish(), and the print job is destroyed unfinished.
  if (const auto refusal = printTrueSize(picture(), jobScale(), *settings.settings, *job)) {
    host_.messageBox(*refusal);
    return;
  }
  job->finish();
  const JobScale scale = jobScale();
  // Pixels times the millimetres of one pixel on that axis: at 0.1 mm a width of 1000 pixels is
  // reported as 100,0.
  host_.setMitteilung(
      "1:1 gedruckt: " + germanDecimal(picture().width() * scale.mmOf(scale.xFactor()), 1) + " × " +
      germanDecimal(picture().height() * scale.mmOf(scale.yFactor()), 1) + " mm" +
      (settings.settings->mirrored ? ", gespiegelt" : ""));
}

void TMorvel::MenuKopierenClick() {
  copyPictureToClipboard(host_, host_, picture());
}

void TMorvel::MenuEinfgenClick() {
  pastePictureFromClipboard(host_, host_, picture());
  pictureLayer_.clear();
}

}  // namespace talvoren
