// Any bytes as a profile file: every section and key reads back without a
// failure, in UTF-8 and in a legacy code page.
#include "IniFile.h"
#include "StringList.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/kesr-inifuzz-" + std::to_string(getpid()) + ".ini";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  for (const char* codePage : {"", "936"}) {
    TIniFile ini(path, codePage);
    TStringList sections;
    ini.ReadSections(sections);
    for (int i = 0; i < sections.Count(); ++i) {
      TStringList keys;
      ini.ReadSection(sections[i], keys);
      for (int k = 0; k < keys.Count(); ++k) {
        ini.ReadString(sections[i], keys[k], "");
        ini.ReadInteger(sections[i], keys[k], 0);
        ini.ReadFloat(sections[i], keys[k], 0);
      }
      TStringList values;
      ini.ReadSectionValues(sections[i], values);
    }
  }
  return 0;
}
