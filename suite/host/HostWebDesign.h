#pragma once
// The run-time designer under the browser's mouse and keys. While a designer
// is active, its form's controls take no input of their own: the mouse and
// the keys over any of them are the designed form's, the mouse at form
// client coordinates, as the designer reads them. A drag from a list view or
// tool button of one of its tool windows is the designer's drag: the source
// keeps the mouse (as a captured mouse does) and the button going up over the
// designed form drops there; anywhere else the drag is cancelled.
#include <cstdint>

#include "Controls.h"
#include "Messages.h"

class TControl;
class TFormDesigner;
class TPopupMenu;
class TCustomForm;

// The active designer of the control's form, or nullptr.
TFormDesigner* ActiveDesignerOf(const TControl& Control);
// The active designer one of whose tool windows (the property list aside)
// holds Control, when Control is something a drag starts from (a list view,
// a tool button); or nullptr.
TFormDesigner* DragSourceDesignerOf(const TControl& Control);
// The menu the right button shows over a control of a designed form.
TPopupMenu* DesignerPopupOf(const TControl& Control);
// The control's form while its designer is active (its keys go there), or
// nullptr.
TCustomForm* DesignedFormOf(const TControl& Control);

// The designed form when Key with Shift is the hot key of an active designer
// one of whose tool windows holds Control (the hot key switches the designer
// off from there too), or nullptr.
TCustomForm* HotKeyFormOf(const TControl& Control, std::uint16_t Key, TShiftState Shift);

// A mouse message (X, Y in Control's client coordinates) given to the
// designer; false when no designer takes it.
bool DesignerMouse(TControl& Control, unsigned Msg, WPARAM Keys, int X, int Y);
