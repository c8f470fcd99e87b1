/*
 * Exercises the page export of a format form by filling its report's page store with coloured
 * Letter pages and calling ExportPages or RenderPagePicture into a temporary folder. Files on disk
 * are then checked for their names, pixel sizes, colours and bytes. The fixture links the built
 * conversion library into the form's client folder, because the jpg, gif and pdf kinds load it
 * from there. Some tests hook Application->OnMessage to press Cancel on the progress window.
 * Others use a scripted modal driver to answer or count message boxes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "BinaryFile.h"
#include "Bitmap.h"
#include "EnvFixture.h"
#include "ErrorText.h"
#include "Forms.h"
#include "ModalDriver.h"
#include "Messages.h"
#include "PageStore.h"
#include "PictureInfo.h"
#include "QuickRep.h"
#include "RunProgram.h"
#include "StdCtrls.h"
#include "TempDir.h"
#include "VRBaseFmtF.h"
#include "VRConvPicF.h"

namespace {

namespace fs = std::filesystem;

// TColor keeps red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
constexpr TColor Red = 0x0000FF, Blue = 0xFF0000, Green = 0x00FF00;

// A format form whose report holds generated Letter pages with 10 mm
// margins. Page n is filled with Colors[n-1] in its top half and Blue in
// its bottom half; a green rule marks the row just below the top margin.
// A file's bytes, with the creation time a PDF carries blanked out.
std::string WithoutClock(const std::vector<std::uint8_t>& Bytes) {
  std::string Text(Bytes.begin(), Bytes.end());
  // The 14 characters after "D:" are the year-through-second digits of a PDF date, and they are
  // overwritten with zeros. Files without the key are returned unchanged.
  if (const auto At = Text.find("/CreationDate (D:"); At != std::string::npos) Text.replace(At + 17, 14, 14, '0');
  return Text;
}

class PageExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The form has no owner, so TearDown must free it.
    Form = CreateForm<TfrmVRBaseFmt>(nullptr);
    Form->ClientFolder = Dir.Path() + "client/";
    fs::create_directories(Form->ClientFolder + "C_ZNBIN");
    // The symlink points at the library in the build output, so every test uses the freshly built
    // converter without copying it.
    fs::create_symlink(std::string(KESR_OUTPUT_DIR) + "/C_ZNBIN/ZNBmpToFile.so",
                       Form->ClientFolder + "C_ZNBIN/ZNBmpToFile.so");
    fs::create_directories(Out);
  }
  void TearDown() override { Form->Free(); }

  void Generate(std::vector<TColor> Colors) {
    TPageStore& Store = Form->QuickRep1->PageStore();
    // 2159 by 2794 are the Letter sizes in tenths of a millimetre. Each page is 816 by 1056
    // pixels, which is 8.5 by 11 inches at 96 dpi. The green rule fills rows 38 and 39, just under
    // the 38 rows that 10 mm takes at 96 dpi.
    Store.BeginGeneration(2159, 2794, 10, 10);
    for (TColor Color : Colors) {
      TPageContent& Page = Store.NewPage(816, 1056);
      Page.Add(TPageFill{Rect(0, 0, 816, 528), Color});
      Page.Add(TPageFill{Rect(0, 528, 816, 1056), Blue});
      Page.Add(TPageFill{Rect(0, 38, 816, 40), Green});
    }
    Store.EndGeneration(false);
    // ExportPages walks the form's PageCount rather than the store, so it is set here to match.
    // Tests that want more or fewer pages overwrite it afterwards.
    Form->PageCount = static_cast<int>(Colors.size());
  }

  // The file names written to Out.
  std::set<std::string> Written() const {
    std::set<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Out)) Names.insert(Entry.path().filename().string());
    return Names;
  }

  static std::unique_ptr<TBitmap> Load(const std::string& File) {
    auto Bitmap = std::make_unique<TBitmap>();
    Bitmap->LoadFromFile(File);
    return Bitmap;
  }

public:
  // Presses Cancel while page 3 of 10 is on the progress window.
  void CancelAtPageThree(TMessage& Message, bool&) {
    // The progress label is read on each paint, so the click lands while the third page is on
    // screen.
    if (Message.Msg != WM_PAINT || !Form->PictureProgressForm) return;
    if (Form->PictureProgressForm->lblState->Caption() == "3/10") Form->PictureProgressForm->btnCancel->Click();
  }

protected:
  TTempDir Dir;
  // Out is built from Dir, so Dir must stay declared above it.
  const std::string Out = Dir.Path() + "out/";
  TfrmVRBaseFmt* Form = nullptr;
};

TEST_F(PageExportTest, TwelvePagesArePaddedToTwoDigitsAtNinetySixDpiWhenNoResolutionIsSet) {
  Generate(std::vector<TColor>(12, Red));
  // Resolution 0 falls back to 96 dpi, which gives the unscaled 816 by 1056 page checked below.
  Form->Resolution = 0;
  ASSERT_TRUE(Form->ExportPages(Out + "inv_", 0));
  std::set<std::string> Expected;
  // With 12 pages the numbers are zero-padded to two digits: inv_01 through inv_09, then inv_10 to
  // inv_12.
  for (int i = 1; i <= 12; ++i) Expected.insert((i < 10 ? "inv_0" : "inv_") + std::to_string(i) + ".bmp");
  EXPECT_EQ(Written(), Expected);
  const auto Page = Load(Out + "inv_12.bmp");
  EXPECT_EQ(Page->Width(), 816);
  EXPECT_EQ(Page->Height(), 1056);
  EXPECT_EQ(Page->PixelFormat(), pf16bit);
  EXPECT_EQ(Page->GetPixel(400, 10), Red);
  // Row 39 is green, so the whole page, top margin included, is exported by default.
  EXPECT_EQ(Page->GetPixel(400, 39), Green);
  EXPECT_TRUE(Form->Enabled());
  EXPECT_EQ(Form->PictureProgressForm, nullptr);
}

TEST_F(PageExportTest, EveryKindWritesOneFileAPageThatOtherProgramsRead) {
  Generate({Red, Red, Red});
  // At 200 dpi a Letter page is 8.5 × 200 = 1700 by 11 × 200 = 2200 pixels. With only three pages
  // the numbers are unpadded.
  Form->Resolution = 200;
  const struct {
    int Kind;
    const char* Extension;
  } kinds[] = {{1, ".jpg"}, {2, ".gif"}, {3, ".pdf"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.Extension);
    const std::string Prefix = Out + "k" + std::to_string(k.Kind) + "_";
    ASSERT_TRUE(Form->ExportPages(Prefix, k.Kind));
    for (int i = 1; i <= 3; ++i) {
      const std::string File = Prefix + std::to_string(i) + k.Extension;
      ASSERT_TRUE(fs::exists(File)) << File;
      if (k.Kind != 3) {
        EXPECT_EQ(PictureInfo(File), std::string(k.Kind == 1 ? "JPEG" : "GIF") + " 1700x2200");
        continue;
      }
      // qpdf validates each PDF and then prints its page count, so every page file must be a
      // one-page document.
      const TProgramRun Run = RunProgram("qpdf --check '" + File + "' >/dev/null && qpdf --show-npages '" + File + "'");
      EXPECT_EQ(Run.Status, 0) << Run.Out << Run.Err;
      EXPECT_EQ(Run.Out, "1\n");
    }
  }
  // 3 kinds × 3 pages = 9 files.
  EXPECT_EQ(Written().size(), 9u);
}

TEST_F(PageExportTest, HalfPagesSplitEachGeneratedPageAndCroppingShortensTheOddOnes) {
  Generate({Red, Green});
  // Two generated pages split into halves give four exported files. Odd files are the top halves
  // and even files the bottom, blue halves.
  Form->PageCount = 4;  // the report counts half pages
  Form->QuickRep1->SetPageStyle(qpsHalfPage);
  Form->KeepTopMargin = false;  // 10 mm at 96 dpi: 38 rows
  ASSERT_TRUE(Form->ExportPages(Out + "h", 0));
  EXPECT_EQ(Written(), (std::set<std::string>{"h1.bmp", "h2.bmp", "h3.bmp", "h4.bmp"}));
  const struct {
    const char* File;
    int Height;
    TColor Top;
  } halves[] = {{"h1.bmp", 528 - 38, Red}, {"h2.bmp", 528, Blue}, {"h3.bmp", 528 - 38, Green}, {"h4.bmp", 528, Blue}};
  for (const auto& h : halves) {
    SCOPED_TRACE(h.File);
    const auto Half = Load(Out + h.File);
    EXPECT_EQ(Half->Width(), 816);
    EXPECT_EQ(Half->Height(), h.Height);
    EXPECT_EQ(Half->GetPixel(400, 10), h.Top);
  }
  // The top half starts below the top margin: the rule there is its first row.
  EXPECT_EQ(Load(Out + "h1.bmp")->GetPixel(400, 0), Green);
}

TEST_F(PageExportTest, AFileNameLongerThan250FailsJpgAndGifSilentlyButNotBmpOrPdf) {
  Generate({Red});
  // 240 characters of folder name push the prefix past 250, the length the test name refers to.
  const std::string Folder = Out + std::string(240, 'd') + "/";
  fs::create_directories(Folder);
  const std::string Prefix = Folder + "page_";
  ASSERT_GT(Prefix.size(), 250u);
  TScriptedModalDriver Driver;
  const TModalDriverScope Scope(Driver);
  const struct {
    int Kind;
    bool Written;
  } kinds[] = {{0, true}, {1, false}, {2, false}, {3, true}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.Kind);
    std::string Path = Prefix + std::to_string(k.Kind);
    // Failing jpg and gif writes must return false without showing anything, which the zero seen
    // dialogs below confirm.
    EXPECT_EQ(Form->RenderPagePicture(Path, k.Kind, 1), k.Written);
  }
  EXPECT_EQ(Driver.Seen().size(), 0u);
  std::set<std::string> Names;
  for (const auto& Entry : fs::directory_iterator(Folder)) Names.insert(Entry.path().filename().string());
  EXPECT_EQ(Names, (std::set<std::string>{"page_0.bmp", "page_3.pdf"}));
}

TEST_F(PageExportTest, ALibraryThatIsMissingOrBrokenIsReportedOnTheFirstPageAndStopsTheExport) {
  Generate({Red, Red, Red});
  const std::string Library = Form->ClientFolder + "C_ZNBIN/ZNBmpToFile.so";
  const struct {
    const char* Content;  // nullptr: no file
    const char* Message;
  } cases[] = {{nullptr, "Can't found DLL file "}, {"not a library", "Load DLL Error "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    // Each case starts from no library, and the second writes plain text in its place so loading
    // fails.
    fs::remove(Library);
    if (c.Content) Dir.Write("client/C_ZNBIN/ZNBmpToFile.so", c.Content);
    TScriptedModalDriver Driver;
    // The single message box is answered with OK so the export can return.
    Driver.Choose(mrOk);
    const TModalDriverScope Scope(Driver);
    EXPECT_FALSE(Form->ExportPages(Out + "p", 1));
    ASSERT_EQ(Driver.Seen().size(), 1u);
    const std::string Expected = c.Content ? c.Message : c.Message + Library;
    EXPECT_NE(Driver.Seen()[0].find(Expected), std::string::npos) << Driver.Seen()[0];
    // The failure is reported on the first page, before any file is written.
    EXPECT_TRUE(Written().empty());
  }
}

TEST_F(PageExportTest, CancelAfterPageThreeOfTenKeepsTheFirstThreeFilesAndSucceeds) {
  Generate(std::vector<TColor>(10, Red));
  const TMessageEvent Saved = Application->OnMessage;
  Application->OnMessage = TMessageEvent(this, &PageExportTest::CancelAtPageThree);
  const bool Result = Form->ExportPages(Out + "c", 0);
  // The hook is restored right after the export so it never runs once the fixture's form is gone.
  Application->OnMessage = Saved;
  // Cancelling still counts as success, and the three finished pages stay.
  EXPECT_TRUE(Result);
  EXPECT_EQ(Written(), (std::set<std::string>{"c01.bmp", "c02.bmp", "c03.bmp"}));
}

TEST_F(PageExportTest, ThePoolWritesTheSameBytesAsOneThreadAndNothingPastAFailedPage) {
  Generate({Red, Green, Blue, Red, Green});
  for (int Kind : {0, 1, 2, 3}) {
    SCOPED_TRACE(Kind);
    Form->ExportWorkers = 1;
    ASSERT_TRUE(Form->ExportPages(Out + "one_", Kind));
    Form->ExportWorkers = 3;
    ASSERT_TRUE(Form->ExportPages(Out + "pool_", Kind));
    for (int i = 1; i <= 5; ++i) {
      const std::string Name = std::to_string(i) + (Kind == 0 ? ".bmp" : Kind == 1 ? ".jpg" : Kind == 2 ? ".gif" : ".pdf");
      // PDFs carry their creation time, so it is blanked before comparing one-thread and pool
      // output byte for byte.
      EXPECT_EQ(WithoutClock(ReadBinaryFile(Out + "one_" + Name)), WithoutClock(ReadBinaryFile(Out + "pool_" + Name)))
          << Name;
    }
  }
  // The folder is emptied so the failing run below can be checked on its own.
  fs::remove_all(Out);
  fs::create_directories(Out);
  Form->PageCount = 8;  // pages 6 to 8 were never generated
  Form->ExportWorkers = 3;
  EXPECT_FALSE(Form->ExportPages(Out + "f", 2));
  // A failed page stops the pool. Only the five generated pages are written, and nothing after
  // them.
  EXPECT_EQ(Written(), (std::set<std::string>{"f1.gif", "f2.gif", "f3.gif", "f4.gif", "f5.gif"}));
}

TEST_F(PageExportTest, WithoutPagesNothingIsWrittenAndTheExportFails) {
  Generate({});
  EXPECT_FALSE(Form->ExportPages(Out + "none", 0));
  std::string Path = Out + "missing";
  // Path is a named string rather than a literal, so it can bind to whatever reference
  // RenderPagePicture takes.
  EXPECT_FALSE(Form->RenderPagePicture(Path, 0, 1));
  EXPECT_TRUE(Written().empty());
}

TEST_F(PageExportTest, SendFilesGoToTheTemporaryFolderElseTheClientsTempFolder) {
  // The fixed clock makes the date and time part of the prefix predictable.
  const TFixedClock Clock;
  Form->ProgramCode = "KESR52";
  {
    const TEnvGuard Temp("TMPDIR", Out.c_str());
    EXPECT_EQ(Form->SendFilePrefix(), Out + "KESR52_20240131_140509_");
  }
  // A TMPDIR that does not exist makes the form fall back to the client's C_DATA/C_TEMP, and that
  // folder is created.
  const TEnvGuard Temp("TMPDIR", (Dir.Path() + "gone/").c_str());
  EXPECT_EQ(Form->SendFilePrefix(), Form->ClientFolder + "C_DATA/C_TEMP/KESR52_20240131_140509_");
  EXPECT_TRUE(fs::is_directory(Form->ClientFolder + "C_DATA/C_TEMP"));
  // Dir.Write returns the path of a regular file, so a folder beneath it cannot be created and
  // SendFilePrefix throws.
  Form->ClientFolder = Dir.Write("plain-file", "x") + "/";
  EXPECT_EQ(ErrorTextOf<Exception>([&] { Form->SendFilePrefix(); }),
            "Can not create directory :" + Form->ClientFolder + "C_DATA/C_TEMP/");
}

}  // namespace
