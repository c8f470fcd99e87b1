#pragma once
// A script of user actions on the shown option form, one command a line:
//   text CONTROL VALUE          set a control's text
//   set CONTROL PROPERTY VALUE  set a property by name, as text
//   click CONTROL               a mouse click
//   key CONTROL KEY [ctrl] [alt] [shift]   a key stroke (Enter, Escape, Tab,
//                               F1..F12, PageUp, PageDown, a letter or digit)
//   answer BUTTON               the next dialog is answered with that button
//   expect TEXT                 a dialog since the last expect contained TEXT
//   close                       the user closes the form
//   pick LIST INDEX             picks entry INDEX (from 0) of a combo box
//   item LISTVIEW TEXT          selects the list view's item captioned TEXT
//   dblclick CONTROL            a double click
//   rename LISTVIEW TEXT        edits the selected item's caption in place
//   in COMMAND                  COMMAND runs in the next dialog the module
//                               shows that is no message box, before it is
//                               answered
//   snapshot FILE [FORM]        saves a picture of the shown form as PNG; with
//                               FORM, of the next form of that name or class
//                               shown modally (a preview window, a dialog),
//                               taken before that form is answered
// Selection panels (PANEL names one):
//   begin PANEL TEXT            types TEXT over the begin edit's text
//   end PANEL TEXT              the same in the end edit
//   row PANEL TEXT[|TEXT...]    adds a list row: first-column text, then the
//                               further column texts
//   delrow PANEL INDEX          selects list row INDEX (from 0) alone and
//                               presses the delete button
//   clearrows PANEL             presses the delete-all button
//   side PANEL range|list       a user-choice panel: clicks its check box
//                               when the other side is shown
//   f2 PANEL                    F2 in the side shown: the begin edit or the
//                               list
// The run-time designer, on the designed form (the form whose designer is
// active, else the first shown form that has one); X Y are that form's
// client coordinates unless a control is named:
//   design on|off               its hot key (Ctrl+F12), which switches it
//   design-select NAME [NAME...]  clicks the first control, Shift-clicks
//                               the others
//   design-band X1 Y1 X2 Y2 [CONTAINER]  a rubber band from X1 Y1 to X2 Y2;
//                               with CONTAINER, drawn with Ctrl inside it,
//                               in its coordinates
//   design-mouse down|move|up X Y [right] [shift] [ctrl]  one mouse event
//   design-move NAME DX DY      drags the control by its middle
//   design-resize NAME DX DY    drags the control's bottom right corner
//   design-drag SOURCE TARGET X Y [ITEM]  drags from a tool window
//                               (SOURCE is WINDOW.CONTROL: a list view, its
//                               item captioned ITEM or holding ITEM as a
//                               sub-item, or a tool button) onto TARGET at
//                               X Y in TARGET's coordinates; fails when
//                               TARGET refuses the drop
//   design-refused SOURCE TARGET X Y [ITEM]  the same drag, which TARGET
//                               must refuse (nothing is dropped)
//   design-prop PROPERTY VALUE  types VALUE for the property in the object
//                               inspector (the selected control's)
//   design-delete               the Delete key
//   design-key KEY [ctrl] [alt] [shift]   a key stroke on the designed form
//   design-menu ITEM            the right button over the selection, then
//                               the pop-up menu item named or captioned
//                               ITEM (a hidden or disabled one fails)
// Empty lines and lines starting with "#" are skipped. Control names may be
// paths through components and child controls ("pgOption.sp03") and reach a
// panel's parts by their names ("sp03.edBegin", "sp03.ListBox",
// "sp03.DeleteAllButton").
#include <cstdint>
#include <istream>
#include <string>

#include "Events.h"
#include "Exceptions.h"

class THostShell;
class THostDialogDriver;

KESR_DECLARE_EXCEPTION(EScriptError, Exception);

// A key's virtual key code by its script name; EScriptError when unknown.
std::uint16_t ScriptKeyCode(const std::string& Name);
// The modifiers (ctrl, alt, shift) that end a line; EScriptError for
// another word.
TShiftState ScriptModifiers(std::istream& In);

// Runs the script file; EScriptError names the line that failed.
void RunHostScript(const std::string& FileName, THostShell& Shell, THostDialogDriver& Dialogs);
