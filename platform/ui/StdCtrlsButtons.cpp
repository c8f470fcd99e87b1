/*
 * Implements push buttons, check boxes, radio buttons and group boxes on top of TButtonControl,
 * plus the class tables that expose their properties by name. Accelerator characters arrive as
 * CM_DIALOGCHAR, and TButtonControl turns a match into focus plus UserClick. Enter and Escape
 * arrive as CM_DIALOGKEY, and TButton decides whether it is the button that answers them. Check
 * box and radio button setters fire Click only outside csLoading, so values read from a layout
 * raise no click.
 */
#include "StdCtrls.h"

#include <algorithm>

#include "Forms.h"
#include "TypInfo.h"

// ----------------------------------------------------------------- buttons

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }

// Acts only when the character is the caption's hotkey and the control can take focus. Result = 1
// marks the message as handled; any other message falls through to TWinControl.
void TButtonControl::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<char32_t>(Message.WParam), Caption()) &&
      CanFocus()) {
    SetFocus();
    UserClick();
    Message.Result = 1;
    return;
  }
  TWinControl::Dispatch(Message);
}

// Space counts as a click; every other character is ignored here.
void TButtonControl::DefaultKeyPress(char32_t Ch) {
  if (Ch == U' ') UserClick();
}

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

// The parent form's modal result is set before the base click runs. With no parent form, only the
// base click runs.
void TButton::Click() {
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

// Decides whether Enter belongs to this button. A focused button always answers. Otherwise the
// default button answers only when the focused control is not a button: focus in an edit makes the
// default button active, focus on another button does not. A null focus casts to null, so the
// default button is active then. With no form, FDefault alone decides.
bool TButton::Active() const {
  const TCustomForm* form = GetParentForm(this);
  if (!form) return FDefault;
  const TWinControl* focused = form->FocusedControl();
  if (focused == this) return true;
  return FDefault && !dynamic_cast<const TButton*>(focused);
}

void TButton::Dispatch(TMessage& Message) {
  // Only a bare key counts, with no Shift, Ctrl or Alt. Enter needs Active() and Escape needs
  // FCancel; either way it calls Click, not UserClick.
  if (Message.Msg == CM_DIALOGKEY && KeyDataToShiftState(Message.LParam).Empty() && CanFocus() &&
      ((Message.WParam == VK_RETURN && Active()) || (Message.WParam == VK_ESCAPE && FCancel))) {
    Click();
    Message.Result = 1;
    return;
  }
  TButtonControl::Dispatch(Message);
}

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

void TCustomCheckBox::SetState(TCheckBoxState Value) {
  // An unchanged state returns early, so no Click fires; during loading the state is stored
  // silently.
  if (FState == Value) return;
  FState = Value;
  if (!ComponentState().Contains(csLoading)) Click();
}

void TCustomCheckBox::Toggle() {
  // Cycles unchecked to grayed (when AllowGrayed) or checked, checked to unchecked, and grayed to
  // checked. With AllowGrayed, three toggles from unchecked give grayed, checked, unchecked.
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 113, 17); }

void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // Unchecking stops here, so it never fires Click.
  if (!Value) return;
  // Clears every other TRadioButton among the same parent's controls. Each of those calls passes
  // false and returns at the check above, so only this button clicks.
  if (TWinControl* parent = Parent())
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i)); other && other != this)
        other->SetChecked(false);
  if (!ComponentState().Contains(csLoading)) Click();
}

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 185, 105); }

// Takes 4 pixels off the width and 18 off the height, clamped at zero; the default 185x105 box
// gives 181x87.
TRect TCustomGroupBox::ClientRect() const {
  // Below the caption line, inside the frame.
  return Rect(0, 0, std::max(Width() - 4, 0), std::max(Height() - 18, 0));
}

// ----------------------------------------------------------- class tables

const TClass& TButtonControl::StaticClass() {
  static const TClass Class = TClassBuilder<TButtonControl>("TButtonControl").Abstract().Build();
  return Class;
}

const TClass& TButton::StaticClass() {
  // ModalResult needs its own enum type info; Cancel and Default default to 0.
  static const TClass Class =
      TClassBuilder<TButton>("TButton")
          .Property("Caption", &TButton::Caption, &TButton::SetCaption)
          .Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(0)
          .Property("Default", &TButton::Default, &TButton::SetDefault).Default(0)
          .Property("ModalResult", ModalResultTypeInfo(), &TButton::ModalResult, &TButton::SetModalResult)
          .Default(mrNone)
          .Build();
  return Class;
}

const TClass& TCustomCheckBox::StaticClass() {
  // Checked is marked not stored, while State is stored with default cbUnchecked.
  static const TClass Class =
      TClassBuilder<TCustomCheckBox>("TCustomCheckBox")
          .Abstract()
          .Property("Alignment", AlignmentTypeInfo(), &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment)
          .Default(taRightJustify)
          .Property("AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed).Default(0)
          .Property("Caption", &TCustomCheckBox::Caption, &TCustomCheckBox::SetCaption)
          .Property("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked).Stored(false)
          .Property("State", CheckBoxStateTypeInfo(), &TCustomCheckBox::State, &TCustomCheckBox::SetState)
          .Default(cbUnchecked)
          .Build();
  return Class;
}

const TClass& TCheckBox::StaticClass() {
  static const TClass Class = TClassBuilder<TCheckBox>("TCheckBox").Build();
  return Class;
}

const TClass& TRadioButton::StaticClass() {
  static const TClass Class =
      TClassBuilder<TRadioButton>("TRadioButton")
          .Property("Alignment", AlignmentTypeInfo(), &TRadioButton::Alignment, &TRadioButton::SetAlignment)
          .Default(taRightJustify)
          .Property("Caption", &TRadioButton::Caption, &TRadioButton::SetCaption)
          .Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(0)
          .Build();
  return Class;
}

const TClass& TCustomGroupBox::StaticClass() {
  static const TClass Class =
      TClassBuilder<TCustomGroupBox>("TCustomGroupBox")
          .Abstract()
          .Property("Caption", &TCustomGroupBox::Caption, &TCustomGroupBox::SetCaption)
          .Build();
  return Class;
}

const TClass& TGroupBox::StaticClass() {
  static const TClass Class = TClassBuilder<TGroupBox>("TGroupBox").Build();
  return Class;
}
