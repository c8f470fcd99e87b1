// The format store against the application server (SQLite, and PostgreSQL
// when it is installed) through the host's real validator and counter, and
// against a stand-in server where a test needs a stored value the real one
// would not keep (counters, damaged layouts).
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "ComObj.h"
#include "Dialogs.h"
#include "FakeHostObjects.h"
#include "FileText.h"
#include "Menus.h"
#include "FormDesigner.h"
#include "HostServices.h"
#include "PageRenderer.h"
#include "Paths.h"
#include "PgTestServer.h"
#include "Picture.h"
#include "QRBands.h"
#include "QRControls.h"
#include "QuickRep.h"
#include "Registry.h"
#include "ScriptedUser.h"
#include "SocketConnection.h"
#include "RemoteFixture.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "TempDir.h"
#include "EnvGuard.h"
#include "UserDefINI.h"
#include "VRBaseFmtF.h"
#include "VRBaseOptF.h"
#include "VRSQLBuilder.h"
#include "VarArray.h"
#include "ZNQRDBText.h"
#include "ZnRadioGroup.h"

namespace {

// A report format whose built-in layout is a title band with a caption and a
// data text.
class TfrmStoreFmt : public TfrmVRBaseFmt {
  KESR_CLASS(TfrmStoreFmt, TfrmVRBaseFmt)
public:
  // The layout is built in code, so every fresh form starts from it before any stored layout is
  // read. The tests tell built-in from loaded values by lblTitle's caption and its left of 10.
  explicit TfrmStoreFmt(TComponent* AOwner) : TfrmVRBaseFmt(AOwner) {
    auto* band = new TQRBand(this);
    band->SetName("TitleBand1");
    band->SetParent(QuickRep1);
    band->SetBandType(rbTitle);
    band->SetHeight(120);
    lblTitle = new TQRLabel(this);
    lblTitle->SetName("lblTitle");
    lblTitle->SetParent(band);
    // This caption is the built-in value that the save test replaces and that a loaded form must
    // not show.
    lblTitle->SetCaption("出货单");
    lblTitle->SetBounds(10, 10, 200, 20);
    auto* text = new TZNQRDBText(this);
    text->SetName("txtTC001");
    text->SetParent(band);
    // PagePixels clears the report's dataset before printing, so this field prints without any
    // record behind it.
    text->SetDataField("TC001");
    text->SetBounds(10, 40, 100, 17);
  }
  // Public so the tests can change and check the label directly, without a lookup by name.
  TQRLabel* lblTitle = nullptr;
};

// Registered under the same name as StoreClass, which is also the class written in a stored
// layout's first line ("object <name>: TfrmStoreFmt"). NewOptionForm points FormatClass at this
// class.
const TClass& TfrmStoreFmt::StaticClass() {
  static const TClass Class = TClassBuilder<TfrmStoreFmt>("TfrmStoreFmt").Build();
  return Class;
}

// The class name passed to SaveFormat, FetchFormat and LoadFormat. It also appears among the
// parameters sent with each insert, lock and overwrite.
const std::string StoreClass = "TfrmStoreFmt";

// The suite's registry key with the client folder, and the server class.
class StoreTestBase : public ::testing::Test {
protected:
  // The memory registry gives the suite key a ClientPath in the temporary install folder, and it
  // registers the server class that StoreServerTest creates by name. The store that was in place
  // is kept so the destructor can put it back.
  StoreTestBase() {
    TRegistryData data;
    const std::string suite = "HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane";
    data.AddKey(suite);
    data.AddValue(suite, "ClientPath", Install.Path());
    data.AddKey("HKEY_CLASSES_ROOT\\ZovizerE.Class1");
    data.AddValue("HKEY_CLASSES_ROOT\\ZovizerE.Class1", "InprocServer", "ZovizerE.dll");
    FPreviousRegistry = SetRegistryStore(std::make_shared<TMemoryRegistryStore>(std::move(data)));
    // C_DATA under the client path is where LocalCopyPath and BackgroundPath resolve when no data
    // path is set, so it must exist before any save writes a local copy.
    ForceDirectories(Install.Path() + "C_DATA");
  }
  ~StoreTestBase() override {
    // Option forms are freed while the test registry is still installed. Only then is the previous
    // store restored.
    FreeOptionForms();
    SetRegistryStore(FPreviousRegistry);
  }
  // Their server sessions end with them.
  void FreeOptionForms() {
    for (TfrmVRBaseOpt* Form : FOptionForms) Form->Free();
    // Clearing the list matters because TearDown and the destructor both call this method, and the
    // second call must free nothing again.
    FOptionForms.clear();
  }

  // The company, user and group set here are the values later expected in the insert parameters
  // ("DEMOA", "DS", "G01"). Every form made here is tracked so it is freed with the fixture.
  TfrmVRBaseOpt* NewOptionForm() {
    auto* Form = CompleteForm(new TfrmVRBaseOpt(nullptr));
    Form->FormatClass = &TfrmStoreFmt::StaticClass();
    Form->ProgramCode = "KESR52";
    Form->CompanyCode = "DEMOA";
    Form->UserCode = "DS";
    Form->UserGroup = "G01";
    FOptionForms.push_back(Form);
    return Form;
  }
  // The option form is passed as the owner. The tests never free format forms themselves.
  static TfrmStoreFmt* NewFormatForm(TfrmVRBaseOpt* Owner) { return CompleteForm(new TfrmStoreFmt(Owner)); }

