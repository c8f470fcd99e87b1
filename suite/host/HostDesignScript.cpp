/*
 * Runs one designer script line by acting as a user at the designed form. Mouse messages are sent
 * to the form, key strokes go to it, the property list is edited and menu items are clicked. Each
 * line builds a fresh TDesignUser, which finds the designer again: an active one on any form, else
 * the first shown form that has one. Run sends the command to one handler. Handlers read their
 * arguments from the rest of the line and raise EScriptError for missing names or the wrong
 * outcome. Exceptions from the form's own handlers go through Handled to the application's handler
 * instead.
 */
#include "HostDesignScript.h"

#include <set>
#include <sstream>

#include "DesignerPropertyList.h"
#include "FormDesigner.h"
#include "Forms.h"
#include "HostScript.h"
#include "ListView.h"
#include "Menus.h"
#include "ModalDriver.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "ToolBar.h"

namespace {

TFormDesigner* DesignerOf(const TCustomForm& Form) {
  for (int i = 0; i < Form.ComponentCount(); ++i)
    if (auto* designer = dynamic_cast<TFormDesigner*>(Form.Components(i))) return designer;
  return nullptr;
}

// An active designer wins even on a hidden form. Otherwise the first visible form with a designer
// is used, in screen form order.
TFormDesigner& FindDesigner() {
  TFormDesigner* shown = nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    TFormDesigner* designer = DesignerOf(*form);
    if (designer && designer->Active()) return *designer;
    if (designer && !shown && form->Visible()) shown = designer;
  }
  if (!shown) throw EScriptError("no shown form has a designer");
  return *shown;
}

// Takes everything left on the line, spaces included, so names and values may contain blanks.
std::string RestOf(std::istream& In) {
  std::string rest;
  std::getline(In >> std::ws, rest);
  return Trim(rest);
}

// A missing word reads as empty and fails TryStrToInt, so a short line raises an error naming the
// missing value.
int Number(std::istream& In, const char* What) {
  std::string word;
  In >> word;
  int value = 0;
  if (!TryStrToInt(word, value)) throw EScriptError(std::string(What) + " must be a number, not \"" + word + "\"");
  return value;
}

TPoint Middle(const TRect& R) { return {R.Left + R.Width() / 2, R.Top + R.Height() / 2}; }

// What a user at the designed form does with the mouse and the keys.
class TDesignUser {
public:
  TDesignUser() : FDesigner(FindDesigner()), FForm(*FDesigner.Form()) {}

  void Run(const std::string& Command, std::istringstream& In) {
    if (Command == "design") return Switch(RestOf(In));
    if (Command == "design-select") return SelectControls(In);
    if (Command == "design-band") return RubberBand(In);
    if (Command == "design-mouse") return MouseEvent(In);
    if (Command == "design-move" || Command == "design-resize") return MoveOrResize(Command == "design-resize", In);
    if (Command == "design-drag" || Command == "design-refused") return DragAndDrop(Command == "design-drag", In);
    if (Command == "design-prop") return SetProperty(In);
    if (Command == "design-menu") return RunMenuItem(RestOf(In));
    if (Command == "design-delete") return Handled([&] { SendKeyStroke(FForm, VK_DELETE); });
    // Only "design-key" reaches here, because RunDesignCommand has already refused other words. It
    // reads a key name, then modifiers.
    std::string key;
    In >> key;
    const std::uint16_t code = ScriptKeyCode(key);
    const TShiftState shift = ScriptModifiers(In);
    Handled([&] { SendKeyStroke(FForm, code, shift); });
  }

private:
  // The form's own handlers run inside; what they raise is shown as the
  // message loop would show it.
  template <class F>
  void Handled(F Action) {
    // EScriptError passes on so the script stops. Any other exception goes to the application's
    // handler, and the command counts as done.
    try {
      Action();
    } catch (const EScriptError&) {
      throw;
    } catch (const std::exception&) {
      Application->HandleException(&FForm);
    }
  }

  void Mouse(unsigned Msg, const TPoint& At, TShiftState Shift = {}) {
    // Perform delivers the message synchronously: wParam carries the modifier key state, and
    // lParam carries the point in form client coordinates.
    Handled([&] { FForm.Perform(Msg, static_cast<WPARAM>(ShiftStateToKeyData(Shift)), MakeLParam(At.X, At.Y)); });
  }
  // Down, a single move and up: a whole drag in one step.
  void Press(const TPoint& From, const TPoint& To, TShiftState Shift = {}) {
    Mouse(WM_LBUTTONDOWN, From, Shift);
    Mouse(WM_MOUSEMOVE, To, Shift);
    Mouse(WM_LBUTTONUP, To, Shift);
  }

  TControl& Control(const std::string& Name) const {
    auto* control = dynamic_cast<TControl*>(FindFormComponent(FForm, Name));
    // Refuses the form itself, so every command acts on a child control.
    if (!control || control == &FForm) throw EScriptError("the designed form has no control " + Name);
    return *control;
  }

