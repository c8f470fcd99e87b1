/*
 * Runs a file of user actions against the shown form and the dialogs the module opens, one line at
 * a time. RunHostScript installs a TSnapshotDriver as modal driver and feeds each trimmed line to
 * TScriptRun. Answers, steps for the next dialog and snapshots of forms yet to show are queued for
 * later. Other commands act at once on the shell's form, through controls found by
 * FindScriptComponent and selection panels wrapped by TScriptPanel. ProcessMessages runs after
 * each form action so its effects settle before the next line. Any exception is rethrown as
 * EScriptError carrying the file name and line number.
 */
#include "HostScript.h"

#include <fstream>
#include <set>
#include <sstream>

#include "FormPainter.h"
#include "Forms.h"
#include "HostDesignScript.h"
#include "HostDialogs.h"
#include "HostShell.h"
#include "ListView.h"
#include "ModalDriver.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "TypInfo.h"

namespace {

// A component by path; a segment the components and child controls do not
// know may be an object property of what the path names so far (a
// selection panel's "edBegin").
TComponent* FindScriptComponent(TCustomForm& Form, const std::string& Path) {
  // Resolution works down from the full path: for "pgOption.sp03.edBegin" the whole path is tried
  // first, then "pgOption.sp03" is resolved the same way and "edBegin" is read as its class-typed
  // property; a property that is not a TComponent yields null.
  if (TComponent* found = FindFormComponent(Form, Path)) return found;
  const std::size_t dot = Path.rfind('.');
  if (dot == std::string::npos) return nullptr;
  TComponent* owner = FindScriptComponent(Form, Path.substr(0, dot));
  const std::string part = Path.substr(dot + 1);
  if (!owner || !PropIsType(owner, part, tkClass)) return nullptr;
  return dynamic_cast<TComponent*>(GetObjectProp(owner, part));
}

std::vector<std::string> SplitColumns(const std::string& Text) {
  std::vector<std::string> columns;
  std::size_t start = 0;
  // Splits on every bar with no trimming: "a||b" gives "a", "" and "b", and a text without a bar
  // gives one column.
  for (std::size_t bar = Text.find('|'); bar != std::string::npos; bar = Text.find('|', start)) {
    columns.push_back(Text.substr(start, bar - start));
    start = bar + 1;
  }
  columns.push_back(Text.substr(start));
  return columns;
}

// A selection panel of the form: its parts and what it publishes.
class TScriptPanel {
public:
  TScriptPanel(TCustomForm& Form, const std::string& Name) : FName(Name) {
    FPanel = FindScriptComponent(Form, Name);
    if (!FPanel || !FPanel->ClassType().InheritsFrom("TSelectPanel"))
      throw EScriptError(Name + " is not a selection panel of the form");
  }

  template <class T>
  T& Part(const std::string& Name) const {
    // A part of another type than T is reported the same way as a missing one.
    auto* part = dynamic_cast<T*>(GetObjectProp(FPanel, Name));
    if (!part) throw EScriptError("the selection panel " + FName + " has no " + Name);
    return *part;
  }
  // Focused as a user's click focuses it; a part that cannot take the focus
  // cannot be typed into either.
  template <class T>
  T& Focus(const std::string& Name) const {
    T& part = Part<T>(Name);
    if (!part.CanFocus()) throw EScriptError(FName + "." + Name + " cannot take the focus");
    part.SetFocus();
    return part;
  }
  void Press(const std::string& Button) const {
    TControl& button = Part<TControl>(Button);
    // A hidden or disabled button is refused instead of clicked, as a user could not press it.
    if (!button.Visible() || !button.Enabled()) throw EScriptError(FName + "." + Button + " cannot be pressed");
    SendClick(button);
  }

  void Type(const std::string& Edit, const std::string& Text) const {
    auto& edit = Focus<TCustomEdit>(Edit);
    // Selecting everything first makes the sent text replace the edit's content instead of being
    // inserted into it.
    edit.SelectAll();
    SendText(edit, Text);
  }
  void AddRow(const std::string& Texts) const {
    using TAddRow = TEvent<const std::vector<std::string>&, bool&>;
    // The row goes through the panel's AddListRow method, looked up by name; a panel class without
    // it takes no rows, and the method reports through "added" whether the list took the row.
    const TAddRow addRow = TAddRow::FromMethod(FPanel->MethodAddress("AddListRow"));
    if (!addRow.Assigned()) throw EScriptError("the selection panel " + FName + " takes no rows");
    bool added = false;
    addRow(SplitColumns(Texts), added);
    if (!added) throw EScriptError("the list of " + FName + " did not take the row " + Texts);
  }
  void DeleteRow(const std::string& Index) const {
    auto& list = Focus<TListView>("ListBox");
    int index = -1;
    if (!TryStrToInt(Index, index) || index < 0 || index >= list.Items()->Count())
      throw EScriptError("the list of " + FName + " has no row " + Index);
    list.SetItemIndex(index);
    Press("DeleteOneButton");
  }
  void ShowSide(const std::string& Side) const {
    if (Side != "range" && Side != "list") throw EScriptError("unknown side " + Side + " (range or list)");
    if (GetEnumProp(FPanel, "Style") != "sp_UserChoice")
      throw EScriptError("the selection panel " + FName + " does not let the user switch sides");
    // A nonzero UserChoice means the range side shows: with UserChoice 0 and "range" asked, the
    // two sides of != differ and the check box is pressed; when the wanted side already shows,
    // nothing is pressed.
    if ((GetOrdProp(FPanel, "UserChoice") != 0) != (Side == "range")) Press("StyleCheckBox");
  }
  void PressF2() const {
    TWinControl& begin = Part<TWinControl>("edBegin");
    // F2 goes to the begin edit when it is showing, else to the list, the side a user would be
    // looking at.
    auto& target = Focus<TWinControl>(begin.Showing() ? "edBegin" : "ListBox");
    SendKeyStroke(target, VK_F2);
  }

private:
  std::string FName;
  TComponent* FPanel = nullptr;
};

// Takes the pictures of modal forms a script asked for, then lets the host's
// user answer them.
class TSnapshotDriver : public TModalDriver {
public:
  explicit TSnapshotDriver(THostDialogDriver& Dialogs) : FDialogs(Dialogs) {}

