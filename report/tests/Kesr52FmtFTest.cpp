/*
 * Tests the sales-order format form against two in-process automation objects: one answers
 * DataRequest with packet rows, and the other answers CheckOut with a picture file for each known
 * mark text. The fixture registers the mark object under the OLE class the form creates. It points
 * the form's client data set at a socket connection whose app server is the data object, and saves
 * a small bitmap into a temporary directory. Each test opens data with OpenData, prepares the
 * report, and reads the page store back through Printed and Holds, comparing text line by line and
 * pictures by box size.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AutoObject.h"
#include "Bitmap.h"
#include "ClientDataSet.h"
#include "ComObj.h"
#include "EnvFixture.h"
#include "EnvGuard.h"
#include "Kesr52FmtF.h"
#include "PageRenderer.h"
#include "Picture.h"
#include "QRBands.h"
#include "QRControls.h"
#include "QuickRep.h"
#include "SocketConnection.h"
#include "TempDir.h"
#include "VarArray.h"
#include "ZNQRDBText.h"

namespace {

// The mark-picture server as the format form sees it: it answers a picture
// file for the marks in Pictures and records every call's parameters.
class TFakeMarkServer : public TAutoObject {
public:
  TFakeMarkServer() {
    // CheckOut reads its parameter array from the first argument and records it. It then looks up
    // the third parameter, the mark text, in Pictures. On a hit it writes a one-element array
    // holding the file name into the by-reference second argument and answers 0. On a miss it
    // answers -1 and leaves that argument alone. texts.at(2) throws if fewer than three parameters
    // arrive.
    AddMethod("CheckOut", 2, [this](TVarArgs& a) {
      const Variant& params = a[0].Value();
      std::vector<std::string> texts;
      // The loop runs from the low to the high bound inclusive, so it reads the array whether it
      // is based at 0 or at 1.
      for (int i = VarArrayLowBound(params, 1); i <= VarArrayHighBound(params, 1); ++i)
        texts.push_back(VarToStr(params[i]));
      Calls.push_back(texts);
      const auto found = Pictures.find(texts.at(2));
      if (found == Pictures.end()) return Variant(-1);
      a[1].Value() = VarArrayOf({Variant::OleStr(found->second)});
      return Variant(0);
    });
  }
  // Keyed by the exact mark text the form sends, line breaks included, so a text that differs only
  // in its breaks finds no picture.
  std::map<std::string, std::string> Pictures;
  // One entry per CheckOut call, in call order, each holding the full parameter list as strings.
  std::vector<std::vector<std::string>> Calls;
};

// The application server's data provider over rows the test gives; a
// request naming BROKEN fails as a bad statement does.
class TFakeAppServer : public TAutoObject {
public:
  TFakeAppServer() {
    // The request text is recorded before anything can fail, so Requests also shows requests that
    // throw.
    AddMethod("DataRequest", 2, [this](TVarArgs& a) {
      const std::string request = VarToStr(a[1].Value());
      Requests.push_back(request);
      if (request.find("BROKEN") != std::string::npos) throw EOleError("no such column BROKEN");
      std::vector<Variant> fields, rows;
      for (const char* name : Fields)
        fields.push_back(VarArrayOf({Variant(name), Variant("TEXT"), Variant(0), Variant(0), Variant(name)}));
      // A request containing NONE gets the field list with no rows, so the data set opens with
      // zero records.
      if (request.find("NONE") == std::string::npos)
        for (const auto& row : Rows) {
          std::vector<Variant> cells;
          // Cells follow the order of Fields, and a column the row map lacks becomes an empty
          // string, so tests need to give only the columns they check.
          for (const char* name : Fields) cells.push_back(Variant::OleStr(row.count(name) ? row.at(name) : ""));
          rows.push_back(VarArrayOf(cells));
        }
      // The packet holds the field descriptors in element 0 and the rows in element 1.
      return VarArrayOf({VarArrayOf(fields), VarArrayOf(rows)});
    });
  }
  // Every answer carries this fixed column list, whatever the request selects.
  static constexpr const char* Fields[] = {"TC001T", "TC004", "MA002", "TC012", "TC037", "TC038",
                                           "TC056",  "TC057", "MA003", "ADMMF001", "ADMMF002"};
  // Each row maps column names to texts; the test sets this after the form exists, because the
  // server reads it on every request.
  std::vector<std::map<std::string, std::string>> Rows;
  std::vector<std::string> Requests;
};

// A format form over the fake servers, as a run leaves it after binding.
class SalesFormatTest : public ::testing::Test {
protected:
  // The OLE class must be registered before CreateForm, because NoMarkPictureServerNoForm shows
  // that creating the form without it throws EOleError. The factory returns the fixture's Marks
  // each time, so the form's calls land in Marks->Calls.
  SalesFormatTest() {
    RegisterOleClass("VtxC.VTXClass1", [this] { return Marks; });
    Connection.SetAppServer(Variant(std::static_pointer_cast<IDispatch>(Server)));
    Form = CreateForm<TfrmKesr52Fmt>(nullptr);
    Form->ClientDataSet1->SetRemoteServer(&Connection);
    Form->ClientDataSet1->SetProviderName("Provider1");
    Form->UserCode = "U001";
    // A 40 by 30 bitmap is saved as mark.bmp; since it is smaller than either picture box, a
    // printed box of 350 by 379 shows that the control's bounds are used, stretched, and not the
    // bitmap's size.
    TBitmap bitmap;
    bitmap.SetSize(40, 30);
    TPicture picture;
    picture.AssignBitmap(bitmap);
    PictureFile = Files.Path() + "mark.bmp";
    picture.SaveToFile(PictureFile);
  }
  // The form is freed before the class is unregistered, while anything it still holds from the
  // factory is registered.
  ~SalesFormatTest() override {
    if (Form) Form->Free();
    UnregisterOleClass("VtxC.VTXClass1");
  }

  // The texts and picture boxes page Number holds, in page pixels; the page
  // background is left out.
  struct TPrinted {
    std::vector<std::vector<std::string>> Texts;
    std::vector<TRect> Pictures;
  };
  // Walks the items of page Number, counted from 1 as the tests use it. Text items become their
  // list of lines, and picture items are kept only if narrower than the page; that width test is
  // what drops the page background.
  TPrinted Printed(int Number) const {
    TPrinted printed;
    for (const auto& item : Form->QuickRep1->PageStore().Page(Number).Items) {
      if (const auto* text = std::get_if<TPageText>(&item)) {
        std::vector<std::string> lines;
        for (const auto& line : text->Lines) lines.push_back(line.Text);
        printed.Texts.push_back(lines);
      } else if (const auto* picture = std::get_if<TPagePicture>(&item); picture && picture->Box.Width() < Form->QuickRep1->PageWidthPixels()) {
        printed.Pictures.push_back(picture->Box);
      }
    }
    return printed;
  }
  // True only when some text item has exactly these lines in this order; a single matching line
  // inside a longer memo does not count.
  static bool Holds(const TPrinted& printed, const std::vector<std::string>& lines) {
    for (const auto& text : printed.Texts)
      if (text == lines) return true;
    return false;
  }

  // A Chinese user interface keeps the layout's fonts.
  TEnvGuard CodePage{"KESR_CODEPAGE", "936"};
  // Held as shared pointers so each test can fill Pictures or Rows after the form has been created
  // and bound.
  std::shared_ptr<TFakeMarkServer> Marks = std::make_shared<TFakeMarkServer>();
  std::shared_ptr<TFakeAppServer> Server = std::make_shared<TFakeAppServer>();
  TSocketConnection Connection{nullptr};
  TTempDir Files;
  std::string PictureFile;
  // Created in the constructor and freed in the destructor; a test that builds another form must
  // free that one itself.
  TfrmKesr52Fmt* Form = nullptr;
};

TEST_F(SalesFormatTest, TheBuiltInLayoutIsOneSheetPerOrder) {
  const TQuickRep& report = *Form->QuickRep1;
  EXPECT_EQ(report.Page()->PaperSize, qrpLetter);
  EXPECT_DOUBLE_EQ(report.Page()->LeftMargin, 10);
  EXPECT_DOUBLE_EQ(report.Page()->TopMargin, 10);
  EXPECT_EQ(report.Zoom(), 100);
  EXPECT_FALSE(report.Background()->Empty());

  const TQRBand& band = *Form->DetailBand1;
  EXPECT_EQ(band.BandType(), rbDetail);
  EXPECT_EQ(band.Width(), 740);
  EXPECT_EQ(band.Height(), 847);
  EXPECT_EQ(band.Tag(), 1);
  EXPECT_EQ(band.Hint(), "单身");
  EXPECT_FALSE(band.ForceNewPage());
  EXPECT_TRUE(band.BeforePrint.Assigned());

  // A null Field marks a control that is not a data text, and a null Font marks a picture control,
  // which skips the label checks.
  const struct {
    TQRPrintable* Control;
    const char* Field;  // nullptr: no data field
    TRect Bounds;
    const char* Font;
    int FontHeight;
    bool Enabled;
  } controls[] = {
      {Form->txtTC001T, "TC001T", Bounds(82, 3, 127, 17), "宋体", -12, true},
      {Form->txtTC004, "TC004", Bounds(323, 3, 89, 17), "宋体", -12, true},
      {Form->txtMA002, "MA002", Bounds(416, 2, 105, 17), "宋体", -12, true},
      {Form->txtTC012, "TC012", Bounds(619, 3, 118, 17), "宋体", -12, true},
      {Form->txtMOCTA001T, "MOCTA001T", Bounds(82, 20, 127, 17), "宋体", -12, true},
      {Form->imgTC056, nullptr, Bounds(16, 90, 350, 376), nullptr, 0, true},
      {Form->memTC056, nullptr, Bounds(15, 88, 356, 386), "Arial", -12, true},
      {Form->imgTC057, nullptr, Bounds(379, 93, 350, 379), nullptr, 0, true},
      {Form->memTC057, nullptr, Bounds(376, 87, 350, 386), "Arial", -12, true},
      {Form->txtTC037, "TC037", Bounds(19, 480, 345, 353), "宋体", -12, true},
      {Form->txtTC038, "TC038", Bounds(392, 480, 345, 353), "宋体", -12, true},
      {Form->txtEPSMD004, "TC056", Bounds(-9981, 96, 345, 353), "宋体", -12, false},
      {Form->txtEPSMD005, "TC057", Bounds(-9608, 96, 329, 347), "宋体", -12, false},
      {Form->txtADMMF001, "ADMMF001", Bounds(-9744, 32, 70, 17), "宋体", -13, false},
      {Form->txtADMMF002, "ADMMF002", Bounds(-9656, 32, 70, 17), "宋体", -13, false},
      {Form->txtMA003, "MA003", Bounds(-9568, 32, 42, 17), "宋体", -13, false},
  };
  // For each control, the test checks parent, bounds and enabled state. Label checks run only when
  // a font is given, and data checks only when a field is given. The disabled entries sit far left
  // of the band, at negative positions, which is why they never print.
  for (const auto& c : controls) {
    SCOPED_TRACE(c.Control->Name());
    EXPECT_EQ(c.Control->Parent(), Form->DetailBand1);
    EXPECT_EQ(Bounds(c.Control->Left(), c.Control->Top(), c.Control->Width(), c.Control->Height()), c.Bounds);
    EXPECT_EQ(c.Control->Enabled(), c.Enabled);
    if (c.Font) {
      EXPECT_EQ(c.Control->Font()->Name(), c.Font);
      EXPECT_EQ(c.Control->Font()->Height(), c.FontHeight);
      // A reference dynamic_cast throws std::bad_cast if the control is not a label, which fails
      // the test with an exception rather than a silent pass.
      const auto& label = dynamic_cast<const TQRCustomLabel&>(*c.Control);
      EXPECT_TRUE(label.WordWrap());
      EXPECT_FALSE(label.AutoSize());
    }
    if (c.Field) {
      const auto& text = dynamic_cast<const TZNQRDBText&>(*c.Control);
      EXPECT_EQ(text.DataField(), c.Field);
      EXPECT_EQ(text.DataSet(), static_cast<TDataSet*>(Form->ClientDataSet1));
    }
  }
  EXPECT_TRUE(Form->imgTC056->Stretch());
  EXPECT_TRUE(Form->imgTC057->Stretch());
}

// OpenData answers 1 when rows arrive, 0 when the answer is empty and -1 when the server throws.
// The data set stays closed in the last two cases.
TEST_F(SalesFormatTest, OpenDataAnswersRowsNoneOrFailure) {
  Server->Rows = {{{"TC001T", "2201-20240105001"}}};
  EXPECT_EQ(Form->OpenData("SELECT TC001T FROM $$COPTC"), 1);
  EXPECT_TRUE(Form->ClientDataSet1->Active());
  EXPECT_EQ(Server->Requests.back(), "SELECT TC001T FROM $$COPTC");

  EXPECT_EQ(Form->OpenData("SELECT TC001T FROM $$COPTC WHERE NONE"), 0);
  EXPECT_FALSE(Form->ClientDataSet1->Active());

  EXPECT_EQ(Form->OpenData("SELECT BROKEN FROM $$COPTC"), -1);
  EXPECT_FALSE(Form->ClientDataSet1->Active());
}

// Each mark prints as its picture when the server has one, else as its
// lines; an empty mark is asked for all the same.
TEST_F(SalesFormatTest, EachMarkPrintsItsPictureOrItsLines) {
  // Only the second order's side mark has a picture; every other mark prints as text.
  Marks->Pictures["SIDE\r\nMADE IN CHINA"] = PictureFile;
  Server->Rows = {
      {{"TC001T", "2201-1"}, {"TC056", "ACME\r\nHAMBURG\r\nC/NO.1-UP"}, {"TC057", ""}, {"MA003", "全称不打印"}},
      {{"TC001T", "2201-2"}, {"TC056", "FRONT"}, {"TC057", "SIDE\r\nMADE IN CHINA"}},
  };
  ASSERT_EQ(Form->OpenData("SELECT * FROM $$COPTC"), 1);
  ASSERT_TRUE(Form->QuickRep1->Prepare());
  ASSERT_EQ(Form->QuickRep1->PageStore().PageCount(), 2);

  // Two calls per order in row order, front mark (TC056) before side mark (TC057), and the first
  // order's empty side mark is still asked for. Apart from the mark text, each call carries the
  // form's UserCode and the same three fixed values.
  const std::vector<std::vector<std::string>> calls = {
      {"U001", "R", "ACME\r\nHAMBURG\r\nC/NO.1-UP", "001", ""},
      {"U001", "R", "", "001", ""},
      {"U001", "R", "FRONT", "001", ""},
      {"U001", "R", "SIDE\r\nMADE IN CHINA", "001", ""},
  };
  EXPECT_EQ(Marks->Calls, calls);

  // Three lines and no picture: the front memo holds them; the empty side
  // mark prints nothing; the disabled optional fields never print.
  const TPrinted first = Printed(1);
  EXPECT_TRUE(Holds(first, {"ACME", "HAMBURG", "C/NO.1-UP"}));
  EXPECT_TRUE(first.Pictures.empty());
  EXPECT_TRUE(Holds(first, {"2201-1"}));
  EXPECT_FALSE(Holds(first, {"全称不打印"}));

  // The side mark's picture where the side picture sits, and the front text.
  const TPrinted second = Printed(2);
  EXPECT_TRUE(Holds(second, {"FRONT"}));
  EXPECT_FALSE(Holds(second, {"SIDE", "MADE IN CHINA"}));
  // The single box has the size of imgTC057's bounds, 350 by 379, not the 40 by 30 bitmap, because
  // the image is stretched.
  ASSERT_EQ(second.Pictures.size(), 1u);
  EXPECT_EQ(second.Pictures[0].Width(), 350);
  EXPECT_EQ(second.Pictures[0].Height(), 379);
  // These states are what the last page printed left behind: on page 2 the front mark printed as
  // text and the side mark as its picture.
  EXPECT_FALSE(Form->imgTC056->Enabled());
  EXPECT_TRUE(Form->memTC056->Enabled());
  EXPECT_TRUE(Form->imgTC057->Enabled());
  EXPECT_FALSE(Form->memTC057->Enabled());

  // The pages draw, the pictures and the background included.
  for (int page = 1; page <= 2; ++page) EXPECT_EQ(RenderPage(Form->QuickRep1->PageStore().Page(page), 96)->Width(), 816);
}

// A traditional-Chinese interface over a simplified-Chinese database shows a
// mark printed as text in traditional characters.
TEST_F(SalesFormatTest, AMarkPrintedAsTextIsConvertedForDisplay) {
  // The code-page settings are written into the temporary directory, and the registry object
  // points ClientPath there, so the form created next reads them. UIConvertMode 2 is the value
  // this pair of settings yields.
  Files.Write("OrvaneC.ini", "[CodePage]\r\nUICodePage=950\r\nDBCodePage=936\r\n");
  const TOrvaneRegistry registry{{{"ClientPath", Files.Path()}}};
  auto* traditional = CreateForm<TfrmKesr52Fmt>(nullptr);
  ASSERT_EQ(traditional->UIConvertMode, 2);
  traditional->ClientDataSet1->SetRemoteServer(&Connection);
  traditional->ClientDataSet1->SetProviderName("Provider1");
  Server->Rows = {{{"TC056", "出口纸箱\r\n请勿倒置"}}};
  ASSERT_EQ(traditional->OpenData("SELECT * FROM $$COPTC"), 1);
  bool print = true;
  // Calling the band's BeforePrint handler directly fills the memo for the current record without
  // preparing the whole report.
  traditional->DetailBand1BeforePrint(traditional->DetailBand1, print);
  // Lines().Text() ends every line with a line break, hence the trailing one.
  EXPECT_EQ(traditional->memTC056->Lines().Text(), "出口紙箱\r\n請勿倒置\r\n");
  // The fixture frees only Form, so this second form is freed here.
  traditional->Free();
}

TEST_F(SalesFormatTest, AnErrorOfThePictureServerStopsThePrint) {
  // The picture file is never written, so loading it fails and the exception ends Prepare.
  Marks->Pictures["FRONT"] = Files.Path() + "missing.bmp";
  Server->Rows = {{{"TC056", "FRONT"}}};
  ASSERT_EQ(Form->OpenData("SELECT * FROM $$COPTC"), 1);
  EXPECT_THROW(Form->QuickRep1->Prepare(), Exception);
}

// The option form that would own the format keeps nothing of the failed one.
TEST(SalesFormatCreationTest, NoMarkPictureServerNoForm) {
  // This test has no fixture, so nothing has registered the class.
  ASSERT_FALSE(OleClassRegistered("VtxC.VTXClass1"));
  TComponent owner(nullptr);
  EXPECT_THROW(CreateForm<TfrmKesr52Fmt>(&owner), EOleError);
  // The owner holding no components shows that a form whose construction threw is not left behind
  // in its owner.
  EXPECT_EQ(owner.ComponentCount(), 0);
}

}  // namespace
