// Sending by e-mail, end to end: an option form prepares a report whose
// format collects recipients while its pages are generated; the pages go out
// through the suite's mail server to an SMTP server of the test, and every
// outcome is read back from ADMTA in the application server's database.
// The page files of one recipient are checked on their own at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "Buttons.h"
#include "ClientDataSet.h"
#include "ComObj.h"
#include "DateTime.h"
#include "EnvGuard.h"
#include "FakeHostObjects.h"
#include "FileText.h"
#include "FreePort.h"
#include "Messages.h"
#include "ModalDriver.h"
#include "OrderPageBand.h"
#include "PageStore.h"
#include "QRBands.h"
#include "QuickRep.h"
#include "Registry.h"
#include "RemoteFixture.h"
#include "SmtpSink.h"
#include "SocketConnection.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "TempDir.h"
#include "VarArray.h"
#include "VRBaseFmtF.h"
#include "VRBaseOptF.h"
#include "VRConvPicF.h"
#include "VREmailSubjectF.h"
#include "VRPreviewF.h"

namespace {

namespace fs = std::filesystem;

// One order a page; the first row hands the recipients of Collect to the
// run, as a format that reads them from its data would.
class TfrmMailFmt : public TfrmVRBaseFmt {
  KESR_CLASS(TfrmMailFmt, TfrmVRBaseFmt)
public:
  explicit TfrmMailFmt(TComponent* AOwner) : TfrmVRBaseFmt(AOwner) {
    AddOrderPageBand(*this, TQRBandBeforePrintEvent(this, &TfrmMailFmt::DetailBand1BeforePrint));
  }
  int OpenData(const std::string& Query) override {
    ClientDataSet1->SetCommandText(Query);
    ClientDataSet1->Open();
    return ClientDataSet1->RecordCount() > 0 ? 1 : 0;
  }
  void DetailBand1BeforePrint(TObject*, bool&) {
    if (Recipients->Count() == 0)
      for (const std::string& Entry : Collect) Recipients->Add(Entry);
  }
  static inline std::vector<std::string> Collect;
};

const TClass& TfrmMailFmt::StaticClass() {
  static const TClass Class = TClassBuilder<TfrmMailFmt>("TfrmMailFmt").Build();
  return Class;
}

const char* const OrdersQuery = "SELECT TC001, TC002 FROM $$COPTC ORDER BY TC002";

class SendByMailTest : public ::testing::Test {
protected:
  SendByMailTest() {
    UseRegistry(true);
    Install.Write("OrvaneC.ini", "[Server Information]\r\nComputerName=127.0.0.1\r\nServerPort=211\r\n"
                                 "[Mail]\r\nSmtpServer=127.0.0.1\r\nSmtpPort=" + std::to_string(Sink.Port()) +
                                 "\r\nSender=erp@example.com\r\n");
    fs::create_directories(Install.Path() + "C_ZNBIN");
    fs::create_symlink(std::string(KESR_OUTPUT_DIR) + "/C_ZNBIN/ZNBmpToFile.so",
                       Install.Path() + "C_ZNBIN/ZNBmpToFile.so");
    Opt = CompleteForm(new TfrmVRBaseOpt(nullptr));
    Opt->FormatClass = &TfrmMailFmt::StaticClass();
    Opt->ProgramCode = "KESR52";
    Opt->CaptionText = "出货唛头";
    Opt->cboFormStyleName->SetText("<New>");
    Opt->MainMidas->SetAddress("localhost");
    Opt->MainMidas->SetPort(Server.Port());
    Opt->UseSQLBuilder = false;
    Opt->SendWay = 1;
    if (!Opt->ObtainAppServer()) throw std::runtime_error(Opt->MessageTexts);
    OleCall(Opt->AppServer, "Connect", {VarArrayOf({"KESR52", "U003", "DEMOA", "DEMO", "COPTC"})});
    const Variant Orders = Rows("SELECT TC001, TC002 FROM $$COPTC ORDER BY TC002");
    for (int i = 0; i <= VarArrayHighBound(Orders, 1); ++i)
      OrderKeys.push_back({Trim(VarToStr(Orders[i][0])), Trim(VarToStr(Orders[i][1]))});
  }
  ~SendByMailTest() override {
    TfrmMailFmt::Collect.clear();
    Opt->Free();
    SetRegistryStore(FPreviousRegistry);
  }

