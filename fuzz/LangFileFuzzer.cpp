// Any bytes as a language file: the document loads or gives a reason, and
// the look-ups the language controller makes answer without a failure.
#include "LangCommon.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  pugi::xml_document document;
  std::string reason;
  if (!ParseLangDocument(document, text, reason)) return 0;
  for (const char* query : {"//sExeVer/@Msg", "/*/*", "//TfrmBaseGene/*"})
    for (const auto& found : document.select_nodes(query)) {
      if (found.attribute()) found.attribute().value();
      for (const auto& attribute : found.node().attributes()) attribute.value();
    }
  return 0;
}
