// The selection panel's children pass their events on to the panel, so that
// a form handles the panel as one control; the buttons act for the panel.
#include "F2Button.h"
#include "Forms.h"
#include "GSpdBtn.h"
#include "SelectPnl.h"

// Points the click, mouse and drag events of all thirteen children at the panel, then the key
// events of the two edits, the list and the check box. The order of steps matters: the assignments
// after the loops overwrite OnClick for the check box, the three F2 buttons and the two delete
// buttons, so their clicks run their own handlers and never reach the panel's OnClick.
void TSelectPanel::WireChildEvents() {
  TControl* const children[] = {StyleCheckBox, RangePanel, BeginLabel, edBegin,         BeginButton,
                                EndLabel,      edFinal,    EndButton,  ListPanel,       ListButton,
                                DeleteOneButton, DeleteAllButton, ListBox};
  for (TControl* child : children) {
    child->OnClick = TNotifyEvent(this, &TSelectPanel::ChildClick);
    child->OnDblClick = TNotifyEvent(this, &TSelectPanel::ChildDblClick);
    child->OnMouseDown = TMouseEvent(this, &TSelectPanel::ChildMouseDown);
    child->OnMouseUp = TMouseEvent(this, &TSelectPanel::ChildMouseUp);
    child->OnMouseMove = TMouseMoveEvent(this, &TSelectPanel::ChildMouseMove);
    child->OnDragOver = TDragOverEvent(this, &TSelectPanel::ChildDragOver);
    child->OnDragDrop = TDragDropEvent(this, &TSelectPanel::ChildDragDrop);
    child->OnStartDrag = TStartDragEvent(this, &TSelectPanel::ChildStartDrag);
    child->OnEndDrag = TEndDragEvent(this, &TSelectPanel::ChildEndDrag);
  }
  // Only these four controls get key handlers; key events of any other child are not routed to the
  // panel.
  for (TWinControl* child : std::initializer_list<TWinControl*>{edBegin, edFinal, ListBox, StyleCheckBox}) {
    child->OnKeyDown = TKeyEvent(this, &TSelectPanel::ChildKeyDown);
    child->OnKeyUp = TKeyEvent(this, &TSelectPanel::ChildKeyUp);
    child->OnKeyPress = TKeyPressEvent(this, &TSelectPanel::ChildKeyPress);
  }
  StyleCheckBox->OnClick = TNotifyEvent(this, &TSelectPanel::StyleCheckBoxClick);
  for (TF2Button* button : {BeginButton, EndButton, ListButton})
    button->OnClick = TNotifyEvent(this, &TSelectPanel::LookupButtonClick);
  DeleteOneButton->OnClick = TNotifyEvent(this, &TSelectPanel::DeleteOneClick);
  DeleteAllButton->OnClick = TNotifyEvent(this, &TSelectPanel::DeleteAllClick);
  ListBox->OnSelectItem = TLVSelectItemEvent(this, &TSelectPanel::ListSelectItem);
  ListBox->OnChange = TLVChangeEvent(this, &TSelectPanel::ListChange);
  ListBox->OnChanging = TLVChangingEvent(this, &TSelectPanel::ListChanging);
  ListBox->OnColumnClick = TLVColumnClickEvent(this, &TSelectPanel::ListColumnClick);
  ListBox->OnCompare = TLVCompareEvent(this, &TSelectPanel::ListCompare);
}

// The target is the begin or end edit for its own button, and the list for ListButton or any other
// sender. Nothing happens at design time.
void TSelectPanel::LookupButtonClick(TObject* Sender) {
  if (Designing()) return;
  TWinControl* target = ListBox;
  if (Sender == BeginButton) target = edBegin;
  else if (Sender == EndButton) target = edFinal;
  // Focus moves only when the target can take it; a hidden or disabled target is still sent to the
  // form.
  if (target->CanFocus()) target->SetFocus();
  // The owner form is asked first; the form that contains the panel is used only when the owner is
  // not a form.
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  if (!form) form = GetParentForm(this);
  // Perform: the form has answered before the click goes on.
  if (form) form->Perform(TF2Button::LookupRequestMessage, 0, reinterpret_cast<LPARAM>(target));
  // OnOpenWinClick fires even when no form was found, with the panel as the first argument and the
  // target as the second.
  OnOpenWinClick(this, target);
}

