/*
 * Implements a label that can size itself to its caption and pass its accelerator to another
 * control. AdjustBounds runs after AutoSize, WordWrap and font changes and measures the caption
 * through FontMetrics. Dispatch turns a matching CM_DIALOGCHAR into focus on FocusControl; the
 * label itself is never focused.
 */
#include "StdCtrls.h"

#include "FontMetrics.h"
#include "TypInfo.h"

// ------------------------------------------------------------------- label

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 17);
  SetParentColor(true);
}

void TCustomLabel::SetAutoSize(bool Value) {
  FAutoSize = Value;
  AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool Value) {
  FWordWrap = Value;
  AdjustBounds();
}

void TCustomLabel::AdjustBounds() {
  // Skipped while loading, so a layout's stored size is kept until a later change.
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  // With ShowAccelChar the hotkey marker is not measured.
  std::string text = FShowAccelChar ? StripHotkey(Caption()) : Caption();
  const IFontMetrics& metrics = FontMetrics();
  // An empty caption is measured as "W", so the height stays one text line.
  int h = metrics.TextHeight(*Font(), text.empty() ? "W" : text);
  // With word wrap only the height follows the text; the width is kept.
  if (FWordWrap) {
    SetHeight(h);
    return;
  }
  int w = metrics.TextWidth(*Font(), text);
  // A right-aligned label grows to the left.
  int left = FAlignment == taRightJustify ? Left() + Width() - w : Left();
  SetBounds(left, Top(), w, h);
}

void TCustomLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  FFocusControl = Value;
}

void TCustomLabel::Dispatch(TMessage& Message) {
  // Needs ShowAccelChar, a focus target, an enabled label, a matching hotkey and a target that can
  // take focus. Only the target gets focus; no click is raised.
  if (Message.Msg == CM_DIALOGCHAR && FShowAccelChar && FFocusControl && Enabled() &&
      IsAccel(static_cast<char32_t>(Message.WParam), Caption()) && FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    Message.Result = 1;
    return;
  }
  TGraphicControl::Dispatch(Message);
}

// ----------------------------------------------------------- class tables

const TClass& TCustomLabel::StaticClass() {
  static const TClass Class =
      TClassBuilder<TCustomLabel>("TCustomLabel")
          .Abstract()
          .Property("Alignment", AlignmentTypeInfo(), &TCustomLabel::Alignment, &TCustomLabel::SetAlignment)
          .Default(taLeftJustify)
          .Property("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize).Default(1)
          .Property("Caption", &TCustomLabel::Caption, &TCustomLabel::SetCaption)
          .Property("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl)
          .Property("Layout", TextLayoutTypeInfo(), &TCustomLabel::Layout, &TCustomLabel::SetLayout).Default(tlTop)
          .Property("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).Default(1)
          .Property("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent).Default(0)
          .Property("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(0)
          .Build();
  return Class;
}

const TClass& TLabel::StaticClass() {
  static const TClass Class = TClassBuilder<TLabel>("TLabel").Build();
  return Class;
}
