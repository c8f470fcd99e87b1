/*
 * Holds the list view, its owned item collection and its items. Changes to an item go up through
 * the item's TListItems to the TListView, which raises OnChanging/OnChange and re-sorts when a
 * SortType is set. BeginUpdate/EndUpdate on the collection hold back change events and sorting
 * until the outermost EndUpdate. The view also keeps raw pointers to the focused and edited items,
 * and these are cleared before the item they point to is destroyed.
 */
#include "ListView.h"

#include <algorithm>

#include "Colors.h"
#include "StrUtils.h"
#include "TypInfo.h"

const TTypeInfo& ViewStyleTypeInfo() {
  static const TTypeInfo type =
      TTypeInfo::Enumeration("TViewStyle", {"vsIcon", "vsSmallIcon", "vsList", "vsReport"});
  return type;
}

const TTypeInfo& SortTypeTypeInfo() {
  static const TTypeInfo type = TTypeInfo::Enumeration("TSortType", {"stNone", "stData", "stText", "stBoth"});
  return type;
}

// ---------------------------------------------------------------- TListItem

TListItem::TListItem(TListItems* Owner) : FOwner(Owner), FSubItems(std::make_unique<TStringList>()) {}

// An item whose collection has been detached from its view reports no view, and then its setters
// change fields without raising events.
TListView* TListItem::ListView() const { return FOwner ? FOwner->Owner() : nullptr; }

int TListItem::Index() const { return FOwner ? FOwner->IndexOf(this) : -1; }

void TListItem::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  TListView* view = ListView();
  // OnChanging can veto the new caption, and then it is silently kept as it was.
  if (view && !view->ItemChanging(this, ctText)) return;
  FCaption = Value;
  if (view) view->ItemChanged(this, ctText);
}

void TListItem::SetSelected(bool Value) {
  if (FSelected == Value) return;
  TListView* view = ListView();
  if (view && !view->ItemChanging(this, ctState)) return;
  // In single-select mode the other items are deselected first, with their own events, so at most
  // one item stays selected.
  if (Value && view && !view->MultiSelect()) view->ClearSelection();
  FSelected = Value;
  if (view) view->SelectionChanged(this, Value);
}

bool TListItem::Focused() const {
  TListView* view = ListView();
  return view && view->ItemFocused() == this;
}

void TListItem::SetFocused(bool Value) {
  if (TListView* view = ListView()) {
    // Clearing focus only takes effect when this item holds it, so unfocusing a different item
    // leaves the focus alone.
    if (Value) view->SetItemFocused(this);
    else if (view->ItemFocused() == this) view->SetItemFocused(nullptr);
  }
}

bool TListItem::EditCaption() {
  TListView* view = ListView();
  return view && view->BeginEdit(this);
}

void TListItem::Delete() {
  // Index() gives -1 for an item its collection no longer lists, and Item then throws EListError.
  if (FOwner) FOwner->Delete(Index());
}

// --------------------------------------------------------------- TListItems

TListItems::~TListItems() = default;

TListItem* TListItems::Item(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[Index].get();
}

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int Index) {
  // Out-of-range positions are clamped: -3 inserts at the front, and 99 on two items appends.
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, std::make_unique<TListItem>(this));
  TListItem* item = FItems[Index].get();
  // The sort can move the new item away from Index, which is why the item pointer is kept and
  // returned instead of the position.
  if (FUpdateCount == 0 && FOwner) FOwner->SortIfNeeded();
  return item;
}

void TListItems::Delete(int Index) {
  TListItem* item = Item(Index);
  // The view drops its focused and edited pointers before erase destroys the item.
  if (FOwner) FOwner->ItemRemoved(item);
  FItems.erase(FItems.begin() + Index);
}

void TListItems::Clear() {
  BeginUpdate();
  while (Count() > 0) Delete(Count() - 1);
  EndUpdate();
}

int TListItems::IndexOf(const TListItem* Item) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[i].get() == Item) return i;
  return -1;
}

void TListItems::EndUpdate() {
  // Calls beyond the matching BeginUpdate are ignored, and only the outermost EndUpdate triggers
  // the sort.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FOwner) FOwner->SortIfNeeded();
}

// ---------------------------------------------------------------- TListView