  TTempDir Install;
  // User records each message in Seen and each caption in Captions. It answers them in the order
  // the test queues Answer, Enter and Then.
  TUser User;

private:
  std::shared_ptr<IRegistryStore> FPreviousRegistry;
  std::vector<TfrmVRBaseOpt*> FOptionForms;
};

// The page a format form prints, as pixels.
std::vector<std::uint8_t> PagePixels(TfrmVRBaseFmt& Form) {
  Form.QuickRep1->SetDataSet(nullptr);
  EXPECT_TRUE(Form.QuickRep1->Prepare());
  const auto bitmap = RenderPage(Form.QuickRep1->PageStore().Page(1), 96);
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < bitmap->Height(); ++y) {
    const std::uint8_t* row = bitmap->ScanLine(y);
    pixels.insert(pixels.end(), row, row + bitmap->RowBytes());
  }
  return pixels;
}

// ---------------------------------------------------------------------------
// Against the application server.

enum class TBackend { SQLite, PostgreSQL };

// One database per backend and test process: every test uses names of its own.
std::string ServerIni(TBackend Backend) {
  // The static folder and the static paths below live for the whole process. Each backend's ini is
  // therefore written once and shared by every test of that backend.
  static TTempDir folder;
  if (Backend == TBackend::SQLite) {
    static const std::string path = folder.Write(
        "sqlite/OrvaneS.ini", "[DBE Setting]\r\nMainDBType=SQLITE\r\nMainDBName=erp.db\r\nMainSQLType=0\r\nDemoOrders=3\r\n");
    return path;
  }
  // Runs once. It asks the PostgreSQL test server for a new database and copies its port, database
  // name and user out of the connection string. For "port=5433 dbname=d user=u", value("port")
  // starts just after "port=" and stops at the next space, giving "5433". For the last key, find
  // returns npos and substr takes the rest of the string.
  static const std::string path = [] {
    const std::string conninfo = TPgTestServer::Instance()->NewDatabase();
    auto value = [&](const std::string& key) {
      const std::size_t at = conninfo.find(key + "=") + key.size() + 1;
      return conninfo.substr(at, conninfo.find(' ', at) - at);
    };
    return folder.Write("pg/OrvaneS.ini", "[DBE Setting]\r\nMainDBType=POSTGRESQL\r\nMainServerName=127.0.0.1:" +
                                              value("port") + "\r\nMainDBName=" + value("dbname") +
                                              "\r\nMainUserName=" + value("user") + "\r\nDemoOrders=3\r\n");
  }();
  return path;
}

class StoreServerTest : public StoreTestBase, public ::testing::WithParamInterface<TBackend> {
protected:
  void SetUp() override {
    // PostgreSQL runs are skipped, with the server's reason, when no test server instance is
    // available.
    if (GetParam() == TBackend::PostgreSQL && !TPgTestServer::Instance())
      GTEST_SKIP() << TPgTestServer::SkipReason();
    // KESR_APPSERVER_INI points at the backend's ini for as long as Config lives. Server then
    // serves objects created from the class registered in the test registry.
    Config = std::make_unique<TEnvGuard>("KESR_APPSERVER_INI", ServerIni(GetParam()).c_str());
    Server = std::make_unique<TServedObjects>([] { return CreateOleObject("ZovizerE.Class1").AsObject(); });
    Opt = ConnectedOptionForm();
  }
  void TearDown() override {
    // Option forms go before the server, since their sessions end with them.
    FreeOptionForms();
    Server.reset();
  }

  // Can be called again to get a second, independent client, as the race tests do. It throws with
  // the form's MessageTexts when no application server is obtained. The validator and counter
  // objects are created against the same local port.
  TfrmVRBaseOpt* ConnectedOptionForm() {
    TfrmVRBaseOpt* Form = NewOptionForm();
    Form->MainMidas->SetAddress("localhost");
    Form->MainMidas->SetPort(Server->Port());
    if (!Form->ObtainAppServer()) throw std::runtime_error(Form->MessageTexts);
    OleCall(Form->AppServer, "Connect", {VarArrayOf({"KESR52", "DS", "DEMOA", "DEMO", "COPTC"})});
    THostServiceSettings settings;
    settings.UserCode = "DS";
    settings.CompanyCode = "DEMOA";
    settings.DataSource = "DEMO";
    settings.ServerAddress = "localhost";
    settings.ServerPort = Server->Port();
    Form->FValidatorObject = CreateValidatorObject(settings);
    Form->FCounterObject = CreateCounterObject(settings);
    return Form;
  }
  // "(none)" means no stored format was found. This keeps it apart from an empty counter, which is
  // what a first save stores.
  static std::string Counter(TfrmVRBaseFmt& Form, const std::string& Name) {
    std::string counter, layout;
    return Form.FetchFormat(StoreClass, Name, counter, layout) ? counter : "(none)";
  }
  static std::vector<std::string> Listed(TfrmVRBaseOpt& Form) {
    std::vector<std::string> names;
    for (int i = 0; i < Form.cboFormStyleName->Items()->Count(); ++i)
      names.push_back(Form.cboFormStyleName->Items()->Strings(i));
    return names;
  }
  static bool Contains(const std::vector<std::string>& List, const std::string& Item) {
    return std::find(List.begin(), List.end(), Item) != List.end();
  }