  void Switch(const std::string& State) {
    if (State != "on" && State != "off") throw EScriptError("design needs on or off");
    // The designer is switched by its hot key, so a request for the state it is already in is an
    // error rather than a toggle back.
    if (FDesigner.Active() == (State == "on")) throw EScriptError("the designer is already " + State);
    if (FDesigner.HotKey() == scNone) throw EScriptError("the designer has no hot key");
    std::uint16_t key = 0;
    TShiftState shift;
    ShortCutToKey(FDesigner.HotKey(), key, shift);
    Handled([&] { SendKeyStroke(FForm, key, shift); });
  }

  void SelectControls(std::istringstream& In) {
    std::string name;
    TShiftState shift;
    while (In >> name) {
      const TPoint at = Middle(FDesigner.FormBounds(&Control(name)));
      Mouse(WM_LBUTTONDOWN, at, shift);
      Mouse(WM_LBUTTONUP, at, shift);
      // The first click selects alone; each later one holds Shift to add, so "design-select A B"
      // clicks A, then shift-clicks B. Shift still empty after the loop means no name was read.
      shift = {ssShift};
    }
    if (shift.Empty()) throw EScriptError("design-select needs a control");
  }

  void RubberBand(std::istringstream& In) {
    TPoint from{Number(In, "X1"), Number(In, "Y1")};
    TPoint to{Number(In, "X2"), Number(In, "Y2")};
    std::string container;
    TShiftState shift;
    // With a container, the points count from its top-left corner and Ctrl is held. A container at
    // (10,20) with "5 5 50 50" drags from (15,25) to (60,70).
    if (In >> container) {
      const TRect inside = FDesigner.FormBounds(&Control(container));
      from = {from.X + inside.Left, from.Y + inside.Top};
      to = {to.X + inside.Left, to.Y + inside.Top};
      shift = {ssCtrl};
    }
    Press(from, to, shift);
  }

  void MouseEvent(std::istringstream& In) {
    std::string what;
    In >> what;
    const TPoint at{Number(In, "X"), Number(In, "Y")};
    bool right = false;
    TShiftState shift;
    for (std::string word; In >> word;) {
      // "right" only changes the down and up messages; a move has no button.
      if (word == "right") right = true;
      else if (word == "shift") shift.Include(ssShift);
      else if (word == "ctrl") shift.Include(ssCtrl);
      else throw EScriptError("unknown mouse modifier " + word);
    }
    if (what == "down") Mouse(right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, at, shift);
    else if (what == "move") Mouse(WM_MOUSEMOVE, at, shift);
    else if (what == "up") Mouse(right ? WM_RBUTTONUP : WM_LBUTTONUP, at, shift);
    else throw EScriptError("design-mouse needs down, move or up");
  }

  void MoveOrResize(bool Resize, std::istringstream& In) {
    std::string name;
    In >> name;
    const TRect bounds = FDesigner.FormBounds(&Control(name));
    const int dx = Number(In, "DX");
    const int dy = Number(In, "DY");
    // The corner inside the control is where a resize takes hold.
    const TPoint from = Resize ? TPoint{bounds.Right - 1, bounds.Bottom - 1} : Middle(bounds);
    // An unselected control is clicked first, so the press that follows moves or resizes it rather
    // than starting a fresh selection.
    if (!FDesigner.IsSelected(&Control(name))) {
      Mouse(WM_LBUTTONDOWN, from);
      Mouse(WM_LBUTTONUP, from);
    }
    Press(from, {from.X + dx, from.Y + dy});
  }

  // SOURCE is WINDOW.CONTROL: a list view (with the item captioned ITEM, or
  // holding ITEM as a sub-item) or a tool button of a tool window.
  TComponent& DragSource(const std::string& Source, const std::string& Item) const {
    const std::size_t dot = Source.find('.');
    TCustomForm* window = nullptr;
    // The window name is compared without case, and only visible forms count. The loop does not
    // stop, so the last match wins. Without a dot no window is found.
    for (int i = 0; dot != std::string::npos && i < Screen->FormCount(); ++i)
      if (SameText(Screen->Forms(i)->Name(), Source.substr(0, dot)) && Screen->Forms(i)->Visible())
        window = Screen->Forms(i);
    if (!window) throw EScriptError("no shown tool window " + Source.substr(0, dot == std::string::npos ? 0 : dot));
    TComponent* source = FindFormComponent(*window, Source.substr(dot + 1));
    if (auto* view = dynamic_cast<TListView*>(source)) {
      if (Item.empty()) throw EScriptError("a drag from the list view " + Source + " needs an item");
      for (int i = 0; i < view->Items()->Count(); ++i) {
        TListItem* row = view->Items()->Item(i);
        bool named = row->Caption() == Item;
        // An item matches on its caption or any sub-item, exactly. The matching row is selected,
        // so the designer drags that item.
        for (int s = 0; !named && s < row->SubItems()->Count(); ++s) named = row->SubItems()->Strings(s) == Item;
        if (named) {
          view->SetSelected(row);
          return *view;
        }
      }
      throw EScriptError(Source + " has no item " + Item);
    }
    if (!dynamic_cast<TToolButton*>(source)) throw EScriptError(Source + " is no list view or tool button");
    return *source;
  }

