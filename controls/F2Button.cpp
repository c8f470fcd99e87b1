/*
 * A speed button bound to an edit control. It can size itself to the control's height and sit just
 * to its right, and a click focuses the control and sends its form a lookup request carrying that
 * control. The property setters re-run the placement. Two buttons on one parent may not share a
 * control. The class describes its properties for the streaming system and registers itself during
 * static initialization.
 */
#include "F2Button.h"

#include "Dialogs.h"
#include "Forms.h"
#include "TypInfo.h"

TF2Button::TF2Button(TComponent* AOwner) : TGSpeedButton(AOwner) {
  SetGlyphIndex(8);
  SetFlat(true);
}

void TF2Button::SetAutoAlign(bool Value) {
  FAutoAlign = Value;
  Align();
}

void TF2Button::SetGap(std::uint8_t Value) {
  FGap = Value;
  Align();
}

// The check runs only when binding a non-null control on a parent, so clearing a binding is never
// refused. On a refusal an error dialog is shown and the old binding stays.
void TF2Button::SetF2Control(TWinControl* Value) {
  if (Value == FF2Control) return;
  if (Value && Parent()) {
    // The buttons placed on the same parent count as well as those it owns:
    // a form owns its controls, so on a panel the owned ones alone are none.
    TWinControl& parent = *Parent();
    const auto boundElsewhere = [&](TComponent* c) {
      auto* other = dynamic_cast<TF2Button*>(c);
      return other && other != this && other->FF2Control == Value;
    };
    bool refused = false;
    for (int i = 0; i < parent.ComponentCount() && !refused; ++i) refused = boundElsewhere(parent.Components(i));
    for (int i = 0; i < parent.ControlCount() && !refused; ++i) refused = boundElsewhere(parent.Controls(i));
    if (refused) {
      MessageDlg("不能同时有两个 F2Button 指到同一个 Edit.", mtError, {mbOK});
      return;
    }
  }
  FF2Control = Value;
  if (Value) Align();
}

// The button becomes a square of the control's height, Gap pixels to the right of it and
// top-aligned. For example, a control at left 10, width 100 and height 21, with gap 2, gives left
// 112 and size 21×21.
void TF2Button::Align() {
  if (!FAutoAlign || !FF2Control) return;
  const int size = FF2Control->Height();
  SetBounds(FF2Control->Left() + FF2Control->Width() + FGap, FF2Control->Top(), size, size);
}

// The inherited click runs first. The request is sent only when the control is enabled and
// actually holds focus afterwards. The form is the control's owner if that is a form, otherwise
// its parent form, and LPARAM carries the control pointer.
void TF2Button::Click() {
  TGSpeedButton::Click();
  TWinControl* control = FF2Control;
  if (!control || !control->Enabled()) return;
  if (control->CanFocus()) control->SetFocus();
  if (!control->Focused()) return;
  auto* form = dynamic_cast<TCustomForm*>(control->Owner());
  if (!form) form = GetParentForm(control);
  if (form) form->Perform(LookupRequestMessage, 0, reinterpret_cast<LPARAM>(control));
}

// The function-local static is built once on first use. Gap is exposed as int and cast back to
// uint8_t, so values above 255 wrap.
const TClass& TF2Button::StaticClass() {
  static const TClass Class =
      TClassBuilder<TF2Button>("TF2Button")
          .Property("AutoAlign", &TF2Button::AutoAlign, &TF2Button::SetAutoAlign).Default(1)
          .Property("F2Control", &TF2Button::F2Control, &TF2Button::SetF2Control)
          .Property("Gap", [](const TF2Button& b) { return static_cast<int>(b.Gap()); },
                    [](TF2Button& b, int v) { b.SetGap(static_cast<std::uint8_t>(v)); })
          .Default(2)
          .Property("GlyphIndex", &TF2Button::GlyphIndex, &TF2Button::SetGlyphIndex).Default(8)
          .Build();
  return Class;
}

namespace {
// The comma expression registers the class and yields true, so the registration runs while this
// constant is initialized at startup.
const bool kRegistered = (RegisterClass(TF2Button::StaticClass()), true);
}  // namespace
