/*
 * Implements combo box and list box state on top of TControlStrings, a string list that calls its
 * owning control back after each change. The combo box keeps FItemIndex in step with its text. The
 * list box keeps FSelected, one mark per item, beside FItemIndex. Keys reach DefaultKeyDown and
 * DefaultKeyPress, and a changed selection raises Click, followed by OnSelect or Change in the
 * combo box.
 */
#include "StdCtrls.h"

#include <algorithm>

#include "Colors.h"
#include "StrUtils.h"
#include "TypInfo.h"

// ------------------------------------------------------------ list strings

TControlStrings::TControlStrings(std::function<void()> Changed) : FNotify(std::move(Changed)) {}

void TControlStrings::Changed() {
  TStringList::Changed();
  // The base handling runs first; the owner is told only when the update count is zero.
  if (UpdateCount() == 0) FNotify();
}

// --------------------------------------------------------------- combo box

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TControlStrings>([this] { ItemsChanged(); })) {
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomComboBox::~TCustomComboBox() = default;

TStrings* TCustomComboBox::Items() const { return FItems.get(); }

void TCustomComboBox::SetItems(TStrings* Value) {
  if (Value) FItems->Assign(*Value);
}

// csDropDown and csSimple have an edit part; other styles show only item text.
bool TCustomComboBox::HasEdit() const { return FStyle == csDropDown || FStyle == csSimple; }

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  FStyle = Value;
  // Leaving a style with an edit part drops free text: the text becomes the selected item or
  // empty.
  if (!HasEdit()) SetText(FItemIndex >= 0 ? FItems->Get(FItemIndex) : std::string());
}

// An out-of-range index becomes -1 instead of failing. The base SetText is called directly, since
// this class's SetText would look the index up again by text.
void TCustomComboBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  TWinControl::SetText(Value >= 0 ? FItems->Get(Value) : std::string());
}

void TCustomComboBox::SetText(const std::string& Value) {
  int index = FItems->IndexOf(Value);
  // Without an edit part, text not in the list clears both. With items {"Red","Blue"}, "Green"
  // gives index -1 and empty text.
  if (!HasEdit()) {
    FItemIndex = index;
    TWinControl::SetText(index >= 0 ? FItems->Get(index) : std::string());
    return;
  }
  // An edit part shows any text; the item index follows an exact match.
  FItemIndex = index >= 0 && FItems->Get(index) == Value ? index : -1;
  TWinControl::SetText(Value);
}

void TCustomComboBox::SetSorted(bool Value) {
  FSorted = Value;
  // The selected string is saved before sorting moves items, then found again by text.
  std::string current = FItemIndex >= 0 ? FItems->Get(FItemIndex) : std::string();
  FItems->SetSorted(Value);
  if (FItemIndex >= 0) FItemIndex = FItems->IndexOf(current);
}

void TCustomComboBox::SetDroppedDown(bool Value) {
  // Dropdown events fire only on a real change.
  if (FDroppedDown == Value) return;
  FDroppedDown = Value;
  if (Value) OnDropDown(this);
  else OnCloseUp(this);
}

void TCustomComboBox::SelectItem(int Index) {
  // An out-of-range index is ignored. Click comes first, then OnSelect if assigned, or Change if
  // not.
  if (Index < 0 || Index >= FItems->Count()) return;
  SetItemIndex(Index);
  Click();
  if (OnSelect.Assigned()) OnSelect(this);
  else Change();
}

void TCustomComboBox::Clear() {
  FItems->Clear();
  SetItemIndex(-1);
}

void TCustomComboBox::ItemsChanged() {
  // An index past the end is reset; an index still in range is kept even if the items under it
  // moved.
  if (FItemIndex >= FItems->Count()) SetItemIndex(-1);
}

bool TCustomComboBox::WantsKey(std::uint16_t Key, TShiftState) const {
  return Key == VK_UP || Key == VK_DOWN || (HasEdit() && (Key == VK_LEFT || Key == VK_RIGHT)) ||
         (FDroppedDown && (Key == VK_RETURN || Key == VK_ESCAPE));
}