  std::unique_ptr<TEnvGuard> Config;
  std::unique_ptr<TServedObjects> Server;
  TfrmVRBaseOpt* Opt = nullptr;
};

TEST_P(StoreServerTest, SaveListLoadOverwriteAndDelete) {
  // Each backend uses a name of its own, following the rule that every test's names are its own.
  const std::string name = GetParam() == TBackend::SQLite ? "唛头一" : "唛头二";
  TfrmStoreFmt* form = NewFormatForm(Opt);
  form->lblTitle->SetCaption("客户出货单");
  form->lblTitle->SetLeft(60);
  form->lblTitle->Font()->SetSize(14);
  auto* added = new TQRLabel(form);
  added->SetName("ExLbl1");
  added->SetParent(form->FindComponent<TQRBand>("TitleBand1"));
  added->SetCaption("新建标签");
  added->SetBounds(300, 60, 100, 13);
  // Registering the added label is what makes a loaded form recreate it; the check below finds it
  // at index 0.
  form->AddedComponents->Add("ExLbl1");
  // A name not yet stored is inserted without asking, so nothing is expected in Seen.
  form->SaveFormat(form, StoreClass, name);
  EXPECT_TRUE(form->CloseAllowed);
  EXPECT_TRUE(User.Seen.empty()) << User.Seen[0];
  EXPECT_EQ(Opt->cboFormStyleName->Text(), name);  // the new name is chosen

  RefreshFormatList(*Opt);
  // The refreshed list starts with "<New>", while the list rebuilt after a delete starts with
  // "<NEW>". The test expects both spellings.
  EXPECT_EQ(Listed(*Opt).front(), "<New>");
  EXPECT_TRUE(Contains(Listed(*Opt), name));
  EXPECT_EQ(Opt->cboFormStyleName->Text(), name);  // the previous choice stays

  // A fresh form reads the stored layout and prints the same page.
  TfrmStoreFmt* loaded = NewFormatForm(Opt);
  // Captured before the stored layout is read, so it is the built-in page.
  const std::vector<std::uint8_t> builtIn = PagePixels(*loaded);
  loaded->FormatName = name;
  loaded->LoadStoredFormat();
  EXPECT_TRUE(User.Seen.empty());
  EXPECT_EQ(loaded->lblTitle->Caption(), "客户出货单");
  EXPECT_EQ(loaded->AddedComponents->IndexOf("ExLbl1"), 0);
  // The saved page differs from the built-in one through the new caption, left, font size and
  // added label.
  const std::vector<std::uint8_t> saved = PagePixels(*form);
  EXPECT_NE(saved, builtIn);
  EXPECT_TRUE(PagePixels(*loaded) == saved);

  // Overwriting asks first; each overwrite advances the counter.
  const std::string first = Counter(*form, name);
  User.Answer(mrYes);
  loaded->lblTitle->SetCaption("再改");
  loaded->SaveFormat(loaded, StoreClass, name);
  EXPECT_TRUE(loaded->CloseAllowed);
  ASSERT_EQ(User.Seen.size(), 1u);
  EXPECT_EQ(User.Seen[0], "该格式档[" + name + "]已经存在，你是否想要继续保存呢?");
  EXPECT_EQ(Counter(*form, name), IntToStr(StrToIntDef(first, 0) + 1));
  User.Answer(mrYes);
  loaded->SaveFormat(loaded, StoreClass, name);
  EXPECT_EQ(Counter(*form, name), IntToStr(StrToIntDef(first, 0) + 2));

  // Deleting asks, confirms and rebuilds the list with "<NEW>" chosen.
  Opt->cboFormStyleName->SetText(name);
  User.Seen.clear();
  // One answer confirms the delete question, the other closes the success message.
  User.Answer(mrYes).Answer(mrOk);
  DeleteFormat(*Opt);
  EXPECT_EQ(User.Seen, (std::vector<std::string>{"确认删除选中的凭证格式吗?", "删除成功!"}));
  EXPECT_EQ(Counter(*form, name), "(none)");
  EXPECT_EQ(Listed(*Opt).front(), "<NEW>");
  EXPECT_FALSE(Contains(Listed(*Opt), name));
  EXPECT_EQ(Opt->cboFormStyleName->Text(), "<NEW>");
  User.Seen.clear();
  DeleteFormat(*Opt);  // "<NEW>" is never deleted, nothing is even asked
  EXPECT_TRUE(User.Seen.empty());
}

