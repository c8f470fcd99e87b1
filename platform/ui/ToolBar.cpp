/*
 * Implements the tool bar, its buttons, the progress bar and the splitter, and the class tables
 * through which stored layouts set their properties by name. A tool bar lays out its visible
 * TToolButton children in a row whenever its button size changes or a button is parented to it.
 * Buttons toggle check state, release their grouped neighbours, and open drop-down menus. The
 * progress bar keeps Min no greater than Max and Position between them. All five class tables are
 * registered during static initialisation.
 */
#include "ToolBar.h"

#include <algorithm>

#include "Menus.h"
#include "TypInfo.h"

// The names are listed in TToolButtonStyle order, so each name's index is its enumerator's value.
// The table is a function-local static, built once on the first call.
const TTypeInfo& ToolButtonStyleTypeInfo() {
  static const TTypeInfo type = TTypeInfo::Enumeration(
      "TToolButtonStyle", {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider"});
  return type;
}

// ----------------------------------------------------------------- TToolBar

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner) {
  // A new bar starts 150 by 29 and aligned to the top of its parent.
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
}

void TToolBar::SetButtonWidth(int Value) {
  // The width is stored without an equality check, so setting the same value still re-lays the
  // buttons.
  FButtonWidth = Value;
  ArrangeButtons();
}

void TToolBar::SetButtonHeight(int Value) {
  FButtonHeight = Value;
  ArrangeButtons();
}

void TToolBar::SetImages(TComponent* Value) {
  if (FImages == Value) return;
  FImages = Value;
}

// Buttons are placed at y 0 in child order, each right after the previous one. Children that are
// not tool buttons and hidden buttons take no room. For example, with width 23, a button, a
// separator and a button get x 0, 23 and 31, because the separator is 8 wide.
void TToolBar::ArrangeButtons() {
  int x = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    auto* b = dynamic_cast<TToolButton*>(Controls(i));
    if (!b || !b->Visible()) continue;
    int w = b->Style() == tbsSeparator || b->Style() == tbsDivider ? 8 : FButtonWidth;
    b->SetBounds(x, 0, w, FButtonHeight);
    x += w;
  }
}

// -------------------------------------------------------------- TToolButton

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 23, 22); }

void TToolButton::SetParent(TWinControl* AParent) {
  // The base call runs first so the button is already among the bar's controls when the bar lays
  // them out; other parents get no layout.
  TGraphicControl::SetParent(AParent);
  if (auto* bar = dynamic_cast<TToolBar*>(AParent)) bar->ArrangeButtons();
}

void TToolButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  // Only pressing a grouped, parented button down affects its neighbours; raising a button or an
  // ungrouped one only stores the flag.
  if (!Value || !FGrouped || !Parent()) return;
  // Grouped check buttons side by side work as one group.
  int me = -1;
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (Parent()->Controls(i) == this) me = i;
  // FDown is cleared directly rather than through SetDown, so releasing a neighbour starts no
  // group walk of its own. A false result ends the walk at the first child that is not a grouped
  // check button. For example, with children [grouped check, separator, this, grouped check], the
  // walk back stops at the separator and leaves index 0 as it is, while the walk forward releases
  // index 3.
  auto release = [&](int i) {
    auto* b = dynamic_cast<TToolButton*>(Parent()->Controls(i));
    if (!b || !b->FGrouped || b->FStyle != tbsCheck) return false;
    b->FDown = false;
    return true;
  };
  // The loop bodies are empty; release in the condition does the work and ends each walk.
  for (int i = me - 1; i >= 0 && release(i); --i) {
  }
  for (int i = me + 1; i < Parent()->ControlCount() && release(i); ++i) {
  }
}

void TToolButton::SetDropdownMenu(TPopupMenu* Value) {
  if (FDropdownMenu == Value) return;
  FDropdownMenu = Value;
}

void TToolButton::Click() {
  // A disabled button ignores the click completely, and OnClick does not run.
  if (!Enabled()) return;
  // A grouped check button only goes down, so clicking one that is already down leaves it down; an
  // ungrouped one flips. The state changes before the base Click runs.
  if (FStyle == tbsCheck) SetDown(FGrouped ? true : !FDown);
  TGraphicControl::Click();
}