  // The installation's registry; without the mail server, its library is
  // gone (and a class this process loaded before is forgotten).
  void UseRegistry(bool WithMail) {
    const std::string Text = "[HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane]\nClientPath=" + Install.Path() +
                             "\n[HKEY_CLASSES_ROOT\\ZovizerE.Class1]\nInprocServer=ZovizerE.dll\n"
                             "[HKEY_CLASSES_ROOT\\Outlook.Application]\nInprocServer=" +
                             (WithMail ? "ZNMail.dll" : Install.Path() + "ZNMail.dll") + "\n";
    if (!WithMail) UnregisterOleClass("Outlook.Application");
    const auto Previous = SetRegistryStore(std::make_shared<TMemoryRegistryStore>(TRegistryData::Parse(Text)));
    if (!FPreviousRegistry) FPreviousRegistry = Previous;
  }

  Variant Rows(const std::string& Sql) const {
    return OleCall(Opt->AppServer, "DataRequest", {Variant("Provider1"), Variant(Sql)})[1];
  }
  // "receiver|Y or N|message" of every audit row of the program, with the
  // columns every row shares checked on the way.
  std::vector<std::string> AuditRows() const {
    const Variant Found = Rows("SELECT COMPANY, CREATOR, CREATE_DATE, FLAG, TA002, TA003, TA004, TA005, TA006 "
                               "FROM $$ADMTA WHERE TA001 = 'KESR52'");
    const std::string Today = FormatDateTime("yyyymmdd", Now());
    std::vector<std::string> Texts;
    for (int i = 0; VarArrayDimCount(Found) == 1 && i <= VarArrayHighBound(Found, 1); ++i) {
      auto Cell = [&](int c) { return VarIsNull(Found[i][c]) ? std::string() : Trim(VarToStr(Found[i][c])); };
      EXPECT_EQ(Cell(0) + "|" + Cell(1) + "|" + Cell(2) + "|" + Cell(3) + "|" + Cell(8),
                "DEMOA|U003|" + Today + "|1|" + Today);
      EXPECT_TRUE(std::regex_match(Cell(7), std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]"))) << Cell(7);
      Texts.push_back(Cell(4) + "|" + Cell(5) + "|" + Cell(6));
    }
    return Texts;
  }
  int PrintCount(int Order) const {
    const Variant Found = Rows("SELECT COALESCE(TC061, 0) FROM $$COPTC WHERE TC001 = '" + OrderKeys[Order].first +
                               "' AND TC002 = '" + OrderKeys[Order].second + "'");
    return Found[0][0].AsInteger();
  }
  // A page group of order Order (0-based) on page Page, third key Key3.
  std::string Group(int Page, int Order, const std::string& Key3) const {
    return std::to_string(Page) + "," + OrderKeys[Order].first + ";" + OrderKeys[Order].second + ";" + Key3 + ";";
  }
  // Send files of the program still in the temporary folder.
  std::vector<std::string> LeftFiles() const {
    std::vector<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Temp.Path()))
      if (Entry.path().filename().string().rfind("KESR52_", 0) == 0) Names.push_back(Entry.path().filename().string());
    return Names;
  }

  // Prepares the report and sends it by e-mail as the preview's button does;
  // the subject dialog is answered by Answer.
  bool Send(const std::function<void(TCustomForm&)>& Answer) {
    TfrmVRBaseFmt* Form = nullptr;
    EXPECT_EQ(PrepareFormatForm(*Opt, Variant(OrdersQuery), Form), 1);
    if (!Form) return false;
    TScriptedModalDriver Driver;
    Driver.Do(Answer);
    const TModalDriverScope Scope(Driver);
    const bool Sent = Form->SendReport(1, 2, "");
    Form->Free();
    return Sent;
  }
  static void Confirm(TCustomForm& Dialog) { dynamic_cast<TfrmEmailSubject&>(Dialog).BitBtn1->Click(); }

