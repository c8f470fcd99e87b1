/*
 * Exercises the extended controls (radio groups, speed and bitmap buttons, page controls, status
 * bars, panels, spin edits, tool bars and progress bars) as a user and as code would drive them.
 * Each test places controls with the fixture's Add and then checks state and the order of events.
 * Handlers are bound to one TCounter, and its Log shows which events fired and in what order. Some
 * tests compare the Log; the others check the controls' state directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "FormTextReader.h"
#include "FormFixture.h"
#include "Forms.h"
#include "Menus.h"
#include "ModalDriver.h"
#include "Spin.h"
#include "ToolBar.h"
#include "TypInfo.h"

namespace {

// Records each handler call as a word, in call order. Changing hands back Allow, so setting Allow
// to false makes the next user page change be refused.
struct TCounter {
  std::vector<std::string> Log;
  bool Allow = true;
  void Click(TObject*) { Log.push_back("click"); }
  void Change(TObject*) { Log.push_back("change"); }
  void Changing(TObject*, bool& allow) {
    Log.push_back("changing");
    allow = Allow;
  }
};

// gtest builds a new fixture for each test, so every test starts with an empty Log and Allow set
// to true.
class ExtControlsTest : public TFormFixture {
protected:
  TCounter Count;
};

TEST_F(ExtControlsTest, RadioGroupItemsAndClicks) {
  auto* group = Add<TRadioGroup>("rg01");
  group->OnClick = TNotifyEvent(&Count, &TCounter::Click);
  group->Items()->SetCommaText("Orders,WorkOrders,Both");
  EXPECT_EQ(group->ItemIndex(), -1);
  group->SetItemIndex(0);  // from code as well as by the user
  EXPECT_TRUE(group->Buttons(0)->Checked());
  // The two clicks in the Log come one from SetItemIndex(0) above and one from this user click. So
  // setting the index from code fires OnClick too, unless the index is unchanged.
  SendClick(*group->Buttons(2));
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_FALSE(group->Buttons(0)->Checked());
  EXPECT_EQ(Count.Log, (std::vector<std::string>{"click", "click"}));
  group->SetItemIndex(2);  // no change, no click
  EXPECT_EQ(Count.Log.size(), 2u);
  // Deleting the checked item resets ItemIndex to -1 and leaves only buttons 0 and 1, so index 2
  // is out of range.
  group->Items()->Delete(2);
  EXPECT_EQ(group->ItemIndex(), -1);
  EXPECT_THROW(group->Buttons(2), EListError);
  // The buttons are the group's, not the form's.
  EXPECT_EQ(Form->FindComponent(group->Buttons(0)->Name()), nullptr);
  EXPECT_EQ(group->Buttons(0)->Owner(), group);
}

// ItemIndex comes before Items.Strings in the text, yet button 1 ends up checked. The index must
// therefore survive until the items exist.
TEST_F(ExtControlsTest, RadioGroupFromLayoutKeepsItsIndexWithoutClick) {
  ReadFormText(Form, R"(object Form: TForm
  object rg01: TRadioGroup
    ItemIndex = 1
    Items.Strings = ('A' 'B')
    Columns = 2
  end
end)");
  auto* group = Form->FindComponent<TRadioGroup>("rg01");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_TRUE(group->Buttons(1)->Checked());
  EXPECT_EQ(group->Columns(), 2);
}

TEST_F(ExtControlsTest, SpeedButtonGroups) {
  auto* a = Add<TSpeedButton>("a");
  auto* b = Add<TSpeedButton>("b");
  auto* loose = Add<TSpeedButton>("loose");
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  a->SetDown(true);
  // Buttons that share a GroupIndex are exclusive: pressing b releases a.
  b->Click();
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
  b->Click();  // the last down button of a group stays down...
  EXPECT_TRUE(b->Down());
  // The setting is made on a but read back on b, so AllowAllUp is shared by every button of the
  // group index.
  a->SetAllowAllUp(true);  // ...unless the group allows all up
  EXPECT_TRUE(b->AllowAllUp());
  b->Click();
  EXPECT_FALSE(b->Down());
  loose->SetDown(true);  // without a group a button never stays down
  EXPECT_FALSE(loose->Down());
}

// SetKind alone sets ModalResult and Default. A bkClose button closes the shown form when clicked.
TEST_F(ExtControlsTest, BitBtnKinds) {
  auto* ok = Add<TBitBtn>("btnOk");
  ok->SetKind(bkOK);
  EXPECT_EQ(ok->ModalResult(), mrOk);
  EXPECT_TRUE(ok->Default());
  auto* close = Add<TBitBtn>("btnClose");
  close->SetKind(bkClose);
  Form->Show();
  SendClick(*close);
  EXPECT_FALSE(Form->Visible());
}

TEST_F(ExtControlsTest, PageControlPagesAndChanging) {
  auto* pages = Add<TPageControl>("pgOption");
  pages->OnChanging = TTabChangingEvent(&Count, &TCounter::Changing);
  pages->OnChange = TNotifyEvent(&Count, &TCounter::Change);
  std::vector<TTabSheet*> sheets;
  for (const char* name : {"tsOption1", "tsOption2", "tsSystem"}) {
    // The sheets are owned by the form and joined to the control by SetPageControl. The first one
    // joined becomes the active page.
    auto* sheet = new TTabSheet(Form);
    sheet->SetName(name);
    sheet->SetPageControl(pages);
    sheets.push_back(sheet);
  }
  EXPECT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  EXPECT_TRUE(sheets[0]->Visible());
  // From code: no events.
  pages->SetActivePageIndex(2);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  EXPECT_TRUE(Count.Log.empty());
  // As the user: OnChanging may refuse.
  Count.Allow = false;
  // SelectPage returns false and keeps the old page when OnChanging refuses. The refusal still
  // logs "changing".
  EXPECT_FALSE(pages->SelectPage(sheets[0]));
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  Count.Allow = true;
  // Going forward from the last page wraps to the first. This time OnChanging allows it, so
  // "change" follows.
  pages->SelectNextPage(true);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  EXPECT_EQ(Count.Log, (std::vector<std::string>{"changing", "changing", "change"}));
  // A hidden tab is skipped and has no tab index; hiding the shown one
  // moves on.
  sheets[1]->SetTabVisible(false);
  EXPECT_EQ(sheets[1]->TabIndex(), -1);
  // Tab indexes count visible tabs only, so sheet 2 moves from 2 down to 1.
  EXPECT_EQ(sheets[2]->TabIndex(), 1);
  // From sheet 0 the hidden sheet 1 is skipped.
  pages->SelectNextPage(true);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  // Hiding the active sheet 2 moves on, wrapping to sheet 0 because no visible sheet follows it.
  sheets[2]->SetTabVisible(false);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  // Freeing the shown page shows the next visible one, or none.
  sheets[1]->SetTabVisible(true);
  // Sheet 1 is visible again and is the next page, so it takes over. After it is freed, sheet 2 is
  // still hidden and no page is active.
  delete sheets[0];
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->ActivePage(), sheets[1]);
  delete sheets[1];
  EXPECT_EQ(pages->ActivePage(), nullptr);
}

TEST_F(ExtControlsTest, StatusBarPanelsByName) {
  auto* bar = Add<TStatusBar>("sbMain");
  EXPECT_EQ(bar->Align(), alBottom);
  bar->Panels()->Add()->SetText("Ready");
  bar->Panels()->Add()->SetWidth(120);
  EXPECT_EQ(bar->Panels()->Count(), 2);
  EXPECT_EQ(bar->Panels()->Items(0)->Text(), "Ready");
  // The RTTI lookups reach the same collection object that Panels() returns, under the type name
  // TStatusPanels.
  EXPECT_EQ(GetPropInfo(bar, "Panels")->TypeName(), "TStatusPanels");
  EXPECT_EQ(GetObjectProp(bar, "Panels"), bar->Panels());
  auto* panel = Add<TPanel>("pnl");
  panel->SetBounds(0, 0, 100, 50);
  panel->SetBevelInner(bvLowered);
  // One lowered inner bevel shrinks the client area by 2 on every side: 100 by 50 becomes 2,2 to
  // 98,48.
  EXPECT_EQ(panel->ClientRect(), Rect(2, 2, 98, 48));
}

TEST_F(ExtControlsTest, SpinEditKeepsANumberInRange) {
  auto* spin = Add<TSpinEdit>("spCopies");
  spin->SetMinValue(1);
  spin->SetMaxValue(5);
  // With no value set, Value starts at MinValue.
  EXPECT_EQ(spin->Value(), 1);
  Form->Show();
  spin->SetFocus();
  // The up arrow steps by 1, from 1 to 2.
  SendKeyStroke(*spin, VK_UP);
  EXPECT_EQ(spin->Value(), 2);
  // A value above MaxValue is clamped, and Text shows the clamped 5.
  spin->SetValue(9);
  EXPECT_EQ(spin->Text(), "5");
  spin->SelectAll();
  SendText(*spin, "x3");  // a letter is not typed
  EXPECT_EQ(spin->Text(), "3");
  spin->SetText("abc");
  // Text that is not a number reads back as 1, which is the MinValue here.
  EXPECT_EQ(spin->Value(), 1);
  // Leaving corrects a number out of range only; any other text is left to
  // the exit handler.
  auto* next = Add<TEdit>("edNext");
  // Each case types into the spin, moves the focus to edNext and checks what is left. "9" is over
  // the maximum and becomes "5"; "" stays empty; "4" is in range and is kept.
  for (const auto& [typed, left] : {std::pair<std::string, std::string>{"9", "5"}, {"", ""}, {"4", "4"}}) {
    spin->SetFocus();
    spin->SetText(typed);
    next->SetFocus();
    EXPECT_EQ(spin->Text(), left) << typed;
  }
}

TEST_F(ExtControlsTest, ToolBarButtonsAndProgress) {
  auto* bar = Add<TToolBar>("ToolBar1");
  bar->SetButtonWidth(25);
  auto* menu = new TPopupMenu(Form);
  // Counts OnPopup calls so the test can check that DropDown popped the menu exactly once.
  struct TPopped {
    int Count = 0;
    void Popup(TObject*) { ++Count; }
  } popped;
  menu->OnPopup = TNotifyEvent(&popped, &TPopped::Popup);
  std::vector<TToolButton*> buttons;
  for (int i = 0; i < 3; ++i) {
    auto* b = new TToolButton(Form);
    b->SetStyle(tbsCheck);
    b->SetGrouped(true);
    b->SetParent(bar);
    buttons.push_back(b);
  }
  // With ButtonWidth 25 the buttons sit side by side at 0, 25 and 50.
  EXPECT_EQ(buttons[2]->Left(), 50);
  buttons[0]->Click();
  buttons[1]->Click();
  // Grouped tbsCheck buttons are exclusive: clicking button 1 releases button 0.
  EXPECT_FALSE(buttons[0]->Down());
  EXPECT_TRUE(buttons[1]->Down());
  buttons[2]->SetDropdownMenu(menu);
  buttons[2]->DropDown();
  EXPECT_EQ(popped.Count, 1);
  EXPECT_EQ(menu->PopupComponent(), buttons[2]);
  // Freeing the menu clears the button's reference to it instead of leaving a dangling pointer.
  delete menu;
  EXPECT_EQ(buttons[2]->DropdownMenu(), nullptr);

  auto* progress = Add<TProgressBar>("pb");
  progress->SetMax(30);
  progress->StepIt();
  // StepIt and StepBy never pass Max, so the position ends at 30.
  progress->StepBy(100);
  EXPECT_EQ(progress->Position(), 30);
}

}  // namespace
