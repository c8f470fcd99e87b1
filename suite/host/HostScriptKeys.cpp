// The key names and modifiers of script lines.
#include <cctype>
#include <cstdlib>
#include <utility>

#include "HostScript.h"
#include "KeyCodes.h"
#include "StrUtils.h"

std::uint16_t ScriptKeyCode(const std::string& Name) {
  static const std::pair<const char*, std::uint16_t> named[] = {
      {"Enter", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Tab", VK_TAB},  {"PageUp", VK_PRIOR},
      {"PageDown", VK_NEXT}, {"Space", VK_SPACE},  {"Up", VK_UP},    {"Down", VK_DOWN},
      {"Left", VK_LEFT},    {"Right", VK_RIGHT},  {"Delete", VK_DELETE}};
  for (const auto& [name, code] : named)
    if (SameText(Name, name)) return code;
  if (Name.size() >= 2 && (Name[0] == 'F' || Name[0] == 'f')) {
    const int n = std::atoi(Name.c_str() + 1);
    if (n >= 1 && n <= 12) return static_cast<std::uint16_t>(VK_F1 + n - 1);
  }
  if (Name.size() == 1 && std::isalnum(static_cast<unsigned char>(Name[0])))
    return static_cast<std::uint16_t>(std::toupper(static_cast<unsigned char>(Name[0])));
  throw EScriptError("unknown key " + Name);
}

TShiftState ScriptModifiers(std::istream& In) {
  TShiftState shift;
  for (std::string modifier; In >> modifier;) {
    if (SameText(modifier, "ctrl")) shift.Include(ssCtrl);
    else if (SameText(modifier, "alt")) shift.Include(ssAlt);
    else if (SameText(modifier, "shift")) shift.Include(ssShift);
    else throw EScriptError("unknown modifier " + modifier);
  }
  return shift;
}