  TTempDir Install, Database, Temp;
  TEnvGuard TempFolder{"TMPDIR", Temp.Path().c_str()};
  TEnvGuard ServerConfig{"KESR_APPSERVER_INI",
                         Database.Write("OrvaneS.ini", "[DBE Setting]\r\nMainDBType=SQLITE\r\nMainDBName=erp.db\r\n"
                                                       "MainSQLType=0\r\nDemoOrders=3\r\n").c_str()};
  TServedObjects Server{[] { return CreateOleObject("ZovizerE.Class1").AsObject(); }};
  TSmtpSink Sink;
  TfrmVRBaseOpt* Opt = nullptr;
  // TC001 and TC002 of the demo orders in page order.
  std::vector<std::pair<std::string, std::string>> OrderKeys;

private:
  std::shared_ptr<IRegistryStore> FPreviousRegistry;
};

// The preview's e-mail button: a normal recipient, one without address and
// one whose second page does not exist. The run stops at the broken one.
TEST_F(SendByMailTest, ThePreviewsButtonMailsEachRecipientAndAuditsEveryOutcome) {
  ASSERT_EQ(OrderKeys.size(), 3u);
  TfrmMailFmt::Collect = {"客户甲=buyer@example.com|0212345678|" + Group(1, 0, "A01") + Group(2, 1, "A02"),
                          "无地址=|0287654321|" + Group(3, 2, "A03"),
                          "王先生= wang@example.com ||" + Group(3, 2, "A03") + Group(9, 2, "A09"),
                          "不会到=last@example.com||" + Group(1, 0, "A01")};
  const int Counted = PrintCount(1);
  TScriptedModalDriver Driver;
  Driver.Do([](TCustomForm& Shown) { dynamic_cast<TfrmVRPreview&>(Shown).btnEmail->Click(); })
      .Type("edtSubject", "销货单 第1批")
      .Click("BitBtn1")
      .Do([](TCustomForm& Shown) { dynamic_cast<TfrmVRPreview&>(Shown).btnExit->Click(); });
  {
    const TModalDriverScope Scope(Driver);
    ASSERT_TRUE(RunPrepared(*Opt, Variant(OrdersQuery), true));
  }
  EXPECT_EQ(Driver.Remaining(), 0u);
  EXPECT_EQ(AuditRows(), (std::vector<std::string>{"客户甲|Y|Send e-Mail Complete !",
                                                   "无地址|N|Not assign e-Mail address!",
                                                   "王先生|N|Generate attach file error!"}));
  const std::vector<std::string> Mails = Sink.Mails();
  ASSERT_EQ(Mails.size(), 3u);
  EXPECT_EQ(Mails[0], "mail buyer@example.com|销货单 第1批|2");
  const std::regex PageFile("file KESR52_[0-9]{8}_[0-9]{6}_([0-9])\\.gif\\|image/gif\\|GIF ([0-9]+)x([0-9]+)");
  std::smatch First, Second;
  ASSERT_TRUE(std::regex_match(Mails[1], First, PageFile)) << Mails[1];
  ASSERT_TRUE(std::regex_match(Mails[2], Second, PageFile)) << Mails[2];
  EXPECT_EQ(First[1].str() + Second[1].str(), "12");
  EXPECT_EQ(First[2].str() + "x" + First[3].str(), Second[2].str() + "x" + Second[3].str());
  EXPECT_GT(std::stoi(First[2].str()), 700);
  // Both pages count for the order of the list's last group.
  EXPECT_EQ(PrintCount(1), Counted + 2);
  EXPECT_TRUE(LeftFiles().empty()) << testing::PrintToString(LeftFiles());
}

