// The scheme panel against the application server, in process and over TCP:
// save through the scheme dialog, list, open, rename, delete.
#include <gtest/gtest.h>

#include "ClientDataSet.h"
#include "ComObj.h"
#include "DateTime.h"
#include "EnvFixture.h"
#include "ErrorText.h"
#include "FormatSettings.h"
#include "ListView.h"
#include "Mask.h"
#include "Menus.h"
#include "RemoteFixture.h"
#include "SelectPnl.h"
#include "ServerFormFixture.h"
#include "SocketConnection.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "ToolBar.h"

namespace {

// The condition form of module "TESTGN" initialised against the server
// (over TCP for true) with its scheme controls and date panel.
class SchemePanelTest : public ServerSessionTest, public ::testing::WithParamInterface<bool> {
protected:
  SchemePanelTest() {
    if (GetParam()) {
      Served = std::make_unique<TServedObjects>([] { return CreateOleObject("ZovizerE.Class1").AsObject(); });
      ClientServers("localhost", Served->Port());
    } else {
      ClientServers("127.0.0.1", 1);
    }
    F->MainMidas->SetServerName("ZovizerE.Class1");
    F->SetModulePath("/opt/erp/TESTGNC.so");
    // If initialisation fails, the form's logged texts are printed to show why.
    EXPECT_TRUE(F->InitParams(VarArrayOf({"U003", "DEMOA", "DEMO", 0, "COPTC"}))) << F->MessageTexts;
    OleCall(F->AppServer, "Connect", {VarArrayOf({"TESTGN", "U003", "DEMOA", "DEMO", "COPTC"})});
    // All scheme entries are saved, and spDate is the date panel whose range the last-day rule can
    // change.
    F->SchemeControls = TfrmCondGene::AllEntries;
    F->SetDateFields("spDate");
    // The host's validator answers the name check from the same server.
    F->FValidatorObject = CreateOleObject("ZovizerE.Class1");
    OleCall(F->FValidatorObject, "Connect", {VarArrayOf({"TESTGN", "U003", "DEMOA", "DEMO", "COPTC"})});
    F->Show();
    // Starting from an empty list means each test sees only its own schemes; the destructor clears
    // them again.
    ClearSchemes();
  }
  ~SchemePanelTest() override {
    ClearSchemes();
    F->Free();
  }
  // Deletes each listed scheme of user U003 in module TESTGN directly on the server, then refills
  // the list so it shows the empty state.
  void ClearSchemes() {
    F->FillSchemeList();
    for (int i = 0; i < F->lstCondition->Items()->Count(); ++i)
      OleCall(F->AppServer, "DeleteConTable",
              {VarArrayOf({F->lstCondition->Items()->Item(i)->Caption(), "U003", "TESTGN"})});
    F->FillSchemeList();
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (int i = 0; i < F->lstCondition->Items()->Count(); ++i)
      captions.push_back(F->lstCondition->Items()->Item(i)->Caption());
    return captions;
  }
  // Returns the first item with that caption, or null if none has it.
  TListItem* Item(const std::string& Caption) const {
    for (int i = 0; i < F->lstCondition->Items()->Count(); ++i)
      if (F->lstCondition->Items()->Item(i)->Caption() == Caption) return F->lstCondition->Items()->Item(i);
    return nullptr;
  }
  void Select(const std::string& Caption) {
    TListItem* item = Item(Caption);
    ASSERT_NE(item, nullptr) << Caption;
    F->lstCondition->SetSelected(item);
  }
  // Saves the form's controls through the dialog under Name; the end of
  // the date range moves to the last day of its month.
  void Save(const std::string& Name, bool LastDayRule = false) {
    // The scripted user types the name, may set both end-day combos in the spDate_E dialog, and
    // presses OK. btnInsertClick runs first and must leave ExitFailed unset. A Remaining count of
    // 0 shows every scripted step was used.
    TScriptedModalDriver user;
    user.Type("edConName", Name);
    if (LastDayRule)
      user.Click("spDate_E").Do([](TCustomForm& Dialog) {
        for (const char* name : {"cboSetDay_E1", "cboSetDay_E2"}) {
          auto* list = static_cast<TComboBox*>(Dialog.FindComponent(name));
          list->SetFocus();
          // name[11] is the digit after "cboSetDay_E", so E1 selects item 1 and E2 selects item 2.
          list->SelectItem(name[11] == '1' ? 1 : 2);
        }
      });
    user.Click("btnOk");
    const TModalDriverScope scope(user);
    F->btnInsertClick(F->btnInsert);
    ASSERT_FALSE(F->ExitFailed);
    F->SaveSchemeFromDialog();
    EXPECT_EQ(user.Remaining(), 0u);
  }
  // In-place editing of the caption, as the user ends it.
  void Rename(const std::string& From, const std::string& To) {
    TListItem* item = Item(From);
    ASSERT_NE(item, nullptr) << From;
    // Ending the edit with To runs the form's rename checks, as a user's edit would.
    ASSERT_TRUE(item->EditCaption());
    F->lstCondition->EndEditing(To);
  }

