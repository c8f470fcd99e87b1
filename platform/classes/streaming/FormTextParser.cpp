/*
 * Turns form-description text into a tree of TFormNode objects. TLexer walks the text once,
 * holding one token of lookahead together with the line that token starts on. TParser descends
 * recursively through objects, properties and values, and calls Next only after it has consumed
 * the current token. Errors from either class throw EParserError prefixed with the token's line.
 * The nesting of objects and values is counted and capped, so deeply nested text fails before
 * recursion exhausts the stack.
 */
#include "FormTextParser.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "StrUtils.h"

namespace {

enum class TToken { End, Ident, Integer, Float, String, Symbol };

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Meaningful only for a digit or a letter a to f; OR-ing 0x20 lowers an upper-case letter, so 'C'
// becomes 'c' and gives 12. ReadString also uses it for decimal digits, where it equals c - '0'.
int HexValue(char c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

class TLexer {
public:
  // Reading the first token here makes Kind() valid at once; an empty or all-blank text starts at
  // End.
  explicit TLexer(std::string_view text) : FText(text) { Next(); }

  TToken Kind() const { return FKind; }
  const std::string& Text() const { return FValue; }
  std::int64_t Integer() const { return FInteger; }
  double Float() const { return FFloat; }
  int Line() const { return FTokenLine; }
  // A Symbol token always holds exactly one character, so FValue[0] is that character.
  bool IsSymbol(char c) const { return FKind == TToken::Symbol && FValue[0] == c; }
  bool IsKeyword(std::string_view word) const { return FKind == TToken::Ident && SameText(FValue, word); }

  [[noreturn]] void Fail(const std::string& message) const {
    throw EParserError("Line " + std::to_string(FTokenLine) + ": " + message);
  }
  [[noreturn]] void Expected(const std::string& what) const { Fail(what + " expected but " + Describe() + " found"); }

  // Blanks are skipped before FTokenLine is taken, so an error names the line where the token
  // starts. The first character chooses the token kind: a letter or '_' gives an identifier, a
  // digit or '$' a number, a quote or '#' a string, and anything else a one-character symbol.
  void Next() {
    SkipBlanks();
    FTokenLine = FLine;
    FValue.clear();
    if (FPos >= FText.size()) {
      FKind = TToken::End;
      return;
    }
    char c = FText[FPos];
    if (IsIdentStart(c)) ReadIdent();
    else if (IsDigit(c) || c == '$') ReadNumber();
    else if (c == '\'' || c == '#') ReadString();
    else {
      FKind = TToken::Symbol;
      FValue = std::string(1, c);
      ++FPos;
    }
  }

  // The hex digits up to the closing brace; the lexer is left after it.
  std::vector<std::uint8_t> ReadBinary() {
    // Called while the current token is '{', so FPos is already past it. The raw text is scanned
    // here instead of through Next, because a hex run such as 0A1B would not lex as one token.
    std::vector<std::uint8_t> bytes;
    // high holds the first digit of a pair, or -1 when none is waiting; for example, "4F" gives
    // 4*16+15 = 79.
    int high = -1;
    while (true) {
      if (FPos >= FText.size()) Fail("'}' expected but end of text found");
      char c = FText[FPos++];
      if (c == '}') break;
      if (c == '\n') ++FLine;
      // Blanks and line breaks may split the digits anywhere, even in the middle of a byte,
      // because high survives them.
      if (static_cast<unsigned char>(c) <= ' ') continue;
      if (!IsHexDigit(c)) {
        // The error names the line of the bad digit, not the line of the '{'.
        FTokenLine = FLine;
        Fail("Invalid binary value");
      }
      if (high < 0) high = HexValue(c);
      else {
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + HexValue(c)));
        high = -1;
      }
    }
    if (high >= 0) Fail("Invalid binary value: odd number of hex digits");
    // Loads the token after '}', so the parser continues as it does after any other value.
    Next();
    return bytes;
  }

private:
  std::string Describe() const {
    switch (FKind) {
      case TToken::End: return "end of text";
      case TToken::String: return "string";
      default: return "'" + FValue + "'";
    }
  }

  void SkipBlanks() {
    // Every byte at or below space counts as blank, tabs and CR included; only '\n' advances the
    // line count, so CRLF counts as one line.
    while (FPos < FText.size() && static_cast<unsigned char>(FText[FPos]) <= ' ') {
      if (FText[FPos] == '\n') ++FLine;
      ++FPos;
    }
  }

