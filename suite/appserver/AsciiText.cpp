/*
 * Returns a copy in which only ASCII a to z become capitals; every other byte passes unchanged.
 */
#include "AsciiText.h"

namespace Appserver {

// The text arrives by value, so the caller's string is never altered.
std::string AsciiUpper(std::string text) {
  for (auto& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

}  // namespace Appserver
