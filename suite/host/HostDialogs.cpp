/*
 * Answers each modal dialog once on the host's behalf and reports it. Forms that are not message
 * boxes first run the queued form steps. The button pressed is the next queued name if a visible
 * button has it, else the default button, else the cancel button, else the dialog is closed with
 * mrCancel. Each text is also kept for later callers.
 */
#include "HostDialogs.h"

#include "Dialogs.h"
#include "HostReport.h"
#include "StdCtrls.h"
#include "StrUtils.h"

namespace {

const char* KindName(const TCustomForm& Form) {
  const auto* message = dynamic_cast<const TMessageForm*>(&Form);
  if (!message) return "form";
  switch (message->DlgType()) {
    case mtWarning: return "warning";
    case mtError: return "error";
    case mtInformation: return "information";
    case mtConfirmation: return "confirmation";
    default: return "plain";
  }
}

}  // namespace

bool THostDialogDriver::Act(TCustomForm& Form, int Round) {
  // Returning false on any later round gives the dialog up to the modal driver.
  if (Round > 0) return false;  // answered once; a dialog still open is cancelled
  if (!dynamic_cast<const TMessageForm*>(&Form) && !FFormSteps.empty()) {
    // The steps move out before running, so a step queued by a running step waits for the next
    // form.
    const auto steps = std::move(FFormSteps);
    FFormSteps.clear();
    for (const auto& step : steps) step(Form);
  }
  std::vector<TButton*> buttons;
  for (int i = 0; i < Form.ComponentCount(); ++i)
    if (auto* button = dynamic_cast<TButton*>(Form.Components(i)); button && button->Visible())
      buttons.push_back(button);

  TButton* answer = nullptr;
  if (!FAnswers.empty()) {
    // A queued name is used up even when no button has it; the default button is then chosen.
    const std::string wanted = FAnswers.front();
    FAnswers.pop_front();
    for (TButton* button : buttons)
      if (SameText(button->Name(), wanted)) answer = button;
  }
  for (TButton* button : buttons)
    if (!answer && button->Default()) answer = button;
  for (TButton* button : buttons)
    if (!answer && button->Cancel()) answer = button;

  const auto* message = dynamic_cast<const TMessageForm*>(&Form);
  // Message boxes give their label text, and other forms give DialogText. The text is stored
  // before the click, so the reason survives the dialog.
  const std::string text = message ? message->Message()->Caption() : Form.DialogText();
  FTexts.push_back(text);
  std::vector<std::string> names;
  for (TButton* button : buttons) names.push_back(button->Name());
  FReport.Write("dialog", {{"kind", std::string(KindName(Form))},
                           {"caption", Form.Caption()},
                           {"text", text},
                           {"buttons", names},
                           {"answer", answer ? answer->Name() : std::string()}});
  if (answer) answer->Click();
  else Form.SetModalResult(mrCancel);
  return true;
}
