/*
 * Builds the message and input dialogs as forms owned by Application, sizes them from their text
 * and buttons, shows them modally and frees them afterwards. CreateMessageDialog makes the form.
 * MessageDlg, ShowMessage and ShowMessageBox show such a form through TDialogHolder, which frees
 * it on return or on an exception. ShowMessageBox turns the platform's MB_ flags into buttons, a
 * dialog kind and a default button. InputQuery builds its own form with a prompt, an edit and OK
 * and Cancel, and copies the text back only on OK.
 */
#include "Dialogs.h"

#include <algorithm>
#include <memory>

#include "FontMetrics.h"
#include "StdCtrls.h"
#include "TypInfo.h"

namespace {

// Buttons appear left to right in this order, whatever order the set lists them in.
constexpr TMsgDlgBtn kButtonOrder[] = {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry,
                                       mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};

TModalResult ButtonResult(TMsgDlgBtn b) {
  switch (b) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    // Help returns mrNone, so pressing it does not end the showing.
    case mbHelp: return mrNone;
  }
  return mrNone;
}

// Frees a dialog however its showing ends.
struct TDialogHolder {
  TForm* Form;
  // Must be built from a non-null form, which it frees when the caller's scope ends.
  ~TDialogHolder() { Form->Free(); }
};

constexpr int kMargin = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;

}  // namespace

TMessageForm::TMessageForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetBorderIcons({biSystemMenu});
  // KeyPreview lets the form see keys before its buttons do.
  SetKeyPreview(true);
}

std::string TMessageForm::DialogText() const {
  std::string caption = Caption();
  std::string text = FMessage ? FMessage->Caption() : std::string();
  // With caption "Error" and message "Disk full" this gives "Error: Disk full"; with no caption it
  // gives the message alone.
  return caption.empty() ? text : caption + ": " + text;
}

std::string MsgDlgCaption(TMsgDlgType DlgType) {
  switch (DlgType) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    case mtCustom: break;
  }
  // A custom dialog takes the application's title as its caption.
  return Application->Title();
}

const char* MsgDlgButtonName(TMsgDlgBtn Button) {
  static const char* const names[] = {"Yes", "No", "OK", "Cancel", "Abort", "Retry",
                                      "Ignore", "All", "NoToAll", "YesToAll", "Help"};
  // Indexed by the button's enum value, so this table and the captions below must keep
  // TMsgDlgBtn's order.
  return names[Button];
}

const char* MsgDlgButtonCaption(TMsgDlgBtn Button) {
  static const char* const captions[] = {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry",
                                         "&Ignore", "&All", "N&o to All", "Yes to &All", "&Help"};
  return captions[Button];
}

TForm* CreateMessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  TMessageForm* form = CreateForm<TMessageForm>(Application);
  try {
    form->FDlgType = DlgType;
    form->SetCaption(MsgDlgCaption(DlgType));
    // The default is OK, else Yes, else Retry; the cancel button is Cancel, else No, else OK. For
    // Yes, No and Cancel, Yes is the default and Cancel cancels. For Abort, Retry and Ignore no
    // button cancels, since none of Cancel, No or OK is present.
    TMsgDlgBtn defaultButton = Buttons.Contains(mbOK) ? mbOK : Buttons.Contains(mbYes) ? mbYes : mbRetry;
    TMsgDlgBtn cancelButton = Buttons.Contains(mbCancel) ? mbCancel : Buttons.Contains(mbNo) ? mbNo : mbOK;

    // The icon of a dialog kind takes a square on the left.
    int textLeft = DlgType == mtCustom ? kMargin : kMargin + 32 + kMargin;
    form->FMessage = new TLabel(form);
    form->FMessage->SetName("Message");
    form->FMessage->SetParent(form);
    form->FMessage->SetCaption(Msg);
    form->FMessage->SetBounds(textLeft, kMargin, form->FMessage->Width(), form->FMessage->Height());

    std::vector<TButton*> buttons;
    for (TMsgDlgBtn b : kButtonOrder) {
      if (!Buttons.Contains(b)) continue;
      auto* button = new TButton(form);
      button->SetName(MsgDlgButtonName(b));
      button->SetParent(form);
      button->SetCaption(MsgDlgButtonCaption(b));
      button->SetModalResult(ButtonResult(b));
      button->SetDefault(b == defaultButton);
      button->SetCancel(b == cancelButton);
      buttons.push_back(button);
      if (b == defaultButton) form->SetActiveControl(button);
    }

    // n buttons take n * 83 - 8 pixels, so three buttons take 241.
    int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    // The text area is at least 40 high, the bottom of the icon square.
    int textBottom = std::max(form->FMessage->Top() + form->FMessage->Height(), kMargin + 32);
    // The form is as wide as the text or as the buttons plus margins, whichever is wider. The
    // buttons are then centred: a width of 300 with three buttons puts the first at x = (300 -
    // 241) / 2 = 29.
    int clientWidth = std::max(textLeft + form->FMessage->Width() + kMargin, buttonsWidth + 2 * kMargin);
    form->SetClientWidth(clientWidth);
    form->SetClientHeight(textBottom + kMargin + kButtonHeight + kMargin);
    int x = (clientWidth - buttonsWidth) / 2;
    for (TButton* button : buttons) {
      button->SetBounds(x, textBottom + kMargin, kButtonWidth, kButtonHeight);
      x += kButtonWidth + kButtonGap;
    }
  } catch (...) {
    // The form is owned by Application, so a failure while building it frees the form here before
    // rethrowing instead of leaving it behind.
    form->Free();
    throw;
  }
  return form;
}

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) {
  (void)HelpCtx;  // no help viewer on this platform
  TDialogHolder dialog{CreateMessageDialog(Msg, DlgType, Buttons)};
  // Returns the modal result of the button pressed.
  return dialog.Form->ShowModal();
}

