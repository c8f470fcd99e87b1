// The form-store package as the module uses it: loaded by name, the kept
// layout lines, and the local file refused whole when it is not its own.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "DynLib.h"
#include "FileText.h"
#include "FormTextReader.h"
#include "FormTextWriter.h"
#include "StringItems.h"
#include "StringList.h"
#include "TempDir.h"
#include "TestComponents.h"

namespace {

using TNeedPropFunc = void (*)(const TStrings*, TStrings*);
using TSaveFunc = int (*)(const TComponent*, const char*, char*, std::size_t);
using TLoadFunc = int (*)(TComponent*, const char*, char*, std::size_t);

// The root's Left = 40 is geometry that the filter drops; the child's properties and the non-ASCII
// captions and font name must survive it.
const char* const Layout =
    "object frmTest: TTestForm\n"
    "  Left = 40\n"
    "  Caption = '出货唛头'\n"
    "  object Panel1: TTestControl\n"
    "    Left = 12\n"
    "    Caption = '订单'\n"
    "    Font.Name = '宋体'\n"
    "    Font.Charset = GB2312_CHARSET\n"
    "    Visible = False\n"
    "  end\n"
    "end\n";

class TkFormStoreTest : public ::testing::Test {
protected:
  // The package is loaded by name; the three exports must all be found before any test runs.
  void SetUp() override {
    FHandle = LoadLibrary("TkFormStore.dll");
    ASSERT_NE(FHandle, nullptr) << GetLastErrorText();
    GetMyNeedProp = reinterpret_cast<TNeedPropFunc>(GetProcAddress(FHandle, "GetMyNeedProp"));
    Save = reinterpret_cast<TSaveFunc>(GetProcAddress(FHandle, "SaveMyFormToFile"));
    Load = reinterpret_cast<TLoadFunc>(GetProcAddress(FHandle, "LoadMyFormFromFile"));
    ASSERT_TRUE(GetMyNeedProp && Save && Load);
    RegisterTestClasses();
    ReadFormText(&Form, Layout);
  }
  void TearDown() override {
    if (FHandle) FreeLibrary(FHandle);
  }

  std::string LoadError(TComponent& Target, const std::string& File) {
    // Preset to "unchanged", so a failing Load must write its own reason; success answers "".
    char Error[256] = "unchanged";
    return Load(&Target, File.c_str(), Error, sizeof Error) ? "" : Error;
  }

