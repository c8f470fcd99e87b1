#pragma once
// The user at the screen for the format form's tests: answers each modal
// form with the next scripted action (Cancel when none is left) and keeps
// every form's text.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "ModalDriver.h"
#include "StdCtrls.h"
#include "StrUtils.h"

class TUser : public TModalDriver {
public:
  using TAction = std::function<void(TCustomForm&)>;
  TUser() : FScope(*this) {}
  bool Act(TCustomForm& Form, int Round) override {
    if (Round > 0) return false;
    const auto* Message = dynamic_cast<const TMessageForm*>(&Form);
    Seen.push_back(Trim(Message ? Message->Message()->Caption() : Form.Caption()));
    Captions.push_back(Form.Caption());
    if (Actions.empty()) {
      Form.SetModalResult(mrCancel);
      return true;
    }
    TAction Action = std::move(Actions.front());
    Actions.pop_front();
    Action(Form);
    return true;
  }
  TUser& Answer(TModalResult Result) {
    return Then([Result](TCustomForm& Form) { Form.SetModalResult(Result); });
  }
  TUser& Enter(const std::string& Text) {
    return Then([Text](TCustomForm& Form) {
      Form.FindComponent<TEdit>("Edit")->SetText(Text);
      Form.SetModalResult(mrOk);
    });
  }
  TUser& Then(TAction Action) {
    Actions.push_back(std::move(Action));
    return *this;
  }

  std::deque<TAction> Actions;
  std::vector<std::string> Seen, Captions;

private:
  TModalDriverScope FScope;
};