TEST_P(StoreServerTest, TwoClientsOnOneCounterOnlyOneSavesTheOtherKeepsALocalCopy) {
  const std::string name = GetParam() == TBackend::SQLite ? "竞争一" : "竞争二";
  TfrmStoreFmt* first = NewFormatForm(Opt);
  first->SaveFormat(first, StoreClass, name);
  // A first insert stores an empty counter.
  ASSERT_EQ(Counter(*first, name), "");

  TfrmVRBaseOpt* otherOpt = ConnectedOptionForm();
  // mine uses the first client and theirs uses the second, so each reads and locks the counter
  // through its own session.
  TfrmStoreFmt* mine = NewFormatForm(Opt);
  TfrmStoreFmt* theirs = NewFormatForm(otherOpt);
  mine->lblTitle->SetCaption("我的修改");
  theirs->lblTitle->SetCaption("他的修改");
  // Both have read the counter when the other client saves first.
  User.Then([&](TCustomForm& Question) {
        theirs->SaveFormat(theirs, StoreClass, name);
        Question.SetModalResult(mrYes);
      })
      .Answer(mrYes)   // theirs: overwrite
      .Answer(mrOk);   // mine: the lock failed
  mine->SaveFormat(mine, StoreClass, name);
  EXPECT_TRUE(theirs->CloseAllowed);
  EXPECT_FALSE(mine->CloseAllowed);
  ASSERT_EQ(User.Seen.size(), 3u);
  EXPECT_EQ(User.Seen[2], "锁定格式档失败，请重新编辑保存！！");
  EXPECT_EQ(Counter(*first, name), "1");
  TfrmStoreFmt* reader = NewFormatForm(Opt);
  reader->FormatName = name;
  reader->LoadStoredFormat();
  EXPECT_EQ(reader->lblTitle->Caption(), "他的修改");

  // The losing client finds its work in the local copy.
  EXPECT_TRUE(FileExists(mine->LocalCopyPath(name)));
  mine->lblTitle->SetCaption("别的");
  mine->FormatName = name;
  User.Seen.clear();
  User.Answer(mrYes).Enter(name);
  mine->LoadLocalCopy();
  EXPECT_EQ(User.Seen, (std::vector<std::string>{"是否加载上次保存失败时的修改!", "加载本地凭证格式档"}));
  EXPECT_EQ(mine->lblTitle->Caption(), "我的修改");
}

TEST_P(StoreServerTest, ADesignSavedWhileTheLockIsRefusedComesBackFromItsLocalCopy) {
  const std::string name = GetParam() == TBackend::SQLite ? "设计一" : "设计二";
  TfrmStoreFmt* first = NewFormatForm(Opt);
  first->SaveFormat(first, StoreClass, name);
  // StartDesign opens the format named in the combo box in a designer form, disables the option
  // form and makes the designer active.
  Opt->UseSQLBuilder = false;
  Opt->cboFormStyleName->SetText(name);
  Opt->StartDesign();
  auto* mine = dynamic_cast<TfrmStoreFmt*>(Opt->DesignForm);
  ASSERT_NE(mine, nullptr);
  EXPECT_FALSE(Opt->Enabled());
  EXPECT_TRUE(mine->Visible());
  EXPECT_TRUE(mine->DreamDesigner1->Active());
  mine->lblTitle->SetCaption("我的修改");
  // Marking the designer modified is what makes deactivating it ask whether to save.
  mine->DreamDesigner1->SetModified(true);

  // Another client overwrites while this one is asked to overwrite: the
  // lock is refused, the designer stays on and the work goes to a local copy.
  TfrmStoreFmt* theirs = NewFormatForm(ConnectedOptionForm());
  theirs->lblTitle->SetCaption("他的修改");
  // The queue runs in order. The first mrYes answers the save question. The callback then fires at
  // mine's overwrite question, and theirs' overwrite takes the next mrYes. mrOk closes mine's lock
  // failure.
  User.Answer(mrYes)  // save?
      .Then([&](TCustomForm& Question) {
        theirs->SaveFormat(theirs, StoreClass, name);
        Question.SetModalResult(mrYes);
      })
      .Answer(mrYes)   // theirs: overwrite
      .Answer(mrOk);   // mine: the lock failed
  // A failed save aborts the deactivation with EAbort, so the designer stays active and the work
  // stays open.
  EXPECT_THROW(mine->DreamDesigner1->SetActive(false), EAbort);
  EXPECT_TRUE(mine->DreamDesigner1->Active());
  EXPECT_FALSE(mine->CloseAllowed);
  EXPECT_EQ(User.Seen.back(), "锁定格式档失败，请重新编辑保存！！");
  EXPECT_TRUE(FileExists(mine->LocalCopyPath(name)));

  // Declining the question closes the designer and the option form is back.
  User.Answer(mrNo);
  mine->DreamDesigner1->SetActive(false);
  EXPECT_EQ(Opt->DesignForm, nullptr);
  EXPECT_TRUE(Opt->Enabled());
  Application->ProcessMessages();

  // A new session reads the stored layout; Ctrl+Alt+L brings the copy back.
  Opt->StartDesign();
  auto* again = dynamic_cast<TfrmStoreFmt*>(Opt->DesignForm);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->lblTitle->Caption(), "他的修改");
  User.Seen.clear();
  User.Answer(mrYes).Enter(name);
  std::uint16_t key = 'L';
  // Ctrl+Alt+L on the designer form runs the same two questions as LoadLocalCopy.
  again->FormKeyDown(again, key, {ssCtrl, ssAlt});
  EXPECT_EQ(User.Seen, (std::vector<std::string>{"是否加载上次保存失败时的修改!", "加载本地凭证格式档"}));
  EXPECT_EQ(again->lblTitle->Caption(), "我的修改");
  EXPECT_TRUE(again->Visible());
}