void TCustomComboBox::DefaultKeyDown(std::uint16_t Key, TShiftState Shift) {
  // Enter or Escape closes an open list, and Alt+Down toggles it. Plain Up and Down move one item
  // without wrapping, and Down from -1 selects item 0.
  if (FDroppedDown && (Key == VK_RETURN || Key == VK_ESCAPE)) {
    SetDroppedDown(false);
    return;
  }
  if (Key == VK_DOWN && Shift.Contains(ssAlt)) {
    SetDroppedDown(!FDroppedDown);
    return;
  }
  if (Key == VK_DOWN && FItemIndex + 1 < FItems->Count()) SelectItem(FItemIndex + 1);
  else if (Key == VK_UP && FItemIndex > 0) SelectItem(FItemIndex - 1);
}

void TCustomComboBox::DefaultKeyPress(char32_t Ch) {
  // The search starts after the current item and wraps, so the current item is checked last. Items
  // {"apple","banana","avocado"} at index 0 with 'a' select 2. An empty list skips the loop, so
  // the modulo never sees zero.
  if (!HasEdit()) {
    // A typed character picks the next item that starts with it.
    if (Ch < 0x20) return;
    std::string s;
    Utf8Append(s, Ch);
    int count = FItems->Count();
    for (int k = 1; k <= count; ++k) {
      int i = (FItemIndex + k + count) % count;
      if (SameText(Utf8Copy(FItems->Get(i), 1, 1), s)) {
        SelectItem(i);
        return;
      }
    }
    return;
  }
  // In an edit part, typing always appends to the end and Backspace removes the last character.
  // MaxLength blocks any further characters.
  std::string text = Text();
  if (Ch == 8) {
    if (!text.empty()) SetText(Utf8Copy(text, 1, Utf8Length(text) - 1));
  } else if (Ch >= 0x20) {
    if (FMaxLength > 0 && Utf8Length(text) >= FMaxLength) return;
    Utf8Append(text, Ch);
    SetText(text);
  } else {
    return;
  }
  Change();
}

// ---------------------------------------------------------------- list box

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TControlStrings>([this] { ItemsChanged(); })) {
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomListBox::~TCustomListBox() = default;

TStrings* TCustomListBox::Items() const { return FItems.get(); }

void TCustomListBox::SetItems(TStrings* Value) {
  if (Value) FItems->Assign(*Value);
}

void TCustomListBox::ItemsChanged() {
  // Selection marks do not survive a change of the list.
  FSelected.assign(FItems->Count(), false);
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  if (FItemIndex >= 0 && !FMultiSelect) FSelected[FItemIndex] = true;
}

void TCustomListBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  // In multi-select the index only moves; the marks stay as they are.
  if (!FMultiSelect) {
    FSelected.assign(FItems->Count(), false);
    if (Value >= 0) FSelected[Value] = true;
  }
}

void TCustomListBox::SetMultiSelect(bool Value) {
  FMultiSelect = Value;
  // Reapplying the index rebuilds single-select marks to just that index.
  SetItemIndex(FItemIndex);
}

