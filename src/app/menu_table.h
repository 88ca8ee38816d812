#pragma once

#include <span>

#include "app/morvel.h"

namespace talvoren {

// One item of the main menu. A caption of "-" is a separator (no handler); '&' marks the access
// letter. The shortcut is written as Qt's key sequences read it ("Ctrl+N"), empty for none.
struct MenuItem {
  const char* name;
  const char* caption;
  const char* shortcut;
  TMorvel::Handler handler;
};

struct Menu {
  const char* name;
  const char* caption;
  std::span<const MenuItem> items;
};

// The main menu in its order. No item is ever disabled; "Vorschau ein/aus" carries a check mark.
std::span<const Menu> mainMenu();

}  // namespace talvoren
