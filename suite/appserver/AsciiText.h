#pragma once
// Upper case of ASCII letters only: SQL names, keys and setting names of the
// server are ASCII, and bytes of other characters must pass unchanged.
#include <string>

namespace Appserver {

std::string AsciiUpper(std::string text);

}  // namespace Appserver
