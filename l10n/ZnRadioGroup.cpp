/*
 * A radio group whose item list drives a set of child TZnGroupButtons, one per item, which
 * ItemsChanged adds, removes and relabels whenever the list changes. FItemIndex holds the
 * selection: UpdateChecks pushes it to the buttons with FUpdating set and clicks disabled, so the
 * resulting click events are ignored, while ButtonClick takes a user's click back into FItemIndex
 * and raises Click. ArrangeButtons lays the buttons out column by column after every resize,
 * column change or item change. Each button passes its key events to the group's handlers before
 * handling them itself.
 */
#include "ZnRadioGroup.h"

#include <algorithm>

#include "Bitmap.h"
#include "Canvas.h"
#include "Font.h"
#include "TypInfo.h"

// ------------------------------------------------------------ TZnGroupButton

TZnGroupButton::TZnGroupButton(TZnRadioGroup* Group, int Index)
    : TZnRadioButton(Group), FGroup(Group), FIndex(Index) {
  SetParent(Group);
  // Every button's click goes to the group, which tells the buttons apart by their Index.
  OnClick = TNotifyEvent(Group, &TZnRadioGroup::ButtonClick);
}

void TZnGroupButton::KeyDown(std::uint16_t& Key, TShiftState Shift) {
  // A group handler that sets Key to 0 consumes the key.
  FGroup->OnKeyDown(FGroup, Key, Shift);
  if (Key != 0) TZnRadioButton::KeyDown(Key, Shift);
}

void TZnGroupButton::KeyPress(char32_t& Ch) {
  // Only characters below 0x80 go to the group's char-based handler, which may change the
  // character or zero it.
  if (Ch < 0x80) {
    char key = static_cast<char>(Ch);
    FGroup->OnKeyPress(FGroup, key);
    Ch = static_cast<unsigned char>(key);
  }
  if ((Ch == U'\b' || Ch == U' ') && !FGroup->CanModify()) Ch = 0;
  if (Ch != 0) TZnRadioButton::KeyPress(Ch);
}

const TClass& TZnGroupButton::StaticClass() {
  static const TClass Class = TClassBuilder<TZnGroupButton>("TZnGroupButton").Abstract().Build();
  return Class;
}

// ------------------------------------------------------------- TZnRadioGroup

TZnRadioGroup::TZnRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), FItems(std::make_unique<TControlStrings>([this] { ItemsChanged(); })) {
  // Default size 185 by 105.
  SetBounds(Left(), Top(), 185, 105);
}

TZnRadioGroup::~TZnRadioGroup() {
  // The buttons call back into the group while they die.
  DestroyComponents();
}

TStrings* TZnRadioGroup::Items() const { return FItems.get(); }

void TZnRadioGroup::SetItems(TStrings* Value) {
  if (Value) FItems->Assign(*Value);
  else FItems->Clear();
}

