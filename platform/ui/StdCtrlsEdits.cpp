/*
 * Implements single-line edit and multi-line memo behaviour on top of TWinControl's text. The
 * caret and selection are kept as FSelStart and FSelLength, counted in UTF-8 characters rather
 * than bytes. Keystrokes reach DefaultKeyDown and DefaultKeyPress, which build the new string
 * through SetSelText. SetEditedText then marks the control modified and puts the caret after the
 * inserted text. The memo adds a TStrings view that splits the text on every read and rejoins it
 * on every write, so the lines hold no state of their own.
 */
#include "StdCtrls.h"

#include <algorithm>

#include "Colors.h"
#include "StrUtils.h"
#include "TypInfo.h"

namespace {

// ASCII letters only, shifted by the 32 between the cases; every other character passes unchanged.
char32_t UpperAscii(char32_t c) { return c >= U'a' && c <= U'z' ? c - 32 : c; }
char32_t LowerAscii(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

// Characters from index (0-based) on, count of them.
std::string Chars(const std::string& text, int index, int count) {
  // Utf8Copy takes a 1-based index, hence the +1; a count of zero or less gives an empty string.
  // Chars("abc", 1, 2) calls Utf8Copy("abc", 2, 2) and gives "bc".
  return count <= 0 ? std::string() : Utf8Copy(text, index + 1, count);
}

}  // namespace

// -------------------------------------------------------------------- edit

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

int TCustomEdit::TextLength() const { return Utf8Length(Text()); }

void TCustomEdit::SetText(const std::string& Value) {
  TWinControl::SetText(Value);
  // A caret past the new end is pulled back to it, and any selection is dropped.
  FSelStart = std::min(FSelStart, TextLength());
  FSelLength = 0;
}

void TCustomEdit::TextChanged() {
  Change();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  // Switching to upper or lower case rewrites the current text through SetText, so FModified stays
  // as it was; ecNormal leaves the text alone.
  FCharCase = Value;
  if (Value == ecUpperCase) SetText(UpperCase(Text()));
  else if (Value == ecLowerCase) SetText(LowerCase(Text()));
}

void TCustomEdit::SetSelStart(int Value) {
  // Always drops the selection, so set SelStart before SelLength.
  FSelStart = std::clamp(Value, 0, TextLength());
  FSelLength = 0;
}

void TCustomEdit::SetSelLength(int Value) {
  // Limited to the characters after FSelStart; a negative value becomes 0.
  FSelLength = std::clamp(Value, 0, TextLength() - FSelStart);
}

std::string TCustomEdit::SelText() const { return Chars(Text(), FSelStart, FSelLength); }

void TCustomEdit::SelectAll() {
  FSelStart = 0;
  FSelLength = TextLength();
}

// Replaces the selection with Value. The text kept is the part before FSelStart and the part after
// the selection. With MaxLength set, the insert is cut to the room left once the selection is
// removed. With MaxLength 5, text "abcd" and one character selected, room is 5 - 3 = 2, so "xyz"
// goes in as "xy".
void TCustomEdit::SetSelText(const std::string& Value) {
  std::string text = Text();
  int length = Utf8Length(text);
  std::string inserted = Value;
  if (FMaxLength > 0) {
    int room = FMaxLength - (length - FSelLength);
    inserted = Chars(inserted, 0, std::max(room, 0));
  }
  std::string next = Chars(text, 0, FSelStart) + inserted + Chars(text, FSelStart + FSelLength, length);
  SetEditedText(next, FSelStart + Utf8Length(inserted));
}

void TCustomEdit::SetEditedText(const std::string& Value, int Caret) {
  // SetText resets the selection and clamps FSelStart to the new text, so the caret can only be
  // placed after it.
  FModified = true;
  SetText(Value);
  FSelStart = std::clamp(Caret, 0, TextLength());
  FSelLength = 0;
}

char32_t TCustomEdit::ApplyCharCase(char32_t Ch) const {
  return FCharCase == ecUpperCase ? UpperAscii(Ch) : FCharCase == ecLowerCase ? LowerAscii(Ch) : Ch;
}

bool TCustomEdit::WantsKey(std::uint16_t Key, TShiftState) const {
  // Only the arrow keys are claimed; Enter and Tab are left to the form here.
  return Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
}

void TCustomEdit::DoEnter() {
  // The text is selected before the base enter handling runs.
  if (FAutoSelect) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::DefaultKeyDown(std::uint16_t Key, TShiftState) {
  switch (Key) {
    // With a selection, Left and Right collapse to its start or its end. Without one they move a
    // character, and SetSelStart clamps at the ends.
    case VK_LEFT: SetSelStart(FSelLength > 0 ? FSelStart : FSelStart - 1); break;
    case VK_RIGHT: SetSelStart(FSelLength > 0 ? FSelStart + FSelLength : FSelStart + 1); break;
    case VK_HOME: SetSelStart(0); break;
    case VK_END: SetSelStart(TextLength()); break;
    case VK_DELETE:
      if (FReadOnly) break;
      // With no selection, Delete first selects the next character; at the end SetSelLength clamps
      // to 0.
      if (FSelLength == 0) SetSelLength(1);
      SetSelText("");
      break;
    default: break;
  }
}

void TCustomEdit::DefaultKeyPress(char32_t Ch) {
  if (FReadOnly) return;
  // Backspace (8) with no selection selects the character before the caret and removes it. At
  // position 0 there is nothing to take.
  if (Ch == 8) {
    if (FSelLength == 0 && FSelStart > 0) {
      --FSelStart;
      FSelLength = 1;
    }
    SetSelText("");
    return;
  }
  // All other control characters are dropped; printable ones go through the case setting and
  // replace the selection.
  if (Ch < 0x20) return;
  std::string s;
  Utf8Append(s, ApplyCharCase(Ch));
  SetSelText(s);
}

// -------------------------------------------------------------------- memo

// The memo's lines as a view of its text: every change goes to the text.
class TCustomMemo::TMemoStrings : public TStrings {
public:
  explicit TMemoStrings(TCustomMemo& memo) : FMemo(memo) {}
  int Count() const override { return static_cast<int>(Split().size()); }
  // Every access splits the whole text again, and an out-of-range index goes to IndexError.
  std::string Get(int index) const override {
    auto lines = Split();
    if (index < 0 || index >= static_cast<int>(lines.size())) IndexError(index);
    return lines[index];
  }
  void Put(int index, const std::string& text) override {
    auto lines = Split();
    if (index < 0 || index >= static_cast<int>(lines.size())) IndexError(index);
    lines[index] = text;
    Join(lines);
  }
  // Index may equal the count, which appends a line; the object pointer is ignored.
  void InsertObject(int index, const std::string& text, void*) override {
    auto lines = Split();
    if (index < 0 || index > static_cast<int>(lines.size())) IndexError(index);
    lines.insert(lines.begin() + index, text);
    Join(lines);
  }
  void Delete(int index) override {
    auto lines = Split();
    if (index < 0 || index >= static_cast<int>(lines.size())) IndexError(index);
    lines.erase(lines.begin() + index);
    Join(lines);
  }
  void Clear() override { FMemo.SetText(""); }
  void SetText(std::string_view text) override { FMemo.SetText(std::string(text)); }

private:
  // CRLF, a lone CR and a lone LF each end a line. A trailing break adds no empty line, and empty
  // text gives no lines. "a\r\nb\n" gives {"a","b"}; "a\r\rb" gives {"a","","b"}.
  std::vector<std::string> Split() const {
    std::vector<std::string> lines;
    const std::string text = FMemo.Text();
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find_first_of("\r\n", start);
      if (end == std::string::npos) {
        lines.push_back(text.substr(start));
        break;
      }
      lines.push_back(text.substr(start, end - start));
      start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
  }
  // Lines are joined with CRLF and no trailing break, so any write turns lone CR or LF breaks into
  // CRLF.
  void Join(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i) text += "\r\n";
      text += lines[i];
    }
    FMemo.SetText(text);
  }
  TCustomMemo& FMemo;
};

TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(*this)) {
  SetBounds(0, 0, 185, 89);
  // A memo does not select all its text on entry.
  SetAutoSelect(false);
}

TCustomMemo::~TCustomMemo() = default;

TStrings* TCustomMemo::Lines() const { return FLines.get(); }

void TCustomMemo::SetLines(TStrings* Value) {
  // A null list is ignored; otherwise the lines are copied into the text through the view.
  if (Value) FLines->Assign(*Value);
}

TPoint TCustomMemo::CaretPos() const {
  std::string before = Chars(Text(), 0, SelStart());
  int line = 0;
  size_t lineStart = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == '\n' || (before[i] == '\r' && (i + 1 >= before.size() || before[i + 1] != '\n'))) {
      ++line;
      lineStart = i + 1;
    }
  }
  std::string column = before.substr(lineStart);
  if (!column.empty() && column.back() == '\r') column.pop_back();
  return {Utf8Length(column), line};
}

void TCustomMemo::SetCaretPos(const TPoint& Value) {
  int index = 0;
  // Adds each earlier line's length plus 2 for a CRLF. The column is clamped to the target line,
  // and a row past the last line gets column 0. Lines "ab" and "cd" with (5, 1) give 4 + min(5, 2)
  // = 6.
  for (int i = 0; i < Value.Y && i < FLines->Count(); ++i) index += Utf8Length(FLines->Get(i)) + 2;
  int column = Value.Y < FLines->Count() ? std::min(Value.X, Utf8Length(FLines->Get(Value.Y))) : 0;
  SetSelStart(index + std::max(column, 0));
}