  void ReadIdent() {
    std::size_t start = FPos;
    // A dot joins an identifier only when a letter or '_' follows it. So "Font.Name" is one token,
    // while "a." stops before the dot.
    while (FPos < FText.size() && (IsIdentStart(FText[FPos]) || IsDigit(FText[FPos]) ||
                                   (FText[FPos] == '.' && FPos + 1 < FText.size() && IsIdentStart(FText[FPos + 1]))))
      ++FPos;
    FKind = TToken::Ident;
    FValue = std::string(FText.substr(start, FPos - start));
  }

  void ReadNumber() {
    std::size_t start = FPos;
    // '$' starts a hexadecimal number of at most 16 digits, parsed as unsigned 64-bit and then
    // cast, so $FFFFFFFFFFFFFFFF reads as -1; a bare '$' fails.
    if (FText[FPos] == '$') {
      ++FPos;
      while (FPos < FText.size() && IsHexDigit(FText[FPos])) ++FPos;
      std::string_view digits = FText.substr(start + 1, FPos - start - 1);
      std::uint64_t value = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
      if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || digits.size() > 16)
        Fail("Invalid hexadecimal number '" + std::string(FText.substr(start, FPos - start)) + "'");
      FKind = TToken::Integer;
      FInteger = static_cast<std::int64_t>(value);
      FValue = std::string(FText.substr(start, FPos - start));
      return;
    }
    while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
    bool isFloat = false;
    // A dot makes the number a float only when a digit follows it, so in "1." the dot is left to
    // become the next token.
    if (FPos + 1 < FText.size() && FText[FPos] == '.' && IsDigit(FText[FPos + 1])) {
      isFloat = true;
      ++FPos;
      while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
    }
    // An exponent is taken only when digits follow its optional sign. In "2e" or "2e+" the 'e' is
    // left for the next token, and 2 stays an integer.
    if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
      std::size_t e = FPos + 1;
      if (e < FText.size() && (FText[e] == '+' || FText[e] == '-')) ++e;
      if (e < FText.size() && IsDigit(FText[e])) {
        isFloat = true;
        FPos = e;
        while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
      }
    }
    FValue = std::string(FText.substr(start, FPos - start));
    if (isFloat) {
      FKind = TToken::Float;
      // errno is cleared first because strtod only sets it and never resets it; ERANGE reports a
      // value outside double's range.
      errno = 0;
      FFloat = std::strtod(FValue.c_str(), nullptr);
      if (errno == ERANGE) Fail("Invalid floating-point number '" + FValue + "'");
      // Single, currency and date suffixes of the platform's floats.
      if (FPos < FText.size() && (FText[FPos] == 's' || FText[FPos] == 'c' || FText[FPos] == 'd' ||
                                  FText[FPos] == 'S' || FText[FPos] == 'C' || FText[FPos] == 'D'))
        ++FPos;
      return;
    }
    // Digits are parsed as signed 64-bit, so a value above its maximum fails here. A leading '-'
    // is never part of this token; ParseValue applies it.
    FKind = TToken::Integer;
    auto [end, ec] = std::from_chars(FValue.data(), FValue.data() + FValue.size(), FInteger);
    if (ec != std::errc() || end != FValue.data() + FValue.size()) Fail("Invalid integer '" + FValue + "'");
  }

  // A run of quoted parts and #nnn codes with nothing between them. Codes
  // are UTF-16 units: a surrogate pair makes one character.
  void ReadString() {
    // Quoted parts and codes are appended to FValue in order, so 'it''s' gives it's and
    // 'a'#13#10'b' gives a, CR, LF, b. A high surrogate waits in pendingHigh; anything other than
    // a low surrogate turns it into U+FFFD.
    FKind = TToken::String;
    char16_t pendingHigh = 0;
    auto flushHigh = [&] {
      if (pendingHigh) Utf8Append(FValue, 0xFFFD);
      pendingHigh = 0;
    };
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\'') {
        flushHigh();
        ++FPos;
        while (true) {
          // A quoted part must close on its own line; a doubled quote inside it stands for one
          // quote.
          if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r') Fail("Unterminated string");
          if (FText[FPos] == '\'') {
            if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
              FValue += '\'';
              FPos += 2;
              continue;
            }
            ++FPos;
            break;
          }
          FValue += FText[FPos++];
        }
      } else if (c == '#') {
        ++FPos;
        std::size_t start = FPos;
        std::uint32_t code = 0;
        // After "#$" the digits are hex, so #$41 and #65 both give code 65.
        bool hex = FPos < FText.size() && FText[FPos] == '$';
        if (hex) ++FPos, ++start;
        while (FPos < FText.size() && (hex ? IsHexDigit(FText[FPos]) : IsDigit(FText[FPos]))) {
          // The value is checked after each digit, so it fails as soon as it passes 0xFFFF and
          // cannot overflow.
          code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(HexValue(FText[FPos]));
          if (code > 0xFFFF) Fail("Invalid character code");
          ++FPos;
        }
        // A '#' or "#$" with no digits after it is refused.
        if (FPos == start) Fail("Invalid character code");
        if (code >= 0xD800 && code <= 0xDBFF) {
          flushHigh();
          pendingHigh = static_cast<char16_t>(code);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
          // Combines a pair: #55357#56832 (D83D, DE00) gives 0x10000 + (0x3D << 10) + 0x200 =
          // 0x1F600. A lone low surrogate becomes U+FFFD.
          if (pendingHigh) Utf8Append(FValue, 0x10000 + ((pendingHigh - 0xD800) << 10) + (code - 0xDC00));
          else Utf8Append(FValue, 0xFFFD);
          pendingHigh = 0;
        } else {
          flushHigh();
          Utf8Append(FValue, code);
        }
      } else {
        // Any other character, including a blank, ends the token; separate runs are joined only by
        // '+' in ParseString.
        break;
      }
    }
    // A high surrogate still pending at the end of the run becomes U+FFFD.
    flushHigh();
  }

  std::string_view FText;
  std::size_t FPos = 0;
  int FLine = 1;
  int FTokenLine = 1;
  TToken FKind = TToken::End;
  std::string FValue;
  std::int64_t FInteger = 0;
  double FFloat = 0;
};