TListView::TListView(TComponent* AOwner)
    : TWinControl(AOwner),
      FItems(std::make_unique<TListItems>(this)),
      FColumns(std::make_unique<TListColumns>(this)) {
  SetBounds(0, 0, 250, 150);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TListView::~TListView() {
  FEditing = nullptr;
  // Clearing the view's pointers and detaching the collection means items destroyed by the reset
  // below reach neither the view's pointers nor its events.
  FFocused = nullptr;
  // Items go without selection events.
  FItems->FOwner = nullptr;
  FItems.reset();
}

void TListView::SetColumns(TListColumns* Value) {
  if (Value) FColumns->Assign(Value);
}

void TListView::SetMultiSelect(bool Value) {
  FMultiSelect = Value;
  // Turning MultiSelect off keeps only the first selected item. It writes FSelected directly, so
  // no selection events fire.
  if (Value) return;
  bool first = true;
  for (auto& item : FItems->FItems) {
    if (!item->FSelected) continue;
    if (!first) item->FSelected = false;
    first = false;
  }
}

void TListView::SetSortType(TSortType Value) {
  FSortType = Value;
  SortIfNeeded();
}

TListItem* TListView::Selected() const {
  for (auto& item : FItems->FItems)
    if (item->FSelected) return item.get();
  return nullptr;
}

void TListView::SetSelected(TListItem* Item) {
  ClearSelection();
  // Items owned by another list are not selected, so the call just clears the selection. The
  // selected item also becomes the focused one.
  if (Item && Item->Owner() == FItems.get()) {
    Item->SetSelected(true);
    SetItemFocused(Item);
  }
}

int TListView::SelCount() const {
  return static_cast<int>(std::count_if(FItems->FItems.begin(), FItems->FItems.end(),
                                        [](const auto& item) { return item->FSelected; }));
}

void TListView::ClearSelection() {
  for (auto& item : FItems->FItems)
    if (item->FSelected) {
      item->FSelected = false;
      // Each cleared item raises its own event. OnChange is held back while updating, but
      // OnSelectItem is not.
      SelectionChanged(item.get(), false);
    }
}

void TListView::SelectAll() {
  if (!FMultiSelect) return;
  for (auto& item : FItems->FItems) item->SetSelected(true);
}

void TListView::SetItemFocused(TListItem* Item) {
  // A foreign item sets the focus to null instead of keeping a pointer into another list.
  FFocused = Item && Item->Owner() == FItems.get() ? Item : nullptr;
}

int TListView::ItemIndex() const {
  TListItem* item = Selected();
  return item ? item->Index() : -1;
}

void TListView::SetItemIndex(int Value) {
  // Any out-of-range value, -1 included, clears the selection.
  SetSelected(Value >= 0 && Value < FItems->Count() ? FItems->Item(Value) : nullptr);
}

bool TListView::CustomSort(const TLVCompare& Compare, int Data) {
  if (!Compare) return false;
  // FSorting stops SortIfNeeded from starting another sort while a comparer runs, for example when
  // a handler renames an item.
  FSorting = true;
  // A stable sort keeps the current order of items that compare equal. A negative result puts a
  // before b.
  std::stable_sort(FItems->FItems.begin(), FItems->FItems.end(),
                   [&](const auto& a, const auto& b) { return Compare(a.get(), b.get(), Data) < 0; });
  FSorting = false;
  return true;
}

bool TListView::AlphaSort() {
  if (OnCompare.Assigned())
    return CustomSort([this](TListItem* a, TListItem* b, int data) {
      // A handler that leaves result alone marks the two items as equal, so their order stays the
      // same.
      int result = 0;
      OnCompare(this, a, b, data, result);
      return result;
    });
  // The fallback compares captions with AnsiCompareText.
  return CustomSort([](TListItem* a, TListItem* b, int) { return AnsiCompareText(a->Caption(), b->Caption()); });
}

void TListView::SortIfNeeded() {
  // The FItems check matters during construction and destruction, when the collection may not
  // exist yet or has already been reset.
  if (FSortType != stNone && !FSorting && FItems && FItems->UpdateCount() == 0) AlphaSort();
}

bool TListView::BeginEdit(TListItem* Item) {
  if (FReadOnly || !Item) return false;
  bool allow = true;
  // allow starts true, so a handler that leaves it alone allows the edit.
  OnEditing(this, Item, allow);
  if (!allow) return false;
  FEditing = Item;
  return true;
}

void TListView::EndEditing(const std::string& Text, bool Cancel) {
  TListItem* item = FEditing;
  // The pointer is cleared before any handler runs, so a cancelled or reentrant call finds no edit
  // in progress.
  FEditing = nullptr;
  if (!item || Cancel) return;
  std::string s = Text;
  OnEdited(this, item, s);
  // OnEdited may rewrite the text, and SetCaption can still be vetoed by OnChanging.
  item->SetCaption(s);
}

void TListView::ColumnClick(int Index) {
  // Out-of-range column indexes are ignored.
  if (Index < 0 || Index >= FColumns->Count()) return;
  OnColumnClick(this, FColumns->Items(Index));
}

bool TListView::ItemChanging(TListItem* Item, TItemChange Change) {
  // While an update is open, changes are allowed without asking OnChanging.
  if (FItems->UpdateCount() > 0) return true;
  bool allow = true;
  OnChanging(this, Item, Change, allow);
  return allow;
}

void TListView::ItemChanged(TListItem* Item, TItemChange Change) {
  if (FItems->UpdateCount() > 0) return;
  OnChange(this, Item, Change);
  // Only caption changes re-sort, since the default sort order is by caption.
  if (Change == ctText) SortIfNeeded();
}

void TListView::ItemRemoved(TListItem* Item) {
  if (FFocused == Item) FFocused = nullptr;
  if (FEditing == Item) FEditing = nullptr;
}

void TListView::SelectionChanged(TListItem* Item, bool IsSelected) {
  OnSelectItem(this, Item, IsSelected);
  // OnSelectItem always fires, but the matching OnChange is held back while an update is open.
  if (FItems->UpdateCount() == 0) OnChange(this, Item, ctState);
}

bool TListView::WantsKey(std::uint16_t Key, TShiftState) const {
  return Key == VK_UP || Key == VK_DOWN || Key == VK_LEFT || Key == VK_RIGHT;
}

void TListView::DefaultKeyDown(std::uint16_t Key, TShiftState) {
  int count = FItems->Count();
  if (count == 0) return;
  // With no focused item, current is -1, so both Down and Up land on item 0.
  int current = FFocused ? FFocused->Index() : -1;
  int next = current;
  if (Key == VK_DOWN || Key == VK_RIGHT) next = std::min(current + 1, count - 1);
  else if (Key == VK_UP || Key == VK_LEFT) next = std::max(current - 1, 0);
  else if (Key == VK_HOME) next = 0;
  else if (Key == VK_END) next = count - 1;
  else if (Key == VK_F2 && FFocused) {
    FFocused->EditCaption();
    return;
  } else {
    return;
  }
  // SetSelected also focuses the item, so the next key press moves on from it.
  if (next != current) SetSelected(FItems->Item(next));
}

// ----------------------------------------------------------- class tables

const TClass& TListColumn::StaticClass() {
  // The Default values give the value each property takes when it is not set.
  static const TClass Class =
      TClassBuilder<TListColumn>("TListColumn")
          .Property("Alignment", AlignmentTypeInfo(), &TListColumn::Alignment, &TListColumn::SetAlignment)
          .Default(taLeftJustify)
          .Property("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize).Default(0)
          .Property("Caption", &TListColumn::Caption, &TListColumn::SetCaption)
          .Property("Width", &TListColumn::Width, &TListColumn::SetWidth).Default(50)
          .Build();
  return Class;
}

const TClass& TListColumns::StaticClass() {
  static const TClass Class = TClassBuilder<TListColumns>("TListColumns").Abstract().Build();
  return Class;
}

const TClass& TListView::StaticClass() {
  static const TClass Class =
      TClassBuilder<TListView>("TListView")
          .Property("Checkboxes", &TListView::Checkboxes, &TListView::SetCheckboxes).Default(0)
          .Property("Columns", &TListView::Columns, &TListView::SetColumns)
          .Property("GridLines", &TListView::GridLines, &TListView::SetGridLines).Default(0)
          .Property("HideSelection", &TListView::HideSelection, &TListView::SetHideSelection).Default(1)
          .Property("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect).Default(0)
          .Property("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly).Default(0)
          .Property("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect).Default(0)
          .Property("ShowColumnHeaders", &TListView::ShowColumnHeaders, &TListView::SetShowColumnHeaders)
          .Default(1)
          .Property("SortType", SortTypeTypeInfo(), &TListView::SortType, &TListView::SetSortType).Default(stNone)
          .Property("ViewStyle", ViewStyleTypeInfo(), &TListView::ViewStyle, &TListView::SetViewStyle)
          .Default(vsIcon)
          .Property("OnChange", &TListView::OnChange, &TListView::OnChange)
          .Property("OnChanging", &TListView::OnChanging, &TListView::OnChanging)
          .Property("OnColumnClick", &TListView::OnColumnClick, &TListView::OnColumnClick)
          .Property("OnCompare", &TListView::OnCompare, &TListView::OnCompare)
          .Property("OnEdited", &TListView::OnEdited, &TListView::OnEdited)
          .Property("OnEditing", &TListView::OnEditing, &TListView::OnEditing)
          .Property("OnSelectItem", &TListView::OnSelectItem, &TListView::OnSelectItem)
          .Build();
  return Class;
}

namespace {
// Only TListView is registered. TListColumn and TListColumns get class tables but no registration
// here.
const bool kRegistered = (RegisterClass(TListView::StaticClass()), true);
}  // namespace