bool TCustomMemo::WantsKey(std::uint16_t Key, TShiftState Shift) const {
  // Enter and Tab are claimed only when the memo wants them, and Ctrl+Tab is always left to the
  // form.
  if (Key == VK_RETURN) return FWantReturns;
  if (Key == VK_TAB) return FWantTabs && !Shift.Contains(ssCtrl);
  return TCustomEdit::WantsKey(Key, Shift);
}

void TCustomMemo::DefaultKeyPress(char32_t Ch) {
  if (ReadOnly()) return;
  // Enter inserts CRLF and Tab inserts a tab character. When the memo doesn't want them they are
  // swallowed, not passed to the base.
  if (Ch == U'\r') {
    if (FWantReturns) SetSelText("\r\n");
    return;
  }
  if (Ch == U'\t') {
    if (FWantTabs) SetSelText("\t");
    return;
  }
  TCustomEdit::DefaultKeyPress(Ch);
}

// ----------------------------------------------------------- class tables

const TClass& TCustomEdit::StaticClass() {
  // OnChange passes the same member as both getter and setter.
  static const TClass Class =
      TClassBuilder<TCustomEdit>("TCustomEdit")
          .Abstract()
          .Property("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(1)
          .Property("AutoSize", &TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize).Default(1)
          .Property("BorderStyle", BorderStyleTypeInfo(), &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle)
          .Default(bsSingle)
          .Property("CharCase", EditCharCaseTypeInfo(), &TCustomEdit::CharCase, &TCustomEdit::SetCharCase)
          .Default(ecNormal)
          .Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0)
          .Property("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar).Default(0)
          .Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(0)
          .Property("Text", &TCustomEdit::Text, &TCustomEdit::SetText)
          .Property("OnChange", &TCustomEdit::OnChange, &TCustomEdit::OnChange)
          .Build();
  return Class;
}

const TClass& TEdit::StaticClass() {
  static const TClass Class = TClassBuilder<TEdit>("TEdit").Build();
  return Class;
}

const TClass& TCustomMemo::StaticClass() {
  static const TClass Class =
      TClassBuilder<TCustomMemo>("TCustomMemo")
          .Abstract()
          .Property("Alignment", AlignmentTypeInfo(), &TCustomMemo::Alignment, &TCustomMemo::SetAlignment)
          .Default(taLeftJustify)
          .Property("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines)
          .Property("ScrollBars", ScrollStyleTypeInfo(), &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars)
          .Default(ssNone)
          .Property("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(1)
          .Property("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).Default(0)
          .Property("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(1)
          .Build();
  return Class;
}

const TClass& TMemo::StaticClass() {
  static const TClass Class = TClassBuilder<TMemo>("TMemo").Build();
  return Class;
}
