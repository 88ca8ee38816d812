/*
 * Turns the numbers GRBL sends with error:N and ALARM:N into German text for the operator. Two
 * constant tables hold the pairs, and one lookup searches whichever table it is handed, so errors
 * and alarms share the same fallback for a number without an entry. The two numberings overlap, so
 * the caller has to keep track of which kind of reply a number came from: 9 is a lock among the
 * errors and a limit switch not found among the alarms.
 */
#include "output/grbl_codes.h"

#include <span>

namespace talvoren {

namespace {

// text points to a string literal, so the tables are built at compile time and free nothing.
struct CodeText {
  int code;
  const char* text;
};

// The numbers have a gap after 17, so a code is not its position here: error 20 stands at index
// 17. Look entries up by code, not by index.
constexpr CodeText kErrors[] = {
    {1, "Befehlsbuchstabe erwartet: ein Wort ohne Buchstaben"},
    {2, "Zahl fehlt oder ist falsch geschrieben"},
    {3, "unbekannter $-Befehl"},
    {4, "negativer Wert, wo ein positiver verlangt ist"},
    {5, "Referenzfahrt ist nicht eingeschaltet ($22)"},
    {6, "Schrittimpuls kürzer als 3 Mikrosekunden"},
    {7, "EEPROM nicht lesbar, Vorgabewerte geladen"},
    {8, "$-Befehl nur im Zustand Idle möglich"},
    {9, "G-Code gesperrt im Alarm- oder Tippbetrieb"},
    {10, "Software-Endschalter brauchen die Referenzfahrt"},
    {11, "Zeile zu lang"},
    {12, "Schrittrate über 30 kHz"},
    {13, "Sicherheitstür offen"},
    {14, "Zeile für den EEPROM zu lang"},
    {15, "Tippziel außerhalb des Verfahrwegs"},
    {16, "ungültiger Tippbefehl"},
    {17, "Lasermodus braucht einen PWM-Ausgang"},
    {20, "nicht unterstützter Befehl"},
    {21, "zwei Befehle derselben Modalgruppe in einer Zeile"},
    {22, "kein Vorschub F gesetzt"},
    {23, "Befehl braucht eine ganze Zahl"},
    {24, "zwei Befehle in einer Zeile brauchen Achsenwörter"},
    {25, "Wort in der Zeile wiederholt"},
    {26, "Befehl ohne Achsenwörter"},
    {27, "ungültige Zeilennummer"},
    {28, "Wert fehlt"},
    {29, "Koordinatensystem G59.x nicht unterstützt"},
    {30, "G53 nur mit G0 oder G1"},
    {31, "Achsenwörter ohne Befehl, der sie verwendet"},
    {32, "Kreisbogen ohne Achsenwörter in der Ebene"},
    {33, "ungültiges Ziel der Bewegung"},
    {34, "Kreisbogen: Radius passt nicht"},
    {35, "Kreisbogen ohne Mittelpunktsangabe in der Ebene"},
    {36, "unbenutzte Wörter in der Zeile"},
    {37, "Werkzeuglängenkorrektur nicht auf der Werkzeugachse"},
    {38, "Werkzeugnummer zu groß"},
};

constexpr CodeText kAlarms[] = {
    {1, "Endschalter ausgelöst; die Position ist wahrscheinlich verloren"},
    {2, "Ziel außerhalb des Verfahrwegs (Software-Endschalter); die Position bleibt erhalten"},
    {3, "Zurückgesetzt während der Bewegung; die Position ist wahrscheinlich verloren"},
    {4, "Antastfehler: der Taster ist vor dem Antasten nicht im erwarteten Zustand"},
    {5, "Antastfehler: kein Kontakt innerhalb des Weges"},
    {6, "Referenzfahrt: zurückgesetzt während der Fahrt"},
    {7, "Referenzfahrt: Sicherheitstür geöffnet"},
    {8, "Referenzfahrt: Endschalter beim Zurückfahren nicht frei"},
    {9, "Referenzfahrt: Endschalter innerhalb des Suchwegs nicht gefunden"},
    {10, "Referenzfahrt: zweiter Endschalter der Doppelachse nicht gefunden"},
};

// A linear search in which the first match wins, so a second entry with the same code would not be
// reached. Zero, negative and unlisted codes give the fallback text instead of an empty string,
// which lets callers append the result without a check.
std::string meaning(std::span<const CodeText> table, int code) {
  for (const CodeText& entry : table)
    if (entry.code == code) return entry.text;
  return "unbekannter Code";
}

}  // namespace

std::string grblErrorMeaning(int code) {
  return meaning(kErrors, code);
}

std::string grblAlarmMeaning(int code) {
  return meaning(kAlarms, code);
}

}  // namespace talvoren