// Without address first: his row says so and is "N"; the second is mailed
// but, the run having failed, gets no row. The dialog offers the report's
// caption; closed, it sends without subject.
TEST_F(SendByMailTest, AfterAFailureLaterRecipientsAreMailedWithoutACompleteRow) {
  TfrmMailFmt::Collect = {"无地址=|0287654321|" + Group(1, 0, "A01"),
                          "客户乙=second@example.com||" + Group(2, 1, "A02")};
  EXPECT_TRUE(Send([](TCustomForm& Dialog) {
    EXPECT_EQ(dynamic_cast<TfrmEmailSubject&>(Dialog).edtSubject->Text(), "Korvo-ERP 出货唛头");
    Dialog.Close();
  }));
  EXPECT_EQ(AuditRows(), (std::vector<std::string>{"无地址|N|Not assign e-Mail address!"}));
  const std::vector<std::string> Mails = Sink.Mails();
  ASSERT_EQ(Mails.size(), 2u);
  EXPECT_EQ(Mails[0], "mail second@example.com||1");
  EXPECT_TRUE(LeftFiles().empty());
}

TEST_F(SendByMailTest, AnSmtpServerThatIsDownEndsTheRunWithOneErrorRow) {
  Install.Write("OrvaneC.ini", "[Server Information]\r\nComputerName=127.0.0.1\r\n[Mail]\r\nSmtpServer=127.0.0.1\r\n"
                               "SmtpPort=" + std::to_string(FreePort()) + "\r\nSender=erp@example.com\r\n");
  TfrmMailFmt::Collect = {"客户甲=buyer@example.com||" + Group(1, 0, "A01") + Group(2, 1, "A02"),
                          "客户乙=second@example.com||" + Group(3, 2, "A03")};
  EXPECT_TRUE(Send(Confirm));
  EXPECT_EQ(AuditRows(), (std::vector<std::string>{"客户甲|N|Send e-Mail error!"}));
  EXPECT_TRUE(LeftFiles().empty()) << testing::PrintToString(LeftFiles());
}

TEST_F(SendByMailTest, WithoutTheMailServerOneRowSaysSoAndWithoutRecipientsNothingIsSent) {
  EXPECT_FALSE(Send(Confirm));
  EXPECT_TRUE(AuditRows().empty());

  UseRegistry(false);
  TfrmMailFmt::Collect = {"客户甲=buyer@example.com||" + Group(1, 0, "A01")};
  EXPECT_TRUE(Send(Confirm));
  EXPECT_EQ(AuditRows(), (std::vector<std::string>{"Email|N|Create Outlook error!"}));
  EXPECT_TRUE(Sink.Mails().empty());
  EXPECT_TRUE(LeftFiles().empty());
}

// The page files of one recipient, without a server: what is counted, and
// what a failing page or Cancel leaves behind (nothing).
class AttachmentsTest : public ::testing::Test {
protected:
  AttachmentsTest() {
    Opt = CompleteForm(new TfrmVRBaseOpt(nullptr));
    Server->On("UpdatePrintCount", [](TVarArgs&) { return Variant(1); });
    Opt->AppServer = Variant(Server);
    Form = CreateForm<TfrmVRBaseFmt>(Opt);
    Form->PrintMode = 2;
    TPageStore& Store = Form->QuickRep1->PageStore();
    Store.BeginGeneration(2159, 2794, 10, 10);
    for (int i = 0; i < 3; ++i) Store.NewPage(816, 1056);
    Store.EndGeneration(false);
    Form->PageCount = 3;
  }
  ~AttachmentsTest() override { Opt->Free(); }

  std::vector<std::string> Written() const {
    std::vector<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Out.Path())) Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
  }

public:
  void CancelAtPageTwo(TMessage& Message, bool&) {
    if (Message.Msg == WM_PAINT && Form->PictureProgressForm &&
        Form->PictureProgressForm->lblState->Caption() == "2/3")
      Form->PictureProgressForm->btnCancel->Click();
  }

protected:
  TTempDir Out;
  std::shared_ptr<TFakeHostObject> Server = std::make_shared<TFakeHostObject>();
  TfrmVRBaseOpt* Opt = nullptr;
  TfrmVRBaseFmt* Form = nullptr;
};

