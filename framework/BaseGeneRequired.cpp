// Required controls of the option form: their pale-yellow marks, undone from
// the colours recorded at start, and the check the run buttons make before
// they do their own work.
#include "BaseGene.h"

#include <array>

#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtPage.h"
#include "LibStrs.h"
#include "Mask.h"
#include "SelectPnl.h"
#include "StrUtils.h"
#include "TypInfo.h"

namespace {

// Colour given to each control named in the required list; the colours they had before are kept in
// HookedControls so the next MarkRequired can put them back.
constexpr TColor RequiredColor = static_cast<TColor>(0xAFFFFF);

// The buttons whose clicks check the required controls first.
constexpr std::array<const char*, 3> CheckedButtonNames = {"btnQuery", "btnDesign", "btnPeriod"};

// The part of a selection panel a stored name ("sp03.edBegin") stands for.
TWinControl* PanelPart(TSelectPanel& Panel, const std::string& Part) {
  // Any other part name gives null; MarkRequired skips such an entry, and RecordColours asks only
  // for these three.
  if (Part == "edBegin") return Panel.edBegin;
  if (Part == "edFinal") return Panel.edFinal;
  if (Part == "ListBox") return Panel.ListBox;
  return nullptr;
}

// Walks the control tree depth first. Each named windowed control adds "Name=colour", and each
// selection panel adds "Panel.part=colour" for its three parts; the panel's own children are not
// visited.
void RecordColours(const TWinControl& Parent, TStrings& Colours) {
  for (int i = 0; i < Parent.ControlCount(); ++i) {
    auto* control = dynamic_cast<TWinControl*>(Parent.Controls(i));
    if (!control) continue;
    if (auto* panel = dynamic_cast<TSelectPanel*>(control)) {
      for (const char* part : {"edBegin", "edFinal", "ListBox"})
        Colours.Add(panel->Name() + "." + part + "=" + IntToStr(static_cast<int>(PanelPart(*panel, part)->Color())));
      continue;
    }
    if (!control->Name().empty()) Colours.Add(control->Name() + "=" + IntToStr(static_cast<int>(control->Color())));
    RecordColours(*control, Colours);
  }
}

// Empty as the control shows it when cleared: a masked edit's blank text
// keeps the literals it saves.
bool ShowsEmpty(const TComponent* Component) {
  const std::string text = Trim(GetStrProp(Component, "Text"));
  // For a masked edit the cleared text is the mask's empty text (its saved literals with blanks),
  // so the trimmed text is compared with that instead of with an empty string.
  if (auto* masked = dynamic_cast<const TCustomMaskEdit*>(Component); masked && masked->IsMasked())
    return text == Trim(masked->Mask().EmptyText());
  return text.empty();
}

TTabSheet* PageOf(TControl* Control) {
  // Climbs the parents to the nearest tab sheet, so a control nested in panels on a page still
  // finds the page to bring forward.
  for (TWinControl* parent = Control->Parent(); parent; parent = parent->Parent())
    if (auto* page = dynamic_cast<TTabSheet*>(parent)) return page;
  return nullptr;
}

}  // namespace

void TfrmBaseGene::RecordControls() {
  if (!HookedControls) HookedControls = std::make_unique<TStringList>();
  // Clearing first means a second call replaces the recorded colours rather than adding to them.
  HookedControls->Clear();
  RecordColours(*this, *HookedControls);
}