TZnGroupButton* TZnRadioGroup::Buttons(int Index) const {
  // Throws EListError carrying the index, for example "List index out of bounds (5)".
  if (Index < 0 || Index >= ButtonCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FButtons[static_cast<std::size_t>(Index)];
}

void TZnRadioGroup::SetItemIndex(int Value) {
  if (ComponentState().Contains(csLoading)) {
    FItemIndex = Value;
    return;
  }
  // With 3 items, 5 and -2 both become -1; a value equal to the current one changes nothing, and
  // Click is raised only when the new value is 0 or more.
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  UpdateChecks();
  if (Value >= 0) Click();
}

void TZnRadioGroup::Loaded() {
  TCustomGroupBox::Loaded();
  // After loading, an index that the items cannot hold becomes -1; no Click is raised.
  if (FItemIndex < -1 || FItemIndex >= FItems->Count()) FItemIndex = -1;
  UpdateChecks();
}

void TZnRadioGroup::SetColumns(int Value) {
  // For example 0 becomes 1 and 20 becomes 16.
  FColumns = std::clamp(Value, 1, 16);
  ArrangeButtons();
}

void TZnRadioGroup::ItemsChanged() {
  // Surplus buttons are removed from the end; a new button's index is the count before it is
  // pushed, so going from 2 items to 4 adds buttons 2 and 3.
  while (ButtonCount() > FItems->Count()) {
    delete FButtons.back();
    FButtons.pop_back();
  }
  while (ButtonCount() < FItems->Count()) FButtons.push_back(new TZnGroupButton(this, ButtonCount()));
  for (int i = 0; i < ButtonCount(); ++i) {
    FButtons[static_cast<std::size_t>(i)]->SetCaption((*FItems)[i]);
    FButtons[static_cast<std::size_t>(i)]->SetEnabled(Enabled());
  }
  // Unlike SetItemIndex, an index past the end falls back to the last item, or to -1 when the list
  // is empty, and no Click is raised.
  if (!ComponentState().Contains(csLoading) && FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
  UpdateChecks();
  ArrangeButtons();
}

void TZnRadioGroup::UpdateChecks() {
  // FUpdating makes ButtonClick ignore the clicks that SetChecked may cause.
  FUpdating = true;
  for (TZnGroupButton* button : FButtons) {
    button->SetClicksDisabled(true);
    button->SetChecked(button->Index() == FItemIndex);
    button->SetClicksDisabled(false);
  }
  FUpdating = false;
}

void TZnRadioGroup::ButtonClick(TObject* Sender) {
  if (FUpdating) return;
  auto* button = static_cast<TZnGroupButton*>(Sender);
  if (!CanModify()) {
    // When changes are not allowed, the checks are reset so the clicked button is unchecked again.
    UpdateChecks();
    return;
  }
  FItemIndex = button->Index();
  Click();
}

void TZnRadioGroup::ArrangeButtons() {
  if (FButtons.empty()) return;
  // A 1 by 1 bitmap measures the text height in the group's font.
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(Font());
  const int textHeight = measure.Canvas()->TextHeight("0");
  const int count = ButtonCount();
  // Column-major layout: with 5 buttons in 2 columns there are 3 rows and button 3 sits in column
  // 1, row 0. With Height 105 and a text height of 13, inner is 87, each row is 29 high and the
  // first row starts at 14; leftover pixels are split above the rows.
  const int rows = (count + FColumns - 1) / FColumns;
  const int width = (Width() - 10) / FColumns;
  const int inner = Height() - textHeight - 5;
  const int height = inner / rows;
  const int top = (inner % rows) / 2 + textHeight + 1;
  for (int i = 0; i < count; ++i) {
    const int column = i / rows, row = i % rows;
    FButtons[static_cast<std::size_t>(i)]->SetBounds(8 + column * width, top + row * height, width, height);
  }
}

void TZnRadioGroup::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomGroupBox::SetBounds(ALeft, ATop, AWidth, AHeight);
  ArrangeButtons();
}

void TZnRadioGroup::SetEnabled(bool Value) {
  TCustomGroupBox::SetEnabled(Value);
  // The buttons follow the group's enabled state.
  for (TZnGroupButton* button : FButtons) button->SetEnabled(Value);
}

const TClass& TZnRadioGroup::StaticClass() {
  // Columns defaults to 1 and ItemIndex to -1.
  static const TClass Class =
      TClassBuilder<TZnRadioGroup>("TZnRadioGroup")
          .Property("Caption", &TZnRadioGroup::Caption, &TZnRadioGroup::SetCaption)
          .Property("Columns", &TZnRadioGroup::Columns, &TZnRadioGroup::SetColumns).Default(1)
          .Property("ItemIndex", &TZnRadioGroup::ItemIndex, &TZnRadioGroup::SetItemIndex).Default(-1)
          .Property("Items", &TZnRadioGroup::Items, &TZnRadioGroup::SetItems)
          .Build();
  return Class;
}

namespace {
const bool kRegistered = (RegisterClasses({&TZnRadioGroup::StaticClass(), &TZnGroupButton::StaticClass()}), true);
}  // namespace
