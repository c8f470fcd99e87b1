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
// Empty lines and lines starting with "#" are skipped. Control names may be
// paths through components and child controls ("pgOption.sp03") and reach a
// panel's parts by their names ("sp03.edBegin", "sp03.ListBox",
// "sp03.DeleteAllButton").
#include <string>

#include "Exceptions.h"

class THostShell;
class THostDialogDriver;

KESR_DECLARE_EXCEPTION(EScriptError, Exception);

// Runs the script file; EScriptError names the line that failed.
void RunHostScript(const std::string& FileName, THostShell& Shell, THostDialogDriver& Dialogs);