TEST_P(StoreServerTest, NameLengthComesFromTheServerAndIsCountedInStoredBytes) {
  TfrmStoreFmt* form = NewFormatForm(Opt);
  // The limit is read from the server and stored on the form before the name dialog uses it.
  form->NameMaxLength = form->GetNameMaxLength();
  ASSERT_EQ(form->NameMaxLength, 20);
  const std::string ten = "一二三四五六七八九十";
  std::string name;
  // Ten of these characters fit a limit of 20 counted in stored bytes and eleven do not, so each
  // counts as two bytes. The too-long entry is refused with a message and the prompt returns. Seen
  // holds prompt, message and prompt.
  User.Enter(ten + "多").Answer(mrOk).Enter(ten);
  EXPECT_TRUE(form->AskFormatName(name, "保存凭证格式档", "凭证格式档名称"));
  EXPECT_EQ(name, ten);
  ASSERT_EQ(User.Seen.size(), 3u);
  EXPECT_EQ(User.Seen[1], "自定单据格式名称不可大于 20 码");
}

// Names each instance after its backend, so results read "SQLite" or "PostgreSQL".
INSTANTIATE_TEST_SUITE_P(Backends, StoreServerTest, ::testing::Values(TBackend::SQLite, TBackend::PostgreSQL),
                         [](const auto& info) { return info.param == TBackend::SQLite ? "SQLite" : "PostgreSQL"; });

// ---------------------------------------------------------------------------
// Against a stand-in server that keeps what a test gives it.

class StoreTest : public StoreTestBase {
protected:
  // GetBlobField reports a stored format only while Found is set. It then writes the counter and
  // layout pair into its second argument and returns 1. Lock and write results are whatever the
  // test sets, with 1 by default; the tests use -1 for a refusal.
  StoreTest() {
    Opt = NewOptionForm();
    Opt->AppServer = Variant(Server);
    Server->On("GetBlobField", [this](TVarArgs& a) {
      if (!Found) return Variant(0);
      a[1].Value() = VarArrayOf({Variant(StoredCounter), Variant(StoredLayout)});
      return Variant(1);
    });
    Server->On("RunUpdFlagSQL", [this](TVarArgs&) { return Variant(LockResult); });
    Server->On("RunInsUpdSQL", [this](TVarArgs&) { return Variant(WriteResult); });
    Form = NewFormatForm(Opt);
  }
  // Searches newest first, so repeated saves are checked by their latest call.
  const TFakeHostObject::TCall* LastCall(const std::string& Name) const {
    for (auto it = Server->Calls.rbegin(); it != Server->Calls.rend(); ++it)
      if (it->Name == Name) return &*it;
    return nullptr;
  }
  static std::vector<std::string> Texts(const Variant& Array) {
    std::vector<std::string> texts;
    for (int i = VarArrayLowBound(Array, 1); i <= VarArrayHighBound(Array, 1); ++i) texts.push_back(VarToStr(Array[i]));
    return texts;
  }
  // Call only after a write: the layout lines are the second argument of the latest RunInsUpdSQL.
  std::vector<std::string> WrittenLines() const { return Texts(LastCall("RunInsUpdSQL")->Args[1]); }

  std::shared_ptr<TFakeHostObject> Server = std::make_shared<TFakeHostObject>();
  bool Found = false;
  std::string StoredCounter, StoredLayout;
  int LockResult = 1, WriteResult = 1;
  TfrmVRBaseOpt* Opt = nullptr;
  TfrmStoreFmt* Form = nullptr;
};

