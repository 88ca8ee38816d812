/*
 * Finds the files of one board on disk and puts the result into words. findBoardFiles lists the
 * folder, gives each design file a role, drops the files of other boards and sorts the rest by
 * role into a BoardFiles. Its error keeps only the first problem met, and the role fields may be
 * partly filled by then, so error has to be looked at first. The two text builders work on the
 * finished struct alone and read no file.
 */
#include "app/board_files.h"

#include <algorithm>

#include "platform/file_access.h"
#include "platform/file_io.h"

namespace talvoren {

namespace {

// Enough for the header of every design program's files, where the X2 attributes stand.
constexpr std::size_t kHeadBytes = 16384;

std::string namesOf(const std::vector<BoardFile>& files) {
  std::string names;
  for (const BoardFile& f : files)
    names += (names.empty() ? "" : ", ") + f.name;
  return names;
}

// Copies the matches in the order of files, so drills and the other lists keep the order in which
// the folder was listed.
std::vector<BoardFile> withRole(const std::vector<BoardFile>& files, LayerRole role) {
  std::vector<BoardFile> found;
  std::copy_if(files.begin(), files.end(), std::back_inserter(found),
               [role](const BoardFile& f) { return f.guess.role == role; });
  return found;
}

// Every design file of the folder with its role.
std::vector<BoardFile> guessedFiles(const std::string& folder) {
  std::vector<BoardFile> files;
  for (const std::string& name : filesInDirectory(folder)) {
    std::string path = folder;
    path.append("/").append(name);
    LayerGuess guess = guessLayer(name, fileHead(path, kHeadBytes));
    // Unknown passes this test, so that messages can name such files later. The guess is moved
    // only after its role was read.
    if (guess.role != LayerRole::None) files.push_back({path, name, std::move(guess)});
  }
  return files;
}

// Where the folder holds more than one board, the files named like the chosen one: a name that
// two or more files share is a design program's board name, and other boards' files go.
std::vector<BoardFile> ofChosenBoard(std::vector<BoardFile> files, const std::string& chosen) {
  // A folder given as the path chooses no file, so every board in it stays and theOne reports two
  // files for one side.
  if (chosen.empty()) return files;
  const std::string board = boardNameOf(chosen);
  const auto sameBoard = [&](const BoardFile& f) { return boardNameOf(f.name) == board; };
  // A count of 1 is the chosen file alone, and 0 a chosen file that is no design file; neither
  // marks out a board, so the whole folder is kept.
  if (std::count_if(files.begin(), files.end(), sameBoard) < 2) return files;
  std::erase_if(files, [&](const BoardFile& f) { return !sameBoard(f); });
  return files;
}

// The one file of a role; an error naming them when there are two or more.
std::optional<BoardFile> theOne(const std::vector<BoardFile>& files, LayerRole role,
                                std::string& error) {
  const std::vector<BoardFile> found = withRole(files, role);
  if (found.size() > 1 && error.empty())
    error = std::string("Mehrere Dateien für ") + roleName(role) + ": " + namesOf(found) +
            "; bitte eine Datei der gewünschten Platine wählen";
  // None and several both give nullopt; only error tells them apart.
  if (found.size() != 1) return std::nullopt;
  return found.front();
}

}  // namespace

BoardFiles findBoardFiles(const std::string& path) {
  BoardFiles board;
  std::string chosen;
  if (isDirectory(path)) {
    board.folder = path;
  } else {
    const std::size_t slash = path.rfind('/');
    // "boards/a/x.gbr" gives "boards/a", and a bare "x.gbr" the current folder.
    board.folder = slash == std::string::npos ? "." : path.substr(0, slash);
    chosen = fileNamePart(path);
    if (!FileReader(path).isOpen()) board.error = "Platine nicht gefunden: " + path;
  }
  if (!board.error.empty()) return board;
  const std::vector<BoardFile> files = ofChosenBoard(guessedFiles(board.folder), chosen);

  board.front = theOne(files, LayerRole::Front, board.error);
  board.back = theOne(files, LayerRole::Back, board.error);
  board.outline = theOne(files, LayerRole::Outline, board.error);
  board.drills = withRole(files, LayerRole::Drill);
  board.unused = withRole(files, LayerRole::Unused);
  board.unknown = withRole(files, LayerRole::Unknown);
  const std::vector<BoardFile> inner = withRole(files, LayerRole::Inner);
  if (!inner.empty() && board.error.empty())
    board.error = "Die Platine hat Innenlagen (" + namesOf(inner) +
                  "); Talvoren fräst nur ein- und zweiseitige Platinen";
  // Two front files and no back also leave both sides empty; the test of error keeps the message
  // about the two files from being replaced by this one.
  if (!board.front && !board.back && board.error.empty()) {
    board.error = "Keine Kupferlage gefunden in " + board.folder +
                  " (erkannt am X2-Attribut %TF.FileFunction,Copper oder an Namen wie -F_Cu, "
                  "-B_Cu, .GTL, .GBL, .cmp, .sol)";
    if (!board.unknown.empty()) board.error += "; nicht zugeordnet: " + namesOf(board.unknown);
  }
  return board;
}

std::string boardFilesSummary(const BoardFiles& files) {
  std::string text;
  const auto add = [&](LayerRole role, const std::string& names) {
    if (names.empty()) return;
    // The separator depends on the text so far and not on the role, so a missing front leaves no
    // leading comma.
    text += (text.empty() ? "" : ", ") + std::string(roleName(role)) + ": " + names;
  };
  add(LayerRole::Front, files.front ? files.front->name : "");
  add(LayerRole::Back, files.back ? files.back->name : "");
  add(LayerRole::Outline, files.outline ? files.outline->name : "");
  add(LayerRole::Drill, namesOf(files.drills));
  return text;
}

std::string boardFilesNotice(const BoardFiles& files) {
  std::vector<std::string> lacks;
  if (!files.front) lacks.push_back("keine Vorderseite (nur die Rückseite wird isoliert)");
  if (!files.back)
    lacks.push_back("keine Rückseite (einseitige Platine, ohne rueckseite.nc und passloecher.nc)");
  if (!files.outline)
    lacks.push_back(
        "kein Umriss (der Rahmen umfasst alle Lagen, der Nullpunkt liegt an seiner Ecke)");
  if (files.drills.empty()) lacks.push_back("keine Bohrdatei (ohne bohren.nc)");
  if (!files.unknown.empty())
    lacks.push_back("nicht zugeordnet, weder X2-Attribut noch bekannter Name: " +
                    namesOf(files.unknown));
  std::string text;
  // The first lack carries the folder's name, the others follow after "; ".
  for (const std::string& lack : lacks)
    text += (text.empty() ? "Platine " + files.folder + ": " : "; ") + lack;
  return text;
}

}  // namespace talvoren
