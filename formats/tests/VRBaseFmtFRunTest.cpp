/*
 * Tests how an option form prepares and runs a report format form against an application server
 * reached over TCP. PrepareFormatForm returns 1 and hands back the form when the query has rows;
 * on 0 or -1 it shows a dialog, frees the form and sets it to null. TfrmTestFmt records every
 * query it opens, and its page band's before-print event can record a watched control's Enabled
 * state or press Cancel on the progress form at a chosen page. TfrmTestOpt catches the prepared
 * form through AfterPrepare so a test can change it before RunPrepared previews or prints. The
 * fixture swaps in an in-memory registry and restores the previous store afterwards. The static
 * Setup hook is shared by every new form, so ExtendedPrepareTest clears it when each test ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ClientDataSet.h"
#include "ComObj.h"
#include "EnvFixture.h"
#include "FakeHostObjects.h"
#include "ModalDriver.h"
#include "OrderPageBand.h"
#include "QRBands.h"
#include "QRPreview.h"
#include "QuickRep.h"
#include "RemoteFixture.h"
#include "SocketConnection.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "TypInfo.h"
#include "VRBaseFmtF.h"
#include "VRBaseOptF.h"
#include "VRPreviewF.h"
#include "VRSQLBuilder.h"
#include "ZNQRDBText.h"
#include "ZnQRDBBarcode.h"

namespace {

// A report of one page per sales order. OpenData opens the query through the
// application server; with ThrowErrors a failure raises instead of giving -1.
// A non-empty Extension stands for the builder's extended query.
class TfrmTestFmt : public TfrmVRBaseFmt {
  // Goes with the StaticClass definition below, which the fixture sets as the option form's
  // FormatClass so that prepared forms are of this type.
  KESR_CLASS(TfrmTestFmt, TfrmVRBaseFmt)
public:
  // The band is added before Setup runs, so a hook can find DetailBand1 and place controls on it,
  // as ChosenColumnsOfARelatedTableArePrinted does.
  explicit TfrmTestFmt(TComponent* AOwner) : TfrmVRBaseFmt(AOwner) {
    AddOrderPageBand(*this, TQRBandBeforePrintEvent(this, &TfrmTestFmt::DetailBand1BeforePrint));
    if (Setup) Setup(*this);
  }

  // Records the query before trying it, so a fallback run shows both attempts in order, e.g.
  // {BrokenQuery, OrdersQuery}. Returns 1 with rows, 0 with none, and -1 on a failed open unless
  // ThrowErrors lets the exception through.
  int OpenData(const std::string& Query) override {
    Opened.push_back(Query);
    // The same dataset is reopened when the plain query follows a failed extended one, so it is
    // closed before its command text changes.
    ClientDataSet1->Close();
    ClientDataSet1->SetCommandText(Query);
    try {
      ClientDataSet1->Open();
    } catch (const std::exception&) {
      if (ThrowErrors) throw;
      return -1;
    }
    if (ClientDataSet1->RecordCount() > 0) return 1;
    // An empty result is left closed; the option form turns the 0 into the "nothing found" dialog
    // and frees the form.
    ClientDataSet1->Close();
    return 0;
  }
  std::string ExtendQuery(const std::string& Query) override {
    // A set Extension replaces the query outright, whatever the input, so Extension = BrokenQuery
    // makes the first open fail.
    return Extension.empty() ? TfrmVRBaseFmt::ExtendQuery(Query) : Extension;
  }

  // Fires before each order's page. The watched control's state is sampled here, while generation
  // runs, and the Cancel click is pressed from inside generation, as a user would press it.
  void DetailBand1BeforePrint(TObject*, bool&) {
    if (Watched) WatchedEnabled.push_back(Watched->Enabled());
    if (PageCount == CancelAtPage && ProgressForm)
      ProgressForm->FindComponent<TButton>("btnCancel")->Click();
  }

  // Run on every new form, as a stored format would set it up.
  static inline std::function<void(TfrmTestFmt&)> Setup;
  // Every query passed to OpenData, in call order.
  std::vector<std::string> Opened;
  bool ThrowErrors = false;
  std::string Extension;
  // The PageCount at which Cancel is pressed. CancelStopsTheGeneration sets it to 2 and expects
  // two pages to remain in the store.
  int CancelAtPage = 0;
  // Not owned; the test that sets it frees the control itself.
  TControl* Watched = nullptr;
  std::vector<bool> WatchedEnabled;
};

const TClass& TfrmTestFmt::StaticClass() {
  // Built once on first use; the string is the class name the registration carries.
  static const TClass Class = TClassBuilder<TfrmTestFmt>("TfrmTestFmt").Build();
  return Class;
}

// The option form as the report option form leaves it before a run; its
// AfterPrepare hook lets a test act on the prepared form.
class TfrmTestOpt : public TfrmVRBaseOpt {
public:
  using TfrmVRBaseOpt::TfrmVRBaseOpt;
  void AfterPrepare(TfrmVRBaseFmt* FormatForm) override {
    // The cast relies on FormatClass naming TfrmTestFmt, as the fixture sets it. OnPrepared runs
    // before the form is previewed or printed.
    Prepared = static_cast<TfrmTestFmt*>(FormatForm);
    if (OnPrepared) OnPrepared(*Prepared);
  }
  TfrmTestFmt* Prepared = nullptr;
  std::function<void(TfrmTestFmt&)> OnPrepared;
};

// The demo database behind the application server, once per test process.
const std::string& ServerIni() {
  // Static, so the folder and its ini outlive every fixture; the server reads the ini through
  // KESR_APPSERVER_INI. DemoOrders=3 matches the three rows and pages the tests expect.
  static TTempDir folder;
  static const std::string path = folder.Write(
      "OrvaneS.ini", "[DBE Setting]\r\nMainDBType=SQLITE\r\nMainDBName=erp.db\r\nMainSQLType=0\r\nDemoOrders=3\r\n");
  return path;
}

// The host's session: the message templates of the runs and its service
// objects.
class TFakeSession : public TFakeHostObject {
public:
  TFakeSession() {
    On("GetMessage", [](TVarArgs& a) {
      // The second argument is the message number. "000025" yields the template that
      // NoDataAndFailures expects to read "no data from localhost:" followed by the port; any
      // other number yields the one expected as "nothing found".
      const std::string number = VarToStr(a[1].Value());
      return Variant(number == "000025" ? "no data from %s:%s%s%s%s%s" : "nothing found%s");
    });
    // Each property returns the same shared object every time, so the prepared form's
    // ValidatorObject and CounterObject can be compared by identity.
    AddProperty("Com_Validator", [this] { return Variant(Validator); });
    AddProperty("Com_Counter", [this] { return Variant(Counter); });
  }
  std::shared_ptr<TFakeHostObject> Validator = std::make_shared<TFakeHostObject>();
  std::shared_ptr<TFakeHostObject> Counter = std::make_shared<TFakeHostObject>();
};

const char* OrdersQuery = "SELECT TC001, TC002 FROM $$COPTC ORDER BY TC002";
const char* NoOrdersQuery = "SELECT TC001, TC002 FROM $$COPTC WHERE TC002 = 'none'";
// Selects a column the table lacks, so opening it fails and yields -1 or raises.
const char* BrokenQuery = "SELECT NOPE FROM $$COPTC";

// An option form of program KESR52 connected over TCP to the application
// server; the session supplies the two message templates the runs show.
class PrepareTest : public ::testing::Test {
protected:
  PrepareTest() {
    TRegistryData data;
    const std::string suite = "HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane";
    data.AddKey(suite);
    // ClientPath points at Install, which becomes the form's ClientFolder and the root of its Log
    // folder.
    data.AddValue(suite, "ClientPath", Install.Path());
    data.AddKey("HKEY_CLASSES_ROOT\\ZovizerE.Class1");
    data.AddValue("HKEY_CLASSES_ROOT\\ZovizerE.Class1", "InprocServer", "ZovizerE.dll");
    // The preview lists the fax servers when the fax button is offered.
    data.AddKey("HKEY_CLASSES_ROOT\\ZNTFAX.APP");
    data.AddValue("HKEY_CLASSES_ROOT\\ZNTFAX.APP", "InprocServer", "ZNTFAX.dll");
    // The previous store is kept so the destructor can restore it for later tests.
    FPreviousRegistry = SetRegistryStore(std::make_shared<TMemoryRegistryStore>(std::move(data)));

    Opt = CompleteForm(new TfrmTestOpt(nullptr));
    Opt->FormatClass = &TfrmTestFmt::StaticClass();
    Opt->FSession = Variant(Session);
    Opt->ProgramCode = "KESR52";
    // Company code, then name; the name prefixes the report title, as in "示范公司 - KESR52".
    Opt->CompanyInfo->Add("DEMOA");
    Opt->CompanyInfo->Add("示范公司");
    Opt->cboFormStyleName->SetText("<New>");
    // Index 3 shows up on the prepared form as DateType 4.
    Opt->cboDateType->SetItemIndex(3);
    Opt->MainMidas->SetAddress("localhost");
    Opt->MainMidas->SetPort(Server.Port());
    Opt->UseSQLBuilder = false;
    // Fails the fixture early with the option form's own message when the server cannot be
    // reached.
    if (!Opt->ObtainAppServer()) throw std::runtime_error(Opt->MessageTexts);
    // Connect is called once here, before any query is opened.
    OleCall(Opt->AppServer, "Connect", {VarArrayOf({"KESR52", "U003", "DEMOA", "DEMO", "COPTC"})});
  }
  ~PrepareTest() override {
    // Freeing the owner also frees any format form it still owns.
    Opt->Free();
    SetRegistryStore(FPreviousRegistry);
  }

  // Writes the prepared form, or null, into Form and returns 1, 0 or -1.
  int Prepare(const char* Query) { return PrepareFormatForm(*Opt, Query, Form); }
  // Format forms the option form still owns.
  int FormatForms() const {
    int count = 0;
    // A count of 0 after a failed prepare shows that the form was freed and not left among the
    // option form's components.
    for (int i = 0; i < Opt->ComponentCount(); ++i) count += dynamic_cast<TfrmTestFmt*>(Opt->Components(i)) != nullptr;
    return count;
  }
  std::vector<std::string> DialogTexts() const {
    std::vector<std::string> texts;
    for (const auto& seen : Dialogs.Seen) texts.push_back(seen.Text);
    return texts;
  }

  TTempDir Install;
  // Members are built in declaration order, so the variable is set before Server is constructed.
  TEnvGuard ServerConfig{"KESR_APPSERVER_INI", ServerIni().c_str()};
  TServedObjects Server{[] { return CreateOleObject("ZovizerE.Class1").AsObject(); }};
  std::shared_ptr<TFakeSession> Session = std::make_shared<TFakeSession>();
  TDialogRecorder Dialogs;
  TfrmTestOpt* Opt = nullptr;
  TfrmVRBaseFmt* Form = nullptr;

private:
  // Null only if the constructor threw before swapping the store.
  std::shared_ptr<IRegistryStore> FPreviousRegistry;
};

TEST_F(PrepareTest, RowsGiveAPreparedFormWithTheRunContext) {
  Opt->SendWay = 2;
  Opt->PrinterIndex = 1;
  // On failure, prints the dialog texts that explain why there were no rows.
  ASSERT_EQ(Prepare(OrdersQuery), 1) << testing::PrintToString(DialogTexts());
  ASSERT_NE(Form, nullptr);
  EXPECT_EQ(Form, Opt->Prepared);
  EXPECT_EQ(Form->Owner(), Opt);
  EXPECT_EQ(Form->FormatName, "<New>");
  EXPECT_EQ(Form->SendWays, 2);
  EXPECT_EQ(Form->ProgramCode, "KESR52");
  EXPECT_EQ(Form->DateType, 4);
  EXPECT_EQ(Form->DateSeparator, "/");
  EXPECT_EQ(Form->CompanyInfo->Count(), 2);
  EXPECT_EQ(Form->ValidatorObject.AsObject(), Session->Validator);
  EXPECT_EQ(Form->CounterObject.AsObject(), Session->Counter);
  EXPECT_EQ(Form->QuickRep1->ReportTitle(), "示范公司 - KESR52");
  EXPECT_EQ(Form->QuickRep1->PrinterSettings()->PrinterIndex, 1);
  EXPECT_EQ(Form->ClientDataSet1->ProviderName(), "Provider1");
  EXPECT_EQ(Form->ClientDataSet2->ProviderName(), "Provider2");
  EXPECT_EQ(Form->ClientDataSet1->RecordCount(), 3);
  EXPECT_TRUE(Dialogs.Seen.empty());
  EXPECT_EQ(Form->ClientFolder, Install.Path());
  // The alert log is named by the day under ClientPath/Log. It should hold one line that names the
  // format "<New>".
  const auto logs = FileLines(Install.Path() + "Log/Alert_VRBASE_" + FormatDateTime("yyyymmdd", Now()) + ".log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("] <New>"), std::string::npos) << logs[0];

  // Every order on a page of its own, counted by the page events.
  EXPECT_TRUE(Form->RenderPages());
  // One page per order: three demo orders give three pages and three band events.
  EXPECT_EQ(Form->QuickRep1->PageStore().PageCount(), 3);
  EXPECT_EQ(Form->PageCount, 3);
  EXPECT_EQ(Form->ProgressForm, nullptr);
  Form->Free();
}

TEST_F(PrepareTest, TitleWithoutCompanyUsesTheCaptionOrTheProgram) {
  Opt->CompanyInfo->Clear();
  ASSERT_EQ(Prepare(OrdersQuery), 1);
  // With no company record, the title keeps only " - " and the program code.
  EXPECT_EQ(Form->QuickRep1->ReportTitle(), " - KESR52");
  Form->Free();
  Opt->CaptionText = "出货唛头";
  // A code with no following name still counts as no company, so the title falls back to the
  // caption.
  Opt->CompanyInfo->Add("DEMOA");  // a record without its name
  ASSERT_EQ(Prepare(OrdersQuery), 1);
  EXPECT_EQ(Form->QuickRep1->ReportTitle(), " - 出货唛头");
  Form->Free();
}

TEST_F(PrepareTest, NoDataAndFailuresAreShownAndFreeTheForm) {
  const std::string port = std::to_string(Server.Port());
  const struct {
    const char* Query;
    int Result;
    std::string Shown;
  } cases[] = {
      {NoOrdersQuery, 0, "nothing found"},
      {BrokenQuery, -1, "no data from localhost:" + port},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Query);
    Dialogs.Seen.clear();
    // A non-null sentinel, so the check below proves that Prepare writes null rather than leaving
    // Form unchanged.
    Form = reinterpret_cast<TfrmVRBaseFmt*>(1);
    EXPECT_EQ(Prepare(c.Query), c.Result);
    EXPECT_EQ(Form, nullptr);
    EXPECT_EQ(FormatForms(), 0);
    EXPECT_EQ(DialogTexts(), std::vector<std::string>{c.Shown});
  }
}

TEST_F(PrepareTest, AFormatClassThatCannotBeMadeFailsQuietly) {
  // A class that is not a format form cannot be created; this gives -1 with no dialog.
  Opt->FormatClass = &TfrmVRBaseOpt::StaticClass();
  EXPECT_EQ(Prepare(OrdersQuery), -1);
  EXPECT_EQ(Form, nullptr);
  EXPECT_TRUE(Dialogs.Seen.empty());
}

// The builder switched on in the stored format and its extended query
// broken: failing (-1) or raising.
class ExtendedPrepareTest : public PrepareTest {
protected:
  ExtendedPrepareTest() { Opt->UseSQLBuilder = true; }
  // Setup is static, so it is cleared here to keep later forms from inheriting the broken
  // extension.
  ~ExtendedPrepareTest() override { TfrmTestFmt::Setup = nullptr; }
  int PrepareExtended(bool ThrowErrors, const char* Plain = OrdersQuery) {
    // Each new form gets the builder switched on and BrokenQuery as its extended query;
    // ThrowErrors picks the -1 path or the raising path.
    TfrmTestFmt::Setup = [ThrowErrors](TfrmTestFmt& form) {
      form.SQLReBuilder->SetEnabled(true);
      form.Extension = BrokenQuery;
      form.ThrowErrors = ThrowErrors;
    };
    return Prepare(Plain);
  }
};

const char* ExtensionFailed = "此格式在做扩展栏位时，出现错误，你可以重新设计此扩展栏位!";
const char* RunWithoutExtension =
    "此格式在做扩展栏位时，出现错误，你可以重新设计此扩展栏位，是否以不做扩展栏位方式运行？";

TEST_F(ExtendedPrepareTest, AFailingExtensionIsReportedOnce) {
  EXPECT_EQ(PrepareExtended(false), -1);
  EXPECT_EQ(Form, nullptr);
  EXPECT_EQ(FormatForms(), 0);
  // The -1 path shows one error dialog and never retries the plain query.
  EXPECT_EQ(DialogTexts(), std::vector<std::string>{ExtensionFailed});
  EXPECT_EQ(Dialogs.Seen[0].Kind, mtError);
}

TEST_F(ExtendedPrepareTest, ARaisingExtensionOffersThePlainQuery) {
  // Yes to the warning runs the plain query: BrokenQuery is opened, then OrdersQuery, and the
  // result is 1.
  Dialogs.Answer = mrYes;
  TfrmTestFmt* prepared = nullptr;
  Opt->OnPrepared = [&prepared](TfrmTestFmt& form) { prepared = &form; };
  ASSERT_EQ(PrepareExtended(true), 1);
  EXPECT_EQ(DialogTexts(), std::vector<std::string>{RunWithoutExtension});
  EXPECT_EQ(Dialogs.Seen[0].Kind, mtWarning);
  EXPECT_EQ(prepared->Opened, (std::vector<std::string>{BrokenQuery, OrdersQuery}));
  Form->Free();

  Dialogs.Seen.clear();
  Dialogs.Answer = mrNo;
  EXPECT_EQ(PrepareExtended(true), -1);
  EXPECT_EQ(Form, nullptr);
  EXPECT_EQ(FormatForms(), 0);
  // With No, nothing is opened again. The question comes first among the two dialogs, and the
  // result is -1 with the form freed.
  ASSERT_EQ(Dialogs.Seen.size(), 2u);
  EXPECT_EQ(Dialogs.Seen[0].Text, RunWithoutExtension);
}

TEST_F(ExtendedPrepareTest, AnExtensionWithoutRowsIsNoData) {
  TfrmTestFmt::Setup = [](TfrmTestFmt& form) {
    form.SQLReBuilder->SetEnabled(true);
    form.Extension = NoOrdersQuery;
  };
  // An extended query that opens but is empty gives 0; the plain query is not tried.
  EXPECT_EQ(Prepare(OrdersQuery), 0);
  EXPECT_EQ(DialogTexts(), std::vector<std::string>{"nothing found"});
}

// The text lines of a generated page.
std::vector<std::string> PageTexts(const TPageContent& Page) {
  std::vector<std::string> texts;
  // Only text items are kept; their lines are trimmed.
  for (const TPageItem& item : Page.Items)
    if (const auto* text = std::get_if<TPageText>(&item))
      for (const TPageTextLine& line : text->Lines) texts.push_back(Trim(line.Text.Str()));
  return texts;
}

TEST_F(ExtendedPrepareTest, ChosenColumnsOfARelatedTableArePrinted) {
  Opt->SQLSelect = "SELECT TC002, TC004 ";
  Opt->SQLFrom = "FROM $$COPTC AS COPTC ";
  Opt->SQLJoin = "LEFT JOIN $$COPMA AS COPMA ON MA001=TC004 ";
  Opt->SQLWhere = "WHERE 1=1 ";
  Opt->SQLOrderBy = "ORDER BY TC002 ";
  // The same parts are given to the builder below, so its base query matches the query prepared
  // here.
  const std::string query = Opt->SQLSelect + Opt->SQLFrom + Opt->SQLJoin + Opt->SQLWhere + Opt->SQLOrderBy;
  // The format as the designer saved it: the customer's short name placed.
  TfrmTestFmt::Setup = [this](TfrmTestFmt& form) {
    TVRSQLBuilder& builder = *form.SQLReBuilder;
    builder.SetBaseQuery(Opt->SQLSelect, Opt->SQLFrom, true, Opt->SQLOrderBy, Opt->SQLGroupBy, Opt->SQLWhere,
                         Opt->SQLJoin);
    builder.InitVRInfo("KESR52", "U003", "COPTC", "DEMO", "DEMOA");
    TFieldProp* field = builder.RelationTables().GetItem(0)->Fields().Find("MA002");
    field->SetUsed(true);
    // The same name is given to the text control below, which prints the field's column.
    field->SetComName("ExTxtRT0_MA0020");
    auto* text = new TZNQRDBText(&form);
    text->SetName("ExTxtRT0_MA0020");
    text->SetParent(form.FindComponent<TQRBand>("DetailBand1"));
    text->SetDataSet(form.ClientDataSet1);
    text->SetDataField(field->GetAsField());
    text->SetBounds(10, 40, 200, 17);
  };
  ASSERT_EQ(Prepare(query.c_str()), 1) << testing::PrintToString(DialogTexts());
  auto* report = static_cast<TfrmTestFmt*>(Form);
  ASSERT_EQ(report->Opened.size(), 1u);
  // A single open shows that the extended query, not a fallback, supplied the data and contained
  // the RT0_MA002 column.
  EXPECT_NE(report->Opened[0].find("RT0_MA002"), std::string::npos) << report->Opened[0];
  TClientDataSet& data = *Form->ClientDataSet1;
  data.First();
  const std::string customer = Trim(data.FieldByName("RT0_MA002").AsString());
  ASSERT_FALSE(customer.empty());

  ASSERT_TRUE(Form->RenderPages());
  const auto texts = PageTexts(Form->QuickRep1->PageStore().Page(1));
  EXPECT_NE(std::find(texts.begin(), texts.end(), customer), texts.end()) << testing::PrintToString(texts);
  Form->Free();
}

TEST_F(ExtendedPrepareTest, WithTheBuilderOffInTheConfigurationAddedColumnsDoNotPrint) {
  Opt->UseSQLBuilder = false;
  Opt->SQLBuilderEnabled = false;
  TfrmTestFmt::Setup = [](TfrmTestFmt& form) {
    auto* text = new TZNQRDBText(&form);
    text->SetName("ExTxtRT0_MA0020");
    auto* barcode = new TZnQRDBBarcode(&form);
    barcode->SetName("ExBarRT0_MA0011");
    barcode->SetDataSource(form.dsBarCode);
    form.AddedComponents->Add(text->Name());
    form.AddedComponents->Add(barcode->Name());
  };
  ASSERT_EQ(Prepare(OrdersQuery), 1);
  // With the builder off in both places, the controls listed in AddedComponents are disabled, and
  // the barcode loses its data source.
  EXPECT_FALSE(Form->FindComponent<TZNQRDBText>("ExTxtRT0_MA0020")->Enabled());
  auto* barcode = Form->FindComponent<TZnQRDBBarcode>("ExBarRT0_MA0011");
  EXPECT_FALSE(barcode->Enabled());
  EXPECT_EQ(barcode->DataSource(), nullptr);
  EXPECT_TRUE(Form->FindComponent<TZNQRDBText>("txtTC002")->Enabled());
  Form->Free();
}

TEST_F(PrepareTest, CancelStopsTheGenerationAndEnablesTheWindowsAgain) {
  auto* other = CreateForm<TForm>(nullptr);
  other->Show();
  ASSERT_EQ(Prepare(OrdersQuery), 1);
  auto* report = static_cast<TfrmTestFmt*>(Form);
  report->CancelAtPage = 2;
  report->Watched = other;
  EXPECT_FALSE(Form->RenderPages());
  // Disabled while the pages were made.
  EXPECT_GE(report->WatchedEnabled.size(), 2u);
  // No recorded sample may be true: the other window stayed disabled on every page that was made.
  EXPECT_EQ(std::count(report->WatchedEnabled.begin(), report->WatchedEnabled.end(), true), 0);
  EXPECT_TRUE(Form->QuickRep1->PageStore().Cancelled());
  EXPECT_EQ(Form->QuickRep1->PageStore().PageCount(), 2);
  // Once generation stops, the other window and the option form are enabled again and the progress
  // form is gone.
  EXPECT_TRUE(other->Enabled());
  EXPECT_TRUE(Opt->Enabled());
  EXPECT_EQ(Form->ProgressForm, nullptr);
  Form->Free();
  other->Free();
}

TEST_F(PrepareTest, RunPreparedRemembersThePrinterAndFreesTheForm) {
  Opt->OnPrepared = [](TfrmTestFmt& form) { form.QuickRep1->PrinterSettings()->PrinterIndex = 2; };
  // The printer index chosen on the prepared form is copied back to the option form, and the form
  // is freed; with no rows, RunPrepared returns false.
  EXPECT_TRUE(RunPrepared(*Opt, OrdersQuery, true));
  EXPECT_EQ(Opt->PrinterIndex, 2);
  EXPECT_EQ(FormatForms(), 0);
  EXPECT_FALSE(RunPrepared(*Opt, NoOrdersQuery, true));

  // Printing sends the pages to the chosen printer (here its output file).
  const std::string job = Install.Path() + "job.pwg";
  Opt->OnPrepared = [&job](TfrmTestFmt& form) {
    TQRPrinterSettings& printer = *form.QuickRep1->PrinterSettings();
    // With false the pages are printed; OutputFile sends them to a file, and FirstPage = LastPage
    // = 1 limits the job to one page.
    printer.OutputFile = job;
    printer.FirstPage = printer.LastPage = 1;
  };
  EXPECT_TRUE(RunPrepared(*Opt, OrdersQuery, false));
  EXPECT_GT(std::filesystem::file_size(job), 0u);
  EXPECT_EQ(FormatForms(), 0);
}

TEST_F(PrepareTest, ThePreviewWindowShowsThePagesWithTheSendButtonsOfTheSendWay) {
  struct {
    int SendWay;
    bool Email, Fax;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}, {-1, false, false}};
  for (const auto& c : cases) {
    Opt->SendWay = c.SendWay;
    int pages = 0;
    bool email = false, fax = false;
    TScriptedModalDriver driver;
    driver.Do([&](TCustomForm& Shown) {
      auto& preview = dynamic_cast<TfrmVRPreview&>(Shown);
      pages = preview.QRPreview->PageCount();
      email = preview.btnEmail->Visible() && preview.btnEmail->Enabled();
      fax = preview.btnFax->Visible() && preview.btnFax->Enabled();
      // Exit ends the modal preview, so RunPrepared returns and the form can be freed.
      preview.btnExit->Click();
    });
    const TModalDriverScope scope(driver);
    EXPECT_TRUE(RunPrepared(*Opt, OrdersQuery, true));
    EXPECT_GT(pages, 0);
    EXPECT_EQ(email, c.Email) << c.SendWay;
    EXPECT_EQ(fax, c.Fax) << c.SendWay;
    EXPECT_EQ(driver.Remaining(), 0u);
    EXPECT_EQ(FormatForms(), 0);
  }
}

TEST_F(PrepareTest, ServerWrappersGoThroughTheOptionFormsServer) {
  auto server = std::make_shared<TFakeHostObject>();
  server->On("UpdatePrintCount", [](TVarArgs&) { return Variant(1); });
  server->On("RunFreeSQL", [](TVarArgs&) { return Variant(3); });
  Opt->AppServer = Variant(server);
  auto* form = CreateForm<TfrmVRBaseFmt>(Opt);
  const Variant keys = VarArrayOf({"SO", "0001", "A01"});
  // With the default PrintMode nothing is counted and the server is not called; CallNames then
  // lists only the two later calls.
  EXPECT_EQ(form->UpdatePrintCount(keys), 0);  // preview: nothing is counted
  form->PrintMode = 1;
  EXPECT_EQ(form->UpdatePrintCount(keys), 1);
  EXPECT_EQ(form->RunFreeSQL("INSERT"), 3);
  ASSERT_EQ(server->CallNames(), (std::vector<std::string>{"UpdatePrintCount", "RunFreeSQL"}));
  // The keys array is the first argument; its third element is the A01 key.
  EXPECT_EQ(VarToStr(server->Calls[0].Args[0][2]), "A01");
  EXPECT_EQ(VarToStr(server->Calls[1].Args[0]), "INSERT");
  form->Free();
}

}  // namespace