TEST_F(StoreTest, InsertAndOverwriteSendTheirParametersAndTheCounterWraps) {
  // Designing maximises the form: no layout keeps that.
  Form->SetWindowState(wsMaximized);
  Form->SetLeft(333);
  Form->SaveFormat(Form, StoreClass, "甲");
  // The first argument being false marks an insert. The parameters are company, user, group, class
  // and name, followed by two empty values.
  const auto* insert = LastCall("RunInsUpdSQL");
  ASSERT_NE(insert, nullptr);
  EXPECT_FALSE(insert->Args[0].AsBoolean());
  EXPECT_EQ(Texts(insert->Args[2]),
            (std::vector<std::string>{"DEMOA", "DS", "G01", StoreClass, "甲", "", ""}));
  const std::vector<std::string> lines = WrittenLines();
  int bytes = 0;
  // The size parameter counts each line plus two bytes for its line break, in whole kilobytes. For
  // example, 3000 bytes gives 3000 / 1024 = 2.
  for (const auto& line : lines) bytes += static_cast<int>(line.size()) + 2;
  EXPECT_EQ(insert->Args[3].AsInteger(), bytes / 1024);
  EXPECT_EQ(lines.front(), "object " + Form->Name() + ": TfrmStoreFmt");
  EXPECT_EQ(lines.back(), "end");
  for (const auto& line : lines) {
    EXPECT_NE(line.rfind("WindowState", 0), 0u);
    EXPECT_NE(line, "Left = 333");
  }

  // Each row gives the stored counter, the value sent to the lock and the next counter written.
  // "998" locks with 998 and writes "999". "999" locks with 0 and wraps to "1". A non-numeric "x"
  // or an empty counter also locks with 0 and writes "1".
  const struct {
    const char* Stored;
    int SentBack;
    const char* Next;
  } counters[] = {{"998", 998, "999"}, {"999", 0, "1"}, {"x", 0, "1"}, {"", 0, "1"}, {"41", 41, "42"}};
  Found = true;
  for (const auto& c : counters) {
    SCOPED_TRACE(c.Stored);
    StoredCounter = c.Stored;
    User.Answer(mrYes);
    Form->SaveFormat(Form, StoreClass, "甲");
    const auto* lock = LastCall("RunUpdFlagSQL");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->Args[0][0].AsInteger(), c.SentBack);
    EXPECT_EQ(Texts(lock->Args[0]), (std::vector<std::string>{IntToStr(c.SentBack), c.Stored, StoreClass, "甲"}));
    const auto* overwrite = LastCall("RunInsUpdSQL");
    EXPECT_TRUE(overwrite->Args[0].AsBoolean());
    // Overwrite parameters differ from an insert's: the group is empty and the next counter takes
    // the fourth place.
    EXPECT_EQ(Texts(overwrite->Args[2]),
              (std::vector<std::string>{"DEMOA", "DS", "", c.Next, StoreClass, "甲", ""}));
    EXPECT_TRUE(Form->CloseAllowed);
  }
}

