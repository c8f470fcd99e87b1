// The designer commands of host scripts, on a small designed form with a
// tool window, as the format form sets them up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "FormDesigner.h"
#include "Forms.h"
#include "HostDesignScript.h"
#include "HostScript.h"
#include "ListView.h"
#include "Menus.h"
#include "ModalDriver.h"
#include "StdCtrls.h"
#include "ToolBar.h"

namespace {

// pnlBand at 0,40 (300 x 100) holds lblA at 10,10 (50 x 15); pnlOther lies
// below. The tool window frmTools has lvExtending (item "Amount") and a
// tool bar with tbLabel.
class TDesignScriptForm : public TForm {
  KESR_CLASS(TDesignScriptForm, TForm)
public:
  // Builds what the designer commands act on: a band that accepts drops, a panel that refuses
  // them, a label to move, a pop-up menu, and a tool window with a list item and a tool button to
  // drag from.
  explicit TDesignScriptForm(TComponent* AOwner) : TForm(AOwner) {
    SetBounds(0, 0, 400, 300);
    Band = AddPanel("pnlBand", 40);
    AddPanel("pnlOther", 160);
    Label = new TLabel(this);
    Label->SetName("lblA");
    Label->SetParent(Band);
    Label->SetAutoSize(false);
    Label->SetBounds(10, 10, 50, 15);
    Menu = new TPopupMenu(this);
    // Both items record their name in Clicked; nuLoadLoc is hidden so that choosing it must fail.
    for (const char* name : {"nuSave", "nuLoadLoc"}) {
      auto* item = new TMenuItem(this);
      item->SetName(name);
      item->SetCaption(name);
      item->OnClick = TNotifyEvent(this, &TDesignScriptForm::MenuClick);
      Menu->Items()->Add(item);
    }
    FindComponent<TMenuItem>("nuLoadLoc")->SetVisible(false);
    // Snapping to a grid of 4 is what the move and resize numbers in the first test rely on.
    Designer = new TFormDesigner(this);
    Designer->SetName("DreamDesigner1");
    Designer->SetHotKey(ShortCut(VK_F12, {ssCtrl}));
    Designer->SetPopupMenu(Menu);
    Designer->SetSnapToGrid(true);
    Designer->SetGridSize(4);
    Designer->OnDragOver = TDesignerDragOverEvent(this, &TDesignScriptForm::DesignerDragOver);
    Designer->OnDragDrop = TDesignerDragDropEvent(this, &TDesignScriptForm::DesignerDragDrop);
    // The tool window is registered with the designer, and the first test expects it to be shown
    // once the designer turns on.
    Tools = CreateForm<TForm>(this);
    Tools->SetName("frmTools");
    auto* list = new TListView(Tools);
    list->SetName("lvExtending");
    list->SetParent(Tools);
    TListItem* item = list->Items()->Add();
    item->SetCaption("Amount");
    // design-drag names this item by its sub-item text, as in the first test.
    item->SubItems()->Add("RT1.Amount");
    auto* bar = new TToolBar(Tools);
    bar->SetName("tbTools");
    bar->SetParent(Tools);
    auto* button = new TToolButton(Tools);
    button->SetName("tbLabel");
    button->SetParent(bar);
    Designer->AddToolWindow(Tools);
  }

  TPanel* AddPanel(const char* name, int top) {
    auto* panel = new TPanel(this);
    panel->SetName(name);
    panel->SetParent(this);
    panel->SetBounds(0, top, 300, 100);
    return panel;
  }
  // Only pnlBand accepts, so any drop on pnlOther is refused.
  void DesignerDragOver(TObject*, TObject*, TControl* Target, int, int, bool& Accept) { Accept = Target == Band; }
  // With Fail set the drop throws, and the second test expects that error to come up as a message
  // box. Otherwise it records the new control's name and the source.
  void DesignerDragDrop(TObject*, TObject* Source, TControl* Target, int X, int Y) {
    if (Fail) throw Exception("Create Error 7");
    Designer->SetAllowed(daInsert, true);
    // Insertion is allowed just before the label is created at the drop point, 100 x 13. The test
    // expects the names Label1 and Label2 in drop order.
    auto* made = Designer->CreateComponent("TLabel", static_cast<TWinControl*>(Target), X, Y, 100, 13);
    Dropped.push_back(made->Name() + " from " + static_cast<TComponent*>(Source)->Name());
  }
  void MenuClick(TObject* Sender) { Clicked.push_back(static_cast<TComponent*>(Sender)->Name()); }