  void DragAndDrop(bool Accepted, std::istringstream& In) {
    std::string source, target;
    In >> source >> target;
    const int x = Number(In, "X");
    const int y = Number(In, "Y");
    TComponent& from = DragSource(source, RestOf(In));
    const TRect onto = FDesigner.FormBounds(&Control(target));
    const TPoint at{onto.Left + x, onto.Top + y};
    // BeginDrag leaves Dragging false when the designer is off, which is the only check for that
    // state here.
    FDesigner.BeginDrag(&from);
    if (!FDesigner.Dragging()) throw EScriptError("the designer is not active");
    bool accepted = false;
    Handled([&] { accepted = FDesigner.DragOver(at.X, at.Y); });
    // design-drag expects DragOver to accept and design-refused expects it to refuse. On a
    // mismatch the drag is cancelled first so no drag stays open.
    if (accepted != Accepted) {
      FDesigner.CancelDrag();
      throw EScriptError(target + (Accepted ? " refused the drop" : " accepted the drop"));
    }
    // Releasing the button at the point ends the drag, and that drops the item.
    Mouse(WM_LBUTTONUP, at);
  }

  void SetProperty(std::istringstream& In) {
    std::string name;
    In >> name;
    const std::string value = RestOf(In);
    TDesignerPropertyList* inspector = FDesigner.Inspector();
    if (!inspector || !inspector->Visible() || !inspector->Component())
      throw EScriptError("the property list shows no component");
    TListView* rows = inspector->Properties();
    TListItem* row = nullptr;
    // Property captions are matched without case, and the first match is taken.
    for (int i = 0; !row && i < rows->Items()->Count(); ++i)
      if (SameText(rows->Items()->Item(i)->Caption(), name)) row = rows->Items()->Item(i);
    if (!row) throw EScriptError("the property list lists no property " + name);
    rows->SetSelected(row);
    auto* edit = inspector->FindComponent<TEdit>("edValue");
    edit->SetText(value);
    // Selecting the row, then typing into the value editor and pressing Return is how the property
    // list commits a value.
    Handled([&] { SendKeyStroke(*edit, VK_RETURN); });
  }

  static TMenuItem* FindItem(TMenuItem& Parent, const std::string& Name) {
    for (int i = 0; i < Parent.Count(); ++i) {
      TMenuItem* item = Parent.Items(i);
      // Depth first: a name (without case) or a caption without its hot-key marker matches. A
      // parent is tried before its children.
      if (SameText(item->Name(), Name) || StripHotkey(item->Caption()) == Name) return item;
      if (TMenuItem* inner = FindItem(*item, Name)) return inner;
    }
    return nullptr;
  }

  void RunMenuItem(const std::string& Name) {
    // The right button over the selection (or the form's corner) pops it up.
    const TPoint at = FDesigner.SelectionCount() > 0 ? Middle(FDesigner.FormBounds(FDesigner.Selection(0))) : TPoint{};
    Mouse(WM_RBUTTONUP, at);
    TPopupMenu* menu = FDesigner.PopupMenu();
    // When the designer has no pop-up menu of its own, the first pop-up menu it owns is used.
    for (int i = 0; !menu && i < FDesigner.ComponentCount(); ++i) menu = dynamic_cast<TPopupMenu*>(FDesigner.Components(i));
    TMenuItem* item = menu ? FindItem(*menu->Items(), Name) : nullptr;
    if (!item) throw EScriptError("the designer's pop-up menu has no item " + Name);
    if (!item->Visible() || !item->Enabled()) throw EScriptError("the menu item " + Name + " cannot be chosen");
    Handled([&] { item->Click(); });
  }

  TFormDesigner& FDesigner;
  TCustomForm& FForm;
};

}  // namespace

// The set includes "design-key", which Run handles in its fallback rather than by name.
bool IsDesignCommand(const std::string& Command) {
  static const std::set<std::string> commands = {"design",      "design-select", "design-band",   "design-mouse",
                                                 "design-move", "design-resize", "design-drag",   "design-refused",
                                                 "design-prop", "design-menu",   "design-delete", "design-key"};
  return commands.count(Command) > 0;
}

void RunDesignCommand(const std::string& Line) {
  std::istringstream in(Line);
  std::string command;
  in >> command;
  // Checked before TDesignUser is built, so an unknown word fails without needing a designer.
  if (!IsDesignCommand(command)) throw EScriptError("unknown command " + command);
  TDesignUser user;
  user.Run(command, in);
}
