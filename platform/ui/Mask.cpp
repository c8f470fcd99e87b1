/*
 * Keeps a mask edit's shown text in line with its edit mask. Each edit goes through the same path:
 * the new edit text is built by replacing single characters at input positions, then passed to
 * SetTypedEditText, which marks the edit modified, conforms the text to the mask and places the
 * caret. An unmasked edit passes every call straight to TCustomEdit. Validation runs on exit, and
 * a failure keeps the focus in the edit.
 */
#include "Mask.h"

#include "StrUtils.h"
#include "TypInfo.h"

namespace {

// Takes a zero-based character index, passing index + 1 to Utf8Copy; a count of zero or less gives
// an empty string.
std::string Chars(const std::string& text, int index, int count) {
  return count <= 0 ? std::string() : Utf8Copy(text, index + 1, count);
}

// Swaps the character at pos for ch. For example, "ab_d" with pos 2 and 'c' joins "ab", "c" and
// "d" into "abcd".
std::string ReplaceChar(const std::string& text, int pos, char32_t ch) {
  std::string c;
  Utf8Append(c, ch);
  return Chars(text, 0, pos) + c + Chars(text, pos + 1, Utf8Length(text));
}

}  // namespace

void TCustomMaskEdit::SetEditMask(const std::string& Value) {
  if (Value == FMask.Mask()) return;
  TEditMask next(Value);
  // While loading, the Text read before the mask is laid out by the new mask. Otherwise the
  // current edit text is moved from the old mask's layout to the new one.
  std::string edit = ComponentState().Contains(csLoading)
                         ? next.EditTextFromText(GetText())
                         : ReformatEditText(EditText(), FMask.Mask(), Value);
  // The new mask is set before Conform, so the text is conformed to the new mask rather than the
  // old one.
  FMask = next;
  if (FMask.IsMasked()) edit = FMask.Conform(edit);
  TCustomEdit::SetText(edit);
}

void TCustomMaskEdit::SetEditText(const std::string& Value) { TCustomEdit::SetText(FMask.Conform(Value)); }

std::string TCustomMaskEdit::GetText() const {
  return FMask.IsMasked() ? FMask.TextFromEditText(EditText()) : EditText();
}

void TCustomMaskEdit::SetText(const std::string& Value) {
  TCustomEdit::SetText(FMask.IsMasked() ? FMask.EditTextFromText(Value) : Value);
}

int TCustomMaskEdit::TextLength() const { return Utf8Length(EditText()); }

void TCustomMaskEdit::ValidateEdit() {
  int pos = FMask.Validate(EditText());
  // A negative position means the text is valid.
  if (pos < 0) return;
  SetSelStart(pos);
  throw EDBEditError("Invalid input value. Use escape key to abandon changes");
}

void TCustomMaskEdit::DoExit() {
  if (FMask.IsMasked() && Modified()) {
    try {
      ValidateEdit();
    } catch (...) {
      if (CanFocus()) SetFocus();
      throw;
    }
  }
  TCustomEdit::DoExit();
}

std::string TCustomMaskEdit::BlankSelection(std::string Edit) {
  int start = SelStart();
  int end = start + SelLength();
  for (int i = start; i < end; ++i)
    if (!FMask.IsLiteral(i)) Edit = ReplaceChar(Edit, i, FMask.Blank());
  return Edit;
}

void TCustomMaskEdit::SetTypedEditText(const std::string& Value, int Caret) {
  SetModified(true);
  SetEditText(Value);
  SetSelStart(Caret);
}

void TCustomMaskEdit::SetSelText(const std::string& Value) {
  if (!FMask.IsMasked()) {
    TCustomEdit::SetSelText(Value);
    return;
  }
  int caret = SelStart();
  std::string edit = BlankSelection(EditText());
  for (size_t i = 0; i < Value.size();) {
    char32_t ch = Utf8Decode(Value, i);
    int pos = FMask.NextEditable(caret);
    if (pos >= FMask.EditLength()) break;
    // A character that does not fit is dropped and the caret stays put, so the next character
    // tries the same position. For example, pasting "1a2" into digit positions places '1' and '2'
    // side by side. Characters past EditLength are dropped.
    if (!FMask.Accepts(pos, ch)) continue;
    edit = ReplaceChar(edit, pos, FMask.ApplyCase(pos, ch));
    caret = FMask.NextEditable(pos + 1);
  }
  SetTypedEditText(edit, caret);
}

void TCustomMaskEdit::DefaultKeyDown(std::uint16_t Key, TShiftState Shift) {
  if (!FMask.IsMasked() || Key != VK_DELETE) {
    TCustomEdit::DefaultKeyDown(Key, Shift);
    return;
  }
  if (ReadOnly()) return;
  int caret = SelStart();
  std::string edit = EditText();
  // Delete blanks either the selection or the single input position under the caret; the caret
  // does not move, and a literal under the caret stays as it is.
  if (SelLength() > 0) edit = BlankSelection(edit);
  else if (caret < FMask.EditLength() && !FMask.IsLiteral(caret)) edit = ReplaceChar(edit, caret, FMask.Blank());
  SetTypedEditText(edit, caret);
}

void TCustomMaskEdit::DefaultKeyPress(char32_t Ch) {
  if (!FMask.IsMasked()) {
    TCustomEdit::DefaultKeyPress(Ch);
    return;
  }
  if (ReadOnly()) return;
  // 8 is backspace.
  if (Ch == 8) {
    if (SelLength() > 0) {
      SetTypedEditText(BlankSelection(EditText()), SelStart());
      return;
    }
    int pos = SelStart() - 1;
    while (pos >= 0 && FMask.IsLiteral(pos)) --pos;
    if (pos >= 0) SetTypedEditText(ReplaceChar(EditText(), pos, FMask.Blank()), pos);
    return;
  }
  // Other control characters are ignored. Printable ones go through SetSelText, so they overwrite
  // any selection.
  if (Ch < 0x20) return;
  std::string s;
  Utf8Append(s, Ch);
  SetSelText(s);
}

const TClass& TCustomMaskEdit::StaticClass() {
  static const TClass Class = TClassBuilder<TCustomMaskEdit>("TCustomMaskEdit")
                                  .Abstract()
                                  .Property("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask)
                                  .Build();
  return Class;
}

const TClass& TMaskEdit::StaticClass() {
  static const TClass Class = TClassBuilder<TMaskEdit>("TMaskEdit").Build();
  return Class;
}

namespace {
// Runs at static initialization, so TMaskEdit can be found by name before any code uses it.
const bool kRegistered = (RegisterClass(TMaskEdit::StaticClass()), true);
}  // namespace
