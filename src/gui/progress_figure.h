#pragma once

#include <optional>
#include <string_view>

namespace talvoren {

// The percentage a progress text carries ("Abtasten 45 % erledigt", "Umrisse suchen 7%"): the
// number just before the last '%', cut to 0..100; nullopt for a text without one.
std::optional<int> progressFigure(std::string_view text);

}  // namespace talvoren