bool TCustomListBox::Selected(int Index) const {
  if (Index < 0 || Index >= FItems->Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return Index < static_cast<int>(FSelected.size()) && FSelected[Index];
}

void TCustomListBox::SetSelected(int Index, bool Value) {
  // Called only for its bounds check.
  Selected(Index);
  FSelected.resize(FItems->Count(), false);
  if (!FMultiSelect) {
    // Selecting sets the index; deselecting clears it only if this item held it.
    SetItemIndex(Value ? Index : (FItemIndex == Index ? -1 : FItemIndex));
    return;
  }
  // In multi-select the mark is set, and selecting also moves the index.
  FSelected[Index] = Value;
  if (Value) FItemIndex = Index;
}

int TCustomListBox::SelCount() const {
  // Single-select reports -1, not a count.
  if (!FMultiSelect) return -1;
  return static_cast<int>(std::count(FSelected.begin(), FSelected.end(), true));
}

void TCustomListBox::ClearSelection() {
  FSelected.assign(FItems->Count(), false);
  // Only single-select drops the index; multi-select keeps it as the focus.
  if (!FMultiSelect) FItemIndex = -1;
}

void TCustomListBox::SelectAll() {
  // Has no effect in single-select.
  if (FMultiSelect) FSelected.assign(FItems->Count(), true);
}

void TCustomListBox::SetSorted(bool Value) {
  FSorted = Value;
  FItems->SetSorted(Value);
}

void TCustomListBox::Clear() {
  FItems->Clear();
  FItemIndex = -1;
}

bool TCustomListBox::WantsKey(std::uint16_t Key, TShiftState) const {
  return Key == VK_UP || Key == VK_DOWN || Key == VK_LEFT || Key == VK_RIGHT;
}

void TCustomListBox::DefaultKeyDown(std::uint16_t Key, TShiftState) {
  int next = FItemIndex;
  // Moves are clamped to the list: Up from -1 gives 0, and on an empty list Down gives -1 and
  // stops below.
  if (Key == VK_DOWN || Key == VK_RIGHT) next = std::min(FItemIndex + 1, FItems->Count() - 1);
  else if (Key == VK_UP || Key == VK_LEFT) next = std::max(FItemIndex - 1, 0);
  else if (Key == VK_HOME) next = 0;
  else if (Key == VK_END) next = FItems->Count() - 1;
  else return;
  if (next == FItemIndex || next < 0) return;
  // Multi-select clears all marks so that only the new item is selected.
  if (FMultiSelect) FSelected.assign(FItems->Count(), false);
  SetItemIndex(next);
  if (FMultiSelect) FSelected[next] = true;
  // Click fires only when the index actually moved.
  Click();
}

// ----------------------------------------------------------- class tables

const TClass& TCustomComboBox::StaticClass() {
  static const TClass Class =
      TClassBuilder<TCustomComboBox>("TCustomComboBox")
          .Abstract()
          .Property("Style", ComboBoxStyleTypeInfo(), &TCustomComboBox::Style, &TCustomComboBox::SetStyle)
          .Default(csDropDown)
          .Property("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount).Default(8)
          .Property("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight)
          .Property("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength).Default(0)
          .Property("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted).Default(0)
          .Property("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems)
          .Property("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex).Default(-1)
          .Property("Text", &TCustomComboBox::Text, &TCustomComboBox::SetText)
          .Property("OnChange", &TCustomComboBox::OnChange, &TCustomComboBox::OnChange)
          .Property("OnSelect", &TCustomComboBox::OnSelect, &TCustomComboBox::OnSelect)
          .Property("OnDropDown", &TCustomComboBox::OnDropDown, &TCustomComboBox::OnDropDown)
          .Property("OnCloseUp", &TCustomComboBox::OnCloseUp, &TCustomComboBox::OnCloseUp)
          .Property("OnDrawItem", &TCustomComboBox::OnDrawItem, &TCustomComboBox::OnDrawItem)
          .Property("OnMeasureItem", &TCustomComboBox::OnMeasureItem, &TCustomComboBox::OnMeasureItem)
          .Build();
  return Class;
}

const TClass& TComboBox::StaticClass() {
  static const TClass Class = TClassBuilder<TComboBox>("TComboBox").Build();
  return Class;
}

const TClass& TCustomListBox::StaticClass() {
  static const TClass Class =
      TClassBuilder<TCustomListBox>("TCustomListBox")
          .Abstract()
          .Property("Style", ListBoxStyleTypeInfo(), &TCustomListBox::Style, &TCustomListBox::SetStyle)
          .Default(lbStandard)
          .Property("Columns", &TCustomListBox::Columns, &TCustomListBox::SetColumns).Default(0)
          .Property("ExtendedSelect", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect)
          .Default(1)
          .Property("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight)
          .Property("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect).Default(0)
          .Property("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted).Default(0)
          .Property("Items", &TCustomListBox::Items, &TCustomListBox::SetItems)
          .Property("ItemIndex", &TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex).Stored(false)
          .Property("OnDrawItem", &TCustomListBox::OnDrawItem, &TCustomListBox::OnDrawItem)
          .Property("OnMeasureItem", &TCustomListBox::OnMeasureItem, &TCustomListBox::OnMeasureItem)
          .Build();
  return Class;
}

const TClass& TListBox::StaticClass() {
  static const TClass Class = TClassBuilder<TListBox>("TListBox").Build();
  return Class;
}