TEST_F(StoreTest, RefusalsAndFailuresWriteNothingCentrallyAndClearCloseAllowed) {
  Found = true;
  StoredCounter = "3";
  // Declining the overwrite: nothing is locked or written.
  User.Answer(mrNo);
  Form->SaveFormat(Form, StoreClass, "甲");
  EXPECT_FALSE(Form->CloseAllowed);
  EXPECT_EQ(Server->CallNames(), std::vector<std::string>{"GetBlobField"});

  // A refused write leaves the work in the local copy, with the message of
  // the kind of save (at most 80 characters shown).
  const struct {
    bool Found;
    int Lock, Write;
    const char* Shown;
  } cases[] = {
      {true, -1, 1, "锁定格式档失败，请重新编辑保存！！"},
      {true, 1, -1, "更新格式档失败，请重新编辑保存！！"},
      {false, 1, -1, "保存格式档失败，请重新编辑保存！！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Shown);
    // Each case removes the local copy first, so FileExists proves that this save wrote it.
    std::remove(Form->LocalCopyPath("甲").c_str());
    Found = c.Found;
    LockResult = c.Lock;
    WriteResult = c.Write;
    Form->CloseAllowed = true;
    User.Seen.clear();
    // Only an existing format asks about overwriting, so mrYes is queued only when Found.
    if (c.Found) User.Answer(mrYes);
    User.Answer(mrOk);
    Form->SaveFormat(Form, StoreClass, "甲");
    EXPECT_FALSE(Form->CloseAllowed);
    EXPECT_EQ(User.Seen.back(), c.Shown);
    EXPECT_TRUE(FileExists(Form->LocalCopyPath("甲")));
  }

  // No folder for the local copy: its own message, and the save is abandoned.
  Opt->RTBuilderDataPath = Install.Path() + "missing/";
  Form->CloseAllowed = true;
  User.Seen.clear();
  User.Answer(mrOk).Answer(mrOk);
  EXPECT_THROW(Form->SaveFormat(Form, StoreClass, "甲"), EAbort);
  EXPECT_FALSE(Form->CloseAllowed);
  EXPECT_EQ(User.Seen.back(), "保存本地文件失败，请检查自定义凭证路径是否存在或是否有权限写入!");
}

TEST_F(StoreTest, NamesNewAndBlankAreHandledByTheDialog) {
  Form->NameMaxLength = 20;
  Form->FormatName = "<New>";
  std::string name = "unchanged";
  // "<new>" and " <NEW> " are both refused with the same message, so the check ignores case and
  // surrounding spaces. An empty name is asked about: mrNo returns to the prompt and mrYes accepts
  // "". Seen alternates prompt and message, putting the messages at 1, 3 and 5.
  User.Enter("<new>").Answer(mrOk).Enter(" <NEW> ").Answer(mrOk).Enter("").Answer(mrNo).Enter("").Answer(mrYes);
  EXPECT_TRUE(Form->AskFormatName(name, "保存凭证格式档", "凭证格式档名称"));
  EXPECT_EQ(name, "");
  EXPECT_EQ(User.Seen[1], "请输入一个新的凭证格式档名称");
  EXPECT_EQ(User.Seen[3], "请输入一个新的凭证格式档名称");
  EXPECT_EQ(User.Seen[5], "当前的凭证格式档名称为空白，是否继续保存？");
  EXPECT_EQ(User.Captions[0], "保存凭证格式档");
  // Cancel keeps the caller's name.
  name = "kept";
  // With nothing queued the dialog is cancelled. It returns false and leaves the caller's string
  // as it was.
  EXPECT_FALSE(Form->AskFormatName(name, "c", "p"));
  EXPECT_EQ(name, "kept");
}

TEST_F(StoreTest, AStoredBig5LayoutNamesGB2312AndReadsBackAsBig5InMode2) {
  Form->lblTitle->Font()->SetCharset(CHINESEBIG5_CHARSET);
  Form->SaveFormat(Form, StoreClass, "繁体");
  const std::vector<std::string> lines = WrittenLines();
  std::string text;
  for (const auto& line : lines) {
    // Every written line is already trimmed, so joining them with line breaks rebuilds the layout
    // text sent to the server.
    EXPECT_EQ(line, Trim(line));
    text += line + "\r\n";
  }
  EXPECT_EQ(text.find("CHINESEBIG5_CHARSET"), std::string::npos);
  EXPECT_NE(text.find("Font.Charset = GB2312_CHARSET"), std::string::npos) << text;

  Found = true;
  StoredLayout = text;
  // Mode 2 reads the stored GB2312 charset back as Big5, while mode 0 keeps GB2312.
  for (std::uint8_t mode : {0, 2}) {
    TfrmStoreFmt* loaded = NewFormatForm(Opt);
    loaded->UIConvertMode = mode;
    loaded->LoadFormat(loaded, StoreClass, "繁体");
    EXPECT_EQ(loaded->lblTitle->Font()->Charset(), mode == 2 ? CHINESEBIG5_CHARSET : GB2312_CHARSET);
  }
}

TEST_F(StoreTest, DamagedLayoutsAreReportedAndLeaveAUsableForm) {
  Found = true;
  // The head opens the form, band and label and sets one caption. Each case then damages what
  // follows.
  const std::string head = "object frmStoreFmt: TfrmStoreFmt\r\ninherited TitleBand1: TQRBand\r\n"
                           "inherited lblTitle: TQRLabel\r\nCaption = 'read'\r\n";
  const struct {
    const char* Case;
    std::string Layout;
    const char* Reason;
  } cases[] = {
      {"truncated", head + "Left = 5", "Line"},
      {"unknown class", head + "end\r\nobject ExX1: TNoSuchControl\r\nend\r\nend\r\nend\r\n", "TNoSuchControl"},
      {"unknown property", head + "Wobble = 3\r\nend\r\nend\r\nend\r\n", "Wobble"},
      {"wrong value type", head + "Left = 'far'\r\nend\r\nend\r\nend\r\n", "Left"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    StoredLayout = c.Layout;
    TfrmStoreFmt* loaded = NewFormatForm(Opt);
    User.Seen.clear();
    User.Captions.clear();
    loaded->LoadFormat(loaded, StoreClass, "坏");
    ASSERT_EQ(User.Seen.size(), 1u);
    EXPECT_EQ(User.Captions[0], "Open Error");
    EXPECT_EQ(User.Seen[0].rfind("Can not read DFM data !!", 0), 0u) << User.Seen[0];
    EXPECT_NE(User.Seen[0].find(c.Reason), std::string::npos) << User.Seen[0];
    // What was not read keeps the built-in layout, and the page still prints.
    EXPECT_EQ(loaded->lblTitle->Left(), 10);
    EXPECT_EQ(loaded->FindComponent("ExX1"), nullptr);
    EXPECT_FALSE(PagePixels(*loaded).empty());
  }
}

TEST_F(StoreTest, FormatConditionsChooseTheListedFormats) {
  auto* rg01 = new TZnRadioGroup(Opt);
  rg01->SetName("rg01");
  rg01->SetParent(Opt);
  rg01->Items()->Add("订单");
  rg01->Items()->Add("工单");
  rg01->SetItemIndex(1);
  // The spec lists name:type pairs separated by semicolons. The condition uses the type written in
  // the spec, not the control's class, and takes the radio group's item index 1 as its value.
  // nosuch has no control and is left out.
  Opt->FormatConditionSpec = "rg01:TComboBox;nosuch:TCheckBox";
  Form->SQLReBuilder->SetEnabled(true);
  EXPECT_EQ(Form->BuildFormatCondition(), "rg01:TComboBox=1\r\n");
  // With the SQL rebuilder disabled, no condition is built at all.
  Form->SQLReBuilder->SetEnabled(false);
  EXPECT_EQ(Form->BuildFormatCondition(), "");

  auto validator = std::make_shared<TFakeHostObject>();
  validator->On("QueryData", [](TVarArgs& a) {
    // Rows are name and condition. "甲" has none, "乙" matches only while rg01 is 1, and "丙" names a
    // control that does not exist and is never listed. Trailing spaces are trimmed from listed
    // names.
    a[4].Value() = VarArrayOf({VarArrayOf({"甲", ""}), VarArrayOf({"乙      ", "rg01:TComboBox=1\r\n"}),
                               VarArrayOf({"丙", "nosuch:TComboBox=1\r\n"})});
    return Variant(true);
  });
  Opt->FValidatorObject = Variant(validator);
  auto listed = [this] {
    std::vector<std::string> names;
    for (int i = 0; i < Opt->cboFormStyleName->Items()->Count(); ++i)
      names.push_back(Opt->cboFormStyleName->Items()->Strings(i));
    return names;
  };
  RefreshFormatList(*Opt);
  EXPECT_EQ(listed(), (std::vector<std::string>{"<New>", "甲", "乙"}));
  // Index 2 is "乙". Once rg01 moves to 0 it is no longer listed, and the choice falls back to
  // "<New>".
  Opt->cboFormStyleName->SetItemIndex(2);
  rg01->SetItemIndex(0);
  RefreshFormatList(*Opt);
  EXPECT_EQ(listed(), (std::vector<std::string>{"<New>", "甲"}));
  EXPECT_EQ(Opt->cboFormStyleName->Text(), "<New>");  // the previous choice is gone
  // A condition of only blanks and line breaks matches any state. Otherwise each name:type=value
  // must equal the control's current value.
  EXPECT_TRUE(MatchFormatCondition(*Opt, "  \r\n"));
  EXPECT_FALSE(MatchFormatCondition(*Opt, "rg01:TComboBox=1\r\n"));
  EXPECT_TRUE(MatchFormatCondition(*Opt, "rg01:TComboBox=0\r\n"));
}

TEST_F(StoreTest, LocalCopyAndBackgroundPathsFollowTheModeAndTheDataPath) {
  const std::string client = Install.Path();
  const struct {
    std::uint8_t Mode;
    const char* DataPath;
    const char* Name;
    std::string Expected;
  } copies[] = {
      {0, "", " 甲 ", client + "C_DATA/TfrmStoreFmt_甲.dat"},
      {1, "", "", client + "C_DATA/CHS_TfrmStoreFmt.dat"},
      {2, "D:\\RT\\", "a/b", "D:/RT/CHT_TfrmStoreFmt_a_b.dat"},
  };
  for (const auto& c : copies) {
    Form->UIConvertMode = c.Mode;
    Opt->RTBuilderDataPath = c.DataPath;
    EXPECT_EQ(Form->LocalCopyPath(c.Name), c.Expected);
  }
  const struct {
    std::uint8_t Mode;
    TQRPageStyle Style;
    std::string Expected;
  } backgrounds[] = {
      {0, qpsHalfPage, ""},
      {1, qpsHalfPage, client + "C_DATA/CHS_STOREH.emf"},
      {2, qpsFullPage, client + "C_DATA/CHT_STOREF.emf"},
      {2, qpsNone, client + "C_DATA/CHT_STORE.emf"},
  };
  for (const auto& c : backgrounds) {
    Form->UIConvertMode = c.Mode;
    Form->QuickRep1->SetPageStyle(c.Style);
    EXPECT_EQ(Form->BackgroundPath(), c.Expected);
  }
}

TEST_F(StoreTest, BackgroundsAreReadUnderTheirNameOrAsPngAndOtherwiseLeftOut) {
  Form->UIConvertMode = 1;
  const std::string emf = Form->BackgroundPath();
  TBitmap bitmap(4, 3);
  TPicture picture;
  picture.AssignBitmap(bitmap);
  // A PNG with the same stem is read when the ".emf" file is absent.
  const std::string png = ChangeFileExt(emf, ".png");
  picture.SaveToFile(png);
  Form->ReloadBackground();
  EXPECT_EQ(Form->QuickRep1->Background()->Width(), 4);  // the same stem as PNG
  // The same picture renamed to the ".emf" name is still read.
  std::rename(png.c_str(), emf.c_str());
  Form->QuickRep1->Background()->Clear();
  Form->ReloadBackground();
  EXPECT_EQ(Form->QuickRep1->Background()->Width(), 4);  // a picture under the ".emf" name
  // A file that is not a picture leaves the background empty, and no message is shown.
  Install.Write("C_DATA/CHS_STORE.emf", "not a picture");
  Form->ReloadBackground();
  EXPECT_TRUE(Form->QuickRep1->Background()->Empty());
  EXPECT_TRUE(User.Seen.empty());
}

TEST_F(StoreTest, UserDefIniMapsHostKeysWithoutRegardToCase) {
  // none is built and queried before the ini file exists, and gives "<New>".
  TUserDefIni none;
  EXPECT_EQ(none.LookupUserDefFormat("KESR52", "A=1"), "<New>");
  // Keys are program code, underscore and condition, with "=" written as $EQUAL$. The lookups show
  // that case is ignored.
  Install.Write("UserDef.ini", "[VoucherFormatDef]\r\nkesr52_a$EQUAL$1=标准格式\r\nKESR52_B=工单格式\r\n");
  TUserDefIni ini;
  EXPECT_EQ(ini.LookupUserDefFormat("KESR52", "A=1"), "标准格式");
  EXPECT_EQ(ini.LookupUserDefFormat("KESR52", "B"), "工单格式");
  // A condition with no matching key falls back to "<New>".
  EXPECT_EQ(ini.LookupUserDefFormat("KESR52", "A$EQUAL$2"), "<New>");
}

}  // namespace