  TFormDesigner* Designer = nullptr;
  TPopupMenu* Menu = nullptr;
  TPanel* Band = nullptr;
  TLabel* Label = nullptr;
  TForm* Tools = nullptr;
  bool Fail = false;
  std::vector<std::string> Dropped;
  std::vector<std::string> Clicked;
};

// The class record for KESR_CLASS, built once on first use.
const TClass& TDesignScriptForm::StaticClass() {
  static const TClass Class = TClassBuilder<TDesignScriptForm>("TDesignScriptForm").Build();
  return Class;
}

class HostDesignScript : public ::testing::Test {
protected:
  // Each test gets a freshly shown form, and TearDown frees it; Run hands the line straight to the
  // design command runner.
  void SetUp() override {
    Form = CreateForm<TDesignScriptForm>(nullptr);
    Form->Show();
  }
  void TearDown() override { Form->Free(); }
  static void Run(const std::string& Line) { RunDesignCommand(Line); }
  TDesignScriptForm* Form = nullptr;
};

TEST_F(HostDesignScript, CommandsWorkTheDesignerAsTheMouseDoes) {
  EXPECT_TRUE(IsDesignCommand("design-drag"));
  EXPECT_FALSE(IsDesignCommand("click"));
  Run("design on");
  ASSERT_TRUE(Form->Designer->Active());
  EXPECT_TRUE(Form->Tools->Visible());

  Run("design-move lblA 9 5");  // 10 + 9 snaps to 20, 10 + 5 to 16
  EXPECT_EQ(Form->Label->BoundsRect(), Bounds(20, 16, 50, 15));
  // Both sizes snap to the grid of 4: 50 + 10 = 60 stays, and 15 + 2 = 17 becomes 16.
  Run("design-resize lblA 10 2");
  EXPECT_EQ(Form->Label->BoundsRect(), Bounds(20, 16, 60, 16));
  // Left moves lblA one grid step, from 20 to 16.
  Run("design-key Left");
  EXPECT_EQ(Form->Label->Left(), 16);
  Run("design-prop Caption 金额");
  EXPECT_EQ(Form->Label->Caption(), "金额");

  // Each drop goes through DesignerDragDrop: the list item lands at 30,5 and the tool button at
  // 130,50, giving Label1 and Label2.
  Run("design-drag frmTools.lvExtending pnlBand 30 5 RT1.Amount");
  Run("design-drag frmTools.tbLabel pnlBand 130 50");
  EXPECT_EQ(Form->Dropped, (std::vector<std::string>{"Label1 from lvExtending", "Label2 from tbLabel"}));
  EXPECT_EQ(Form->FindComponent<TLabel>("Label1")->BoundsRect(), Bounds(30, 5, 100, 13));
  // pnlOther refuses in DesignerDragOver, which is what design-refused expects.
  Run("design-refused frmTools.tbLabel pnlOther 5 5");

  // The band over 0,0 and 200,30 in pnlBand takes lblA at 16,16 and Label1 at 30,5, but not Label2
  // at 130,50.
  Run("design-band 0 0 200 30 pnlBand");
  EXPECT_EQ(Form->Designer->SelectionCount(), 2);  // lblA and Label1
  Run("design-select Label2 lblA");
  EXPECT_EQ(Form->Designer->SelectionCount(), 2);
  // Deleting works only once daDelete is allowed on the designer.
  Form->Designer->SetAllowed(daDelete, true);
  Run("design-select Label2");
  Run("design-delete");
  EXPECT_EQ(Form->FindComponent("Label2"), nullptr);

  // A click at 350,10 is on the bare form, clear of the 300-wide panels, so it clears the
  // selection.
  Run("design-mouse down 350 10");
  Run("design-mouse up 350 10");
  EXPECT_EQ(Form->Designer->SelectionCount(), 0);
  // Choosing from the designer's pop-up menu runs MenuClick.
  Run("design-menu nuSave");
  EXPECT_EQ(Form->Clicked, (std::vector<std::string>{"nuSave"}));
  Run("design off");
  EXPECT_FALSE(Form->Designer->Active());
}

TEST_F(HostDesignScript, WhatTheUserCannotDoFailsWithTheReason) {
  Run("design on");
  Form->Fail = true;
  {
    // The drop handler's error is shown as the message loop shows it.
    TScriptedModalDriver driver;
    // OK is queued as the answer to the error box, and the scope makes this driver handle modal
    // loops until the block ends.
    driver.Choose(mrOk);
    TModalDriverScope scope(driver);
    Run("design-drag frmTools.tbLabel pnlBand 5 5");
    ASSERT_EQ(driver.Seen().size(), 1U);
    EXPECT_NE(driver.Seen()[0].find("Create Error 7"), std::string::npos);
  }
  // Each line must throw EScriptError with the reason in its message; a line that returns counts
  // as a test failure.
  const struct {
    const char* Line;
    const char* Error;
  } cases[] = {
      {"design on", "the designer is already on"},
      {"design-drag frmTools.tbLabel pnlOther 5 5", "pnlOther refused the drop"},
      {"design-refused frmTools.tbLabel pnlBand 5 5", "pnlBand accepted the drop"},
      {"design-drag frmTools.lvExtending pnlBand 5 5 Nothing", "frmTools.lvExtending has no item Nothing"},
      {"design-drag frmNone.lvExtending pnlBand 5 5 Amount", "no shown tool window frmNone"},
      {"design-move lblNone 1 1", "the designed form has no control lblNone"},
      {"design-move lblA x 1", "DX must be a number"},
      {"design-prop Nope 1", "the property list shows no component"},
      {"design-menu nuLoadLoc", "the menu item nuLoadLoc cannot be chosen"},
      {"design-menu nuNone", "the designer's pop-up menu has no item nuNone"},
      {"design-key F12 hyper", "unknown modifier hyper"},
  };
  for (const auto& c : cases) {
    try {
      Run(c.Line);
      ADD_FAILURE() << c.Line << " did not fail";
    } catch (const EScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Error), std::string::npos) << c.Line << ": " << e.what();
    }
  }
  EXPECT_FALSE(Form->Designer->Dragging()) << "a refused drag is not left hanging";
  // With lblA selected the property list has a component, so the same line now fails on the
  // property name instead.
  Run("design-select lblA");
  try {
    Run("design-prop Nope 1");
    ADD_FAILURE() << "an unknown property was set";
  } catch (const EScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("the property list lists no property Nope"), std::string::npos) << e.what();
  }
  // With the designer off and the form hidden, design on finds no form to turn on.
  Form->Designer->SetActive(false);
  Form->Hide();
  EXPECT_THROW(Run("design on"), EScriptError) << "no shown form has a designer";
}

}  // namespace