  std::unique_ptr<TServedObjects> Served;
  TfrmCondGene* F = CreateForm<TfrmCondGene>(nullptr);
};

TEST_P(SchemePanelTest, SaveListOpenRenameAndDelete) {
  F->spDate->SetEditMask(F->DateMask());
  F->spDate->edBegin->SetText("2024/01/10");
  F->spDate->edFinal->SetText("2024/01/20");
  F->edMask->SetText("AB-123");
  F->cboKind->SetItemIndex(1);
  // Saved with the last-day rule, so the end date 2024/01/20 is stored as 2024/01/31.
  Save("月底", true);
  ASSERT_EQ(Captions(), (std::vector<std::string>{"月底"}));
  // The created column shows today's date in the short date format.
  EXPECT_EQ(F->lstCondition->Items()->Item(0)->SubItems()->Strings(0),
            FormatDateTime(FormatSettings.ShortDateFormat, Date()));
  EXPECT_EQ(F->lstCondition->Columns()->Items(0)->Caption(), "方案名称");
  EXPECT_EQ(F->lstCondition->Columns()->Items(1)->Caption(), "创建时间");

  // Reopened after every control changed: the dates the rule gave on saving.
  F->spDate->edBegin->SetText("2025/05/05");
  F->spDate->edFinal->SetText("2025/05/06");
  F->edMask->SetText("ZZ-999");
  F->cboKind->SetItemIndex(0);
  {
    // The clock is moved so that a rule applied on opening would give a different end date.
    const TFixedClock anotherDay;  // the rule is not applied again
    Select("月底");
    F->btnOpenClick(F->btnOpen);
  }
  EXPECT_EQ(F->spDate->edBegin->Text(), "2024/01/10");
  EXPECT_EQ(F->spDate->edFinal->Text(), "2024/01/31");
  EXPECT_EQ(F->edMask->Text(), "AB-123");
  EXPECT_EQ(F->cboKind->ItemIndex(), 1);
  EXPECT_TRUE(Dialogs.Seen.empty());

  // Renamed in place, the local copy follows: it opens without a reload.
  Rename("月底", "O'Ne%_体");
  ASSERT_EQ(Captions(), (std::vector<std::string>{"O'Ne%_体"}));
  F->edMask->SetText("ZZ-999");
  Select("O'Ne%_体");
  F->N2->Click();
  EXPECT_EQ(F->edMask->Text(), "AB-123");
  F->FillSchemeList();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"O'Ne%_体"}));

  // Delete: No keeps it, Yes removes it.
  Select("O'Ne%_体");
  Dialogs.Answer = mrNo;
  // Delete asks first, and the answer No keeps the scheme. N3 then deletes it after the answer
  // Yes.
  F->btnDeleteClick(F->btnDelete);
  ASSERT_EQ(Dialogs.Seen.size(), 1u);
  EXPECT_EQ(TrimRight(Dialogs.Seen[0].Text), "确实要删除此方案吗？O'Ne%_体");  // the converter pads its texts
  EXPECT_EQ(Captions().size(), 1u);
  Dialogs.Answer = mrYes;
  F->N3->Click();
  EXPECT_TRUE(Captions().empty());
}

TEST_P(SchemePanelTest, RefusedRenamesKeepTheOldNameAndSayWhy) {
  Save("甲方案");
  Save("繁體樣式");
  ASSERT_EQ(Captions().size(), 2u);
  struct Case {
    std::string To, Message;
  } cases[] = {{"  ", "方案名不可空白!"},
               {"一二三四五六七八九十a", "方案名长度不可大于20!"},
               {"繁體樣式", "此方案名称已经存在！"}};
  for (const Case& c : cases) {
    Dialogs.Seen.clear();
    // Each refused name (blank, longer than twenty bytes, or already used) shows one error and
    // keeps the old caption.
    Rename("甲方案", c.To);
    ASSERT_EQ(Dialogs.Seen.size(), 1u) << c.To;
    EXPECT_EQ(TrimRight(Dialogs.Seen[0].Text), c.Message);
    EXPECT_EQ(Dialogs.Seen[0].Kind, mtError);
    EXPECT_NE(Item("甲方案"), nullptr) << c.To;
  }
  // The same name is no rename at all; twenty bytes are allowed.
  Dialogs.Seen.clear();
  Rename("甲方案", "甲方案");
  // Ten of these characters are twenty bytes and are accepted; adding a letter makes 21 bytes,
  // which was refused above.
  Rename("甲方案", "一二三四五六七八九十");
  EXPECT_TRUE(Dialogs.Seen.empty());
  F->FillSchemeList();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"一二三四五六七八九十", "繁體樣式"}));
}

