/*
 * Checks how focus moves on a shown form: the order of enter and exit events through containers,
 * refusal of focus, key preview, Enter and Tab navigation, and dialog keys and accelerators.
 * FocusTest builds a form holding edit1 and a group box with edit2 and edit3. It hooks all four
 * controls to a TRecorder before showing the form, so even the first focus is logged. Tests clear
 * Rec.Log, act, and compare the log with the exact expected sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Forms.h"
#include "ModalDriver.h"
#include "StdCtrls.h"

namespace {

// Records focus and key events of the controls it is hooked to.
struct TRecorder {
  std::vector<std::string> Log;
  // Every sender hooked here is a component, so this cast relies on that.
  static std::string NameOf(TObject* sender) { return static_cast<TComponent*>(sender)->Name(); }
  void Enter(TObject* s) { Log.push_back("enter " + NameOf(s)); }
  void Exit(TObject* s) { Log.push_back("exit " + NameOf(s)); }
  void KeyDown(TObject* s, std::uint16_t& key, TShiftState shift) {
    // The key is logged as its number, such as 88 for VK_X. " ctrl+alt" is added only when the
    // shift state is exactly Ctrl plus Alt.
    Log.push_back("down " + NameOf(s) + " " + std::to_string(key) + (shift == TShiftState{ssCtrl, ssAlt} ? " ctrl+alt" : ""));
  }
  // The character is logged as an integer, so 'a' shows as 97.
  void KeyPress(TObject* s, char& key) { Log.push_back("press " + NameOf(s) + " " + std::to_string(key)); }
  // Only OnEnter and OnExit are wired here. Key handlers are attached by the tests that need them.
  void Hook(TWinControl* c) {
    c->OnEnter = TNotifyEvent(this, &TRecorder::Enter);
    c->OnExit = TNotifyEvent(this, &TRecorder::Exit);
  }
};

// A shown form: edit1, then a group box with edit2 and edit3.
class FocusTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = CreateForm<TForm>(nullptr);
    Form->SetName("frm");
    Edit1 = AddEdit("edit1", Form);
    Box = new TGroupBox(Form);
    Box->SetName("box");
    Box->SetParent(Form);
    Edit2 = AddEdit("edit2", Box);
    Edit3 = AddEdit("edit3", Box);
    // The box is hooked too, so entering and leaving the container appears in the log next to its
    // edits.
    for (TWinControl* c : {static_cast<TWinControl*>(Edit1), static_cast<TWinControl*>(Box),
                           static_cast<TWinControl*>(Edit2), static_cast<TWinControl*>(Edit3)})
      Rec.Hook(c);
    // Show comes after Hook, which is why the first test finds "enter edit1" already logged.
    Form->Show();
  }
  // Freeing the form also frees every control created with it as owner.
  void TearDown() override { Form->Free(); }
  TEdit* AddEdit(const char* name, TWinControl* parent) {
    // The owner is always the form, while the parent may be the box. Lookups and teardown go
    // through the form, but placement follows the parent.
    auto* e = new TEdit(Form);
    e->SetName(name);
    e->SetParent(parent);
    return e;
  }

  TRecorder Rec;
  TForm* Form = nullptr;
  TEdit* Edit1 = nullptr;
  TGroupBox* Box = nullptr;
  TEdit* Edit2 = nullptr;
  TEdit* Edit3 = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(FocusTest, ExitAndEnterRunThroughContainersInOrder) {
  // Showing focused the first control in tab order.
  EXPECT_EQ(Rec.Log, (Log{"enter edit1"}));
  EXPECT_TRUE(Edit1->Focused());
  Rec.Log.clear();

  Edit2->SetFocus();
  // Moving into the box enters the container before its child.
  EXPECT_EQ(Rec.Log, (Log{"exit edit1", "enter box", "enter edit2"}));
  Rec.Log.clear();
  Edit3->SetFocus();
  // A move inside the same container neither exits nor re-enters the box.
  EXPECT_EQ(Rec.Log, (Log{"exit edit2", "enter edit3"}));
  Rec.Log.clear();
  Edit1->SetFocus();
  // Leaving the box exits the child first, then the container.
  EXPECT_EQ(Rec.Log, (Log{"exit edit3", "exit box", "enter edit1"}));
  EXPECT_EQ(Form->ActiveControl(), Edit1);
  EXPECT_EQ(Screen->ActiveControl(), Edit1);
}

TEST_F(FocusTest, FormHearsFocusChangedThroughItsWindowProc) {
  struct THook {
    TForm* Form;
    TWndMethod Old;
    std::vector<TControl*> Changed;
    void Proc(TMessage& m) {
      // For CM_FOCUSCHANGED, LParam carries the control that got the focus.
      if (m.Msg == CM_FOCUSCHANGED) Changed.push_back(reinterpret_cast<TControl*>(m.LParam));
      Old(m);  // the form's own handling still runs
    }
  } hook{Form, Form->WindowProc, {}};
  Form->WindowProc = TWndMethod(&hook, &THook::Proc);
  Edit3->SetFocus();
  // The original procedure is put back while the local hook is still alive. Otherwise later
  // messages would call into a destroyed object.
  Form->WindowProc = hook.Old;
  EXPECT_EQ(hook.Changed, (std::vector<TControl*>{Edit3}));
}

TEST_F(FocusTest, ExitHandlerThatRefocusesEndsTheMove) {
  // A validating OnExit sends the focus back: the move stops there.
  struct TValidator {
    TEdit* Self;
    void Exit(TObject*) { Self->SetFocus(); }
  } validator{Edit1};
  // This replaces Rec's exit handler on edit1, so no "exit edit1" entry appears.
  Edit1->OnExit = TNotifyEvent(&validator, &TValidator::Exit);
  Rec.Log.clear();
  Edit2->SetFocus();
  EXPECT_EQ(Form->ActiveControl(), Edit1);
  EXPECT_TRUE(Edit1->Focused());
  // edit1 is entered again; edit2 and its box never are.
  EXPECT_EQ(Rec.Log, (Log{"enter edit1"}));
}

TEST_F(FocusTest, HiddenOrDisabledControlsGiveUpAndRefuseFocus) {
  Edit2->SetFocus();
  Rec.Log.clear();
  Box->Hide();
  // Hiding the box takes the focus from edit2, firing both exits, and leaves the form with no
  // active control.
  EXPECT_EQ(Rec.Log, (Log{"exit edit2", "exit box"}));
  EXPECT_EQ(Form->ActiveControl(), nullptr);
  EXPECT_FALSE(Edit3->CanFocus());
  EXPECT_THROW(Edit3->SetFocus(), EInvalidOperation);
  Edit1->SetEnabled(false);
  // A disabled control is refused even when it is set directly as the active control.
  EXPECT_THROW(Form->SetActiveControl(Edit1), EInvalidOperation);
  // A control on no form cannot take the focus at all.
  TEdit loose(nullptr);
  EXPECT_FALSE(loose.CanFocus());
  EXPECT_THROW(loose.SetFocus(), EInvalidOperation);
}

TEST_F(FocusTest, DestroyingTheFocusedControlLeavesNoReference) {
  Edit2->SetFocus();
  // The box is edit2's and edit3's parent, so freeing it destroys them too.
  delete Box;  // takes edit2 and edit3 with it
  EXPECT_EQ(Form->ActiveControl(), nullptr);
  // With its focused control gone, the form itself reports as focused. The next focus change logs
  // no exit from the destroyed control.
  EXPECT_EQ(Form->FocusedControl(), Form);
  Rec.Log.clear();
  Edit1->SetFocus();
  EXPECT_EQ(Rec.Log, (Log{"enter edit1"}));
}

// Name becomes the test name suffix. Expected is the full log from both key strokes.
struct TKeyCase {
  const char* Name;
  bool KeyPreview;
  bool FormConsumes;
  Log Expected;
};

class KeyPreviewTest : public FocusTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(KeyPreviewTest, FormSeesKeysFirstAndCanConsumeThem) {
  const TKeyCase& c = GetParam();
  // Logs the form's key events through the same recorder. When Consume is set, it zeroes the key
  // so the edit never receives it.
  struct TFormKeys {
    TRecorder* Rec;
    bool Consume;
    void Down(TObject* s, std::uint16_t& key, TShiftState shift) {
      Rec->KeyDown(s, key, shift);
      if (Consume) key = 0;
    }
    void Press(TObject* s, char& key) {
      Rec->KeyPress(s, key);
      if (Consume) key = 0;
    }
  } formKeys{&Rec, c.FormConsumes};
  Form->SetKeyPreview(c.KeyPreview);
  Form->OnKeyDown = TKeyEvent(&formKeys, &TFormKeys::Down);
  Form->OnKeyPress = TKeyPressEvent(&formKeys, &TFormKeys::Press);
  Edit1->OnKeyDown = TKeyEvent(&Rec, &TRecorder::KeyDown);
  Edit1->OnKeyPress = TKeyPressEvent(&Rec, &TRecorder::KeyPress);
  Rec.Log.clear();
  // Ctrl+Alt+X produces a key down but no character, so only the plain A stroke logs a press.
  SendKeyStroke(*Edit1, VK_X, {ssCtrl, ssAlt});
  SendKeyStroke(*Edit1, VK_A);
  EXPECT_EQ(Rec.Log, c.Expected);
  // A consumed character never reaches the edit's text.
  EXPECT_EQ(Edit1->Text(), c.FormConsumes && c.KeyPreview ? "" : "a");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyPreviewTest,
    ::testing::Values(
        TKeyCase{"NoPreview", false, true, {"down edit1 88 ctrl+alt", "down edit1 65", "press edit1 97"}},
        TKeyCase{"PreviewPassesOn", true, false,
                 {"down frm 88 ctrl+alt", "down edit1 88 ctrl+alt", "down frm 65", "down edit1 65",
                  "press frm 97", "press edit1 97"}},
        TKeyCase{"PreviewConsumes", true, true, {"down frm 88 ctrl+alt", "down frm 65", "press frm 97"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FocusTest, EnterMovesToTheNextControlByTabOrder) {
  // The form turns Enter into the dialog next-control message.
  struct TEnterAsTab {
    TForm* Form;
    void Press(TObject*, char& key) {
      if (key != '\r') return;
      // The key is zeroed before the move so the carriage return is not typed into the control
      // that receives focus next.
      key = 0;
      // A wParam of 0 moves to the next control and 1 to the previous, as the Perform below shows.
      Form->Perform(WM_NEXTDLGCTL, 0, 0);
    }
  } enter{Form};
  Form->SetKeyPreview(true);
  Form->OnKeyPress = TKeyPressEvent(&enter, &TEnterAsTab::Press);
  // Tab order differs from creation order; disabled and non-tab-stop
  // controls are passed over, and the order wraps around.
  Edit3->SetTabOrder(0);
  auto* skipped = AddEdit("skipped", Form);
  skipped->SetTabStop(false);
  auto* disabled = AddEdit("disabled", Form);
  disabled->SetEnabled(false);
  auto* last = AddEdit("last", Form);
  Edit1->SetFocus();
  std::vector<std::string> visited;
  // Starting from edit1, the visits are edit3 and edit2 inside the box, then last (skipped and
  // disabled are passed over), then edit1, wrapping to edit3.
  for (int i = 0; i < 5; ++i) {
    // Each stroke goes to whichever control is active now, so each step continues from where the
    // last one landed.
    SendKeyStroke(*Form->ActiveControl(), VK_RETURN);
    visited.push_back(Form->ActiveControl()->Name());
  }
  EXPECT_EQ(visited, (Log{"edit3", "edit2", "last", "edit1", "edit3"}));
  EXPECT_EQ(last->Text(), "");  // the Enter was consumed, not typed

  // Tab and Shift+Tab do the same through the form's dialog keys.
  SendKeyStroke(*Form->ActiveControl(), VK_TAB);
  EXPECT_EQ(Form->ActiveControl(), Edit2);
  SendKeyStroke(*Form->ActiveControl(), VK_TAB, {ssShift});
  EXPECT_EQ(Form->ActiveControl(), Edit3);
  // From edit3, moving to the previous control reaches edit1.
  Form->Perform(WM_NEXTDLGCTL, 1, 0);
  EXPECT_EQ(Form->ActiveControl(), Edit1);
}

TEST_F(FocusTest, DialogKeysAndAcceleratorsClickButtons) {
  struct TClicks {
    Log* Out;
    void Click(TObject* s) { Out->push_back("click " + TRecorder::NameOf(s)); }
  } clicks{&Rec.Log};
  // Every button shares one click handler that logs the sender's name into the recorder's log.
  auto addButton = [&](const char* name, const char* caption) {
    auto* b = new TButton(Form);
    b->SetName(name);
    b->SetParent(Form);
    b->SetCaption(caption);
    b->OnClick = TNotifyEvent(&clicks, &TClicks::Click);
    return b;
  };
  TButton* ok = addButton("btnOk", "&Ok");
  ok->SetDefault(true);
  TButton* cancel = addButton("btnCancel", "Cancel");
  cancel->SetCancel(true);
  TButton* other = addButton("btnMore", "&More");
  auto* label = new TLabel(Form);
  label->SetParent(Form);
  label->SetCaption("&Date");
  label->SetFocusControl(Edit3);

  Edit1->SetFocus();
  Rec.Log.clear();
  SendKeyStroke(*Edit1, VK_RETURN);   // the default button
  SendKeyStroke(*Edit1, VK_ESCAPE);   // the cancel button
  SendKeyStroke(*Edit1, VK_M, {ssAlt});  // an accelerator
  // The accelerator focuses btnMore before clicking it, so edit1's exit is logged ahead of the
  // click.
  EXPECT_EQ(Rec.Log, (Log{"click btnOk", "click btnCancel", "exit edit1", "click btnMore"}));
  EXPECT_EQ(Form->ActiveControl(), other);
  // With another button focused, Enter clicks that one instead.
  Rec.Log.clear();
  // A focused button takes Enter itself, ahead of the default button.
  SendKeyStroke(*other, VK_RETURN);
  EXPECT_EQ(Rec.Log, (Log{"click btnMore"}));
  // A label's accelerator focuses its control.
  SendKeyStroke(*other, VK_D, {ssAlt});
  EXPECT_EQ(Form->ActiveControl(), Edit3);
  EXPECT_EQ(GetHotkey("&Ok"), U'O');
  // A doubled ampersand is a literal, not a hot key. StripHotkey drops the single markers and
  // collapses each pair into one.
  EXPECT_EQ(GetHotkey("A&&B"), 0u);
  EXPECT_EQ(StripHotkey("N&o to All && more"), "No to All & more");
}

}  // namespace