// The two edits and the list are reported as themselves; every other child, such as a label, a
// side panel or a button, is reported as the panel. A form can therefore tell only the three value
// controls apart.
TObject* TSelectPanel::RoutedSender(TObject* Sender) const {
  return Sender == ListBox || Sender == edBegin || Sender == edFinal ? Sender : const_cast<TSelectPanel*>(this);
}

// The point goes through screen coordinates, so nesting inside RangePanel or ListPanel is taken
// into account. A sender that is not a control keeps its coordinates.
TPoint TSelectPanel::ToPanel(TObject* Sender, int X, int Y) const {
  auto* child = dynamic_cast<TControl*>(Sender);
  if (!child) return {X, Y};
  return ScreenToClient(child->ClientToScreen({X, Y}));
}

void TSelectPanel::ChildClick(TObject* Sender) { OnClick(RoutedSender(Sender)); }

void TSelectPanel::ChildDblClick(TObject* Sender) { OnDblClick(RoutedSender(Sender)); }

void TSelectPanel::ChildMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObject* sender = RoutedSender(Sender);
  // Coordinates are converted only when the panel is the reported sender, so they always belong to
  // the control that is reported.
  const TPoint at = sender == this ? ToPanel(Sender, X, Y) : TPoint{X, Y};
  OnMouseDown(sender, Button, Shift, at.X, at.Y);
}

void TSelectPanel::ChildMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObject* sender = RoutedSender(Sender);
  const TPoint at = sender == this ? ToPanel(Sender, X, Y) : TPoint{X, Y};
  OnMouseUp(sender, Button, Shift, at.X, at.Y);
}

void TSelectPanel::ChildMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  TObject* sender = RoutedSender(Sender);
  const TPoint at = sender == this ? ToPanel(Sender, X, Y) : TPoint{X, Y};
  OnMouseMove(sender, Shift, at.X, at.Y);
}

// Drag events always report the panel and always convert the point, unlike the mouse events.
void TSelectPanel::ChildDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  const TPoint at = ToPanel(Sender, X, Y);
  OnDragOver(this, Source, at.X, at.Y, State, Accept);
}

void TSelectPanel::ChildDragDrop(TObject* Sender, TObject* Source, int X, int Y) {
  const TPoint at = ToPanel(Sender, X, Y);
  OnDragDrop(this, Source, at.X, at.Y);
}

// The child that started the drag is dropped; handlers see the panel as the sender.
void TSelectPanel::ChildStartDrag(TObject*, TObject*& DragObject) { OnStartDrag(this, DragObject); }

void TSelectPanel::ChildEndDrag(TObject* Sender, TObject* Target, int X, int Y) {
  const TPoint at = ToPanel(Sender, X, Y);
  OnEndDrag(this, Target, at.X, at.Y);
}

// Key events keep the child itself as the sender; RoutedSender is not applied.
void TSelectPanel::ChildKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift) { OnKeyDown(Sender, Key, Shift); }

void TSelectPanel::ChildKeyUp(TObject* Sender, std::uint16_t& Key, TShiftState Shift) { OnKeyUp(Sender, Key, Shift); }

void TSelectPanel::ChildKeyPress(TObject* Sender, char& Key) { OnKeyPress(Sender, Key); }

// The index is -1 when the list reports no row.
void TSelectPanel::ListSelectItem(TObject* Sender, TListItem* Item, bool Selected) {
  OnItemSelect(Sender, Item, Item ? Item->Index() : -1, Selected);
}

void TSelectPanel::ListChange(TObject* Sender, TListItem* Item, TItemChange Change) {
  OnItemChange(Sender, Item, Change);
}

// AllowChange is passed on by reference, so an OnItemChanging handler can refuse the change.
void TSelectPanel::ListChanging(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange) {
  OnItemChanging(Sender, Item, Change, AllowChange);
}