  HMODULE FHandle = nullptr;
  TNeedPropFunc GetMyNeedProp = nullptr;
  TSaveFunc Save = nullptr;
  TLoadFunc Load = nullptr;
  TTestForm Form{nullptr};
  TTempDir Folder;
};

TEST_F(TkFormStoreTest, KeepsWhatALayoutNeedsAndDropsTheRootGeometry) {
  TStringList Source, Kept;
  Source.SetText(Layout);
  GetMyNeedProp(&Source, &Kept);
  // The root's Left is gone while Panel1's Left = 12 stays, since root noise applies only to the
  // top object.
  EXPECT_EQ(Items(Kept), (std::vector<std::string>{
                                   "object frmTest: TTestForm",
                                   "  Caption = '出货唛头'",
                                   "  object Panel1: TTestControl",
                                   "    Left = 12",
                                   "    Caption = '订单'",
                                   "    Font.Name = '宋体'",
                                   "    Font.Charset = GB2312_CHARSET",
                                   "    Visible = False",
                                   "  end",
                                   "end",
                               }));
  // Not a layout: nothing to select from, kept whole.
  Source.SetText("object x: TTestForm\n  Left = \n");
  // "Left = " without a value does not parse, so the text comes back whole.
  GetMyNeedProp(&Source, &Kept);
  EXPECT_EQ(Kept.Text(), Source.Text());
}

TEST_F(TkFormStoreTest, ALocalFileBringsTheFormBack) {
  const std::string File = Folder.Path() + "copy.dat";
  char Error[256] = "";
  ASSERT_EQ(Save(&Form, File.c_str(), Error, sizeof Error), 1) << Error;
  TTestForm Copy(nullptr);
  EXPECT_EQ(LoadError(Copy, File), "");
  // Equal description texts show that the load rebuilt the saved form.
  EXPECT_EQ(WriteFormText(&Copy), WriteFormText(&Form));

  // A folder that does not exist: refused, nothing left behind.
  const std::string Missing = Folder.Path() + "none/copy.dat";
  // A folder that does not exist makes the save answer 0 with a reason.
  EXPECT_EQ(Save(&Form, Missing.c_str(), Error, sizeof Error), 0);
  EXPECT_NE(std::string(Error), "");
}

TEST_F(TkFormStoreTest, DamagedForeignAndUnreadableFilesAreRefusedWhole) {
  const std::string File = Folder.Path() + "copy.dat";
  char Error[256] = "";
  ASSERT_EQ(Save(&Form, File.c_str(), Error, sizeof Error), 1) << Error;
  const std::string Good = ReadWholeFile(File);
  // The body is everything after the first blank line.
  const std::string Body = Good.substr(Good.find("\n\n") + 2);
  // Recomputes the package's FNV-1a, so that these cases pass the header checks and fail later, on
  // class or content.
  auto Header = [](const std::string& Class, const std::string& Text) {
    // A correct header for Text: only the body decides.
    std::uint64_t Hash = 14695981039346656037ull;
    for (unsigned char c : Text) Hash = (Hash ^ c) * 1099511628211ull;
    char Check[17];
    std::snprintf(Check, sizeof Check, "%016llx", static_cast<unsigned long long>(Hash));
    return "TkFormStore 1\nClass=" + Class + "\nBytes=" + std::to_string(Text.size()) + "\nCheck=" + Check + "\n\n" + Text;
  };
  std::string Changed = Good;
  // Overwrites the first byte of a multi-byte character: the length stays the same, so only the
  // checksum can catch it.
  Changed[Changed.find("订单")] = 'X';
  // A valid header around a body with an unknown property; its other changes must not reach
  // Target.
  const std::string Unreadable = "object frmTest: TTestForm\n  Caption = 'new'\n  object Panel1: TTestControl\n"
                                 "    Left = 99\n    Nonsense = 1\n  end\nend\n";
  const struct {
    const char* Case;
    std::string Content;
    const char* Reason;
  } cases[] = {
      {"truncated", Good.substr(0, Good.size() - 10), "damaged"},
      {"changed", Changed, "damaged"},
      {"foreign", "PK\x03\x04 some archive", "not a TkFormStore file"},
      {"empty", "", "not a TkFormStore file"},
      {"other class", Header("TTestControl", Body), "holds a layout of TTestControl, not of TTestForm"},
      {"unknown property", Header("TTestForm", Unreadable), "Nonsense does not exist"},
      {"no end", Header("TTestForm", "object frmTest: TTestForm\n  Caption = 'x'\n"), "Line"},
  };
  // Each case overwrites the file and loads it into a form captioned 'mine'; a refused load must
  // leave its text unchanged and create no child component.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    std::ofstream(File, std::ios::binary | std::ios::trunc) << c.Content;
    TTestForm Target(nullptr);
    ReadFormText(&Target, "object frmTest: TTestForm\n  Caption = 'mine'\nend\n");
    const std::string Before = WriteFormText(&Target);
    // The second LoadError call runs only to print the reason when the check fails.
    EXPECT_NE(LoadError(Target, File).find(c.Reason), std::string::npos) << LoadError(Target, File);
    EXPECT_EQ(WriteFormText(&Target), Before);
    EXPECT_EQ(Target.ComponentCount(), 0);
  }
  TTestForm Target(nullptr);
  // A missing file is refused with a reason.
  EXPECT_NE(LoadError(Target, Folder.Path() + "missing.dat"), "");
}

}  // namespace
