/*
 * Drives a form designer that is declared in a form's text layout, using synthetic mouse messages,
 * key strokes and direct calls. It covers activation, selection, moving and resizing on a grid,
 * alignment and sizing, dialogs, the property inspector, deletion, drag and drop from tool
 * windows, component creation and popup menus. TDesignedForm is registered by class name, and its
 * StaticClass table lets the layout reader create it and bind each "OnX = name" line and the
 * Designer1 and pmDesign fields. Its handlers append what the designer raised to Log, which the
 * tests compare. The fixture reads the layout, shows the form and caches the designer.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "DesignerDialogs.h"
#include "DesignerFieldList.h"
#include "DesignerPropertyList.h"
#include "ExtCtrls.h"
#include "FormDesigner.h"
#include "FormPainter.h"
#include "FormTextReader.h"
#include "Forms.h"
#include "ListView.h"
#include "Menus.h"
#include "ModalDriver.h"
#include "StdCtrls.h"
#include "ToolBar.h"
#include "TypInfo.h"

namespace {

// A form that designs itself, its handlers logging what the designer raised.
class TDesignedForm : public TForm {
  KESR_CLASS(TDesignedForm, TForm)
public:
  explicit TDesignedForm(TComponent* AOwner) : TForm(AOwner) {}

  // Filled in by the layout reader through the Field entries of StaticClass. SetUp reads it only
  // after ReadFormText.
  TFormDesigner* Designer1 = nullptr;
  TPopupMenu* pmDesign = nullptr;
  std::vector<std::string> Log;
  // When set, the save handler throws EAbort to abandon the save.
  bool AbortSave = false;
  // The only drop target DesignerDragOver accepts.
  std::string DropBand = "pnlBottom";

  void DesignerActiveChanged(TObject*) { Log.push_back(Designer1->Active() ? "active" : "inactive"); }
  void DesignerLoadChanges(TObject*, bool& Handled) {
    Log.push_back("load");
    // The hot-key test still expects the form to be visible after activation, so the designer must
    // show it again after this handler hides it.
    Hide();  // as a handler that loads a stored layout does
    Handled = true;
  }
  void DesignerSaveChanges(TObject*, bool& Handled) {
    Log.push_back("save");
    if (AbortSave) throw EAbort("");
    Handled = true;
  }
  void DesignerDeleteComponent(TObject*, TComponent* Component) { Log.push_back("delete " + Component->Name()); }
  void DesignerShowProperty(TObject*, TComponent* Component) { Log.push_back("show " + Component->Name()); }
  void DesignerDragOver(TObject*, TObject* Source, TControl* Target, int X, int Y, bool& Accept) {
    Log.push_back("over " + Target->Name() + " " + std::to_string(X) + " " + std::to_string(Y));
    // A drop is accepted only for a real source over the DropBand panel. Anything else is refused.
    Accept = Source != nullptr && Target->Name() == DropBand;
  }
  void DesignerDragDrop(TObject*, TObject* Source, TControl* Target, int X, int Y) {
    Log.push_back("drop " + static_cast<TComponent*>(Source)->Name() + " " + Target->Name() + " " +
                  std::to_string(X) + " " + std::to_string(Y));
  }
  void pmDesignPopup(TObject*) { Log.push_back("popup"); }
};

// The reader binds handlers and fields by these strings, so each must match the text in kLayout
// exactly.
const TClass& TDesignedForm::StaticClass() {
  using F = TDesignedForm;
  static const TClass Class = TClassBuilder<F>("TDesignedForm")
                                  .Method("DesignerActiveChanged", &F::DesignerActiveChanged)
                                  .Method("DesignerLoadChanges", &F::DesignerLoadChanges)
                                  .Method("DesignerSaveChanges", &F::DesignerSaveChanges)
                                  .Method("DesignerDeleteComponent", &F::DesignerDeleteComponent)
                                  .Method("DesignerShowProperty", &F::DesignerShowProperty)
                                  .Method("DesignerDragOver", &F::DesignerDragOver)
                                  .Method("DesignerDragDrop", &F::DesignerDragDrop)
                                  .Method("pmDesignPopup", &F::pmDesignPopup)
                                  .Field("Designer1", &F::Designer1)
                                  .Field("pmDesign", &F::pmDesign)
                                  .Build();
  return Class;
}

// Form client coordinates: lblA 10,10-60,25; lblB 100,40-140,55; lblE
// 200,60-230,85 (all in pnlTop at 0,0); lblC 20,140-80,155 in pnlBottom.
const char* const kLayout = R"(object frmDesigned: TDesignedForm
  Width = 420
  Height = 320
  object pnlTop: TPanel
    Left = 0
    Top = 0
    Width = 300
    Height = 100
    object lblA: TLabel
      Left = 10
      Top = 10
      Width = 50
      Height = 15
      AutoSize = False
    end
    object lblB: TLabel
      Left = 100
      Top = 40
      Width = 40
      Height = 15
      AutoSize = False
    end
    object lblE: TLabel
      Left = 200
      Top = 60
      Width = 30
      Height = 25
      AutoSize = False
    end
  end
  object pnlBottom: TPanel
    Left = 0
    Top = 120
    Width = 300
    Height = 100
    object lblC: TLabel
      Left = 20
      Top = 20
      Width = 60
      Height = 15
      AutoSize = False
    end
  end
  object Designer1: TFormDesigner
    Actions = [daSelect, daMove, daResize, daShow, daEdit]
    PopupMenu = pmDesign
    ShowEvents = False
    SnapToGrid = True
    GridSize = 4
    DefaultMenu = False
    HotKey = 16507
    StoreChanges = True
    OnActiveChanged = DesignerActiveChanged
    OnDeleteComponent = DesignerDeleteComponent
    OnDragDrop = DesignerDragDrop
    OnDragOver = DesignerDragOver
    OnShowProperty = DesignerShowProperty
    OnSaveChanges = DesignerSaveChanges
    OnLoadChanges = DesignerLoadChanges
  end
  object pmDesign: TPopupMenu
    OnPopup = pmDesignPopup
  end
end
)";

// Registers the class during static initialisation, before any test reads kLayout. The comma
// expression turns the call into a bool initializer.
const bool kFormRegistered = (RegisterClass(TDesignedForm::StaticClass()), true);

class FormDesignerTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = CreateForm<TDesignedForm>(nullptr);
    ReadFormText(Form, kLayout);
    Form->Show();
    Designer = Form->Designer1;
  }
  void TearDown() override { Form->Free(); }

  TControl* C(const char* name) const { return Form->FindComponent<TControl>(name); }
  void Mouse(unsigned msg, int x, int y, TShiftState shift = {}) {
    // Shift keys go into the WPARAM key data and x, y into LPARAM. Coordinates are therefore in
    // the form's client space.
    Form->Perform(msg, static_cast<WPARAM>(ShiftStateToKeyData(shift)), MakeLParam(x, y));
  }
  void Click(int x, int y, TShiftState shift = {}) {
    Mouse(WM_LBUTTONDOWN, x, y, shift);
    Mouse(WM_LBUTTONUP, x, y, shift);
  }
  // Sends a single move straight to the end point, with no intermediate positions.
  void Drag(int x1, int y1, int x2, int y2, TShiftState shift = {}) {
    Mouse(WM_LBUTTONDOWN, x1, y1, shift);
    Mouse(WM_MOUSEMOVE, x2, y2, shift);
    Mouse(WM_LBUTTONUP, x2, y2, shift);
  }
  std::vector<std::string> Selected() const {
    std::vector<std::string> names;
    for (int i = 0; i < Designer->SelectionCount(); ++i) names.push_back(Designer->Selection(i)->Name());
    return names;
  }
  // The first name replaces the selection and the rest are added.
  void SelectAll(std::initializer_list<const char*> names) {
    bool add = false;
    for (const char* name : names) {
      Designer->Select(C(name), add);
      add = true;
    }
  }
  TRect BoundsOf(const char* name) const { return C(name)->BoundsRect(); }

  TDesignedForm* Form = nullptr;
  TFormDesigner* Designer = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(FormDesignerTest, LayoutDeclaresTheDesignerWithItsSettings) {
  ASSERT_NE(Designer, nullptr);
  EXPECT_EQ(Designer->Actions(), (TDesignerActions{daSelect, daMove, daResize, daShow, daEdit}));
  EXPECT_EQ(Designer->PopupMenu(), Form->pmDesign);
  EXPECT_FALSE(Designer->ShowEvents());
  EXPECT_TRUE(Designer->SnapToGrid());
  EXPECT_EQ(Designer->GridSize(), 4);
  EXPECT_FALSE(Designer->DefaultMenu());
  EXPECT_EQ(Designer->HotKey(), ShortCut(VK_F12, {ssCtrl}));
  EXPECT_TRUE(Designer->StoreChanges());
  EXPECT_FALSE(Designer->Active());
  // The ordinals callers switch actions by.
  EXPECT_EQ(static_cast<int>(daDelete), 1);
  EXPECT_EQ(static_cast<int>(daInsert), 2);
}

TEST_F(FormDesignerTest, HotKeySwitchesWithLoadAndSaveEvents) {
  // Ctrl+Shift+F12 is not the hot key, because the shift state must match exactly.
  SendKeyStroke(*Form, VK_F12, {ssCtrl, ssShift});
  EXPECT_FALSE(Designer->Active()) << "only the exact hot key";
  SendKeyStroke(*Form, VK_F12, {ssCtrl});
  EXPECT_TRUE(Designer->Active());
  EXPECT_TRUE(Form->Visible()) << "the designed form stays shown";
  SendKeyStroke(*Form, VK_F12, {ssCtrl});
  EXPECT_FALSE(Designer->Active());
  // The designer was never modified, so switching off raises no save event.
  EXPECT_EQ(Form->Log, (Names{"load", "active", "inactive"})) << "nothing changed, nothing to save";

  Form->Log.clear();
  SendKeyStroke(*Form, VK_F12, {ssCtrl});
  Designer->SetModified(true);
  Form->AbortSave = true;
  // The save throws EAbort, and the designer stays active.
  SendKeyStroke(*Form, VK_F12, {ssCtrl});
  EXPECT_TRUE(Designer->Active()) << "an abandoned save keeps the designer on";
  EXPECT_THROW(Designer->SetActive(false), EAbort);
  EXPECT_TRUE(Designer->Active());
  Form->AbortSave = false;
  SendKeyStroke(*Form, VK_F12, {ssCtrl});
  EXPECT_FALSE(Designer->Active());
  // The load and active entries come from the switch on after the clear. The three saves come from
  // the refused hot key, the refused SetActive and the accepted hot key.
  EXPECT_EQ(Form->Log, (Names{"load", "active", "save", "save", "save", "inactive"}));
}

TEST_F(FormDesignerTest, ClicksAndRubberBandsSelect) {
  Click(20, 15);
  EXPECT_TRUE(Selected().empty()) << "an inactive designer leaves the mouse to the form";
  Designer->SetActive(true);
  Form->Log.clear();
  Click(20, 15);
  // (20,15) lies inside lblA, and selecting it also raises OnShowProperty.
  EXPECT_EQ(Selected(), (Names{"lblA"}));
  EXPECT_EQ(Form->Log, (Names{"show lblA"}));
  Click(110, 45, {ssShift});
  EXPECT_EQ(Selected(), (Names{"lblA", "lblB"}));
  // Shift-clicking a selected control removes it from the selection.
  Click(20, 15, {ssShift});
  EXPECT_EQ(Selected(), (Names{"lblB"}));
  Click(30, 145, {ssShift});
  EXPECT_EQ(Selected(), (Names{"lblC"})) << "a selection stays in one container";
  Click(250, 20);
  EXPECT_EQ(Selected(), (Names{"pnlTop"}));

  // The band runs from the form's empty area across both panels and selects them as a pair.
  Drag(350, 5, 290, 130);
  EXPECT_EQ(Selected(), (Names{"pnlTop", "pnlBottom"}));
  // With Ctrl the band starts inside pnlTop and selects its labels instead of the panel. It ends
  // at y 30, above lblB's top of 40.
  Drag(5, 5, 105, 30, {ssCtrl});
  EXPECT_EQ(Selected(), (Names{"lblA"})) << "Ctrl draws the band inside a container";
  Drag(350, 250, 360, 260);
  EXPECT_TRUE(Selected().empty());

  TLabel stranger(nullptr);
  stranger.SetParent(Form);
  // A control not owned by the designed form cannot be selected.
  EXPECT_THROW(Designer->Select(&stranger), EDesignerError);
}

TEST_F(FormDesignerTest, MouseAndKeysMoveAndResizeOnTheGrid) {
  Designer->SetActive(true);
  Drag(20, 15, 33, 22);  // by 13, 7
  // Moving lblA from 10,10 by 13,7 gives 23,17, which the grid of 4 rounds to the nearest 24,16.
  EXPECT_EQ(BoundsOf("lblA"), Bounds(24, 16, 50, 15));
  EXPECT_TRUE(Designer->Modified());

  SelectAll({"lblA", "lblB"});
  Drag(30, 20, 35, 20);  // lblA 24 + 5 snaps to 28; lblB keeps its distance
  EXPECT_EQ(BoundsOf("lblA").Left, 28);
  EXPECT_EQ(BoundsOf("lblB").Left, 104);

  Designer->Select(C("lblA"));
  // lblA spans 28..78 by 16..31. Right 78+11=89 rounds to 88, giving width 60; bottom 31+7=38
  // rounds to 40, giving height 24.
  Drag(77, 30, 88, 37);  // from the bottom right corner: right 78 + 11 snaps to 88
  EXPECT_EQ(BoundsOf("lblA"), Bounds(28, 16, 60, 24));

  // An arrow moves by one grid step (left 28 to 32). Shift with an arrow resizes by one step
  // (height 24 to 28).
  SendKeyStroke(*Form, VK_RIGHT);
  SendKeyStroke(*Form, VK_DOWN, {ssShift});
  EXPECT_EQ(BoundsOf("lblA"), Bounds(32, 16, 60, 28));

  Designer->SetAllowed(daMove, false);
  Drag(40, 20, 80, 60);
  SendKeyStroke(*Form, VK_LEFT);
  // With daMove off, neither the mouse nor the arrow keys move the control.
  EXPECT_EQ(BoundsOf("lblA"), Bounds(32, 16, 60, 28)) << "moving is not allowed";
}

struct TAlignCase {
  TDesignerHorzAlign Horz;
  TDesignerVertAlign Vert;
  std::vector<int> Lefts;  // lblA, lblB, lblE
  std::vector<int> Tops;
};

TEST_F(FormDesignerTest, AlignsToTheFirstSelectedOrSpacesEqually) {
  // lblA (10,10, 50 by 15) is the reference. For centers, lblB (40 wide) goes to 35-20=15. For
  // equal spacing, the ends stay and the gaps even out: the span 10..230 holds 120 of width,
  // leaving 100, so lblB starts at 60+50=110. Vertically, lblA's center 17 puts lblE (25 high) at
  // 5. Its bottom 25 puts lblE at 0.
  const TAlignCase cases[] = {
      {ahLefts, avNone, {10, 10, 10}, {10, 40, 60}},
      {ahCenters, avNone, {10, 15, 20}, {10, 40, 60}},
      {ahRights, avNone, {10, 20, 30}, {10, 40, 60}},
      {ahSpaceEqually, avNone, {10, 110, 200}, {10, 40, 60}},
      {ahNone, avTops, {10, 100, 200}, {10, 10, 10}},
      {ahNone, avCenters, {10, 100, 200}, {10, 10, 5}},
      {ahNone, avBottoms, {10, 100, 200}, {10, 10, 0}},
      {ahNone, avSpaceEqually, {10, 100, 200}, {10, 35, 60}},
  };
  Designer->SetActive(true);
  for (const TAlignCase& c : cases) {
    // Positions are reset before each case, because every case moves the labels.
    for (auto [name, left, top] : {std::tuple{"lblA", 10, 10}, std::tuple{"lblB", 100, 40}, std::tuple{"lblE", 200, 60}})
      C(name)->SetBounds(left, top, C(name)->Width(), C(name)->Height());
    SelectAll({"lblA", "lblB", "lblE"});
    Designer->AlignSelection(c.Horz, c.Vert);
    std::vector<int> lefts, tops;
    for (const char* name : {"lblA", "lblB", "lblE"}) {
      lefts.push_back(C(name)->Left());
      tops.push_back(C(name)->Top());
    }
    EXPECT_EQ(lefts, c.Lefts) << c.Horz;
    EXPECT_EQ(tops, c.Tops) << c.Vert;
  }
}

TEST_F(FormDesignerTest, SizesScalesAndAlignsToTheGrid) {
  Designer->SetActive(true);
  SelectAll({"lblA", "lblB", "lblE"});
  // Widths shrink to the smallest (lblE's 30) and heights grow to the largest (lblE's 25).
  Designer->SizeSelection(szShrinkToSmallest, 0, szGrowToLargest, 0);
  for (const char* name : {"lblA", "lblB", "lblE"}) EXPECT_EQ(BoundsOf(name).Width(), 30) << name;
  for (const char* name : {"lblA", "lblB", "lblE"}) EXPECT_EQ(BoundsOf(name).Height(), 25) << name;
  // szValue sets the width of every selected label to 77 and leaves heights alone.
  Designer->SizeSelection(szValue, 77, szNone, 0);
  EXPECT_EQ(BoundsOf("lblB"), Bounds(100, 40, 77, 25));

  Designer->Select(C("lblA"));
  Designer->ScaleSelection(50);
  // lblA is 10,10 at 77 by 25; scaling by 50 percent gives 5,5 and 38.5 by 12.5, rounded to 39 by
  // 13.
  EXPECT_EQ(BoundsOf("lblA"), Bounds(5, 5, 39, 13));
  // A scale of 0 is rejected before anything changes.
  EXPECT_THROW(Designer->ScaleSelection(0), EDesignerError);
  EXPECT_EQ(BoundsOf("lblA"), Bounds(5, 5, 39, 13));

  C("lblA")->SetLeft(-9981);  // an off-page field
  Designer->AlignToGrid();
  // Left -9981 rounds to the grid line -9980 and top 5 to 4. The size is untouched.
  EXPECT_EQ(BoundsOf("lblA"), Bounds(-9980, 4, 39, 13));

  Designer->Select(C("lblB"));
  Designer->SendToBack();
  // SendToBack puts lblB first among pnlTop's three controls, and BringToFront puts it last.
  EXPECT_EQ(static_cast<TWinControl*>(C("pnlTop"))->Controls(0), C("lblB"));
  Designer->BringToFront();
  EXPECT_EQ(static_cast<TWinControl*>(C("pnlTop"))->Controls(2), C("lblB"));
}

TEST_F(FormDesignerTest, DialogsAreAnsweredByTheModalDriverAndDrawn) {
  Designer->SetActive(true);
  SelectAll({"lblA", "lblB"});
  auto choose = [](const char* group, int index) {
    // Each step checks that the dialog can be painted, then picks a radio item by its ordinal.
    return [group, index](TCustomForm& f) {
      EXPECT_NE(PaintForm(f), nullptr);
      dynamic_cast<TRadioGroup*>(FindFormComponent(f, group))->SetItemIndex(index);
    };
  };
  {
    TScriptedModalDriver driver;
    driver.Do(choose("rgVertical", avTops)).Click("OK");
    // The scope answers the modal dialogs opened inside this block with the scripted steps, in
    // order.
    TModalDriverScope scope(driver);
    EXPECT_TRUE(Designer->AlignDialog());
    // Top alignment moves lblB up to the top of lblA, the first selected.
    EXPECT_EQ(BoundsOf("lblB").Top, 10);
  }
  {
    TScriptedModalDriver driver;
    driver.Do(choose("rgWidth", szValue)).Type("edWidth", "0").Click("OK");
    // The width 0 is rejected with a message box, which this step closes before the second try.
    driver.Choose(mrOk);  // the error message about the size
    driver.Type("edWidth", "64").Click("OK");
    TModalDriverScope scope(driver);
    EXPECT_TRUE(Designer->SizeDialog());
    EXPECT_EQ(BoundsOf("lblA").Width(), 64);
    EXPECT_EQ(driver.Remaining(), 0U);
    ASSERT_EQ(driver.Seen().size(), 6U);
    // The test expects the message to name the allowed range of 1 to 10000.
    EXPECT_NE(driver.Seen()[3].find("from 1 to 10000"), std::string::npos);
  }
  {
    TScriptedModalDriver driver;
    driver.Type("edScale", "200").Click("Cancel");
    TModalDriverScope scope(driver);
    EXPECT_FALSE(Designer->ScaleDialog());
    EXPECT_EQ(BoundsOf("lblA").Width(), 64);
  }
  {
    TScriptedModalDriver driver;
    driver.Type("edScale", "200").Click("OK");
    TModalDriverScope scope(driver);
    EXPECT_TRUE(Designer->ScaleDialog());
    // Doubling lblA, which is 10,10 and 64 by 15 after the size dialog, gives 20,20 and 128 by 30.
    EXPECT_EQ(BoundsOf("lblA"), Bounds(20, 20, 128, 30));
  }
}

TEST_F(FormDesignerTest, InspectorListsAndEditsPublishedProperties) {
  Designer->SetActive(true);
  Designer->Select(C("lblA"));
  TDesignerPropertyList* inspector = Designer->Inspector();
  ASSERT_NE(inspector, nullptr);
  EXPECT_TRUE(inspector->Visible());
  EXPECT_EQ(inspector->Component(), C("lblA"));
  EXPECT_EQ(inspector->PropertyValue("Left"), "10");
  EXPECT_EQ(inspector->PropertyValue("AutoSize"), "False");
  auto listed = [&](const char* name) {
    for (int i = 0; i < inspector->Properties()->Items()->Count(); ++i)
      if (inspector->Properties()->Items()->Item(i)->Caption() == name) return true;
    return false;
  };
  // Event properties are hidden because the layout sets ShowEvents to False.
  EXPECT_FALSE(listed("OnClick")) << "events are hidden";
  Designer->SetShowEvents(true);
  EXPECT_TRUE(listed("OnClick"));

  inspector->SetPropertyValue("Left", "33");
  EXPECT_EQ(C("lblA")->Left(), 33);
  EXPECT_TRUE(Designer->Modified());
  // An unconvertible value and an unknown property both throw, and Left keeps 33.
  EXPECT_THROW(inspector->SetPropertyValue("Left", "abc"), EPropertyConvertError);
  EXPECT_THROW(inspector->SetPropertyValue("Nothing", "1"), EPropertyError);
  EXPECT_EQ(C("lblA")->Left(), 33);

  // As the user does it: choose the row, type, Enter.
  TListView* rows = inspector->Properties();
  for (int i = 0; i < rows->Items()->Count(); ++i)
    if (rows->Items()->Item(i)->Caption() == "Width") rows->SetSelected(rows->Items()->Item(i));
  auto* value = inspector->FindComponent<TEdit>("edValue");
  EXPECT_EQ(value->Text(), "50");
  value->SetText("70");
  SendKeyStroke(*value, VK_RETURN);
  EXPECT_EQ(C("lblA")->Width(), 70);

  Designer->SetAllowed(daEdit, false);
  EXPECT_THROW(inspector->SetPropertyValue("Left", "1"), EPropertyError);
}

TEST_F(FormDesignerTest, DeletesTheSelectionOnlyWhenAllowed) {
  Designer->SetActive(true);
  Designer->Select(C("lblA"));
  SendKeyStroke(*Form, VK_DELETE);
  // daDelete is not among the layout's Actions, so the Delete key does nothing.
  EXPECT_NE(C("lblA"), nullptr) << "deleting is not allowed";
  Designer->SetAllowed(daDelete, true);
  Form->Log.clear();
  SendKeyStroke(*Form, VK_DELETE);
  EXPECT_EQ(C("lblA"), nullptr);
  // The inspector lets go of the deleted component.
  EXPECT_EQ(Designer->Inspector()->Component(), nullptr);
  Designer->Select(C("pnlBottom"));
  EXPECT_TRUE(Designer->DeleteSelection());
  EXPECT_EQ(C("lblC"), nullptr);
  // Deleting a panel deletes its children first, so lblC is reported before pnlBottom.
  EXPECT_EQ(Form->Log, (Names{"delete lblA", "show pnlBottom", "delete lblC", "delete pnlBottom"}));
  EXPECT_EQ(Designer->SelectionCount(), 0);
  EXPECT_TRUE(Designer->Modified());
  EXPECT_FALSE(Designer->DeleteSelection()) << "nothing selected";

  SelectAll({"lblB", "lblE"});
  delete C("lblB");  // freed by the form's own code
  // A selected control freed by other code drops out of the selection.
  EXPECT_EQ(Selected(), (Names{"lblE"}));
}

TEST_F(FormDesignerTest, DragsFromToolWindowsAskTheTargetAndDropInItsCoordinates) {
  TForm* tools = CreateForm<TForm>(Form);
  tools->SetName("frmTools");
  auto* list = new TListView(tools);
  list->SetName("lvTool");
  list->SetParent(tools);
  Designer->AddToolWindow(tools);
  // Added tool windows stay hidden until the designer turns active, and hide again when it turns
  // off.
  EXPECT_FALSE(tools->Visible());
  Designer->SetActive(true);
  EXPECT_TRUE(tools->Visible());

  Designer->BeginDrag(list);
  Mouse(WM_MOUSEMOVE, 30, 145);  // over lblC: the drop lands in its band
  Mouse(WM_LBUTTONUP, 30, 145);
  EXPECT_FALSE(Designer->Dragging());
  // The target is lblC's band, pnlBottom, with the point in its client coordinates: 145-120 gives
  // 25.
  EXPECT_EQ(Form->Log.back(), "drop lvTool pnlBottom 30 25");
  EXPECT_EQ(Form->Log[Form->Log.size() - 2], "over pnlBottom 30 25");
  EXPECT_TRUE(Designer->Modified());

  Form->Log.clear();
  Designer->BeginDrag(list);
  EXPECT_FALSE(Designer->DragOver(50, 50));
  EXPECT_FALSE(Designer->EndDrag(50, 50));
  // DragOver and EndDrag each ask OnDragOver. When it refuses, both return false and nothing is
  // dropped.
  EXPECT_EQ(Form->Log, (Names{"over pnlTop 50 50", "over pnlTop 50 50"})) << "refused: no drop";
  EXPECT_FALSE(Designer->EndDrag(50, 150)) << "no drag any more";

  Designer->BeginDrag(list);
  delete list;
  // Freeing the drag source ends the drag.
  EXPECT_FALSE(Designer->Dragging()) << "the source went away";
  Designer->SetActive(false);
  EXPECT_FALSE(tools->Visible());
}

TEST_F(FormDesignerTest, CreatesComponentsOfRegisteredClassesWhenInsertingIsAllowed) {
  auto* band = static_cast<TWinControl*>(C("pnlBottom"));
  // Creating needs an active designer and daInsert.
  EXPECT_THROW(Designer->CreateComponent("TLabel", band, 5, 6), EDesignerError) << "not active";
  Designer->SetActive(true);
  EXPECT_THROW(Designer->CreateComponent("TLabel", band, 5, 6), EDesignerError) << "inserting not allowed";
  Designer->SetAllowed(daInsert, true);
  auto* label = dynamic_cast<TLabel*>(Designer->CreateComponent("TLabel", band, 5, 6, 100, 13));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Owner(), Form);
  EXPECT_EQ(label->Parent(), band);
  EXPECT_EQ(label->BoundsRect(), Bounds(5, 6, 100, 13));
  // Names are made from the class name without its T, numbered from 1 upward.
  EXPECT_EQ(label->Name(), "Label1");
  EXPECT_EQ(Designer->CreateComponent("TLabel", band, 0, 0)->Name(), "Label2");
  EXPECT_TRUE(Designer->Modified());
  EXPECT_THROW(Designer->CreateComponent("TNoSuchClass", band, 0, 0), EClassNotFound);
  // An unknown class and a missing parent are each rejected with their own exception.
  EXPECT_THROW(Designer->CreateComponent("TLabel", nullptr, 0, 0), EDesignerError);

  TListView* fields = Designer->FieldList()->Fields();
  bool listed = false;
  for (int i = 0; i < fields->Items()->Count(); ++i) {
    TListItem* row = fields->Items()->Item(i);
    // In the field list, sub-item 0 holds the class name and sub-item 1 the component name. The
    // designer itself is never listed.
    EXPECT_NE(row->SubItems()->Strings(1), "Designer1");
    if (row->SubItems()->Strings(1) == "Label1") listed = row->SubItems()->Strings(0) == "TLabel";
  }
  EXPECT_TRUE(listed);
}

TEST_F(FormDesignerTest, RightButtonShowsThePopupMenuForTheControlUnderIt) {
  Designer->SetActive(true);
  Mouse(WM_RBUTTONDOWN, 110, 45);
  Mouse(WM_RBUTTONUP, 110, 45);
  EXPECT_EQ(Selected(), (Names{"lblB"}));
  EXPECT_EQ(Form->Log.back(), "popup");
  // The right button selects the control under it and pops up the form's menu, with the form as
  // its PopupComponent.
  EXPECT_EQ(Form->pmDesign->PopupComponent(), Form);

  // Without a menu of the form's, the designer's own.
  Designer->SetPopupMenu(nullptr);
  Designer->SetDefaultMenu(true);
  Designer->Select(C("lblE"));
  // Only the button up is sent, with lblE already selected by Select.
  Mouse(WM_RBUTTONUP, 210, 70);
  TPopupMenu* own = nullptr;
  // The designer's own menu is a component the designer owns, so it is found by scanning its
  // Components.
  for (int i = 0; i < Designer->ComponentCount(); ++i)
    if (auto* menu = dynamic_cast<TPopupMenu*>(Designer->Components(i))) own = menu;
  ASSERT_NE(own, nullptr);
  for (int i = 0; i < own->Items()->Count(); ++i)
    if (own->Items()->Items(i)->Caption() == "Send to Back") own->Items()->Items(i)->Click();
  EXPECT_EQ(static_cast<TWinControl*>(C("pnlTop"))->Controls(0), C("lblE"));
}

}  // namespace
