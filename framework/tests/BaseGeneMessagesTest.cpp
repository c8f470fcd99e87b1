/*
 * Checks how the test gene form turns message codes into dialogs and a log, how it picks dialog
 * kinds, buttons, captions and focus, and how it reads company settings and the program name.
 * MessagesTest writes an ini file with the UI code page into a temporary installation, points the
 * registry at it, creates the form and records dialogs in TDialogRecorder instead of showing them.
 * Sessions, counters and validators are fake host objects that answer calls by method name. A code
 * page only takes effect after the converter reloads, so tests switch language through
 * UseLanguage. The derived fixtures run the base SetUp first and then attach their fake host
 * object to the form.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "EnvFixture.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "FakeHostObjects.h"
#include "StdCtrls.h"
#include "TestGeneForm.h"
#include "VarArray.h"

namespace {

// An option form of a library module in a client installation whose user
// interface has the given code page, with a session that knows a few
// message templates.
class MessagesTest : public ::testing::Test {
protected:
  // Every test starts under code page 936, the same value the environment guard gives the system
  // code page.
  void SetUp() override { UseLanguage("936"); }
  // Freeing the form and then pumping messages lets anything the form queued during the test be
  // handled before the fixture's members are destroyed.
  void TearDown() override {
    Form->Free();
    Application->ProcessMessages();
  }
  // The form's converter reads the installation's code pages again.
  void UseLanguage(const std::string& CodePage) {
    // The file is rewritten whole on each call, so only the last code page given counts.
    Install.Write("OrvaneC.ini", "[CodePage]\r\nUICodePage=" + CodePage + "\r\n");
    Form->ZnConverter->LoadCodePages();
  }
  // The fake answers GetMessage by joining its first two arguments, type and number, with a
  // semicolon, so the key "W;000014" serves type W number 000014. Any pair it does not know
  // answers "?".
  std::shared_ptr<TFakeHostObject> NewSession(std::map<std::string, std::string> Templates) {
    auto session = std::make_shared<TFakeHostObject>();
    session->On("GetMessage", [Templates](TVarArgs& a) {
      const auto found = Templates.find(a[0].Value().AsString() + ";" + a[1].Value().AsString());
      return Variant::OleStr(found == Templates.end() ? "?" : found->second);
    });
    return session;
  }

  // The temporary directory that the registry entry below hands to the form as the client path.
  TTempDir Install;
  // The directory, environment guard and registry are declared before Form, so they are
  // initialised before CreateForm runs.
  TEnvGuard SystemCodePage{"KESR_CODEPAGE", "936"};
  TOrvaneRegistry Registry{{{"ClientPath", Install.Path()}}};
  TfrmTestGene* Form = CreateForm<TfrmTestGene>(nullptr);
  // Keeps each dialog's kind, text, caption and buttons in Seen, and answers each dialog with its
  // Answer value.
  TDialogRecorder Dialogs;
};

TEST_F(MessagesTest, CodesShowTheirKindWithOkOnlyAndRecordedErrorsStaySilent) {
  Form->FSession = Variant(NewSession({{"W;000014", "no such control %s"},
                                       {"E;000038", "missing table"},
                                       {"I;000003", "nothing to do"},
                                       {"Q;000007", "go on?"},
                                       {"C;000008", "check"},
                                       {"D;000009", "delete?"},
                                       {"R;200235", "plain"},
                                       {"E;1", "recorded"}}));
  // Codes is passed to ShowMessageCodes. Kind is the expected dialog kind. Text is the expected
  // logged and shown text.
  struct TCase {
    const char* Codes;
    int Kind;  // -1: not shown
    const char* Text;
  };
  // C and D show as warnings, Q as a confirmation and R as custom. A third part fills %s, so
  // "W;000014;edFirst" gives "no such control edFirst". "E;-1" takes its text from the template
  // stored under "E;1" and is logged but not shown. Unknown numbers log "?" and show nothing.
  const TCase cases[] = {
      {"W;000014;edFirst", mtWarning, "no such control edFirst"},
      {"E;000038", mtError, "missing table"},
      {"I;000003;", mtInformation, "nothing to do"},
      {"Q;000007", mtConfirmation, "go on?"},
      {"C;000008", mtWarning, "check"},
      {"D;000009", mtWarning, "delete?"},
      {"R;200235", mtCustom, "plain"},
      {"E;-1", -1, "recorded"},
      {"W;000000", -1, "?"},
      {"W;abc", -1, "?"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Codes);
    Dialogs.Seen.clear();
    // An empty call clears both logs first, so each case checks only its own entry.
    Form->ShowMessageCodes("");
    Form->ShowMessageCodes(c.Codes);
    // Every log entry ends with "; ", including the last one.
    EXPECT_EQ(Form->MessageCodes, std::string(c.Codes) + "; ");
    EXPECT_EQ(Form->MessageTexts, std::string(c.Text) + "; ");
    if (c.Kind < 0) {
      EXPECT_TRUE(Dialogs.Seen.empty());
      continue;
    }
    ASSERT_EQ(Dialogs.Seen.size(), 1u);
    EXPECT_EQ(Dialogs.Seen[0].Kind, c.Kind);
    EXPECT_EQ(Dialogs.Seen[0].Text, c.Text);
    // Each code shown by ShowMessageCodes gets only an OK button, whatever its type.
    EXPECT_EQ(Dialogs.Seen[0].Buttons, std::vector<std::string>{"OK"});
  }
}

TEST_F(MessagesTest, LogKeepsEveryCodeButEachTextOnce) {
  Form->FSession = Variant(NewSession({{"E;000030", "bad %s"}}));
  // The same code twice logs its code twice but its text once. Both calls still show a dialog,
  // which accounts for the two dialogs counted below.
  Form->ShowMessageCodes("E;000030;a");
  Form->ShowMessageCodes("E;000030;a");
  // RecordError logs code E;-1 with the trimmed text and shows no dialog. The next call trims to
  // the same text, so that text is not added again.
  Form->RecordError("  socket closed ");
  Form->RecordError("socket closed");
  Form->RecordError("closed");  // part of a logged text, but a text of its own
  EXPECT_EQ(Form->MessageCodes, "E;000030;a; E;000030;a; E;-1; E;-1; E;-1; ");
  EXPECT_EQ(Form->MessageTexts, "bad a; socket closed; closed; ");
  EXPECT_EQ(Dialogs.Seen.size(), 2u);

  // A blank error clears both logs, just as an empty ShowMessageCodes call does below.
  Form->RecordError("   ");
  EXPECT_EQ(Form->MessageCodes, "");
  EXPECT_EQ(Form->MessageTexts, "");
  Form->RecordError("x");
  Form->ShowMessageCodes("");
  EXPECT_EQ(Form->MessageCodes, "");
  EXPECT_EQ(Form->MessageTexts, "");
}

TEST_F(MessagesTest, NothingHappensWhileCancelHasTheFocus) {
  Form->Show();
  Form->btnCancel->SetFocus();
  ASSERT_EQ(Form->ActiveControl(), static_cast<TWinControl*>(Form->btnCancel));
  // While Cancel has the focus, showing, recording and clearing all do nothing.
  Form->ShowMessageCodes("W;000014");
  Form->RecordError("lost");
  Form->ShowMessageCodes("");
  EXPECT_EQ(Form->MessageCodes, "");
  EXPECT_TRUE(Dialogs.Seen.empty());

  // Filled in by hand to prove that even the clearing done by an empty call is skipped.
  Form->MessageCodes = "E;-1; ";
  Form->ShowMessageCodes("");  // does not even clear
  EXPECT_EQ(Form->MessageCodes, "E;-1; ");
}

TEST_F(MessagesTest, WithoutASessionEveryMessageNamesTypeAndNumber) {
  Form->ShowMessageCodes("W;000014;x");
  ASSERT_EQ(Dialogs.Seen.size(), 1u);
  // Without a session the fallback text names the type and number, split by a carriage return and
  // ending in a space. The argument x is not used.
  EXPECT_EQ(Dialogs.Seen[0].Text, "Can not Get Message\rType= W, ID= 000014 ");

  // A session that fails to answer counts as none.
  auto failing = std::make_shared<TFakeHostObject>();
  // The host's exception is caught, and the form then acts as if it had no session.
  failing->On("GetMessage", [](TVarArgs&) -> Variant { throw EOleError("host gone"); });
  Form->FSession = Variant(failing);
  EXPECT_EQ(Form->GetMessageText("E", "000006"), "Can not Get Message\rType= E, ID= 000006 ");
}

TEST_F(MessagesTest, TemplateThatDoesNotFitIsShownRawWithItsArguments) {
  Form->FSession = Variant(NewSession({{"E;000030", "%d rows in %s"}, {"I;000031", "%s and %s"}}));
  // This template does not fit the text arguments, so the raw template is shown followed by the
  // arguments. Each of the ten slots is followed by a semicolon, and the eight unused slots are
  // empty.
  Form->ShowMessageCodes("E;000030;many;COPTC");
  ASSERT_EQ(Dialogs.Seen.size(), 1u);
  EXPECT_EQ(Dialogs.Seen[0].Text, "%d rows in %s\rmany;COPTC;;;;;;;;;");

  // Missing arguments are empty texts; more than ten are not taken.
  Form->ShowMessageCodes("I;000031;a");
  // The missing second argument becomes an empty text, which gives "a and ".
  EXPECT_EQ(Dialogs.Seen.back().Text, "a and ");
  // Here the raw fallback lists only the two arguments passed, and the number 7 prints as "7". The
  // call returns mrOk.
  EXPECT_EQ(Form->ShowMessageBox("E", "000030", {"x", 7}, 1, {}), mrOk);
  EXPECT_EQ(Dialogs.Seen.back().Text, "%d rows in %s\rx;7;");
}

TEST_F(MessagesTest, MessageBoxButtonsByTypeUnlessTheCallerNamesThem) {
  Form->FSession = Variant(NewSession({{"D;000009", "delete %s?"}}));
  struct TCase {
    const char* Type;
    TMsgDlgButtons Buttons;
    int Kind;
    std::vector<std::string> Shown;
  };
  const TCase cases[] = {
      {"D", {}, mtWarning, {"Yes", "No", "Cancel"}},
      {"C", {}, mtWarning, {"OK", "Cancel"}},
      {"W", {}, mtWarning, {"OK", "Cancel"}},
      {"Q", {}, mtConfirmation, {"OK", "Cancel"}},
      {"E", {}, mtError, {"OK"}},
      {"I", {}, mtInformation, {"OK"}},
      {"R", {}, mtCustom, {"OK"}},
      {"D", {mbAbort, mbIgnore}, mtWarning, {"Abort", "Ignore"}},
  };
  // Every dialog answers No, and ShowMessageBox returns that answer whatever buttons were shown.
  Dialogs.Answer = mrNo;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Type);
    EXPECT_EQ(Form->ShowMessageBox(c.Type, "000009", {"A1", "unused"}, 0, c.Buttons), mrNo);
    EXPECT_EQ(Dialogs.Seen.back().Kind, c.Kind);
    EXPECT_EQ(Dialogs.Seen.back().Buttons, c.Shown);
  }
  // Only the first argument fills the single %s, and the second is ignored.
  EXPECT_EQ(Dialogs.Seen[0].Text, "delete A1?");
  // A message box is not logged.
  EXPECT_EQ(Form->MessageCodes, "");
}

TEST_F(MessagesTest, PageChangeCheckShowsOnlyErrors) {
  Form->InPageChange = true;
  // While InPageChange is set, non-error dialogs never reach the recorder and return 0. Errors are
  // still shown and return the user's answer.
  EXPECT_EQ(Form->ShowDialog("careful", mtWarning, {mbOK}), 0);
  EXPECT_EQ(Form->ShowDialog("sure?", mtConfirmation, mbOKCancel), 0);
  EXPECT_TRUE(Dialogs.Seen.empty());
  EXPECT_EQ(Form->ShowDialog("wrong", mtError, {mbOK}), mrOk);
  ASSERT_EQ(Dialogs.Seen.size(), 1u);
  EXPECT_EQ(Dialogs.Seen[0].Text, "wrong");
}

TEST_F(MessagesTest, DialogTakesTheFormCaptionAndLocalButtonCaptions) {
  // The dialog takes the form's caption. Its button captions follow the UI code page: 936 gives
  // the Chinese captions below, and 437 gives the English ones.
  Form->SetCaption("销售订单");
  Form->ShowDialog("t", mtConfirmation, mbYesNoCancel);
  ASSERT_EQ(Dialogs.Seen.size(), 1u);
  EXPECT_EQ(Dialogs.Seen[0].Caption, "销售订单");
  EXPECT_EQ(Dialogs.Seen[0].ButtonCaptions, (std::vector<std::string>{"是(&Y)", "否(&N)", "取消"}));

  UseLanguage("437");
  Form->ShowDialog("t", mtConfirmation, mbYesNoCancel);
  EXPECT_EQ(Dialogs.Seen[1].ButtonCaptions, (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
}

TEST_F(MessagesTest, ErrorGivesTheFocusBackToTheLastFocusedControl) {
  Form->Show();
  Form->edLast->SetFocus();
  Form->edFirst->SetFocus();
  // LastFocused is set by hand. A warning leaves edFirst focused, and only an error moves the
  // focus to LastFocused.
  Form->LastFocused = Form->edLast;
  Form->ShowDialog("careful", mtWarning, {mbOK});
  EXPECT_EQ(Form->ActiveControl(), static_cast<TWinControl*>(Form->edFirst));
  Form->ShowDialog("wrong", mtError, {mbOK});
  EXPECT_EQ(Form->ActiveControl(), static_cast<TWinControl*>(Form->edLast));

  // A control that cannot take the focus is left alone.
  Form->LastFocused = Form->edFirst;
  // Once edFirst is disabled, the error leaves the focus on edLast from the previous step.
  Form->edFirst->SetEnabled(false);
  Form->ShowDialog("wrong", mtError, {mbOK});
  EXPECT_EQ(Form->ActiveControl(), static_cast<TWinControl*>(Form->edLast));
}

// An edit that counts the left-button-up messages it gets.
class TMouseEdit : public TEdit {
public:
  using TEdit::TEdit;
  // Counts the message and then passes it on, so the edit still handles it normally.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_LBUTTONUP) ++ButtonUps;
    TEdit::Dispatch(Message);
  }
  int ButtonUps = 0;
};

// After the dialog, exactly one left-button-up reaches the focused edit once queued messages are
// processed.
TEST_F(MessagesTest, ActiveControlLetsGoOfTheMouseAfterADialog) {
  auto* edit = new TMouseEdit(Form);
  edit->SetParent(Form->tsOption1);
  Form->Show();
  edit->SetFocus();
  Form->ShowDialog("careful", mtWarning, {mbOK});
  Application->ProcessMessages();
  EXPECT_EQ(edit->ButtonUps, 1);
}

// Uses no fixture, so the form can be destroyed by its own close request instead of being freed in
// TearDown.
TEST(MessagesRelease, CloseRequestWaitsUntilTheFormsDialogHasReturned) {
  TDialogRecorder dialogs;
  bool destroyed = false;
  auto* form = CreateForm<TfrmTestGene>(nullptr);
  form->Destroyed = &destroyed;
  // As InitParams does: a close request posted, then more messages shown.
  PostMessage(form->Handle(), WM_CLOSE);
  form->ShowDialog("first", mtError, {mbOK});
  EXPECT_FALSE(destroyed);
  form->ShowDialog("second", mtError, {mbOK});
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(dialogs.Seen.size(), 2u);
  Application->ProcessMessages();
  EXPECT_TRUE(destroyed);
}

// The company's settings as the counter answers them: [0, i] names, [1, i] values.
Variant SettingsAnswer(const std::vector<std::pair<std::string, std::string>>& Settings) {
  // Both bounds are inclusive, so three settings give a 2 by 3 array with columns 0..2. An empty
  // list gives an upper column bound of -1.
  Variant info = VarArrayCreate({0, 1, 0, static_cast<int>(Settings.size()) - 1}, varVariant);
  for (int i = 0; i < static_cast<int>(Settings.size()); ++i) {
    info(0, i) = Variant::OleStr(Settings[i].first);
    info(1, i) = Variant::OleStr(Settings[i].second);
  }
  return info;
}

class SettingsTest : public MessagesTest {
protected:
  void SetUp() override {
    MessagesTest::SetUp();
    // The form keeps the counter's answer in this list.
    Form->SysSettings = std::make_unique<TStringList>();
    Form->CompanyCode = "DEMOA";
    // Each GetSysInfo call returns the current Settings, or throws while Fail is set, so a test
    // can change the answer between loads.
    Counter->On("GetSysInfo", [this](TVarArgs&) {
      if (Fail) throw EOleError("counter down");
      return SettingsAnswer(Settings);
    });
    Form->FCounterObject = Variant(Counter);
  }
  std::shared_ptr<TFakeHostObject> Counter = std::make_shared<TFakeHostObject>();
  std::vector<std::pair<std::string, std::string>> Settings;
  bool Fail = false;
};

TEST_F(SettingsTest, LoadedOnceFromTheCounterAndLookedUpIgnoringCase) {
  Settings = {{"Sys001", "4"}, {"Sys002", "-"}, {"ZNT002", "示范公司"}};
  // An empty name reloads the list from the counter and answers empty. The single call carries the
  // company code.
  EXPECT_EQ(Form->GetSysSetting(""), "");
  ASSERT_EQ(Counter->Calls.size(), 1u);
  EXPECT_EQ(Counter->Calls[0].Args, std::vector<Variant>{"DEMOA"});
  // Setting names match regardless of case.
  EXPECT_EQ(Form->GetSysSetting("znt002"), "示范公司");
  // Sys001 gives the date format type and Sys002 the separator. Each getter also fills its cached
  // field.
  EXPECT_EQ(Form->GetDateFormatType(), 4u);
  EXPECT_EQ(Form->FDateFormatType, 4u);
  EXPECT_EQ(Form->GetDateSeparator(), "-");
  EXPECT_EQ(Form->FDateSeparator, "-");
  // The lookups after the load reuse the stored list and do not call the counter again.
  EXPECT_EQ(Counter->Calls.size(), 1u);
}

TEST_F(SettingsTest, DateSettingsFallBackWhenEmptyOrNoNumber) {
  // An empty, non-numeric or negative Sys001 falls back to 1, and surrounding spaces are ignored,
  // so " 5 " gives 5. Sys002 is absent in every case, so the separator falls back to "/".
  const std::pair<const char*, std::uint32_t> cases[] = {{"", 1}, {"abc", 1}, {"2", 2}, {" 5 ", 5}, {"-3", 1}};
  for (const auto& [value, type] : cases) {
    SCOPED_TRACE(value);
    Settings = {{"Sys001", value}};
    Form->GetSysSetting("");
    EXPECT_EQ(Form->GetDateFormatType(), type);
    EXPECT_EQ(Form->GetDateSeparator(), "/");
  }
}

TEST_F(SettingsTest, InventoryCategoriesHaveDefaultsInTheUsersLanguage) {
  struct TCase {
    const char* Name;
    const char* English;
    const char* Chinese;
  };
  // SYS007 to SYS010 match in any case. A category without a value gets a default text chosen by
  // the code page: English under 437, Chinese under 950. SYS008 has a value, which wins under both
  // code pages.
  const TCase cases[] = {{"sys007", "Inv.Cate.1", "商品分类方式一"},
                         {"SYS008", "Inv.Cate.2", "商品分类方式二"},
                         {"Sys009", "Inv.Cate.3", "商品分类方式三"},
                         {"SYS010", "Inv.Cate.4", "商品分类方式四"}};
  Settings = {{"SYS008", "Brand"}};
  Form->GetSysSetting("");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    UseLanguage("437");
    EXPECT_EQ(Form->GetSysSetting(c.Name), std::string(c.Name) == "SYS008" ? "Brand" : c.English);
    UseLanguage("950");
    EXPECT_EQ(Form->GetSysSetting(c.Name), std::string(c.Name) == "SYS008" ? "Brand" : c.Chinese);
  }
}

TEST_F(SettingsTest, UnreadableSettingsReadAsEmpty) {
  Settings = {{"Sys002", "-"}};
  Form->GetSysSetting("");
  // A failed reload empties the settings instead of keeping the old Sys002, and logs nothing.
  Fail = true;
  Form->GetSysSetting("");
  EXPECT_EQ(Form->GetSysSetting("Sys002"), "");
  EXPECT_EQ(Form->GetDateSeparator(), "/");
  EXPECT_EQ(Form->MessageCodes, "");  // nothing pending that would block the connection

  // With no counter and no list, lookups still answer: empty for an empty name, and the sys007
  // default in Chinese under code page 936.
  Form->FCounterObject = Unassigned();
  Form->SysSettings.reset();
  EXPECT_EQ(Form->GetSysSetting(""), "");
  EXPECT_EQ(Form->GetSysSetting("sys007"), "商品分类方式一");
}

// The program's ADMMB record as the validator's CheckValue answers it.
class ProgramNameTest : public MessagesTest {
protected:
  void SetUp() override {
    MessagesTest::SetUp();
    Form->ProgramCode = "KESR52";
    // ProductID and BaseLimited are settable on the fake. CheckValue writes Answer into its fifth
    // argument and returns Found, or throws while Fail is set.
    Validator->Settable("ProductID").Settable("BaseLimited").On("CheckValue", [this](TVarArgs& a) {
      if (Fail) throw EOleError("validator down");
      a[4].Value() = Answer;
      return Variant(Found);
    });
    Form->FValidatorObject = Variant(Validator);
  }
  std::shared_ptr<TFakeHostObject> Validator = std::make_shared<TFakeHostObject>();
  Variant Answer;
  bool Found = true;
  bool Fail = false;
};

TEST_F(ProgramNameTest, EnglishNameFromTheEighthElementUnderEnglishOnly) {
  const Variant eight = VarArrayOf({"销售订单唛头", "a", "b", "c", "d", "e", "f", "Shipping marks"});
  const Variant seven = VarArrayOf({"销售订单唛头", "a", "b", "c", "d", "e", "f"});
  struct TCase {
    const char* Language;
    Variant Answer;
    const char* Name;
  };
  // The eighth element (index 7) is used only under code page 437 and only when it exists.
  // Otherwise the first element is the name.
  const TCase cases[] = {{"437", eight, "Shipping marks"},
                         {"437", seven, "销售订单唛头"},
                         {"936", eight, "销售订单唛头"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    UseLanguage(c.Language);
    Answer = c.Answer;
    EXPECT_EQ(Form->GetProgramName(), c.Name);
    EXPECT_EQ(Form->ProgramName, c.Name);
  }
  // The lookup asks table ADMMB with "01", and passes the program code as the first element of the
  // fourth argument.
  EXPECT_EQ(Validator->Calls.back().Args[0], Variant("ADMMB"));
  EXPECT_EQ(Validator->Calls.back().Args[1], Variant("01"));
  EXPECT_EQ(Validator->Calls.back().Args[3][0], Variant("KESR52"));
}

TEST_F(ProgramNameTest, WithoutARecordTheNameIsTheProgramCode) {
  // A missing record, a thrown error, an answer that is not an array and a missing validator all
  // give the program code. The program code is also stored in ProgramName.
  Found = false;
  EXPECT_EQ(Form->GetProgramName(), "KESR52");
  Found = true;
  Fail = true;
  EXPECT_EQ(Form->GetProgramName(), "KESR52");
  Fail = false;
  Answer = "not an array";
  EXPECT_EQ(Form->GetProgramName(), "KESR52");
  Form->FValidatorObject = Unassigned();
  EXPECT_EQ(Form->GetProgramName(), "KESR52");
  EXPECT_EQ(Form->ProgramName, "KESR52");
}

}  // namespace
