/*
 * Applies a browser's JSON event to a mirrored control, roughly as user input would. ApplyWebEvent
 * reads "event" and "id", finds the control through the mirror and checks that it is reachable. It
 * then dispatches by name to a handler. The field helpers throw EWebEventError for a missing or
 * mistyped field. Mouse input goes to a designer first, and keys go to the form being designed.
 * Text and picks focus a windowed control first, and checks click only when the state differs. A
 * menu item's reachability is checked twice, because the tool button's DropDown may change the
 * menu in between.
 */
#include "HostWebEvents.h"

#include <cstdint>
#include <string>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "HostWebDesign.h"
#include "HostWebMirror.h"
#include "ListView.h"
#include "Menus.h"
#include "ModalDriver.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "TabSet.h"
#include "ToolBar.h"
#include "TypInfo.h"

namespace json = boost::json;

namespace {

const json::value& Field(const json::object& Event, const char* Name) {
  // if_contains gives a null pointer for an absent key, which becomes the error.
  const json::value* value = Event.if_contains(Name);
  if (!value) throw EWebEventError(std::string("the event has no \"") + Name + "\"");
  return *value;
}

int IntField(const json::object& Event, const char* Name) {
  const json::value& value = Field(Event, Name);
  // Only numbers stored as int64 pass, within int32 range. A fractional number is refused, and so
  // is 2147483648.
  if (!value.is_int64() || value.as_int64() < INT32_MIN || value.as_int64() > INT32_MAX)
    throw EWebEventError(std::string("\"") + Name + "\" is not a whole number");
  return static_cast<int>(value.as_int64());
}

const json::string& TextField(const json::object& Event, const char* Name) {
  const json::value& value = Field(Event, Name);
  if (!value.is_string()) throw EWebEventError(std::string("\"") + Name + "\" is not a text");
  return value.as_string();
}

TShiftState ShiftField(const json::object& Event) {
  TShiftState shift;
  const json::value* value = Event.if_contains("shift");
  // A missing "shift" means no keys. A present one must be a list of only these three names; a
  // repeated name changes nothing.
  if (!value) return shift;
  if (!value->is_array()) throw EWebEventError("\"shift\" is not a list");
  for (const json::value& key : value->as_array()) {
    if (key == "shift") shift.Include(ssShift);
    else if (key == "ctrl") shift.Include(ssCtrl);
    else if (key == "alt") shift.Include(ssAlt);
    else throw EWebEventError("unknown shift key in \"shift\"");
  }
  return shift;
}

// What the user can reach: shown, enabled up to its form, and its form not
// disabled behind a modal one.
void CheckReachable(const TControl& Control) {
  // The walk ends at the control with no parent, so every ancestor's Visible and Enabled count, up
  // to and including the top one.
  for (const TControl* at = &Control; at; at = at->Parent())
    if (!at->Visible() || !at->Enabled()) throw EWebEventError("the control is hidden or disabled");
}

template <class T>
T& As(TControl& Control, const char* Event) {
  // Event is only used to name the refused event in the error text.
  auto* typed = dynamic_cast<T*>(&Control);
  if (!typed) throw EWebEventError(std::string("the control takes no ") + Event + " event");
  return *typed;
}

void FocusIfNeeded(TWinControl& Control) {
  // Does nothing, without an error, when the control already has the focus or cannot take it.
  if (!Control.Focused() && Control.CanFocus()) Control.SetFocus();
}

void Mouse(TControl& Control, const json::object& Event, const std::string& Name) {
  // "button" is optional, and any value but "right" means the left button; a "button" that is not
  // text is refused.
  const bool right = Event.contains("button") && TextField(Event, "button") == "right";
  // Any name other than mousemove or mousedown is taken as a button up; ApplyWebEvent passes only
  // the three mouse names.
  const unsigned message = Name == "mousemove" ? WM_MOUSEMOVE
                           : Name == "mousedown" ? (right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN)
                                                 : (right ? WM_RBUTTONUP : WM_LBUTTONUP);
  const auto keys = static_cast<WPARAM>(ShiftStateToKeyData(ShiftField(Event)));
  const int x = IntField(Event, "x");
  const int y = IntField(Event, "y");
  // The point stays in the control's client coordinates when no designer takes the message.
  if (!DesignerMouse(Control, message, keys, x, y)) Control.Perform(message, keys, MakeLParam(x, y));
}

// At the point the browser says; an older browser sends none: the middle.
void DoubleClick(TControl& Control, const json::object& Event) {
  // Either coordinate makes both required. Without them, a control 80 by 20 is double-clicked at
  // (40, 10).
  const bool at = Event.contains("x") || Event.contains("y");
  const int x = at ? IntField(Event, "x") : Control.Width() / 2;
  const int y = at ? IntField(Event, "y") : Control.Height() / 2;
  if (!DesignerMouse(Control, WM_LBUTTONDBLCLK, 0, x, y)) Control.Perform(WM_LBUTTONDBLCLK, 0, MakeLParam(x, y));
}

void Key(TControl& Control, const json::object& Event, const std::string& Name) {
  // While its form is being designed, keys go to the designed form's handle and the control need
  // not be windowed. Otherwise the control must be a TWinControl and gets the focus first.
  TCustomForm* designed = DesignedFormOf(Control);
  auto& target = designed ? *designed : As<TWinControl>(Control, "key");
  if (!designed) FocusIfNeeded(target);
  const TShiftState shift = ShiftField(Event);
  const bool alt = shift.Contains(ssAlt);
  const LPARAM data = ShiftStateToKeyData(shift);
  if (Name == "keypress") {
    const std::string text(TextField(Event, "char"));
    std::size_t at = 0;
    // Utf8Decode advances at past one code point, so the text must be exactly one character. "ab"
    // stops at 1 of 2 and is refused; an empty text or NUL is refused as 0.
    const char32_t ch = text.empty() ? 0 : Utf8Decode(text, at);
    if (ch == 0 || at != text.size()) throw EWebEventError("\"char\" is not one character");
    SendMessage(target.Handle(), alt ? WM_SYSCHAR : WM_CHAR, ch, data);
    return;
  }
  const int key = IntField(Event, "key");
  // Key codes from 1 to 255 are accepted.
  if (key <= 0 || key > 0xFF) throw EWebEventError("\"key\" is not a virtual key code");
  // The hot key is tested only on key down. It goes to the designed form even from a tool window,
  // where the focus would otherwise keep it.
  TCustomForm* switched = Name == "keydown" ? HotKeyFormOf(Control, static_cast<std::uint16_t>(key), shift) : nullptr;
  if (switched) {
    SendMessage(switched->Handle(), alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(key), data);
    return;
  }
  // With Alt held, key down and key up use their system message forms, as WM_SYSCHAR does for
  // characters.
  const unsigned message = Name == "keydown" ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  SendMessage(target.Handle(), message, static_cast<WPARAM>(key), data);
}

void Text(TControl& Control, const json::object& Event) {
  const std::string text(TextField(Event, "text"));
  // Edits, including masked edits and memos, are tried before combo boxes; a read-only edit
  // refuses the event.
  if (auto* edit = dynamic_cast<TCustomEdit*>(&Control)) {
    if (edit->ReadOnly()) throw EWebEventError("the edit is read-only");
    FocusIfNeeded(*edit);
    // An equal text is left alone, keeping the current selection; otherwise the whole text is
    // selected and replaced through the selection.
    if (edit->Text() != text) {
      edit->SelectAll();
      edit->SetSelText(text);
    }
    // "caret" is optional and is applied after the replacement, so it is a position in the new
    // text.
    if (Event.contains("caret")) edit->SetSelStart(IntField(Event, "caret"));
    return;
  }
  auto& combo = As<TCustomComboBox>(Control, "text");
  // A drop-down list has no edit part, so only a select event changes it.
  if (!combo.HasEdit()) throw EWebEventError("the combo box has no edit part");
  FocusIfNeeded(combo);
  if (combo.Text() != text) combo.SetText(text);
}

void CheckIndex(int Index, int Count) {
  if (Index < 0 || Index >= Count) throw EWebEventError("\"index\" is out of range");
}

void Select(TControl& Control, const json::object& Event) {
  // With "rows", every row is checked before any selection changes, so one bad row leaves the
  // selection as it was. Rows not listed are deselected, so an empty list clears the selection,
  // and a repeated row counts once.
  if (auto* view = dynamic_cast<TListView*>(&Control); view && Event.contains("rows")) {
    const json::value& rows = Field(Event, "rows");
    if (!rows.is_array()) throw EWebEventError("\"rows\" is not a list");
    std::vector<bool> chosen(view->Items()->Count());
    for (const json::value& row : rows.as_array()) {
      if (!row.is_int64() || row.as_int64() < 0 || row.as_int64() >= view->Items()->Count())
        throw EWebEventError("\"rows\" names a row out of range");
      chosen[static_cast<std::size_t>(row.as_int64())] = true;
    }
    for (int i = 0; i < view->Items()->Count(); ++i) view->Items()->Item(i)->SetSelected(chosen[i]);
    return;
  }
  // Without "rows", an "index" is required. The casts are tried in order (combo box, list box,
  // list view, radio group, page control) before a tab set, and anything else is refused.
  const int index = IntField(Event, "index");
  if (auto* combo = dynamic_cast<TCustomComboBox*>(&Control)) {
    CheckIndex(index, combo->Items()->Count());
    FocusIfNeeded(*combo);
    combo->SelectItem(index);
  } else if (auto* list = dynamic_cast<TCustomListBox*>(&Control)) {
    CheckIndex(index, list->Items()->Count());
    FocusIfNeeded(*list);
    list->SetItemIndex(index);
    // The list box's Click is called explicitly after its index is set.
    list->Click();
  } else if (auto* view = dynamic_cast<TListView*>(&Control)) {
    CheckIndex(index, view->Items()->Count());
    FocusIfNeeded(*view);
    view->SetSelected(view->Items()->Item(index));
  } else if (auto* group = dynamic_cast<TCustomRadioGroup*>(&Control)) {
    CheckIndex(index, group->Items()->Count());
    // The radio group's button at the index is checked directly, without giving the group the
    // focus.
    group->Buttons(index)->SetChecked(true);
  } else if (auto* pages = dynamic_cast<TPageControl*>(&Control)) {
    CheckIndex(index, pages->PageCount());
    pages->SelectPage(pages->Pages(index));
  } else {
    auto& tabs = As<TTabSet>(Control, "select");
    CheckIndex(index, tabs.Tabs()->Count());
    tabs.SetTabIndex(index);
  }
}

void Check(TControl& Control, const json::object& Event) {
  const json::value& checked = Field(Event, "checked");
  if (!checked.is_bool()) throw EWebEventError("\"checked\" is not true or false");
  if (auto* radio = dynamic_cast<TRadioButton*>(&Control)) {
    // A radio button can only be turned on; "checked": false on one does nothing.
    if (checked.as_bool() && !radio->Checked()) SendClick(*radio);
    return;
  }
  if (auto* box = dynamic_cast<TCustomCheckBox*>(&Control)) {
    if (box->Checked() != checked.as_bool()) SendClick(*box);
    return;
  }
  // The module's own check boxes publish their state; a click turns them.
  if (!IsPublishedProp(&Control, "Checked")) throw EWebEventError("the control takes no check event");
  // A nonzero ordinal value of Checked means checked; the click is sent only when it differs from
  // the requested state.
  if ((GetOrdProp(&Control, "Checked") != 0) != checked.as_bool()) SendClick(Control);
}

// Only an item of the menu the browser shows for Control can be chosen
// through it: another form's menu may be one its modal state keeps closed.
TMenuItem& ReachableMenuItem(TControl& Control, TWebMirror& Mirror, int Id) {
  TMenuItem* item = Mirror.FindMenuItem(Id);
  if (!item) throw EWebEventError("unknown menu item");
  const TMenu* shown = TWebMirror::ShownMenu(Control);
  TMenuItem* root = item;
  while (root->Parent()) root = root->Parent();
  if (!shown || shown->Items() != root) throw EWebEventError("the menu item is not in the control's menu");
  // The item and every ancestor must be enabled and visible.
  for (TMenuItem* at = item; at; at = at->Parent())
    if (!at->Enabled() || !at->Visible()) throw EWebEventError("the menu item is hidden or disabled");
  return *item;
}

void Menu(TControl& Control, TWebMirror& Mirror, const json::object& Event) {
  const int id = IntField(Event, "item");
  // The first check keeps DropDown from running for an unreachable item. The second runs after
  // OnPopup, which may have hidden items or freed the item. A freed item is no longer found,
  // because the mirror forgets freed components.
  ReachableMenuItem(Control, Mirror, id);
  // The browser opened a tool button's menu by itself; the button learns of
  // it as on the desktop (its menu's OnPopup, which may change the items)
  // before the item is chosen.
  if (auto* tool = dynamic_cast<TToolButton*>(&Control); tool && tool->DropdownMenu()) tool->DropDown();
  ReachableMenuItem(Control, Mirror, id).Click();
}

}  // namespace

