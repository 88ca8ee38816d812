// Reading what talvoren-gerber returns: whatever the bytes, a reply is refused with a reason or
// gives a picture of exactly its stated size, within the limit, in black and white only, or a
// drawing of no more lines than the limit, each of finite numbers; any other reply has no picture.

#include <cmath>

#include "fuzz_support.h"
#include "platform/gerber_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talvoren;
  constexpr std::uint64_t kLimit = 1 << 20;
  const GerberReply reply = parseGerberReply({reinterpret_cast<const char*>(data), size}, kLimit);
  switch (reply.kind) {
    case GerberReply::Kind::Failed:
      if (reply.reason.empty()) fuzz::broken("a refusal without a reason");
      break;
    case GerberReply::Kind::Rendered: {
      const Picture& p = reply.picture;
      if (static_cast<std::uint64_t>(p.width()) != reply.placement.width ||
          static_cast<std::uint64_t>(p.height()) != reply.placement.height)
        fuzz::broken("the picture is not of the stated size");
      if (reply.placement.pixels() > kLimit) fuzz::broken("a picture past the limit");
      for (Color c : p.colors())
        if (c != clBlack && c != clWhite) fuzz::broken("a pixel neither black nor white");
      break;
    }
    case GerberReply::Kind::Drawing:
      if (reply.lines.size() > kLimit) fuzz::broken("a drawing past the limit");
      for (const DesignLine& l : reply.lines)
        if (!std::isfinite(l.from.x + l.from.y + l.to.x + l.to.y))
          fuzz::broken("a line that is no number");
      [[fallthrough]];
    case GerberReply::Kind::Measured:
    case GerberReply::Kind::TooBig:
    case GerberReply::Kind::DrillFile:
      if (reply.picture.width() != 0) fuzz::broken("a picture with a refusal");
      break;
  }
  return 0;
}