class TParser {
public:
  explicit TParser(std::string_view text) : FLex(text) {}

  // The whole text must be one object; any token after its final end is an error.
  TFormNode ParseRoot() {
    TFormNode root = ParseObject();
    if (FLex.Kind() != TToken::End) FLex.Fail("End of text expected but '" + FLex.Text() + "' found");
    return root;
  }

private:
  // Text nested deeper than any form is refused before it can exhaust the stack.
  static constexpr int kMaxNesting = 200;
  // Scope guard: the constructor fails at depth kMaxNesting and otherwise counts one level. The
  // destructor gives that level back, also when an exception unwinds.
  class TNesting {
  public:
    explicit TNesting(TParser& Parser) : FParser(Parser) {
      if (FParser.FDepth >= kMaxNesting) FParser.FLex.Fail("Values or objects nested too deeply");
      ++FParser.FDepth;
    }
    ~TNesting() { --FParser.FDepth; }

  private:
    TParser& FParser;
  };

  bool AtObjectKeyword() const {
    return FLex.IsKeyword("object") || FLex.IsKeyword("inherited") || FLex.IsKeyword("inline");
  }

  std::string ExpectIdent(const char* what) {
    if (FLex.Kind() != TToken::Ident) FLex.Expected(what);
    std::string ident = FLex.Text();
    FLex.Next();
    return ident;
  }

  void ExpectSymbol(char c) {
    if (!FLex.IsSymbol(c)) FLex.Expected(std::string("'") + c + "'");
    FLex.Next();
  }

  // The header is "object Name: TClass" or "object TClass" (name left empty), and the same with
  // inherited or inline; an optional [n] may follow. Children and properties may interleave up to
  // end, and each keeps its text order.
  TFormNode ParseObject() {
    const TNesting nesting(*this);
    TFormNode node;
    node.Line = FLex.Line();
    if (FLex.IsKeyword("object")) node.Kind = TFormNodeKind::Object;
    else if (FLex.IsKeyword("inherited")) node.Kind = TFormNodeKind::Inherited;
    else if (FLex.IsKeyword("inline")) node.Kind = TFormNodeKind::Inline;
    else FLex.Expected("'object'");
    FLex.Next();
    std::string first = ExpectIdent("Component name");
    if (FLex.IsSymbol(':')) {
      FLex.Next();
      node.Name = first;
      node.ClassName = ExpectIdent("Class name");
    } else {
      node.ClassName = first;
    }
    // The name may be empty, but neither part may contain a dot, which ReadIdent would otherwise
    // let into one token.
    if (!IsValidIdentifier(node.Name, true) || !IsValidIdentifier(node.ClassName, false))
      FLex.Fail("Invalid component header");
    if (FLex.IsSymbol('[')) {  // creation order of inherited components; not needed here
      FLex.Next();
      if (FLex.Kind() != TToken::Integer) FLex.Expected("Integer");
      FLex.Next();
      ExpectSymbol(']');
    }
    while (!FLex.IsKeyword("end")) {
      if (FLex.Kind() == TToken::End) FLex.Fail("'end' expected for '" + node.Name + "' but end of text found");
      if (AtObjectKeyword()) node.Children.push_back(ParseObject());
      else node.Properties.push_back(ParseProperty());
    }
    // Consumes the end keyword, so the caller sees the token that follows this object.
    FLex.Next();
    return node;
  }