void TToolButton::DropDown() {
  if (!FDropdownMenu) return;
  // The point (0, Height) in client coordinates is the button's bottom-left corner, so the menu
  // opens just below the button.
  TPoint p = ClientToScreen({0, Height()});
  FDropdownMenu->SetPopupComponent(this);
  FDropdownMenu->Popup(p.X, p.Y);
}

// ------------------------------------------------------------- TProgressBar

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 150, 16); }

// Raising Min above Max pulls Max up with it, and then Position is clamped again. For example,
// from 0..100 with Position 50, SetMin(120) leaves Min, Max and Position all at 120.
void TProgressBar::SetMin(int Value) {
  FMin = Value;
  FMax = std::max(FMax, FMin);
  SetPosition(FPosition);
}

// Lowering Max below Min pulls Min down. For example, from 0..100 with Position 50, SetMax(-5)
// leaves all three at -5.
void TProgressBar::SetMax(int Value) {
  FMax = Value;
  FMin = std::min(FMin, FMax);
  SetPosition(FPosition);
}

// std::clamp needs FMin <= FMax, which SetMin and SetMax always keep; StepIt and StepBy also pass
// through here.
void TProgressBar::SetPosition(int Value) { FPosition = std::clamp(Value, FMin, FMax); }

// A new splitter starts 3 pixels wide, aligned left, and shows the horizontal-split cursor.
TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 3, 100);
  SetAlign(alLeft);
  SetCursor(crHSplit);
}

// ----------------------------------------------------------- class tables

const TClass& TImageList::StaticClass() {
  // Each Property binds a published name to a getter and setter. The Default values match the
  // field initialisers in the header; Masked's Default(1) stands for true.
  static const TClass Class = TClassBuilder<TImageList>("TImageList")
                                  .Property("Width", &TImageList::Width, &TImageList::SetWidth).Default(16)
                                  .Property("Height", &TImageList::Height, &TImageList::SetHeight).Default(16)
                                  .Property("Masked", &TImageList::Masked, &TImageList::SetMasked).Default(1)
                                  .Build();
  return Class;
}

const TClass& TToolBar::StaticClass() {
  static const TClass Class =
      TClassBuilder<TToolBar>("TToolBar")
          .Property("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight).Default(22)
          .Property("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth).Default(23)
          .Property("Caption", &TToolBar::Caption, &TToolBar::SetCaption)
          .Property("Flat", &TToolBar::Flat, &TToolBar::SetFlat).Default(0)
          .Property("Images", &TToolBar::Images, &TToolBar::SetImages)
          .Property("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions).Default(0)
          .Build();
  return Class;
}

const TClass& TToolButton::StaticClass() {
  static const TClass Class =
      TClassBuilder<TToolButton>("TToolButton")
          .Property("Caption", &TToolButton::Caption, &TToolButton::SetCaption)
          .Property("Down", &TToolButton::Down, &TToolButton::SetDown).Default(0)
          .Property("DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu)
          .Property("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped).Default(0)
          .Property("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex).Default(-1)
          .Property("Style", ToolButtonStyleTypeInfo(), &TToolButton::Style, &TToolButton::SetStyle)
          .Default(tbsButton)
          .Build();
  return Class;
}

const TClass& TProgressBar::StaticClass() {
  static const TClass Class = TClassBuilder<TProgressBar>("TProgressBar")
                                  .Property("Min", &TProgressBar::Min, &TProgressBar::SetMin).Default(0)
                                  .Property("Max", &TProgressBar::Max, &TProgressBar::SetMax).Default(100)
                                  .Property("Position", &TProgressBar::Position, &TProgressBar::SetPosition)
                                  .Default(0)
                                  .Property("Step", &TProgressBar::Step, &TProgressBar::SetStep).Default(10)
                                  .Build();
  return Class;
}

const TClass& TSplitter::StaticClass() {
  static const TClass Class = TClassBuilder<TSplitter>("TSplitter")
                                  .Property("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled).Default(0)
                                  .Property("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30)
                                  .Build();
  return Class;
}

namespace {
// Calling RegisterClasses through a comma expression in the initialiser makes registration happen
// during static initialisation of this file; kRegistered itself is never read.
const bool kRegistered = (RegisterClasses({&TImageList::StaticClass(), &TToolBar::StaticClass(),
                                           &TToolButton::StaticClass(), &TProgressBar::StaticClass(),
                                           &TSplitter::StaticClass()}),
                          true);
}  // namespace
