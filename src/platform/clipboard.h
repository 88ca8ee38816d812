#pragma once

#include <optional>

#include "platform/picture.h"

namespace talvoren {

// The system clipboard, as far as pictures go.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual bool clipboardHasPicture() = 0;
  // The clipboard's picture; nullopt when it offered one that could not be read.
  virtual std::optional<Picture> clipboardPicture() = 0;
  virtual void setClipboardPicture(const Picture& picture) = 0;
};

}  // namespace talvoren
