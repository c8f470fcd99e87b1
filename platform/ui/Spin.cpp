/*
 * Keeps the spin edit's number only in its text. Value parses it on every read, and the setters
 * write it back clamped. Up and Down step it, typed characters are filtered, leaving corrects a
 * number out of range, and the class registers itself during static initialization.
 */
#include "Spin.h"

#include <algorithm>
#include <charconv>

#include "TypInfo.h"

TSpinEdit::TSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) { SetText("0"); }

int TSpinEdit::Clamp(int Value) const {
  // With any bound set, the upper bound is raised to at least MinValue so std::clamp gets lo <=
  // hi. For example, Min 10 and Max 5 give 10 for every value.
  if (FMinValue == 0 && FMaxValue == 0) return Value;
  return std::clamp(Value, FMinValue, std::max(FMinValue, FMaxValue));
}

int TSpinEdit::Value() const {
  std::string text = Text();
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must parse. Empty text, "12a", "+5" (from_chars takes no '+') or a number
  // beyond int all read as MinValue, unclamped.
  if (ec != std::errc() || end != text.data() + text.size()) return FMinValue;
  return Clamp(value);
}

void TSpinEdit::SetValue(int NewValue) { SetText(std::to_string(Clamp(NewValue))); }

void TSpinEdit::SetMinValue(int Value) {
  FMinValue = Value;
  // Rewriting the value makes the text obey the new bounds, and a text that is no number becomes
  // MinValue's digits.
  SetValue(this->Value());
}

void TSpinEdit::SetMaxValue(int Value) {
  FMaxValue = Value;
  SetValue(this->Value());
}

bool TSpinEdit::WantsKey(std::uint16_t Key, TShiftState Shift) const {
  return Key == VK_UP || Key == VK_DOWN || TCustomEdit::WantsKey(Key, Shift);
}

void TSpinEdit::DefaultKeyDown(std::uint16_t Key, TShiftState Shift) {
  if (Key == VK_UP && !ReadOnly()) SetValue(Value() + FIncrement);
  else if (Key == VK_DOWN && !ReadOnly()) SetValue(Value() - FIncrement);
  else TCustomEdit::DefaultKeyDown(Key, Shift);
}

void TSpinEdit::DefaultKeyPress(char32_t Ch) {
  // Only what can make a number is typed.
  if (!FEditorEnabled) return;
  // Control characters below 0x20, such as backspace, still pass. Other characters except digits
  // and signs are dropped.
  if (Ch >= 0x20 && !(Ch >= U'0' && Ch <= U'9') && Ch != U'-' && Ch != U'+') return;
  TCustomEdit::DefaultKeyPress(Ch);
}

// Only a number out of range is corrected on leaving; any other text is
// left for the exit handler to judge.
void TSpinEdit::DoExit() {
  const std::string text = Text();
  int typed = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), typed);
  // With Min 1 and Max 10, "42" becomes "10" before the base exit handling runs.
  if (ec == std::errc() && end == text.data() + text.size() && Clamp(typed) != typed) SetValue(typed);
  TCustomEdit::DoExit();
}

const TClass& TSpinEdit::StaticClass() {
  static const TClass Class =
      TClassBuilder<TSpinEdit>("TSpinEdit")
          .Property("EditorEnabled", &TSpinEdit::EditorEnabled, &TSpinEdit::SetEditorEnabled).Default(1)
          .Property("Increment", &TSpinEdit::Increment, &TSpinEdit::SetIncrement).Default(1)
          .Property("MaxValue", &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue).Default(0)
          .Property("MinValue", &TSpinEdit::MinValue, &TSpinEdit::SetMinValue).Default(0)
          .Property("Value", &TSpinEdit::Value, &TSpinEdit::SetValue).Default(0)
          .Build();
  return Class;
}

namespace {
const bool kRegistered = (RegisterClass(TSpinEdit::StaticClass()), true);
}  // namespace
