/*
 * Finds the entries of a job that stayed Raw and words one notice from the first of them and the
 * number of the others.
 */
#include "plot/unreadable_entries.h"

namespace talvoren {

namespace {

std::string described(const UnreadableEntries& entries, const std::string& place) {
  std::string text =
      "Eintrag nicht lesbar: " + std::string(EntryText(entries.first).view()) + " (" + place + ")";
  // The first entry is already named, so only the rest are counted here.
  if (entries.count > 1) text += " und " + std::to_string(entries.count - 1) + " weitere";
  return text;
}

}  // namespace

UnreadableEntries unreadableEntries(const PlotBuffer& buffer) {
  UnreadableEntries entries;
  // Indexes run from 0 and places from 1; entries behind the job's end are not looked at.
  for (std::size_t i = 0; !buffer.isEnd(i); ++i)
    if (buffer.kind(i) == EntryKind::Raw) entries.add(buffer.at(i), i + 1);
  return entries;
}

std::optional<std::string> unreadableInFileNotice(const UnreadableEntries& entries) {
  if (entries.count == 0) return std::nullopt;
  return described(entries, "Zeile " + std::to_string(entries.firstPlace));
}

std::optional<std::string> unreadableInJobNotice(const UnreadableEntries& entries) {
  if (entries.count == 0) return std::nullopt;
  return described(entries, "Eintrag " + std::to_string(entries.firstPlace) + " des Auftrags") +
         "; das Werkzeug fährt darüber angehoben";
}

}  // namespace talvoren