void TfrmBaseGene::MarkRequired(const std::string& Names) {
  const std::string list = Trim(Names);
  if (!RequiredLinks) RequiredLinks = std::make_unique<TStringList>();
  // A previous marking is undone first. Each recorded colour is put back, with panel entries going
  // through their part, and the handlers linked last time are unhooked, so marking twice neither
  // stacks links nor leaves stale colour.
  if (!RequiredColors.empty()) {
    for (int i = 0; HookedControls && i < HookedControls->Count(); ++i) {
      const std::string name = HookedControls->Names(i);
      const std::string owner = GetPiece(name, ".", 1);
      TControl* control = dynamic_cast<TControl*>(FindComponent(owner));
      if (auto* panel = dynamic_cast<TSelectPanel*>(control)) control = PanelPart(*panel, GetPiece(name, ".", 2));
      // A value that does not parse restores colour 0.
      if (control) control->SetColor(static_cast<TColor>(StrToIntDef(HookedControls->ValueFromIndex(i), 0)));
    }
    UnlinkEvent(*RequiredLinks, btnOk, "OnClick");
    for (const char* name : CheckedButtonNames)
      if (TComponent* button = FindComponent(name)) UnlinkEvent(*RequiredLinks, button, "OnClick");
  }
  RequiredColors = list;

  // Entries are comma separated, each "name;flag;part". For a selection panel the part picks what
  // is coloured: "1" only edBegin, "2" only edFinal, "3" only ListBox, anything else all three.
  // For example, part "2" fails the edBegin and ListBox tests and colours edFinal alone.
  for (int i = 1; i <= PieceCount(list, ","); ++i) {
    const std::string entry = GetPiece(list, ",", i);
    auto* control = dynamic_cast<TControl*>(FindComponent(Trim(GetPiece(entry, ";", 1))));
    if (!control) continue;
    if (auto* panel = dynamic_cast<TSelectPanel*>(control)) {
      const std::string part = Trim(GetPiece(entry, ";", 3));
      if (part != "2" && part != "3") panel->edBegin->SetColor(RequiredColor);
      if (part != "1" && part != "3") panel->edFinal->SetColor(RequiredColor);
      if (part != "1" && part != "2") panel->ListBox->SetColor(RequiredColor);
    } else {
      control->SetColor(RequiredColor);
    }
  }
  // Each check button's OnClick is rerouted to OnRequiredExit; RequiredLinks keeps the former
  // handler so RequiredExit can still call it.
  LinkEvent(*RequiredLinks, btnOk, "OnClick", OnRequiredExit.Method());
  for (const char* name : CheckedButtonNames)
    if (TComponent* button = FindComponent(name); button && IsPublishedProp(button, "OnClick"))
      LinkEvent(*RequiredLinks, button, "OnClick", OnRequiredExit.Method());
}

void TfrmBaseGene::RequiredExit(TObject* Sender) {
  // Reset on each click so callers read the result of this click alone.
  ExitFailed = false;
  auto* button = dynamic_cast<TComponent*>(Sender);
  if (!button) return;
  TComponent* period = FindComponent("btnPeriod");
  // While the period button is down, any linked button checks, not only btnOk, btnQuery and
  // btnDesign.
  const bool periodDown = period && GetOrdProp(period, "Down") != 0;
  const bool checks = button == btnOk || periodDown || SameText(button->Name(), "btnQuery") ||
                      SameText(button->Name(), "btnDesign");
  if (checks) ExitFailed = CheckRequired(RequiredColors);
  if (ExitFailed) {
    const int last = pgOption->PageCount() - 1;
    // On failure the period button is raised and the last option tab hidden, unless that tab is
    // the one showing.
    if (period && last >= 0 && pgOption->ActivePageIndex() != last) {
      SetOrdProp(period, "Down", 0);
      pgOption->Pages(last)->SetTabVisible(false);
    }
    return;
  }
  // Only a passed or skipped check lets the click reach the handler the button had before linking,
  // looked up by the button's name.
  if (RequiredLinks) TNotifyEvent::FromMethod(LinkedHandler(*RequiredLinks, button->Name(), "OnClick"))(Sender);
}

// Returns true at the first required control found empty, after showing the message, bringing its
// tab forward and focusing it; returns false when none is empty.
bool TfrmBaseGene::CheckRequired(const std::string& List) {
  for (int i = 1; i <= PieceCount(List, ","); ++i) {
    const std::string entry = GetPiece(List, ",", i);
    const std::string flag = Trim(GetPiece(entry, ";", 2));
    int number = 0;
    // A numeric flag or "N" leaves the entry coloured but unchecked; any other flag, including an
    // empty one, makes it required.
    if (TryStrToInt(flag, number) || SameText(flag, "N")) continue;
    TComponent* component = FindComponent(Trim(GetPiece(entry, ";", 1)));
    if (!component) continue;

    TWinControl* focus = dynamic_cast<TWinControl*>(component);
    bool empty = false;
    if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
      // A panel in range mode needs both ends filled and is focused at its start edit; otherwise
      // it needs at least one list row.
      if (panel->IsRangeActive()) {
        empty = ShowsEmpty(panel->edBegin) || ShowsEmpty(panel->edFinal);
        focus = panel->edBegin;
      } else {
        empty = panel->Items()->Count() == 0;
        focus = panel->ListBox;
      }
    } else if (IsPublishedProp(component, "Text")) {
      empty = ShowsEmpty(component);
    }
    if (!empty) continue;

    ShowMessageCodes("E;000037");
    if (auto* control = dynamic_cast<TControl*>(component))
      if (TTabSheet* page = PageOf(control); page && page->PageControl()) page->PageControl()->SetActivePage(page);
    if (focus && focus->CanFocus()) focus->SetFocus();
    return true;
  }
  return false;
}
