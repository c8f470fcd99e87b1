/*
 * Routes browser mouse input and keys to a run-time designer. The helpers find the active designer
 * among a form's components and list its tool windows. To find the designer that owns a given
 * window, they scan every screen form. DesignerMouse first gives the message to a designer active
 * on the control's own form, in the designed form's client coordinates. If there is none, it
 * treats a list view or tool button on a tool window as a drag source. A left button down there
 * starts the drag. Moves and the button up go to the form when they are over it, and a button up
 * anywhere else cancels the drag.
 */
#include "HostWebDesign.h"

#include "DesignerFieldList.h"
#include "DesignerPropertyList.h"
#include "FormDesigner.h"
#include "Forms.h"
#include "ListView.h"
#include "Menus.h"
#include "ToolBar.h"

namespace {

TFormDesigner* ActiveDesignerOn(const TCustomForm& Form) {
  // Only the first active designer among the form's components is returned; inactive ones are
  // skipped.
  for (int i = 0; i < Form.ComponentCount(); ++i)
    if (auto* designer = dynamic_cast<TFormDesigner*>(Form.Components(i)); designer && designer->Active())
      return designer;
  return nullptr;
}

std::vector<TCustomForm*> ToolWindowsOf(const TFormDesigner& Designer) {
  std::vector<TCustomForm*> windows;
  // A designer without a field list or property list simply has fewer tool windows.
  if (Designer.FieldList()) windows.push_back(Designer.FieldList());
  if (Designer.Inspector()) windows.push_back(Designer.Inspector());
  for (int i = 0; i < Designer.ToolWindowCount(); ++i) windows.push_back(Designer.ToolWindows(i));
  return windows;
}

// The active designer one of whose tool windows Window is, or nullptr.
TFormDesigner* ToolWindowDesignerOf(const TCustomForm* Window) {
  // A null Window ends the loop at once; otherwise the search covers every screen form and every
  // tool window of its active designer.
  for (int i = 0; Window && i < Screen->FormCount(); ++i)
    if (TFormDesigner* designer = ActiveDesignerOn(*Screen->Forms(i)))
      for (const TCustomForm* tool : ToolWindowsOf(*designer))
        if (tool == Window) return designer;
  return nullptr;
}

// Tool windows lie above the designed form: a point on a shown one is not
// on the form.
bool OnDesignedForm(const TFormDesigner& Designer, const TPoint& Screen) {
  for (const TCustomForm* window : ToolWindowsOf(Designer))
    if (window->Visible() && window->BoundsRect().Contains(Screen.X, Screen.Y)) return false;
  return Designer.Form()->BoundsRect().Contains(Screen.X, Screen.Y);
}

LPARAM FormPoint(const TFormDesigner& Designer, const TControl& Control, int X, int Y) {
  // Client to screen, then screen to the designed form's client. Example: control client origin at
  // screen (200, 150), point (10, 5) gives screen (210, 155); with the form's client origin at
  // (100, 100) this becomes (110, 55).
  const TPoint at = Designer.Form()->ScreenToClient(Control.ClientToScreen({X, Y}));
  return MakeLParam(at.X, at.Y);
}

}  // namespace

TFormDesigner* ActiveDesignerOf(const TControl& Control) {
  const TCustomForm* form = GetParentForm(&Control);
  return form ? ActiveDesignerOn(*form) : nullptr;
}

TCustomForm* HotKeyFormOf(const TControl& Control, std::uint16_t Key, TShiftState Shift) {
  const TFormDesigner* designer = ToolWindowDesignerOf(GetParentForm(&Control));
  // A designer with no hot key (scNone) never matches, whatever key is pressed.
  return designer && designer->HotKey() != scNone && ShortCut(Key, Shift) == designer->HotKey() ? designer->Form()
                                                                                                 : nullptr;
}

TFormDesigner* DragSourceDesignerOf(const TControl& Control) {
  // Only list views and tool buttons can start a drag.
  if (!dynamic_cast<const TListView*>(&Control) && !dynamic_cast<const TToolButton*>(&Control)) return nullptr;
  const TCustomForm* window = GetParentForm(&Control);
  TFormDesigner* designer = ToolWindowDesignerOf(window);
  // Every tool window but the property list offers something to drop.
  return designer && window != designer->Inspector() ? designer : nullptr;
}

TPopupMenu* DesignerPopupOf(const TControl& Control) {
  const TFormDesigner* designer = ActiveDesignerOf(Control);
  return designer ? designer->PopupMenu() : nullptr;
}

TCustomForm* DesignedFormOf(const TControl& Control) {
  const TFormDesigner* designer = ActiveDesignerOf(Control);
  return designer ? designer->Form() : nullptr;
}

bool DesignerMouse(TControl& Control, unsigned Msg, WPARAM Keys, int X, int Y) {
  if (TFormDesigner* designer = ActiveDesignerOf(Control)) {
    designer->Form()->Perform(Msg, Keys, FormPoint(*designer, Control, X, Y));
    return true;
  }
  TFormDesigner* designer = DragSourceDesignerOf(Control);
  if (!designer) return false;
  if (Msg == WM_LBUTTONDOWN) {
    // The control handles its own button down first, so a list view selects the item under the
    // mouse before Selected is tested.
    Control.Perform(Msg, Keys, MakeLParam(X, Y));
    // A list view drags its selected item; without one there is nothing to drag.
    const auto* view = dynamic_cast<const TListView*>(&Control);
    if (!view || view->Selected()) designer->BeginDrag(&Control);
    return true;
  }
  // Only the drag's own source forwards moves and the button up; any other message returns false
  // and is handled as usual.
  if (designer->DragSource() != &Control || (Msg != WM_MOUSEMOVE && Msg != WM_LBUTTONUP)) return false;
  // Tested in screen coordinates. A move outside the form is swallowed, returning true, so the
  // source does not act on it.
  if (OnDesignedForm(*designer, Control.ClientToScreen({X, Y})))
    designer->Form()->Perform(Msg, Keys, FormPoint(*designer, Control, X, Y));
  else if (Msg == WM_LBUTTONUP)
    designer->CancelDrag();
  return true;
}
