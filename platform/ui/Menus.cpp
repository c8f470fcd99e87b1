/*
 * Builds menus as a tree of TMenuItem nodes joined by parent pointers and child lists. The child
 * lists do not own their items: an item is freed by its component owner, or, if it has none, by
 * the Clear of its parent. A TMenu holds a hidden root item whose children are the menu's items,
 * and it finds shortcuts by searching that tree depth-first. Class tables at the end describe the
 * properties used for stored layouts.
 */
#include "Menus.h"

#include <algorithm>

#include "Controls.h"
#include "TypInfo.h"

// Only the low byte of the key is kept, and each held modifier sets its own flag bit on top of it.
TShortCut ShortCut(std::uint16_t Key, TShiftState Shift) {
  TShortCut s = Key & 0xFF;
  if (Shift.Contains(ssShift)) s |= scShift;
  if (Shift.Contains(ssCtrl)) s |= scCtrl;
  if (Shift.Contains(ssAlt)) s |= scAlt;
  return s;
}

void ShortCutToKey(TShortCut Value, std::uint16_t& Key, TShiftState& Shift) {
  Key = Value & 0xFF;
  // The shift state is cleared first, so only flags set in Value come out.
  Shift = {};
  if (Value & scShift) Shift.Include(ssShift);
  if (Value & scCtrl) Shift.Include(ssCtrl);
  if (Value & scAlt) Shift.Include(ssAlt);
}

// --------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  // Clear frees the unowned children first. Leaving the parent then removes this item from the
  // parent's list, so that list keeps no pointer to a freed item.
  Clear();
  if (FParent) FParent->Remove(this);
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("Menu index out of range (" + std::to_string(Index) + ")");
  return FItems[Index];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  // A null item or the item itself is ignored.
  if (!Item || Item == this) return;
  // An item must be removed from its old parent before it is inserted again.
  if (Item->FParent) throw EInvalidOperation("Menu item already inserted elsewhere");
  // An index out of range is clamped; for example, Insert(99, item) with 3 sub-items appends at
  // index 3.
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  // Only detaches the item; nothing is freed, and an item that is not a child is ignored.
  Item->FParent = nullptr;
}

// Items throws for a bad index; the removed item is not freed.
void TMenuItem::Delete(int Index) { Remove(Items(Index)); }

void TMenuItem::Clear() {
  while (!FItems.empty()) {
    TMenuItem* item = FItems.back();
    // Removing first clears the item's parent, so its destructor does not try to remove it a
    // second time.
    Remove(item);
    // An owned item is freed by its owner; one nobody owns goes with its menu.
    if (!item->Owner()) delete item;
  }
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TMenuItem* TMenuItem::FindShortCut(TShortCut Value) {
  // scNone never matches, even though items without a shortcut hold it.
  if (Value == scNone) return nullptr;
  for (TMenuItem* item : FItems) {
    if (item->FShortCut == Value) return item;
    // The search is depth-first and in order, so an earlier item or its sub-tree wins over later
    // siblings, and disabled items are found as well.
    if (TMenuItem* found = item->FindShortCut(Value)) return found;
  }
  return nullptr;
}

void TMenuItem::SetChecked(bool Value) {
  FChecked = Value;
  // Unchecking, a non-radio item and an item with no parent change only this item's own flag.
  if (!Value || !FRadioItem || !FParent) return;
  // The group covers only radio items under the same parent with the same GroupIndex.
  for (TMenuItem* sibling : FParent->FItems)
    if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex)
      sibling->FChecked = false;
}

void TMenuItem::Click() {
  if (!FEnabled) return;
  // A radio item is only ever checked by a click, while any other item toggles; OnClick runs
  // afterwards and so sees the new state.
  if (FAutoCheck) SetChecked(FRadioItem ? true : !FChecked);
  OnClick(this);
}

TComponent* TMenuItem::GetParentComponent() const {
  // An item directly under a menu's root reports the menu itself, so the hidden root item is never
  // named as a parent.
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  // Detaching first is needed because Add throws for an item that still has a parent. A value that
  // is neither a menu nor an item leaves the item detached.
  if (FParent) FParent->Remove(this);
  if (auto* menu = dynamic_cast<TMenu*>(Value)) menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(Value)) item->Add(this);
}

void TMenuItem::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const {
  // Only direct children owned by Root are reported; deeper items are reported by the GetChildren
  // calls of their own parents.
  for (TMenuItem* item : FItems)
    if (item->Owner() == Root) Proc(item);
}

// ------------------------------------------------------------------- TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  // The root item has no owner and is freed by the menu through the unique_ptr; FMenu marks it as
  // a menu's root.
  FItems->FMenu = this;
}

void TMenu::SetImages(TComponent* Value) {
  if (FImages == Value) return;
  FImages = Value;
}

bool TMenu::IsShortCut(std::uint16_t Key, TShiftState Shift) {
  TMenuItem* item = FItems->FindShortCut(::ShortCut(Key, Shift));
  // The first item with the shortcut decides: if it is disabled, the result is false, even when a
  // later item has the same shortcut.
  if (!item || !item->Enabled()) return false;
  item->Click();
  return true;
}

void TMenu::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const {
  FItems->GetChildren(Proc, Root);
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (FPopupComponent == Value) return;
  FPopupComponent = Value;
}

void TPopupMenu::Popup(int X, int Y) {
  // The point is stored before OnPopup, so the handler can read it.
  FPopupPoint = {X, Y};
  OnPopup(this);
}

// ----------------------------------------------------------- class tables

namespace {
const TTypeInfo& ShortCutType() {
  // Shortcuts are stored as plain integers.
  static const TTypeInfo type = TTypeInfo::Integer("TShortCut");
  return type;
}
}  // namespace

const TClass& TMenuItem::StaticClass() {
  static const TClass Class =
      TClassBuilder<TMenuItem>("TMenuItem")
          .Property("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck)
          .Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption)
          .Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked)
          .Property("Default", &TMenuItem::Default, &TMenuItem::SetDefault)
          .Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(1)
          .Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0)
          .Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint)
          .Property("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1)
          .Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem)
          .Property("ShortCut", ShortCutType(), &TMenuItem::ShortCut, &TMenuItem::SetShortCut)
          .Default(0)
          .Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(1)
          .Property("OnClick", &TMenuItem::OnClick, &TMenuItem::OnClick)
          .Build();
  return Class;
}

const TClass& TMenu::StaticClass() {
  static const TClass Class =
      TClassBuilder<TMenu>("TMenu")
          .Abstract()
          .Property("Images", &TMenu::Images, &TMenu::SetImages)
          .Property("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw)
          .Build();
  return Class;
}

const TClass& TMainMenu::StaticClass() {
  static const TClass Class = TClassBuilder<TMainMenu>("TMainMenu").Build();
  return Class;
}

const TClass& TPopupMenu::StaticClass() {
  static const TClass Class =
      TClassBuilder<TPopupMenu>("TPopupMenu")
          .Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(1)
          .Property("OnPopup", &TPopupMenu::OnPopup, &TPopupMenu::OnPopup)
          .Build();
  return Class;
}

namespace {
const bool kRegistered = (RegisterClasses({&TMenuItem::StaticClass(), &TMainMenu::StaticClass(),
                                           &TPopupMenu::StaticClass()}),
                          true);
}  // namespace