void ApplyWebEvent(TWebMirror& Mirror, const json::object& Event) {
  const std::string name(TextField(Event, "event"));
  // A freed control has been dropped from the mirror, so its id gives nullptr here.
  TControl* control = Mirror.FindControl(IntField(Event, "id"));
  if (!control) throw EWebEventError("unknown control id");
  // Every event is refused on a hidden or disabled control, including focus and close.
  CheckReachable(*control);
  if (name == "click") SendClick(*control);
  else if (name == "dblclick") DoubleClick(*control, Event);
  else if (name == "keydown" || name == "keyup" || name == "keypress") Key(*control, Event, name);
  else if (name == "text") Text(*control, Event);
  else if (name == "select") Select(*control, Event);
  else if (name == "check") Check(*control, Event);
  else if (name == "focus") {
    auto& target = As<TWinControl>(*control, "focus");
    // A control that cannot take the focus is refused rather than ignored.
    if (!target.CanFocus()) throw EWebEventError("the control cannot take the focus");
    target.SetFocus();
  } else if (name == "mousedown" || name == "mousemove" || name == "mouseup") Mouse(*control, Event, name);
  else if (name == "menu") Menu(*control, Mirror, Event);
  else if (name == "close") As<TCustomForm>(*control, "close").Close();
  else throw EWebEventError("unknown event " + name);
}
