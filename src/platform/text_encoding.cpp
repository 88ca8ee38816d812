/*
 * Checks bytes for UTF-8, converts Windows-1252 to UTF-8 and changes the case of ASCII letters.
 * Bytes are widened through unsigned char before range tests and shifts, since a plain char may be
 * negative from 0x80 up. The conversion takes any byte and cannot fail, so it also accepts text
 * that the check refuses.
 */
#include "platform/text_encoding.h"

namespace talvoren {

namespace {

// The characters of Windows-1252's bytes 0x80 to 0x9F; 0 where it has none.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Three bytes are enough for the callers here, whose largest character is 0x2122; one past
    // 0xFFFF would need a fourth.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

bool isUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i++]);
    if (lead < 0x80) continue;
    // The bytes that follow a lead byte, its bits of the character, and the least character
    // that needs that many.
    std::size_t more = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
      more = 1;
      c = lead & 0x1Fu;
      least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      more = 2;
      c = lead & 0x0Fu;
      least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      more = 3;
      c = lead & 0x07u;
      least = 0x10000;
    } else {
      // A continuation byte without a lead, or a lead of 0xF8 and up.
      return false;
    }
    // i never exceeds the size, so the subtraction cannot wrap; a sequence cut off at the end
    // fails here.
    if (bytes.size() - i < more) return false;
    for (std::size_t k = 0; k < more; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i++]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3Fu);
    }
    // Refuses overlong forms: C0 80 decodes to 0, below the least of 0x80.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  }
  return true;
}

std::string utf8FromWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    // 0 means the byte's own value is the character; 0x80 becomes 0x20AC and goes out as E2 82 AC.
    const char32_t high = b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : 0;
    appendUtf8(out, high != 0 ? high : char32_t{b});
  }
  return out;
}

std::string asciiLowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string asciiUpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace talvoren
