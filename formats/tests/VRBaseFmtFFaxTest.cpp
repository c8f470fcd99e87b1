#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ClientDataSet.h"
#include "ComObj.h"
#include "DynLib.h"
#include "EnvGuard.h"
#include "FileText.h"
#include "Forms.h"
#include "Menus.h"
#include "Messages.h"
#include "ModalDriver.h"
#include "OrderPageBand.h"
#include "QuickRep.h"
#include "ReportInstallation.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "TiffPages.h"
#include "VRBaseFmtF.h"
#include "VRBaseOptF.h"
#include "VRPreviewF.h"
#include "VRSendOutF.h"
#include "VarArray.h"

namespace {

namespace fs = std::filesystem;

// A format of one page per row of its data whose generation collects the
// recipients a test plans, as a concrete format collects them.
class TfrmFaxTestFmt : public TfrmVRBaseFmt {
  KESR_CLASS(TfrmFaxTestFmt, TfrmVRBaseFmt)
public:
  explicit TfrmFaxTestFmt(TComponent* AOwner) : TfrmVRBaseFmt(AOwner) {
    AddOrderPageBand(*this, TQRBandBeforePrintEvent(this, &TfrmFaxTestFmt::DetailBand1BeforePrint));
  }

  void DetailBand1BeforePrint(TObject*, bool&) {
    if (Recipients->Count() == 0)
      for (const std::string& Entry : Planned) Recipients->Add(Entry);
  }