TEST_F(AttachmentsTest, EachPageIsCountedUnderTheLastGroupsKeysAndAFailureOrCancelLeavesNoFile) {
  std::vector<std::string> Files;
  ASSERT_TRUE(Form->BuildAttachments("3,SO;0001;A01;1,SO;0002;;2,PO;0003;A03;", Out.Path() + "p", 0, Files));
  EXPECT_EQ(Files, (std::vector<std::string>{Out.Path() + "p3.bmp", Out.Path() + "p1.bmp", Out.Path() + "p2.bmp"}));
  std::vector<std::string> Counted;
  for (const auto& Call : Server->Calls)
    Counted.push_back(VarToStr(Call.Args[0][0]) + VarToStr(Call.Args[0][1]) + VarToStr(Call.Args[0][2]));
  EXPECT_EQ(Counted, (std::vector<std::string>{"PO0003A01", "PO0003A03"}));
  EXPECT_TRUE(Form->Enabled());
  TfrmVRBaseFmt::DeleteSendFiles(Files);
  EXPECT_TRUE(Written().empty());

  // Page 7 does not exist; page x is no page at all.
  for (const char* List : {"1,a;b;c;7,a;b;c;", "1,a;b;c;x,a;b;c;"}) {
    EXPECT_FALSE(Form->BuildAttachments(List, Out.Path() + "f", 0, Files)) << List;
    EXPECT_TRUE(Files.empty());
    EXPECT_TRUE(Written().empty()) << testing::PrintToString(Written());
  }

  const TMessageEvent Saved = Application->OnMessage;
  Application->OnMessage = TMessageEvent(this, &AttachmentsTest::CancelAtPageTwo);
  const bool Built = Form->BuildAttachments("1,a;b;c;2,a;b;c;3,a;b;c;", Out.Path() + "c", 0, Files);
  Application->OnMessage = Saved;
  EXPECT_FALSE(Built);
  EXPECT_TRUE(Files.empty());
  EXPECT_TRUE(Written().empty()) << testing::PrintToString(Written());
  EXPECT_EQ(Form->PictureProgressForm, nullptr);
}

TEST_F(AttachmentsTest, TheAuditStatementQuotesItsTextsAndAServerFailureStaysOutOfTheRun) {
  std::vector<std::string> Statements;
  bool Refuse = false;
  Server->On("RunFreeSQL", [&](TVarArgs& a) {
    if (Refuse) throw EOleError("free SQL refused");
    Statements.push_back(VarToStr(a[0].Value()));
    return Variant(1);
  });
  Form->CompanyCode = "DEMOA";
  Form->UserCode = "U003";
  Form->ProgramCode = "KESR52";
  Opt->UserGroup = "VIEW";
  Form->SendFailed = true;
  Form->WriteSendAudit("O'Neil|Send e-Mail error!|left out");
  ASSERT_EQ(Statements.size(), 1u);
  const std::string Today = FormatDateTime("yyyymmdd", Now());
  const std::string Head = "INSERT INTO $$ADMTA (COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG,TA001,TA002,TA003,TA004,"
                           "TA005,TA006) VALUES('DEMOA','U003','VIEW','" + Today +
                           "','1','KESR52','O''Neil','N','Send e-Mail error!','";
  EXPECT_EQ(Statements[0].substr(0, Head.size()), Head);
  EXPECT_EQ(Statements[0].substr(Head.size() + 8), "','" + Today + "')");
  // The refused row goes to the installation's alert log.
  const auto Previous = SetRegistryStore(std::make_shared<TMemoryRegistryStore>(
      TRegistryData::Parse("[HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane]\nClientPath=" + Out.Path() + "\n")));
  Refuse = true;
  EXPECT_NO_THROW(Form->WriteSendAudit("Email|Create Outlook error!"));
  SetRegistryStore(Previous);
  const std::string Log = ReadWholeFile(Out.Path() + "Log/Alert_VRBASE_" + Today + ".log");
  EXPECT_NE(Log.find("(Email|Create Outlook error!): free SQL refused"), std::string::npos) << Log;
}

}  // namespace