  static bool IsValidIdentifier(const std::string& name, bool mayBeEmpty) {
    if (name.empty()) return mayBeEmpty;
    return name.find('.') == std::string::npos;
  }

  TFormProperty ParseProperty() {
    TFormProperty prop;
    prop.Line = FLex.Line();
    prop.Name = ExpectIdent("Property name");
    ExpectSymbol('=');
    prop.Value = ParseValue();
    return prop;
  }

  // The value keeps the line where it started, so a multi-line list or collection is reported at
  // its first token.
  TFormValue ParseValue() {
    const TNesting nesting(*this);
    int line = FLex.Line();
    TFormValue value;
    switch (FLex.Kind()) {
      case TToken::Integer:
        value = TFormValue::OfInteger(FLex.Integer());
        FLex.Next();
        break;
      case TToken::Float:
        value = TFormValue::OfFloat(FLex.Float());
        FLex.Next();
        break;
      case TToken::String: value = ParseString(); break;
      case TToken::Ident:
        value = TFormValue::OfIdent(FLex.Text());
        FLex.Next();
        break;
      case TToken::Symbol:
        // A negative number is a '-' symbol followed by a number, so "- 5" with a blank also reads
        // as -5.
        if (FLex.IsSymbol('-')) {
          FLex.Next();
          if (FLex.Kind() == TToken::Integer) value = TFormValue::OfInteger(-FLex.Integer());
          else if (FLex.Kind() == TToken::Float) value = TFormValue::OfFloat(-FLex.Float());
          else FLex.Expected("Number");
          FLex.Next();
        } else if (FLex.IsSymbol('[')) {
          value = ParseSet();
        } else if (FLex.IsSymbol('(')) {
          value = ParseList();
        } else if (FLex.IsSymbol('<')) {
          value = ParseCollection();
        } else if (FLex.IsSymbol('{')) {
          // ReadBinary consumes everything up to and after '}' itself, so no Next follows here.
          value = TFormValue::OfBinary(FLex.ReadBinary());
        } else {
          FLex.Fail("Invalid property value '" + FLex.Text() + "'");
        }
        break;
      case TToken::End: FLex.Fail("Property value expected but end of text found");
    }
    value.Line = line;
    return value;
  }

  // Adjacent strings joined by '+' form one value, letting long texts span lines; 'ab' + 'cd'
  // gives abcd.
  TFormValue ParseString() {
    std::string text = FLex.Text();
    FLex.Next();
    while (FLex.IsSymbol('+')) {
      FLex.Next();
      if (FLex.Kind() != TToken::String) FLex.Expected("String");
      text += FLex.Text();
      FLex.Next();
    }
    return TFormValue::OfString(std::move(text));
  }

  // Elements are identifiers separated by commas, and [] gives an empty set. A leading comma, a
  // trailing comma or a missing comma fails.
  TFormValue ParseSet() {
    FLex.Next();
    std::vector<std::string> elements;
    while (!FLex.IsSymbol(']')) {
      if (!elements.empty()) ExpectSymbol(',');
      elements.push_back(ExpectIdent("Set element"));
    }
    FLex.Next();
    return TFormValue::OfSet(std::move(elements));
  }

  // Items follow one another with no separator, as in ('a' 'b' 3). Each item goes through
  // ParseValue, so lists count towards the nesting depth.
  TFormValue ParseList() {
    FLex.Next();
    std::vector<TFormValue> items;
    while (!FLex.IsSymbol(')')) {
      if (FLex.Kind() == TToken::End) FLex.Fail("')' expected but end of text found");
      items.push_back(ParseValue());
    }
    FLex.Next();
    return TFormValue::OfList(std::move(items));
  }

  // Each item is the keyword item, then properties up to end, and keeps its own line. Values
  // inside items pass through ParseValue, so they also count towards the depth.
  TFormValue ParseCollection() {
    FLex.Next();
    TFormValue value;
    value.Kind = TFormValueKind::Collection;
    while (!FLex.IsSymbol('>')) {
      TFormCollectionItem item;
      item.Line = FLex.Line();
      if (!FLex.IsKeyword("item")) FLex.Expected("'item'");
      FLex.Next();
      while (!FLex.IsKeyword("end")) {
        if (FLex.Kind() == TToken::End) FLex.Fail("'end' expected for a collection item but end of text found");
        item.Properties.push_back(ParseProperty());
      }
      FLex.Next();
      value.CollectionItems.push_back(std::move(item));
    }
    FLex.Next();
    return value;
  }

  TLexer FLex;
  int FDepth = 0;
};

}  // namespace

// Each call builds a fresh parser, so no line count or depth carries over from one text to the
// next.
TFormNode ParseFormText(std::string_view text) { return TParser(text).ParseRoot(); }
