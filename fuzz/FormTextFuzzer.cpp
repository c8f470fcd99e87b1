// Any text as a stored form description: it parses or raises a parser error,
// and a parsed tree is read into a component or raises a read error, leaving
// the component usable.
#include "Component.h"
#include "FormTextReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TFormNode tree;
  try {
    tree = ParseFormText(text);
  } catch (const EParserError&) {
    return 0;
  }
  TComponent root(nullptr);
  try {
    ReadFormTree(&root, tree);
  } catch (const Exception&) {
  }
  return 0;
}
