#pragma once
// The host's user at the screen for modal dialogs: every dialog the module
// shows is reported (kind, caption, text, buttons, answer) and answered,
// with the button a script named or else the default one.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ModalDriver.h"

class THostReport;

class THostDialogDriver : public TModalDriver {
public:
  explicit THostDialogDriver(THostReport& Report) : FReport(Report) {}

  bool Act(TCustomForm& Form, int Round) override;
  // The next dialog is answered with the button of that name.
  void QueueAnswer(const std::string& Button) { FAnswers.push_back(Button); }
  // A step of the user's in the next dialog that is no message box; the
  // queued steps run in order when it shows, before it is answered.
  void QueueFormStep(std::function<void(TCustomForm&)> Step) { FFormSteps.push_back(std::move(Step)); }
  // The texts of the dialogs shown so far.
  const std::vector<std::string>& Texts() const { return FTexts; }

private:
  THostReport& FReport;
  std::deque<std::string> FAnswers;
  std::vector<std::function<void(TCustomForm&)>> FFormSteps;
  std::vector<std::string> FTexts;
};
