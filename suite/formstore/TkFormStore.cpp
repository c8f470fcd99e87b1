/*
 * Saves a component tree's form-description text to a local file behind a self-checking header,
 * and filters form text down to the lines a stored layout needs. SaveMyFormToFile writes the text,
 * prefixes magic, class, byte count and FNV-1a checksum, and renames a temporary file into place.
 * LoadMyFormFromFile checks that header through ReadBody, parses the body, and reads it into a
 * trial instance before the real component. Each export catches std::exception errors and reports
 * them through the caller's buffer, answering 1 or 0.
 */
#include "TkFormStore.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "BinaryFile.h"
#include "Component.h"
#include "Exceptions.h"
#include "FormTextParser.h"
#include "FormTextReader.h"
#include "FormTextWriter.h"
#include "StrUtils.h"
#include "StringList.h"

namespace {

// The first line of every file must match this text exactly.
constexpr std::string_view FileMagic = "TkFormStore 1";

// Properties every run sets again; the root's window state and geometry
// change as the form is shown and maximised for design.
constexpr std::array RootNoise{"Left",    "Top",      "Width",         "Height",    "ClientWidth", "ClientHeight",
                               "Visible", "Position", "WindowState",   "PixelsPerInch", "TextHeight"};
// Names are matched case-insensitively; RootNoise applies only to the top node, ComponentNoise to
// every node beneath it.
constexpr std::array ComponentNoise{"Active", "CommandText", "ProviderName"};

template <std::size_t N>
bool IsNoise(const std::array<const char*, N>& Names, const std::string& Property) {
  for (const char* Name : Names)
    if (SameText(Name, Property)) return true;
  return false;
}

// Root is true only on the outer call, so a child's Left or Width is kept (Panel1's Left = 12 in
// the tests).
void DropNoise(TFormNode& Node, bool Root) {
  std::erase_if(Node.Properties, [Root](const TFormProperty& P) {
    return Root ? IsNoise(RootNoise, P.Name) : IsNoise(ComponentNoise, P.Name);
  });
  for (TFormNode& Child : Node.Children) DropNoise(Child, false);
}

std::string Checksum(std::string_view Body) {
  // FNV-1a 64 offset basis and prime: XOR each byte in, then multiply; unsigned overflow wraps
  // modulo 2^64, as the algorithm needs.
  std::uint64_t Hash = 14695981039346656037ull;
  for (unsigned char c : Body) {
    Hash ^= c;
    Hash *= 1099511628211ull;
  }
  char Text[17];
  // 16 hex digits plus the terminator fill the 17 bytes.
  std::snprintf(Text, sizeof Text, "%016llx", static_cast<unsigned long long>(Hash));
  return Text;
}

void PutError(char* Error, std::size_t ErrorSize, const std::string& Text) {
  if (!Error || ErrorSize == 0) return;
  // Truncates to ErrorSize - 1 and always terminates; a 256-byte buffer keeps at most 255
  // characters.
  const std::size_t Length = std::min(Text.size(), ErrorSize - 1);
  std::memcpy(Error, Text.data(), Length);
  Error[Length] = '\0';
}

// The next line of Text from Pos (without its LF); false at the end.
bool NextLine(std::string_view Text, std::size_t& Pos, std::string_view& Line) {
  if (Pos >= Text.size()) return false;
  const std::size_t End = Text.find('\n', Pos);
  // A last line without LF counts as absent, so every header line needs its LF.
  if (End == std::string_view::npos) return false;
  Line = Text.substr(Pos, End - Pos);
  Pos = End + 1;
  return true;
}

std::string HeaderValue(std::string_view Text, std::size_t& Pos, std::string_view Name) {
  std::string_view Line;
  // The line must begin with "Name="; "Class=TTestForm" gives "TTestForm".
  if (!NextLine(Text, Pos, Line) || Line.substr(0, Name.size() + 1) != std::string(Name) + "=")
    throw Exception("the file is damaged: header " + std::string(Name) + " missing");
  return std::string(Line.substr(Name.size() + 1));
}

// The body of a local file written for ClassName; raises with the reason.
std::string ReadBody(const std::string& FileName, const std::string& ClassName) {
  const std::vector<std::uint8_t> Bytes = ReadBinaryFile(FileName);
  const std::string_view Text(reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
  std::size_t Pos = 0;
  std::string_view Line;
  // An empty file fails here too, with the same reason.
  if (!NextLine(Text, Pos, Line) || Line != FileMagic) throw Exception(FileName + " is not a TkFormStore file");
  const std::string Class = HeaderValue(Text, Pos, "Class");
  if (!SameText(Class, ClassName)) throw Exception(FileName + " holds a layout of " + Class + ", not of " + ClassName);
  const std::string Size = HeaderValue(Text, Pos, "Bytes");
  const std::string Check = HeaderValue(Text, Pos, "Check");
  // Only a blank line closes the header; anything else there is damage.
  if (!NextLine(Text, Pos, Line) || !Line.empty()) throw Exception("the file is damaged: header not closed");
  const std::string_view Body = Text.substr(Pos);
  // The size is compared as decimal text. A truncated body changes the size, and an edit of the
  // same length changes the checksum.
  if (Size != std::to_string(Body.size()) || Check != Checksum(Body))
    throw Exception(FileName + " is damaged: its layout is incomplete or changed");
  return std::string(Body);
}

}  // namespace

extern "C" {

void GetMyNeedProp(const TStrings* Source, TStrings* Kept) {
  const std::string Text = Source->Text();
  try {
    TFormNode Node = ParseFormText(Text);
    DropNoise(Node, true);
    // The kept lines are formatted from the filtered tree, with characters written literally.
    Kept->SetText(FormatFormText(Node, TFormTextChars::Literal));
  } catch (const Exception&) {
    // A text that does not parse is returned unchanged.
    Kept->SetText(Text);
  }
}

int SaveMyFormToFile(const TComponent* Component, const char* FileName, char* Error, std::size_t ErrorSize) {
  try {
    if (!Component || !FileName) throw Exception("no component or no file name");
    // Literal characters, so non-ASCII text is stored as it reads.
    const std::string Body = WriteFormText(Component, TFormTextChars::Literal);
    const std::string File = std::string(FileMagic) + "\nClass=" + Component->ClassName() +
                             "\nBytes=" + std::to_string(Body.size()) + "\nCheck=" + Checksum(Body) + "\n\n" + Body;
    // The temporary file sits next to the target, so the rename stays in the same folder; when the
    // rename fails, it is removed and any previous file stays.
    const std::string Temporary = std::string(FileName) + ".tmp";
    WriteBinaryFile(Temporary, File.data(), File.size());
    if (std::rename(Temporary.c_str(), FileName) != 0) {
      std::remove(Temporary.c_str());
      throw Exception(std::string("Cannot create file ") + FileName);
    }
    return 1;
  } catch (const std::exception& E) {
    PutError(Error, ErrorSize, E.what());
    return 0;
  }
}

int LoadMyFormFromFile(TComponent* Component, const char* FileName, char* Error, std::size_t ErrorSize) {
  try {
    if (!Component || !FileName) throw Exception("no component or no file name");
    const TFormNode Node = ParseFormText(ReadBody(FileName, Component->ClassName()));
    // A trial read into a fresh instance first: a layout the class cannot
    // read is refused before anything of Component changes.
    if (Component->ClassType().CanCreate()) {
      std::unique_ptr<TObject> Trial(Component->ClassType().CreateInstance(nullptr));
      // The unique_ptr frees the trial instance on a throw as well.
      ReadFormTree(dynamic_cast<TComponent*>(Trial.get()), Node);
    }
    ReadFormTree(Component, Node);
    return 1;
  } catch (const std::exception& E) {
    PutError(Error, ErrorSize, E.what());
    return 0;
  }
}
}