  void Queue(const std::string& Form, const std::string& File) { FPending.emplace_back(Form, File); }
  bool Act(TCustomForm& Form, int Round) override {
    // Round is tested in the loop condition, so later rounds go straight to the dialog driver;
    // each showing form takes at most one queued picture, the first entry matching its name or
    // class.
    for (auto it = FPending.begin(); Round == 0 && it != FPending.end(); ++it)
      if (it->first == Form.Name() || it->first == Form.ClassName()) {
        SaveFormPicture(Form, it->second);
        FPending.erase(it);
        break;
      }
    return FDialogs.Act(Form, Round);
  }
  // A picture the script asked for whose form never showed.
  void CheckAllTaken(const std::string& Script) const {
    if (!FPending.empty())
      throw EScriptError(Script + ": no form " + FPending.front().first + " was shown for the snapshot " +
                         FPending.front().second);
  }

private:
  THostDialogDriver& FDialogs;
  std::vector<std::pair<std::string, std::string>> FPending;
};

std::string RestOf(std::istringstream& In) {
  std::string rest;
  // Leading whitespace is skipped; the rest of the line is kept with its inner spaces.
  std::getline(In >> std::ws, rest);
  return rest;
}

class TScriptRun {
public:
  TScriptRun(THostShell& Shell, THostDialogDriver& Dialogs, TSnapshotDriver& Snapshots)
      : FShell(Shell), FDialogs(Dialogs), FSnapshots(Snapshots) {}