TEST_P(SchemePanelTest, SavingUnderAnExistingNameReplacesOnlyWhenConfirmed) {
  F->edMask->SetText("AB-111");
  Save("%_'");
  F->edMask->SetText("AB-222");
  {
    TScriptedModalDriver user;
    // Answering OK to the replace question overwrites the scheme with AB-222.
    user.Type("edConName", "%_'").Click("btnOk").Choose(mrOk);
    const TModalDriverScope scope(user);
    F->SaveSchemeFromDialog();
  }
  F->edMask->SetText("AB-333");
  {
    // Cancel keeps the dialog; the user then gives up.
    TScriptedModalDriver user;
    // Cancel on the replace question returns to the name dialog, which the user then cancels, so
    // AB-333 is never saved.
    user.Type("edConName", "%_'").Click("btnOk").Choose(mrCancel).Click("btnCancel");
    const TModalDriverScope scope(user);
    F->SaveSchemeFromDialog();
    EXPECT_EQ(user.Remaining(), 0u);
  }
  EXPECT_EQ(Captions(), (std::vector<std::string>{"%_'"}));
  Select("%_'");
  F->btnOpenClick(F->btnOpen);
  EXPECT_EQ(F->edMask->Text(), "AB-222");
}

TEST_P(SchemePanelTest, ASchemeThatNoLongerFitsAppliesWhatItCan) {
  // The gone control does not exist on the form, and the spList.Style value does not fit. The
  // other two values are restored, and a single message with code 200235 reports the rest.
  const std::string list = "gone.Text;edMask.Text;spList.Style;cboKind.ItemIndex;";
  const std::string values = "x\r\nAB-777\r\nsp_Discrete\x03" "broken\r\n2\r\n";
  // InsertConTable answers an empty string here, and the stored date 20240301 shows as 2024/03/01.
  ASSERT_EQ(VarToStr(OleCall(F->AppServer, "InsertConTable",
                             {VarArrayOf({"旧", "U003", "20240301", "TESTGN", list, values, false})})),
            "");
  F->FillSchemeList();
  Select("旧");
  F->btnOpenClick(F->btnOpen);
  EXPECT_EQ(F->edMask->Text(), "AB-777");
  EXPECT_EQ(F->cboKind->ItemIndex(), 2);
  ASSERT_EQ(Dialogs.Seen.size(), 1u);
  EXPECT_NE(Dialogs.Seen[0].Text.find("200235"), std::string::npos) << Dialogs.Seen[0].Text;
  // The created date shows in the user's date format.
  EXPECT_EQ(Item("旧")->SubItems()->Strings(0), "2024/03/01");
}

TEST_P(SchemePanelTest, ANameTheServerRefusesIsAnErrorAndSavesNothing) {
  TScriptedModalDriver user;
  user.Type("edConName", "一二三四五六七八九十一").Click("btnOk");  // 22 bytes
  const TModalDriverScope scope(user);
  // The server's length error comes back as an exception, and no scheme is saved.
  const std::string error = ErrorTextOf<Exception>([&] { F->SaveSchemeFromDialog(); });
  EXPECT_NE(error.find("too long"), std::string::npos) << error;
  EXPECT_TRUE(Captions().empty());
}

TEST_P(SchemePanelTest, CancelledDialogAndEmptyClicksSaveAndOpenNothing) {
  {
    TScriptedModalDriver user;
    user.Type("edConName", "不存").Click("btnCancel");
    const TModalDriverScope scope(user);
    F->SaveSchemeFromDialog();
  }
  EXPECT_TRUE(Captions().empty());
  F->lstCondition->ClearSelection();
  // With nothing selected, open and delete do nothing and ask nothing, whichever control is the
  // sender.
  F->btnOpenClick(F->lstCondition);
  F->btnDeleteClick(F->btnDelete);
  EXPECT_TRUE(Dialogs.Seen.empty());
}

// Each scheme test runs twice: false in process and true over TCP.
INSTANTIATE_TEST_SUITE_P(InProcessAndOverTcp, SchemePanelTest, ::testing::Bool());

TEST_F(ServerSessionTest, ViewStylesCycleThroughTheToolButtonAndCheckTheirMenuItem) {
  const std::vector<std::pair<TViewStyle, TMenuItem*>> steps = {
      {vsSmallIcon, Form->N8}, {vsList, Form->N9}, {vsReport, Form->N10}, {vsIcon, Form->N7}};
  EXPECT_TRUE(Form->N7->Checked());
  for (const auto& [style, item] : steps) {
    // Each click moves to the next style and checks its menu item, going from icon to small icon,
    // list, report and back to icon. Clicking N9 then sets the list style directly.
    Form->ToolButton1->Click();
    EXPECT_EQ(Form->lstCondition->ViewStyle(), style);
    EXPECT_TRUE(item->Checked());
  }
  EXPECT_FALSE(Form->N8->Checked());
  Form->N9->Click();
  EXPECT_EQ(Form->lstCondition->ViewStyle(), vsList);
}

TEST_F(ServerSessionTest, WithoutAServerTheListStaysAsItIs) {
  Form->lstCondition->Items()->Add()->SetCaption("kept");
  // FillSchemeList returns false when the form's server connection is not set up, and it leaves
  // existing items as they are.
  EXPECT_FALSE(Form->FillSchemeList());
  EXPECT_EQ(Form->lstCondition->Items()->Count(), 1);
}

}  // namespace