// mtCustom gives the application's title as caption and leaves no space for an icon.
void ShowMessage(const std::string& Msg) { MessageDlg(Msg, mtCustom, {mbOK}); }

bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) {
  TDialogHolder dialog{CreateForm<TForm>(Application)};
  TForm* form = dialog.Form;
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetCaption(Caption);
  // The client width is 2 * 8 + 150 + 8 + 100 = 274. The edit fills it less the margins, and the
  // buttons sit at x = 108 and 191, ending 8 pixels from the right.
  form->SetClientWidth(2 * kMargin + 2 * kButtonWidth + kButtonGap + 100);
  auto* prompt = new TLabel(form);
  prompt->SetName("Prompt");
  prompt->SetParent(form);
  prompt->SetCaption(Prompt);
  prompt->SetBounds(kMargin, kMargin, prompt->Width(), prompt->Height());
  auto* edit = new TEdit(form);
  edit->SetName("Edit");
  edit->SetParent(form);
  int top = prompt->Top() + prompt->Height() + 4;
  edit->SetBounds(kMargin, top, form->ClientWidth() - 2 * kMargin, edit->Height());
  edit->SetText(Value);
  top += edit->Height() + kMargin;
  int x = form->ClientWidth() - kMargin - 2 * kButtonWidth - kButtonGap;
  for (auto [name, result] : {std::pair{"OK", mrOk}, std::pair{"Cancel", mrCancel}}) {
    auto* button = new TButton(form);
    button->SetName(name);
    button->SetParent(form);
    button->SetCaption(name);
    button->SetModalResult(result);
    button->SetDefault(result == mrOk);
    button->SetCancel(result == mrCancel);
    button->SetBounds(x, top, kButtonWidth, kButtonHeight);
    x += kButtonWidth + kButtonGap;
  }
  form->SetClientHeight(top + kButtonHeight + kMargin);
  form->SetActiveControl(edit);
  // Value is left untouched unless the showing ends with OK.
  if (form->ShowModal() != mrOk) return false;
  Value = edit->Text();
  return true;
}

std::string InputBox(const std::string& Caption, const std::string& Prompt, const std::string& Default) {
  std::string value = Default;
  // A cancelled query leaves value at Default, which is then returned.
  InputQuery(Caption, Prompt, value);
  return value;
}

int ShowMessageBox(const std::string& Text, const std::string& Caption, unsigned Flags) {
  TMsgDlgButtons buttons;
  // The low four bits choose the buttons and the next four the dialog kind; unknown values fall
  // back to OK alone and mtCustom.
  switch (Flags & 0x0F) {
    case MB_OKCANCEL: buttons = mbOKCancel; break;
    case MB_ABORTRETRYIGNORE: buttons = mbAbortRetryIgnore; break;
    case MB_YESNOCANCEL: buttons = mbYesNoCancel; break;
    case MB_YESNO: buttons = {mbYes, mbNo}; break;
    case MB_RETRYCANCEL: buttons = {mbRetry, mbCancel}; break;
    default: buttons = {mbOK}; break;
  }
  TMsgDlgType type = mtCustom;
  switch (Flags & 0xF0) {
    case MB_ICONHAND: type = mtError; break;
    case MB_ICONQUESTION: type = mtConfirmation; break;
    case MB_ICONEXCLAMATION: type = mtWarning; break;
    case MB_ICONASTERISK: type = mtInformation; break;
    default: break;
  }
  TDialogHolder dialog{CreateMessageDialog(Text, type, buttons)};
  // The given caption replaces the one the dialog kind chose.
  dialog.Form->SetCaption(Caption);
  // MB_DEFBUTTONn makes the n-th button the default one.
  int defaultIndex = static_cast<int>((Flags >> 8) & 0x0F);
  // Buttons are gathered in the form's control order. The default moves only for an index inside
  // that list, so zero keeps the default that CreateMessageDialog chose. A value of 1 picks
  // list[1], the second button.
  std::vector<TButton*> list;
  for (int i = 0; i < dialog.Form->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(dialog.Form->Controls(i))) list.push_back(b);
  if (defaultIndex > 0 && defaultIndex < static_cast<int>(list.size())) {
    for (TButton* b : list) b->SetDefault(false);
    list[defaultIndex]->SetDefault(true);
    // The focus follows the new default.
    dialog.Form->SetActiveControl(list[defaultIndex]);
  }
  // The result is an mr modal result, not a platform button ID.
  return dialog.Form->ShowModal();
}

const TClass& TMessageForm::StaticClass() {
  static const TClass Class = TClassBuilder<TMessageForm>("TMessageForm").Build();
  return Class;
}