  void Run(const std::string& Line) {
    std::istringstream in(Line);
    std::string command;
    in >> command;
    if (command == "answer") return FDialogs.QueueAnswer(RestOf(in));
    if (command == "expect") return Expect(RestOf(in));
    if (command == "snapshot") return Snapshot(in);
    if (IsDesignCommand(command)) {
      RunDesignCommand(Line);
      return FShell.ProcessMessages();
    }
    if (command == "in") {
      const std::string step = RestOf(in);
      // The step is checked now, so an unknown command fails on its own script line instead of
      // later inside a dialog.
      CheckKnown(step);
      // The lambda captures the step by value, as it runs only when the next dialog shows, after
      // this call has returned.
      return FDialogs.QueueFormStep([step](TCustomForm& Dialog) { RunOn(Dialog, step); });
    }
    CheckKnown(Line);
    RunOn(Form(), Line);
    FShell.ProcessMessages();
  }

private:
  // Named before the form is needed: a closed form must not hide a typing error.
  static void CheckKnown(const std::string& Line) {
    std::istringstream in(Line);
    std::string command;
    in >> command;
    static const std::set<std::string> formCommands = {"close", "text", "set", "click", "key",
                                                       "pick", "item", "dblclick", "rename"};
    if (!formCommands.count(command) && !PanelCommands().count(command))
      throw EScriptError("unknown command " + command);
  }
  static void RunOn(TCustomForm& form, const std::string& Line) {
    std::istringstream in(Line);
    std::string command;
    in >> command;
    if (command == "close") {
      form.Close();
    } else if (command == "text") {
      std::string name;
      in >> name;
      Control(form, name).SetText(RestOf(in));
    } else if (command == "set") {
      std::string name, property;
      in >> name >> property;
      SetPropText(&Control(form, name), property, RestOf(in));
    } else if (command == "click") {
      std::string name;
      in >> name;
      SendClick(Control(form, name));
    } else if (PanelCommands().count(command)) {
      PanelCommand(form, command, in);
    } else if (command == "key") {
      std::string name, key;
      in >> name >> key;
      const TShiftState shift = ScriptModifiers(in);
      auto* target = dynamic_cast<TWinControl*>(&Control(form, name));
      if (!target) throw EScriptError(name + " takes no keys");
      if (target->CanFocus()) target->SetFocus();
      SendKeyStroke(*target, ScriptKeyCode(key), shift);
    } else {
      ListCommand(form, command, in);
    }
  }
  TCustomForm& Form() {
    TCustomForm* form = FShell.Form();
    if (!form) throw EScriptError("the form is closed");
    return *form;
  }
  static const std::set<std::string>& PanelCommands() {
    static const std::set<std::string> commands = {"begin", "end", "row", "delrow", "clearrows", "side", "f2"};
    return commands;
  }
  static void PanelCommand(TCustomForm& Form, const std::string& Command, std::istringstream& In) {
    std::string name;
    In >> name;
    const TScriptPanel panel(Form, name);
    const std::string rest = RestOf(In);
    if (Command == "begin") panel.Type("edBegin", rest);
    else if (Command == "end") panel.Type("edFinal", rest);
    else if (Command == "row") panel.AddRow(rest);
    else if (Command == "delrow") panel.DeleteRow(rest);
    else if (Command == "clearrows") panel.Press("DeleteAllButton");
    else if (Command == "side") panel.ShowSide(rest);
    else panel.PressF2();
  }
  // Lists and list views as the user works them: picking an entry, and a
  // list view's items by caption (double-clicked, or renamed in place).
  static void ListCommand(TCustomForm& Form, const std::string& Command, std::istringstream& In) {
    std::string name;
    In >> name;
    TControl& control = Control(Form, name);
    if (Command == "pick") {
      auto* list = dynamic_cast<TCustomComboBox*>(&control);
      int index = -1;
      if (!list || !TryStrToInt(RestOf(In), index)) throw EScriptError("pick needs a combo box and an item number");
      if (!list->CanFocus()) throw EScriptError(name + " cannot take the focus");
      list->SetFocus();
      list->SelectItem(index);
      return;
    }
    if (Command == "dblclick") {
      control.DblClick();
      return;
    }
    auto* view = dynamic_cast<TListView*>(&control);
    if (!view) throw EScriptError(name + " is not a list view");
    if (Command == "item") {
      const std::string caption = RestOf(In);
      for (int i = 0; i < view->Items()->Count(); ++i)
        if (view->Items()->Item(i)->Caption() == caption) return view->SetSelected(view->Items()->Item(i));
      throw EScriptError(name + " has no item " + caption);
    }
    // rename: the selected item's caption edited in place. A handler that
    // refuses raises as it would in the message loop.
    TListItem* item = view->Selected();
    // An item whose EditCaption returns false fails the same way as no selected item at all.
    if (!item || !item->EditCaption()) throw EScriptError(name + " has no item to rename");
    try {
      view->EndEditing(RestOf(In));
    } catch (const std::exception&) {
      // The exception goes to Application's handler instead of up to RunHostScript, so a refused
      // rename does not by itself stop the script.
      Application->HandleException(view);
    }
  }
  static TControl& Control(TCustomForm& Form, const std::string& Name) {
    auto* control = dynamic_cast<TControl*>(FindScriptComponent(Form, Name));
    if (!control) throw EScriptError("the form has no control " + Name);
    return *control;
  }
  void Snapshot(std::istringstream& In) {
    std::string file, form;
    In >> file >> form;
    if (file.empty()) throw EScriptError("snapshot needs a file name");
    // With a form name the picture is only queued and taken when that form shows modally; without
    // one the shown form is saved now, which throws when it is closed.
    if (!form.empty()) return FSnapshots.Queue(form, file);
    SaveFormPicture(Form(), file);
  }
  void Expect(const std::string& Text) {
    const std::vector<std::string>& texts = FDialogs.Texts();
    // FSeen is a cursor into the dialog texts: each expect consumes texts up to and including its
    // match, so with "A", "B saved", "C" an expect of "saved" leaves FSeen at 2 and the next
    // expect searches only "C"; a failed expect leaves FSeen at the end.
    for (; FSeen < texts.size(); ++FSeen)
      if (texts[FSeen].find(Text) != std::string::npos) {
        ++FSeen;
        return;
      }
    throw EScriptError("no dialog said \"" + Text + "\"");
  }

  THostShell& FShell;
  THostDialogDriver& FDialogs;
  TSnapshotDriver& FSnapshots;
  std::size_t FSeen = 0;
};

}  // namespace

void RunHostScript(const std::string& FileName, THostShell& Shell, THostDialogDriver& Dialogs) {
  std::ifstream in(FileName);
  if (!in) throw EScriptError("cannot read the script " + FileName);
  TSnapshotDriver snapshots(Dialogs);
  const TModalDriverScope scope(snapshots);
  TScriptRun run(Shell, Dialogs, snapshots);
  std::string line;
  // Numbers count every line read, blank and comment lines included, so messages point at the
  // file's real line.
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string command = Trim(line);
    if (command.empty() || command[0] == '#') continue;
    try {
      run.Run(command);
    } catch (const std::exception& E) {
      // Every failure, from the script or from the module, becomes an EScriptError with the
      // location in front of its message.
      throw EScriptError(FileName + ":" + std::to_string(number) + ": " + E.what());
    }
  }
  // Checked only after the last line, so a snapshot queued for a form that never showed fails the
  // whole run.
  snapshots.CheckAllTaken(FileName);
}