  std::vector<std::string> Planned;
};

const TClass& TfrmFaxTestFmt::StaticClass() {
  static const TClass Class = TClassBuilder<TfrmFaxTestFmt>("TfrmFaxTestFmt").Build();
  return Class;
}

const std::string& ServerIni() {
  static TTempDir folder;
  static const std::string path = folder.Write(
      "OrvaneS.ini", "[DBE Setting]\r\nMainDBType=SQLITE\r\nMainDBName=erp.db\r\nMainSQLType=1\r\nDemoOrders=3\r\n");
  return path;
}

std::vector<std::string> FilesIn(const std::string& Folder) {
  std::vector<std::string> Names;
  if (fs::exists(Folder))
    for (const auto& Entry : fs::directory_iterator(Folder)) Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

// A format form of a report option form connected to the application server
// in process, with the fax servers "Main" (10.0.0.1, the default) and
// "Branch" (10.1.2.3) spooling into Spool, and the send files going to Temp.
class FaxRunTest : public ::testing::Test {
protected:
  FaxRunTest() {
    Install.ClientProfile("", "[Fax Servers]\r\nMain=10.0.0.1\r\nBranch=10.1.2.3\r\n[Fax Gateway]\r\nSpoolFolder=" +
                                  Spool + "\r\n");
    fs::create_directories(Install.Path() + "C_ZNBIN");
    fs::create_symlink(std::string(KESR_OUTPUT_DIR) + "/C_ZNBIN/ZNBmpToFile.so",
                       Install.Path() + "C_ZNBIN/ZNBmpToFile.so");
    Opt = CompleteForm(new TfrmVRBaseOpt(nullptr));
    Opt->UserGroup = "VIEW";
    Opt->AppServer = CreateOleObject("ZovizerE.Class1");
    OleCall(Opt->AppServer, "Connect", {VarArrayOf({"KESR52", "U003", "DEMOA", "DEMO", "COPTC"})});
    Form = CreateForm<TfrmFaxTestFmt>(Opt);
    // A program code of its own keeps this test's audit rows apart.
    static int Run = 0;
    Form->ProgramCode = "FAXT" + std::to_string(++Run);
    Form->UserCode = "U003";
    Form->CompanyCode = "DEMOA";
    Form->ClientFolder = Install.Path();
  }
  ~FaxRunTest() override { Opt->Free(); }

  // Data of Rows orders, so that the report has Rows pages.
  void Orders(int Rows) {
    Variant rows = VarArrayCreate({0, Rows - 1}, varVariant);
    for (int i = 0; i < Rows; ++i) rows[i] = VarArrayOf({"SO-000" + std::to_string(i + 1)});
    Form->ClientDataSet1->SetData(VarArrayOf({VarArrayOf({VarArrayOf({"TC002", "CHAR", 11, 0, "单号"})}), rows}));
  }
  bool Fax(const std::string& ServerCaption) { return Form->SendReport(2, 1, ServerCaption); }

  // "receiver|TA003|TA004" of this run's audit rows, in the order written.
  std::vector<std::string> AuditRows() const {
    const Variant packet = OleCall(Opt->AppServer, "DataRequest",
                                   {Variant("Provider1"), Variant("SELECT TA002, TA003, TA004 FROM $$ADMTA WHERE TA001 = '" +
                                                                  Form->ProgramCode + "'")});
    std::vector<std::string> rows;
    const Variant& data = packet[1];
    if (VarArrayDimCount(data) == 1)
      for (int i = VarArrayLowBound(data, 1); i <= VarArrayHighBound(data, 1); ++i)
        rows.push_back(Trim(VarToStr(data[i][0])) + "|" + VarToStr(data[i][1]) + "|" + VarToStr(data[i][2]));
    return rows;
  }
  // The spooled jobs: each document's page count, receiver and number.
  std::vector<std::string> Jobs() const {
    std::vector<std::string> jobs;
    for (const std::string& name : FilesIn(Spool)) {
      if (fs::path(name).extension() != ".job") continue;
      const std::string text = ReadWholeFile(Spool + name);
      auto value = [&text](const std::string& key) {
        const auto at = text.find("\n" + key + "=") + key.size() + 2;
        return text.substr(at, text.find('\n', at) - at);
      };
      jobs.push_back(value("Receiver") + "," + value("Number") + "," + value("Server") + "," + value("Pages"));
    }
    return jobs;
  }
  // After every run: resolution and form back, no progress window, and no
  // page file or unfinished job left.
  void ExpectCleanEnd() const {
    EXPECT_EQ(Form->Resolution, 96);
    EXPECT_TRUE(Form->Enabled());
    EXPECT_EQ(Form->SendProgressForm, nullptr);
    EXPECT_TRUE(FilesIn(Temp.Path()).empty()) << testing::PrintToString(FilesIn(Temp.Path()));
    for (const std::string& name : FilesIn(Spool)) EXPECT_EQ(name.find(".part"), std::string::npos) << name;
  }

public:
  // Presses Cancel while the first page of the second receiver is added.
  void CancelAtSecondReceiver(TMessage& Message, bool&) {
    TfrmVRSendOut* progress = Form->SendProgressForm;
    if (Message.Msg == WM_PAINT && progress && progress->txtReceiveCnt->Caption() == "2/3" &&
        progress->txtPageCnt->Caption() == "1/2")
      progress->btnCancel->Click();
  }

protected:
  TReportInstallation Install;
  const std::string Spool = Install.Path() + "spool/";
  // The database's folder is made before the temporary folder moves.
  TEnvGuard ServerConfig{"KESR_APPSERVER_INI", ServerIni().c_str()};
  TTempDir Temp;
  TEnvGuard TempFolder{"TMPDIR", Temp.Path().c_str()};
  TfrmVRBaseOpt* Opt = nullptr;
  TfrmFaxTestFmt* Form = nullptr;
};

TEST_F(FaxRunTest, EachRecipientGetsOneTiffJobOfHisPagesMadeAtFaxResolution) {
  Orders(3);
  Form->Planned = {"陈静=chen@example.com| 5550101 |1,;;;3,;;;", "Lee=|+86 21 5550102|2,;;;"};
  // 127.0.0.1 stands for the fax server's default server.
  ASSERT_TRUE(Fax("本机(127.0.0.1)"));
  EXPECT_EQ(Jobs(), (std::vector<std::string>{"陈静,5550101,Main,2", "Lee,+86 21 5550102,Main,1"}));
  std::vector<std::size_t> documents;
  for (const std::string& name : FilesIn(Spool)) {
    if (fs::path(name).extension() != ".tif") continue;
    const std::vector<TTiffPage> pages = ReadTiffPages(Spool + name);
    documents.push_back(pages.size());
    for (const TTiffPage& page : pages) {
      // A Letter page at 200 dpi, centred in the fax width.
      EXPECT_EQ(page.Width, 1728u);
      EXPECT_EQ(page.Length, 2200u);
      EXPECT_EQ(page.XResolution, 200);
      EXPECT_EQ(page.YResolution, 200);
      EXPECT_EQ(page.Compression, COMPRESSION_CCITTFAX4);
      EXPECT_GT(page.BlackDots, 0);  // the order number
    }
  }
  EXPECT_EQ(documents, (std::vector<std::size_t>{2, 1}));
  EXPECT_EQ(AuditRows(), (std::vector<std::string>{"陈静|Y|Send Fax Complete !", "Lee|Y|Send Fax Complete !"}));
  ExpectCleanEnd();

  // A server the configuration does not list takes no job, which is no failure.
  ASSERT_TRUE(Fax("Branch(10.1.2.3)"));
  EXPECT_EQ(Jobs().size(), 4u);
  ASSERT_TRUE(Fax("Gone(10.9.9.9)"));
  EXPECT_EQ(Jobs().size(), 4u);
  EXPECT_EQ(AuditRows().size(), 6u);
  EXPECT_EQ(AuditRows().back(), "Lee|Y|Send Fax Complete !");
  ExpectCleanEnd();
}

TEST_F(FaxRunTest, FailuresAreBookedOnTheirRecipientAndEndOrMarkTheRun) {
  Orders(2);
  struct {
    const char* Name;
    std::vector<std::string> Planned;
    std::vector<std::string> Rows;
    std::size_t Jobs;
  } cases[] = {
      // Without a number: booked, and the others are sent without a "Complete" row.
      {"no number", {"NoFax=a@example.com||1,;;;", "Lee=|5550102|2,;;;"}, {"NoFax|N|Not assign fax number!"}, 1},
      // A page that cannot be made ends the run.
      {"no page", {"Lee=|5550102|9,;;;", "Chen=|5550101|1,;;;"}, {"Lee|N|Generate attach file error!"}, 0},
      // The fax server's refusal (a number it cannot dial) ends the run.
      {"refused", {"Lee=|call me|1,;;;", "Chen=|5550101|1,;;;"}, {"Lee|N|Send Fax error!"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(Spool);
    Form->ProgramCode += "X";
    Form->Planned = c.Planned;
    ASSERT_TRUE(Form->RenderPages());  // collects the planned recipients anew
    ASSERT_TRUE(Fax(""));
    EXPECT_EQ(AuditRows(), c.Rows);
    EXPECT_EQ(Jobs().size(), c.Jobs);
    ExpectCleanEnd();
  }
}

TEST_F(FaxRunTest, CancelWhileTheSecondRecipientsPagesAreAddedEndsTheRunWithoutHisJob) {
  Orders(6);
  Form->Planned = {"A=|5550101|1,;;;2,;;;", "B=|5550102|3,;;;4,;;;", "C=|5550103|5,;;;6,;;;"};
  const TMessageEvent saved = Application->OnMessage;
  Application->OnMessage = TMessageEvent(this, &FaxRunTest::CancelAtSecondReceiver);
  const bool sent = Fax("");
  Application->OnMessage = saved;
  EXPECT_TRUE(sent);
  EXPECT_EQ(Jobs(), (std::vector<std::string>{"A,5550101,Main,2"}));
  EXPECT_EQ(FilesIn(Spool).size(), 2u);
  EXPECT_EQ(AuditRows(), (std::vector<std::string>{"A|Y|Send Fax Complete !"}));
  ExpectCleanEnd();
}

TEST_F(FaxRunTest, ThePreviewOffersTheFaxServersAndNeedsTheFaxServer) {
  Orders(1);
  Form->SendWays = 2;
  std::vector<std::string> captions;
  TScriptedModalDriver driver;
  driver.Do([&captions](TCustomForm& shown) {
    auto& preview = dynamic_cast<TfrmVRPreview&>(shown);
    const TMenuItem& items = *preview.PopupmenuSendFax->Items();
    for (int i = 0; i < items.Count(); ++i) captions.push_back(items.Items(i)->Caption());
    preview.btnExit->Click();
  });
  {
    const TModalDriverScope scope(driver);
    Form->ShowPreview();
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Main(10.0.0.1)", "Branch(10.1.2.3)"}));
  EXPECT_EQ(driver.Remaining(), 0u);

  // A fax server that cannot be created: no preview at all.
  RegisterOleClass("ZNTFAX.APP", [] { return std::shared_ptr<IDispatch>(); });
  TScriptedModalDriver unused;
  unused.Do([](TCustomForm& shown) { shown.Close(); });
  {
    const TModalDriverScope scope(unused);
    Form->ShowPreview();
  }
  EXPECT_EQ(unused.Remaining(), 1u);
  // The real server again, for the tests that follow in this process.
  UnregisterOleClass("ZNTFAX.APP");
  const HMODULE server = LoadLibrary("ZNTFAX.dll");
  ASSERT_NE(server, nullptr);
  reinterpret_cast<TKesrRegisterOleServers*>(GetProcAddress(server, KesrRegisterOleServersName))();
  FreeLibrary(server);
}

}  // namespace
