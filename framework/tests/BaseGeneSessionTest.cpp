/*
 * Tests how the base option form talks to host objects and to the application server. The
 * validator, counter, look-up window, phrase window and module reporter are fake host objects that
 * log each call, so each test sets a form field to one, calls the form method, and checks the
 * logged names, the arguments and the answer. Rights parsing, connection setup from the client
 * ini, initialisation in process or over TCP, finding and updating server-side modules, and a
 * condition scheme saved and restored through the server run on SessionTest, ServerSessionTest and
 * the two fixtures below. Each test writes the ini files it needs into the scratch installation
 * before the form call that reads them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "EnvFixture.h"
#include "RemoteFixture.h"
#include "ComObj.h"
#include "DynLib.h"
#include "FakeHostObjects.h"
#include "ExtCtrls.h"
#include "FileBytes.h"
#include "LibStrs.h"
#include "Mask.h"
#include "RegistryValues.h"
#include "SelectPnl.h"
#include "ServerModule.h"
#include "SimpleObjectBroker.h"
#include "SocketConnection.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "ServerFormFixture.h"
#include "TestGeneForm.h"
#include "TestHttpServer.h"
#include "VarArray.h"
#include "WorkCenter.h"
#include "ZipFixture.h"

namespace {

// The validator as QueryTable calls it: the two settings, then the query.
class QueryTableTest : public SessionTest {
protected:
  // Settable lets the fake take puts of ProductID and BaseLimited. Each query writes an array of
  // its own name and the fourth argument into the fifth, which is the out parameter. So result[0]
  // shows which query ran, and result[1] shows that the key array was passed through.
  QueryTableTest() {
    Validator->Settable("ProductID").Settable("BaseLimited");
    for (const char* name : {"QueryData", "CheckValue"})
      Validator->On(name, [name](TVarArgs& a) {
        a[4].Value() = VarArrayOf({name, a[3].Value()});
        return Variant(true);
      });
    // These are the form values the query must forward: ProductIDValue as the ProductID put,
    // DataLimits as the BaseLimited put, and DataSource as the third query argument.
    Form->FValidatorObject = Variant(Validator);
    Form->DataSource = "DEMO";
    Form->ProductIDValue = 7;
    Form->DataLimits = "N\x03" "0\x03";
  }
  std::shared_ptr<TFakeHostObject> Validator = std::make_shared<TFakeHostObject>();
};

// A multi-row query must call QueryData and a single record must call CheckValue, each only after
// both puts, in that order. The log is cleared on each pass so that the indices 0, 1 and 2 refer
// to this pass alone.
TEST_F(QueryTableTest, RowsOrOneRecordAfterTheTwoSettings) {
  for (const bool multiRow : {true, false}) {
    SCOPED_TRACE(multiRow);
    Validator->Calls.clear();
    Variant result;
    EXPECT_TRUE(Form->QueryTable("CMSMT", "01", multiRow, result, VarArrayOf({"KESR52"})));
    const char* query = multiRow ? "QueryData" : "CheckValue";
    EXPECT_EQ(Validator->CallNames(), (std::vector<std::string>{"put ProductID", "put BaseLimited", query}));
    EXPECT_EQ(Validator->Calls[0].Args[0], Variant(7));
    EXPECT_EQ(VarToStr(Validator->Calls[1].Args[0]), "N\x03" "0\x03");
    const auto& args = Validator->Calls[2].Args;
    // The five arguments are the table, the code, the data source, the key array and the out
    // result that the fake fills.
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(VarToStr(args[0]), "CMSMT");
    EXPECT_EQ(VarToStr(args[1]), "01");
    EXPECT_EQ(VarToStr(args[2]), "DEMO");
    EXPECT_EQ(VarToStr(args[3][0]), "KESR52");
    EXPECT_EQ(VarToStr(result[0]), query);
  }
}

// Three failures must each answer false: a validator that throws, one that answers false, and none
// at all. None of them may overwrite result or record a message code.
TEST_F(QueryTableTest, FailuresAnswerFalse) {
  Variant result = "kept";
  auto refusing = std::make_shared<TFakeHostObject>();  // no settings, and a query that fails
  refusing->On("CheckValue", [](TVarArgs&) -> Variant { throw EOleError("validator down"); });
  refusing->On("QueryData", [](TVarArgs&) { return Variant(false); });
  Form->FValidatorObject = Variant(refusing);
  EXPECT_FALSE(Form->QueryTable("ADMMB", "01", false, result, VarArrayOf({"X"})));
  EXPECT_FALSE(Form->QueryTable("ADMMB", "01", true, result, VarArrayOf({"X"})));
  // Only the two queries are logged, since this fake declares no settable properties.
  EXPECT_EQ(refusing->CallNames(), (std::vector<std::string>{"CheckValue", "QueryData"}));
  Form->FValidatorObject = Unassigned();
  EXPECT_FALSE(Form->QueryTable("ADMMB", "01", true, result, VarArrayOf({"X"})));
  EXPECT_EQ(VarToStr(result), "kept");
  EXPECT_EQ(Form->MessageCodes, "");
}

// Without FCounterObject the result is emptied, not left as "old". With a counter, the program
// name goes out upper-cased, params go by reference (the fake's write reaches the caller), and the
// third argument is company code then data source. The counter's return value, 42, becomes the
// result.
TEST_F(SessionTest, CounterQuerySendsTheUpperCaseNameAndTheCompany) {
  Variant params = VarArrayOf({"select 1", "count"}), result = "old";
  Form->CounterQuery("SimpleSql", params, result);
  EXPECT_TRUE(VarIsEmpty(result));  // no counter

  auto counter = std::make_shared<TFakeHostObject>();
  counter->On("GetCounter", [](TVarArgs& a) {
    a[1].Value() = "changed";
    return Variant(42);
  });
  Form->FCounterObject = Variant(counter);
  Form->CompanyCode = "DEMOA";
  Form->DataSource = "DEMO";
  Form->CounterQuery("SimpleSql", params, result);
  EXPECT_EQ(result, Variant(42));
  EXPECT_EQ(VarToStr(params), "changed");  // by reference
  ASSERT_EQ(counter->Calls.size(), 1u);
  EXPECT_EQ(VarToStr(counter->Calls[0].Args[0]), "SIMPLESQL");
  EXPECT_EQ(VarToStr(counter->Calls[0].Args[2][0]), "DEMOA");
  EXPECT_EQ(VarToStr(counter->Calls[0].Args[2][1]), "DEMO");
}

// Without FLookupObject, LookUp empties the result and sends nothing. With a window, it must send
// one array indexed 0 to 18 built from the form values set here, and it returns the window's
// answer.
TEST_F(SessionTest, LookUpSendsNineteenElementsInOrder) {
  Variant result = "old";
  Form->LookUp("COPTC", "02", VarArrayOf({"220", "X"}), "extra", true, result);
  EXPECT_TRUE(VarIsEmpty(result));  // no look-up window: nothing opened

  auto window = std::make_shared<TFakeHostObject>();
  window->On("F2GetData", [](TVarArgs&) { return VarArrayOf({"220-20240301001"}); });
  Form->FLookupObject = Variant(window);
  auto session = std::make_shared<TFakeHostObject>();
  Form->FSession = Variant(session);
  Form->CompanyCode = "DEMOA";
  Form->DataSource = "DEMO";
  Form->UserCode = "DS";
  Form->ProductIDValue = 3;
  Form->DataLimits = "N\x03" "0\x03";
  Form->RightsFlag7 = true;
  Form->RightsFlag8 = false;
  Form->LookUp("COPTC", "02", VarArrayOf({"220", "X"}), "extra", true, result);
  EXPECT_EQ(VarToStr(result[0]), "220-20240301001");

  ASSERT_EQ(window->Calls.size(), 1u);
  const Variant request = window->Calls[0].Args.at(0);
  ASSERT_EQ(VarArrayLowBound(request, 1), 0);
  ASSERT_EQ(VarArrayHighBound(request, 1), 18);
  // The expected texts follow the values set above: "3" is ProductIDValue, index 7 is the form
  // handle as text, and booleans appear as "True" or "False". Index 2 holds the key array and
  // index 17 the session object, so the loop checks those two separately.
  const std::vector<std::string> texts = {"COPTC", "02", "", "True", "extra", "DEMOA", "DEMO",
                                          std::to_string(Form->Handle()), "1", "False", "3", "", "", "",
                                          "N\x03" "0\x03", "False", "True", "", "DS"};
  for (int i = 0; i <= 18; ++i) {
    SCOPED_TRACE(i);
    if (i == 2) EXPECT_EQ(VarToStr(request[2][1]), "X");
    else if (i == 17) EXPECT_EQ(request[17].AsObject().get(), session.get());
    else EXPECT_EQ(VarToStr(request[i]), texts[static_cast<std::size_t>(i)]);
  }
}

// PickPhrase leaves the control alone when there is no look-up window. It passes user code and
// data source to GetPhrase and puts a non-empty answer into the control. An empty answer keeps the
// previous text. The lambda captures phrase by reference, so clearing it changes what the fake
// answers.
TEST_F(SessionTest, PickPhraseFillsTheControlWithANonEmptyPhrase) {
  std::string phrase = "按时交货";
  auto window = std::make_shared<TFakeHostObject>();
  window->On("GetPhrase", [&phrase](TVarArgs&) { return Variant::OleStr(phrase); });
  Form->edFirst->SetText("mine");
  Form->PickPhrase(Form->edFirst);  // no look-up window yet
  EXPECT_EQ(Form->edFirst->Text(), "mine");

  Form->FLookupObject = Variant(window);
  Form->UserCode = "DS";
  Form->DataSource = "DEMO";
  Form->PickPhrase(Form->edFirst);
  EXPECT_EQ(Form->edFirst->Text(), "按时交货");
  EXPECT_EQ(VarToStr(window->Calls[0].Args[0]), "DS");
  EXPECT_EQ(VarToStr(window->Calls[0].Args[1]), "DEMO");
  phrase.clear();
  Form->PickPhrase(Form->edFirst);
  EXPECT_EQ(Form->edFirst->Text(), "按时交货");
}

// Counts the RightsLoaded hook so the test can check that LoadRights calls it exactly once per
// load.
class RightsForm : public TfrmTestGene {
public:
  using TfrmTestGene::TfrmTestGene;
  void RightsLoaded() override { ++RightsLoadedCalls; }
  int RightsLoadedCalls = 0;
};

// LoadRights splits element 1 on commas into the name, two Y/N flags, the rights string and two
// texts, and takes elements 2 and 3 as RightsData and UserGroup. Flags 7 and 8 follow the seventh
// and eighth rights characters, for example "YYNYYYYN" gives true and false. A shorter string, or
// an empty one, leaves both false.
TEST(SessionRights, FieldsFlagsAndDataLimits) {
  struct TCase {
    const char* Rights;
    bool Flag7, Flag8;
  };
  const TCase cases[] = {{"YNNNNY", false, false},
                         {"YYYYYYYY", true, true},
                         {"YYNYYYYN", true, false},
                         {"YYYYYYNY", false, true},
                         {"", false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Rights);
    // Each case gets a fresh form, freed at the end of the pass, so no values carry over between
    // cases.
    auto* form = CreateForm<RightsForm>(nullptr);
    const Variant answer = VarArrayOf({"TC027<>'V'", std::string("U003,N,Y,") + c.Rights + ",陈静,VIEW", "陈静", "VIEW",
                                       "Y", VarArrayOf({2, "COPTC TC004 in CMSMT", "COPTD TD004 <> ''"})});
    form->LoadRights(answer);
    EXPECT_EQ(form->RightsName, "U003");
    EXPECT_FALSE(form->RightsFlag1);
    EXPECT_TRUE(form->RightsFlag2);
    EXPECT_EQ(form->RightsString, c.Rights);
    EXPECT_EQ(form->RightsText5, "陈静");
    EXPECT_EQ(form->RightsText6, "VIEW");
    EXPECT_EQ(form->RightsData, "陈静");
    EXPECT_EQ(form->UserGroup, "VIEW");
    EXPECT_EQ(form->RightsFlag7, c.Flag7);
    EXPECT_EQ(form->RightsFlag8, c.Flag8);
    // DataLimits is element 4, then each element of the array in element 5, each followed by
    // "\x03": "Y", "2", and the two conditions.
    EXPECT_EQ(form->DataLimits, "Y\x03" "2\x03" "COPTC TC004 in CMSMT\x03" "COPTD TD004 <> ''\x03");
    EXPECT_EQ(form->RightsLoadedCalls, 1);
    form->Free();
  }
}

// Only erp1 of "erp1;erp2" may be used. The broker set just before must be cleared, and no dialog
// may appear.
TEST_F(SessionTest, ConnectionTakesTheFirstServerOnly) {
  ClientServers("erp1;erp2", 9100);
  TSimpleObjectBroker broker(nullptr);
  Form->MainMidas->SetObjectBroker(&broker);
  EXPECT_TRUE(Form->SetUpConnection(Form->MainMidas, Form->ObjBroker));
  EXPECT_EQ(Form->MainMidas->Address(), "erp1");
  EXPECT_EQ(Form->MainMidas->Port(), 9100);
  EXPECT_EQ(Form->MainMidas->ObjectBroker(), nullptr);
  EXPECT_TRUE(Dialogs.Seen.empty());
}

// A pending message code must stop SetUpConnection before any address is set. The code must be
// shown again as a dialog built from its type and ID, so "E;000038; " gives "Type= E, ID= 000038
// ".
TEST_F(SessionTest, PendingCodesBlockTheConnectionAndAreShownAgain) {
  ClientServers("erp1", 9100);
  Form->MessageCodes = "E;000038; ";
  EXPECT_FALSE(Form->SetUpConnection(Form->MainMidas, Form->ObjBroker));
  EXPECT_EQ(Form->MainMidas->Address(), "");
  ASSERT_EQ(Dialogs.Seen.size(), 1u);
  EXPECT_EQ(Dialogs.Seen[0].Text, "Can not Get Message\rType= E, ID= 000038 ");
}

// A real server object is served over TCP on a free port. The second server name cannot be
// resolved, so success shows that only the first is tried.
TEST_F(ServerSessionTest, OverTcpWithTheFirstOfTwoServers) {
  TServedObjects server([] { return CreateOleObject("ZovizerE.Class1").AsObject(); });
  ClientServers("localhost;nohost.invalid", server.Port());
  ASSERT_TRUE(Initialise()) << Form->MessageTexts;
  EXPECT_FALSE(Form->UseComServer);
  EXPECT_TRUE(Form->MainMidas->Connected());
  EXPECT_FALSE(Form->MainMidas->IsLocal());
  // The dialect is the server's SQLType, which is 1 because ServerIni sets MainSQLType=1.
  EXPECT_EQ(ReadRightsAndDialect(), 1);
  EXPECT_EQ(Form->RightsString, "YNNNNY");
  EXPECT_FALSE(Form->RightsFlag7);
  EXPECT_FALSE(Form->RightsFlag8);
  EXPECT_EQ(Form->UserGroup, "VIEW");
  EXPECT_EQ(Form->MessageCodes, "");
}

TEST_F(ServerSessionTest, LoopbackAddressCreatesTheServerInProcess) {
  ClientServers("127.0.0.1", 1);  // nothing listens there: no socket may be opened
  ASSERT_TRUE(Initialise()) << Form->MessageTexts;
  EXPECT_TRUE(Form->UseComServer);
  EXPECT_TRUE(Form->MainMidas->IsLocal());
  EXPECT_EQ(ReadRightsAndDialect(), 1);
  EXPECT_EQ(Form->RightsName, "U003");
}

// Nothing listens on localhost:1, so initialisation fails and leaves AppServer empty. Two codes
// are recorded in order, and only the last one, 000006, is shown. The texts must name the address
// and port.
TEST_F(ServerSessionTest, MissingServerRecordsTheReasonAndReportsNoServer) {
  ClientServers("localhost", 1);
  EXPECT_FALSE(Initialise());
  EXPECT_TRUE(VarIsEmpty(Form->AppServer));
  EXPECT_EQ(Form->MessageCodes, "E;-1; E;000006; ");
  EXPECT_NE(Form->MessageTexts.find("localhost:1"), std::string::npos) << Form->MessageTexts;
  ASSERT_EQ(Dialogs.Seen.size(), 1u);
  EXPECT_EQ(Dialogs.Seen[0].Text, "Can not Get Message\rType= E, ID= 000006 ");
  // Handling the form's posted close destroys it, which sets FormDestroyed through the pointer
  // that Initialise installed, so the fixture does not free the form a second time.
  Application->ProcessMessages();
  EXPECT_TRUE(FormDestroyed);  // the close request it posted itself
}

// A server-side module "TESTGN" in the build's test-module folder; the
// caller's parameters are an object the module reports to.
class ServerModuleTest : public SessionTest {
protected:
  // Run keeps its first argument, the parameter array, and answers RunSucceeds. GetFileList
  // answers with the first element of its first argument wrapped in <Path> tags, so FileLists
  // shows the file name the form asked the session about.
  ServerModuleTest() {
    Reporter->On("Run", [this](TVarArgs& a) {
      RunArgs = a[0].Value();
      return Variant(RunSucceeds);
    });
    Reporter->On("Finished", [](TVarArgs&) { return Variant(); });
    Session->On("GetFileList", [](TVarArgs& a) { return Variant::OleStr("<Path>" + VarToStr(a[0].Value()[0]) + "</Path>"); });
    Form->FSession = Variant(Session);
    Form->UserCode = "DS";
    Form->CompanyCode = "DEMOA";
    Form->DataSource = "DEMO";
    Form->ProgramCode = "TESTGN";
    Form->ProductIDValue = 3;
  }
  ~ServerModuleTest() override {
    // Removes the installed check, whose lambda captures this, so that it cannot outlive the
    // fixture.
    SetModuleFileCheck({});
    Reporter->Calls.clear();  // the logged arguments hold the reporter itself
  }
  // Writes the server ini's module folders in order. For example, {"a/", "b/"} gives Path1=a/ and
  // Path2=b/.
  void ServerFolders(const std::vector<std::string>& Folders) {
    std::string ini = "[WorkDLLPath]\r\n";
    for (std::size_t i = 0; i < Folders.size(); ++i)
      ini += "Path" + std::to_string(i + 1) + "=" + Folders[i] + "\r\n";
    Install.Write("OrvaneS.ini", ini);
  }
  // Installs a check that logs the files it is asked about and accepts those
  // that Accept names.
  void CheckFiles(std::function<bool(const std::string&)> Accept) {
    // Every call must be interactive. Refused paths leave an "outdated" error that the form is
    // expected to pass on into MessageTexts.
    SetModuleFileCheck([this, Accept](const std::string& FileList, const std::string& LocalPath, std::string& Error,
                                      bool Interactive) {
      Checked.push_back(LocalPath);
      FileLists.push_back(FileList);
      EXPECT_TRUE(Interactive);
      if (Accept(LocalPath)) return true;
      Error = "outdated " + LocalPath;
      return false;
    });
  }

  // The folder where the build puts the test module library.
  const std::string Modules = KESR_OUTPUT_DIR "/testmodules/";
  std::shared_ptr<TFakeHostObject> Reporter = std::make_shared<TFakeHostObject>();
  std::shared_ptr<TFakeHostObject> Session = std::make_shared<TFakeHostObject>();
  Variant RunArgs;
  bool RunSucceeds = true;
  std::vector<std::string> Checked, FileLists;
};

// The empty folder has no library, so the second folder is used. The local file checked is
// TESTGNS.so, but the name sent to the session is "testgns.dll" in lower case.
TEST_F(ServerModuleTest, FirstFolderWithTheLibraryRunsItWithTheCallersValues) {
  ServerFolders({Install.Path() + "empty/", Modules});
  CheckFiles([](const std::string&) { return true; });
  ASSERT_TRUE(Form->RunServerModule("TESTGN", "r", Variant(Reporter))) << Form->MessageTexts;
  EXPECT_EQ(Checked, std::vector<std::string>{Modules + "TESTGNS.so"});
  EXPECT_EQ(FileLists, std::vector<std::string>{"<Path>testgns.dll</Path>"});
  EXPECT_EQ(Reporter->CallNames(), (std::vector<std::string>{"Run", "Finished"}));
  // Mode "r" gives a twelve-element parameter array: the user code first, the program code at 3,
  // the product ID at 5, the mode upper-cased at 7, and the UI code page last.
  ASSERT_EQ(VarArrayHighBound(RunArgs, 1), 11);
  EXPECT_EQ(VarToStr(RunArgs[0]), "DS");
  EXPECT_EQ(VarToStr(RunArgs[3]), "TESTGN");
  EXPECT_EQ(RunArgs[5], Variant(3));
  EXPECT_EQ(VarToStr(RunArgs[7]), "R");
  EXPECT_EQ(VarToStr(RunArgs[11]), Form->GetUICodePage());

  // Mode "B" gives a shorter array, but the product ID stays at index 5.
  ASSERT_TRUE(Form->RunServerModule("TESTGN", "B", Variant(Reporter)));
  EXPECT_EQ(VarArrayHighBound(RunArgs, 1), 6);
  EXPECT_EQ(RunArgs[5], Variant(3));
  EXPECT_EQ(Form->MessageCodes, "");
}

// A run that answers false must still be followed by Finished. It is recorded as code -1 with a
// fixed text, and RunServerModule returns false.
TEST_F(ServerModuleTest, FailedRunIsRecordedAndTheControllerStillFinishes) {
  ServerFolders({Modules});
  RunSucceeds = false;
  EXPECT_FALSE(Form->RunServerModule("TESTGN", "R", Variant(Reporter)));
  EXPECT_EQ(Reporter->CallNames(), (std::vector<std::string>{"Run", "Finished"}));
  EXPECT_EQ(Form->MessageCodes, "E;-1; ");
  EXPECT_EQ(Form->MessageTexts, "module run failed; ");
}

// The first folder is refused and the package folder is accepted, but the library is not in it.
// The call fails before Run, and only code -1 is recorded.
TEST_F(ServerModuleTest, RefusedCopiesFallBackToThePackageFolder) {
  const std::string package = Install.Path() + "erps_pkg/";
  ServerFolders({Modules, package});
  CheckFiles([&](const std::string& Path) { return Path.find("erps_pkg") != std::string::npos; });
  EXPECT_FALSE(Form->RunServerModule("TESTGN", "R", Variant(Reporter)));  // accepted, but not there
  EXPECT_EQ(Checked, (std::vector<std::string>{Modules + "TESTGNS.so", package + "TESTGNS.so"}));
  EXPECT_TRUE(Reporter->Calls.empty());
  EXPECT_EQ(Form->MessageCodes, "E;-1; ");

  // Without a package folder the first one is checked once more.
  Checked.clear();
  // Here the second folder is not checked at all. The error text from the last refusal must reach
  // MessageTexts.
  ServerFolders({Modules, Install.Path() + "other/"});
  CheckFiles([](const std::string&) { return false; });
  EXPECT_FALSE(Form->RunServerModule("TESTGN", "R", Variant(Reporter)));
  EXPECT_EQ(Checked, (std::vector<std::string>{Modules + "TESTGNS.so", Modules + "TESTGNS.so"}));
  EXPECT_NE(Form->MessageTexts.find("outdated " + Modules + "TESTGNS.so"), std::string::npos);
}

// A scheme of every kind of condition control saved through the application
// server, read back as the scheme list reads it, and restored on a new form.
class SchemeRoundTripTest : public ServerSessionTest, public ::testing::WithParamInterface<bool> {
protected:
  // The saving form needs the server class name as well, because the base fixture sets it only on
  // Form.
  SchemeRoundTripTest() { Saving->MainMidas->SetServerName("ZovizerE.Class1"); }
  ~SchemeRoundTripTest() override {
    Saving->Free();
    Restoring->Free();
  }
  // Marks spDate as a date field before its mask is set. The date texts are then typed into that
  // mask.
  void FillEveryControl(TfrmCondGene& F) {
    F.SetDateFields("spDate");
    F.spRange->edBegin->SetText("220-001");
    F.spRange->edFinal->SetText("220-009");
    F.spList->ListBox->AddRow({"220-20240301001", "甲", "A"});
    F.spList->ListBox->AddRow({"220-20240301002", "乙", "B"});
    F.spChoiceEdit->edBegin->SetText("X1");
    F.spChoiceEdit->edFinal->SetText("X9");
    F.spChoiceList->ListBox->AddRow({"K1"});
    F.spDate->SetEditMask(F.DateMask());
    F.spDate->edBegin->SetText("2024/01/01");
    F.spDate->edFinal->SetText("2024/01/31");
    F.edMask->SetText("AB-123");
    F.cboKind->SetItemIndex(1);
    F.chkOpen->SetChecked(true);
    F.rg01->SetItemIndex(2);
    F.memNotes->SetText("交货\r\n按时");
  }
  // What every control of a form holds, one text per control.
  static std::vector<std::string> Values(TfrmCondGene& F) {
    const auto rows = [](TSelectPanel* Panel) {
      std::string text;
      for (int i = 0; i < Panel->Items()->Count(); ++i) {
        text += Panel->Items()->Item(i)->Caption();
        for (int k = 0; k < Panel->Items()->Item(i)->SubItems()->Count(); ++k)
          text += "|" + Panel->Items()->Item(i)->SubItems()->Strings(k);
        text += ";";
      }
      return text;
    };
    return {F.spRange->edBegin->Text(), F.spRange->edFinal->Text(), rows(F.spList),
            std::to_string(F.spChoiceEdit->IsRangeActive()), F.spChoiceEdit->edBegin->Text(),
            F.spChoiceEdit->edFinal->Text(), std::to_string(F.spChoiceList->IsRangeActive()), rows(F.spChoiceList),
            F.spDate->edBegin->Text(), F.spDate->edFinal->Text(), F.edMask->Text(), std::to_string(F.cboKind->ItemIndex()),
            std::to_string(F.chkOpen->Checked()), std::to_string(F.rg01->ItemIndex()), F.memNotes->Text()};
  }

  // Both forms are built with the fixture and freed in its destructor.
  TfrmCondGene* Saving = CreateForm<TfrmCondGene>(nullptr);
  TfrmCondGene* Restoring = CreateForm<TfrmCondGene>(nullptr);
};

TEST_P(SchemeRoundTripTest, EveryValueComesBack) {
  std::unique_ptr<TServedObjects> server;
  if (GetParam()) {
    server = std::make_unique<TServedObjects>([] { return CreateOleObject("ZovizerE.Class1").AsObject(); });
    ClientServers("localhost", server->Port());
  } else {
    ClientServers("127.0.0.1", 1);
  }
  Saving->SetModulePath("/opt/erp/TESTGNC.so");
  ASSERT_TRUE(Saving->InitParams(VarArrayOf({"U003", "DEMOA", "DEMO", 0, "COPTC"}))) << Saving->MessageTexts;
  EXPECT_EQ(Saving->UseComServer, !GetParam());
  OleCall(Saving->AppServer, "Connect", {VarArrayOf({"TESTGN", "U003", "DEMOA", "DEMO", "COPTC"})});
  FillEveryControl(*Saving);
  // The ServerIni database is shared by the whole test process, so each parameter saves under its
  // own name to keep the two runs' rows apart.
  const std::string name = GetParam() ? "全部条件TCP" : "全部条件";
  ASSERT_TRUE(Saving->SaveConditionValues(TfrmCondGene::AllEntries, name, true)) << Saving->MessageTexts;

  // Reads the saved schemes as the scheme list does. Each row of packet[1] has the space-padded
  // name in column 0 (hence Trim), the entry list in column 3 and the saved values in column 4.
  // The last row matching the name wins.
  OleCall(Saving->AppServer, "LoadTable", {VarArrayOf({"U003", "TESTGN"})});
  const Variant packet = OleCall(Saving->AppServer, "DataRequest", {"pvdConSave", ""});
  std::string list, text;
  for (int i = 0; i <= VarArrayHighBound(packet[1], 1); ++i)
    if (Trim(VarToStr(packet[1][i][0])) == name) {
      list = VarToStr(packet[1][i][3]);
      text = VarToStr(packet[1][i][4]);
    }
  ASSERT_EQ(list, TfrmCondGene::AllEntries);

  // The restoring form must know spDate is a date field before restoring. It must then get the
  // date mask even though SetEditMask is never called on it.
  Restoring->SetDateFields("spDate");
  ASSERT_TRUE(Restoring->RestoreConditionValues(list, text)) << Restoring->MessageTexts;
  EXPECT_EQ(Values(*Restoring), Values(*Saving));
  EXPECT_EQ(Restoring->spDate->EditMask(), "9999/99/99;1; ");
}

// Runs the round trip once in process (false) and once over TCP (true).
INSTANTIATE_TEST_SUITE_P(InProcessAndOverTcp, SchemeRoundTripTest, ::testing::Bool());

TEST_F(ServerModuleTest, WithoutAnInstalledCheckTheModuleUpdaterDecides) {
  // This installation has no updater key: the updater logs so and lets the
  // local copy be used. A day of its own keeps the log file to this test.
  const TNowSource previousClock = SetNowSource([] { return EncodeDate(2001, 2, 3) + EncodeTime(4, 5, 6, 7); });
  // The fixed clock puts the date into the log file name. Counting the lines before the call
  // allows for entries left by earlier runs on the same day.
  const std::string log = ExeFolder() + "Log/Alert_ZNDownLoadNewFileU_20010203.log";
  const std::size_t before = FileLines(log).size();
  ServerFolders({Modules});
  EXPECT_TRUE(Form->RunServerModule("TESTGN", "R", Variant(Reporter))) << Form->MessageTexts;
  // The clock is restored before any assertion, so a failed ASSERT cannot leave it fixed for later
  // tests.
  SetNowSource(previousClock);
  const std::vector<std::string> lines = FileLines(log);
  ASSERT_EQ(lines.size(), before + 1);
  EXPECT_EQ(lines.back(), "[2001/02/03 04:05:06:007] Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH");
}

// The whole way a newer server-side module takes: the host's session object,
// configured with the file server's copy, makes the updater replace an
// outdated local copy, fetched from the file server, and the new one runs.
TEST_F(ServerModuleTest, HostSessionLeadsTheUpdaterToTheNewerModule) {
  // The file server holds the current module, zipped under a lower-case path. The client ini
  // points the updater at that server.
  TTestHttpServer fileServer;
  fileServer.Serve("/s_pkg/testgns.so.zip", ZipBytes({{"TESTGNS.so", FileBytes(Modules + "TESTGNS.so")}}));
  Install.Write("OrvaneC.ini", "[Server Information]\r\nFileServerURL=" + fileServer.URL() + "\r\n");
  const TRegistryValues registry({{OrvaneKeyPath, "ClientPath", Install.Path()},
                                  {OrvaneKeyPath, "ServerPath", Install.Path()},
                                  {UpdaterKeyPath, "GoAhead", "1"}});
  // The local copy is made twenty years old, so it is older than the host configuration's
  // 2024/03/01 time for testgns.dll and counts as outdated.
  const std::string local = Install.Write("S_PKG/TESTGNS.so", "an outdated build that cannot be loaded");
  std::filesystem::last_write_time(local,
                                    std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));
  ServerFolders({Install.Path() + "S_PKG/"});
  std::filesystem::create_directories(Install.Path() + "tmp");
  // The temporary folder is moved into the installation, so the downloaded archive stays inside
  // the scratch folder.
  const TEnvGuard temp{"TMPDIR", (Install.Path() + "tmp").c_str()};
  const TEnvGuard hostConfig{"KESR_HOST_CONFIG",
                             Install.Write("erp-host.ini", "[ServerFiles]\r\n"
                                                           "testgns.dll=2024/03/01 08:00:00,S_PKG\\TESTGNS.dll\r\n")
                                 .c_str()};
  // Registers the real server classes so that the form's session is the work center object, not a
  // fake. No module file check is installed, so the updater decides.
  KesrRegisterOleServers();
  Form->FSession = CreateOleObject(WorkCenterProgID);

  ASSERT_TRUE(Form->RunServerModule("TESTGN", "R", Variant(Reporter))) << Form->MessageTexts;
  // Exactly one download is expected. The local file must end up byte-equal to the built module,
  // and that module then runs.
  EXPECT_EQ(fileServer.Requests(), std::vector<std::string>{"/s_pkg/testgns.so.zip"});
  EXPECT_EQ(FileBytes(local), FileBytes(Modules + "TESTGNS.so"));
  EXPECT_EQ(Reporter->CallNames(), (std::vector<std::string>{"Run", "Finished"}));
  EXPECT_EQ(Form->MessageCodes, "");
}

}  // namespace
