/*
 * Turns statement text into a flat token list that ends with an End token, and quotes literals and
 * identifiers for output. The whole text is first scanned for forbidden control bytes, so such a
 * byte is reported even inside a string or comment. A single pass then classifies each token by
 * its first character. Errors carry a 1-based byte position.
 */
#include "SqlLexer.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace Appserver {
namespace {

// Bytes from 0x80 up count as word characters, so UTF-8 letters lex as words, and '#', '@' and '$'
// may start a word.
bool WordStart(unsigned char ch) { return std::isalpha(ch) || ch == '_' || ch == '$' || ch == '#' || ch == '@' || ch >= 0x80; }
bool WordPart(unsigned char ch) { return WordStart(ch) || std::isdigit(ch); }

[[noreturn]] void Fail(const std::string& why, size_t pos) {
  throw ESqlError(why + " at position " + std::to_string(pos + 1));
}

}  // namespace

bool TToken::Is(const char* word) const {
  return (Kind == TTokenKind::Word || Kind == TTokenKind::Symbol) && strcasecmp(Text.c_str(), word) == 0;
}

std::vector<TToken> Tokenize(const std::string& sql) {
  std::vector<TToken> tokens;
  size_t i = 0;
  const size_t n = sql.size();
  // Reads past the end return 0, which no branch accepts, so lookahead needs no bounds check of
  // its own.
  auto at = [&](size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(sql[k]) : 0; };
  for (size_t k = 0; k < n; ++k) {
    const unsigned char ch = at(k);
    if ((ch < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') || ch == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", ch);
      Fail(std::string("control character ") + code + " in the statement", k);
    }
  }
  while (i < n) {
    const unsigned char ch = at(i);
    if (std::isspace(ch)) {
      ++i;
    } else if (ch == '-' && at(i + 1) == '-') {
      while (i < n && sql[i] != '\n') ++i;
    } else if (ch == '/' && at(i + 1) == '*') {
      const size_t end = sql.find("*/", i + 2);
      if (end == std::string::npos) Fail("unterminated comment", i);
      i = end + 2;
    } else if (ch == '\'' || ((ch == 'N' || ch == 'n') && at(i + 1) == '\'')) {
      const size_t start = i;
      i += ch == '\'' ? 1 : 2;
      std::string text;
      for (;;) {
        if (i >= n) Fail("unterminated string", start);
        if (sql[i] == '\'') {
          if (at(i + 1) == '\'') {
            text += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += sql[i++];
      }
      tokens.push_back({TTokenKind::String, text, start});
    } else if (ch == '"' || ch == '[') {
      const char close = ch == '"' ? '"' : ']';
      const size_t end = sql.find(close, i + 1);
      // An empty name such as [] is refused, and the first closing character ends the name, since
      // it has no escape.
      if (end == std::string::npos || end == i + 1) Fail("unterminated quoted name", i);
      tokens.push_back({TTokenKind::QuotedName, sql.substr(i + 1, end - i - 1), i});
      i = end + 1;
    } else if (std::isdigit(ch) || (ch == '.' && std::isdigit(at(i + 1)))) {
      const size_t start = i;
      while (std::isdigit(at(i))) ++i;
      if (at(i) == '.') {
        ++i;
        while (std::isdigit(at(i))) ++i;
      }
      // An exponent is taken only when a digit follows, directly or after a sign. So 1.5e+3 is one
      // number, while in 1e the e is a word character and is refused below, as in 12abc.
      if ((at(i) == 'e' || at(i) == 'E') && (std::isdigit(at(i + 1)) || ((at(i + 1) == '+' || at(i + 1) == '-') && std::isdigit(at(i + 2))))) {
        i += 2;
        while (std::isdigit(at(i))) ++i;
      }
      if (WordStart(at(i))) Fail("malformed number", start);
      tokens.push_back({TTokenKind::Number, sql.substr(start, i - start), start});
    } else if (WordStart(ch)) {
      const size_t start = i;
      while (i < n && WordPart(at(i))) ++i;
      tokens.push_back({TTokenKind::Word, sql.substr(start, i - start), start});
    } else {
      // Two-character operators win over their first character, so <= is one token and a lone | is
      // refused.
      static const char* const pairs[] = {"<>", "!=", "<=", ">=", "||"};
      std::string symbol(1, static_cast<char>(ch));
      for (const char* p : pairs)
        if (ch == p[0] && at(i + 1) == static_cast<unsigned char>(p[1])) symbol = p;
      if (symbol.size() == 1 && !std::strchr("(),.+-*/%=<>;", ch)) Fail(std::string("unexpected character '") + sql[i] + "'", i);
      tokens.push_back({TTokenKind::Symbol, symbol, i});
      i += symbol.size();
    }
  }
  // The parser's lookahead stops on this token however far it looks.
  tokens.push_back({TTokenKind::End, "", n});
  return tokens;
}

namespace {

// Wraps text in the quote and doubles each embedded quote, so O'Neil becomes 'O''Neil'.
std::string Quoted(const std::string& text, char quote) {
  std::string out(1, quote);
  for (char ch : text) {
    out += ch;
    if (ch == quote) out += quote;
  }
  return out + quote;
}

}  // namespace

std::string QuoteLiteral(const std::string& text) { return Quoted(text, '\''); }

std::string QuoteIdentifier(const std::string& name) { return Quoted(name, '"'); }

}  // namespace Appserver
