/*
 * Recursive-descent parser that turns the token list into a TSelect tree, with one method per
 * precedence level from OR down to primaries. Tables are resolved through the caller's resolver as
 * FROM is read. Unknown tables, functions outside the list, names with other characters, and INTO
 * or FOR clauses are refused with an ESqlError. Two bounds guard the tree: TNesting counts active
 * recursion, and Track and Select give each node and query a height, so flat operator chains that
 * need no recursion are still capped at kMaxSqlNesting.
 */
#include "SqlParser.h"

#include "AsciiText.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

namespace Appserver {
namespace {

// Reserved words are never taken as names, so an alias cannot swallow FROM, WHERE or a join
// keyword; the check uses the upper-cased text.
const std::set<std::string> kReserved = {
    "SELECT", "FROM", "WHERE", "GROUP", "ORDER", "BY", "HAVING", "UNION", "ALL", "DISTINCT", "TOP", "AS", "ON",
    "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "AND", "OR", "NOT", "IN", "IS", "NULL", "LIKE",
    "BETWEEN", "EXISTS", "CASE", "WHEN", "THEN", "ELSE", "END", "WITH", "INTO", "FOR", "ASC", "DESC", "ESCAPE",
    "LIMIT", "INSERT", "UPDATE", "DELETE", "SET", "VALUES"};

// Functions a data request may call, by arity (-1: any).
const std::set<std::string> kFunctions = {"ISNULL", "NVL", "IFNULL", "COALESCE", "RPAD", "LPAD", "SUBSTRING", "SUBSTR",
                                          "LEN", "LENGTH", "LTRIM", "RTRIM", "TRIM", "UPPER", "LOWER", "CONVERT",
                                          "CAST", "COUNT", "SUM", "MIN", "MAX", "AVG", "ABS", "ROUND", "CHARINDEX",
                                          "INSTR", "GETDATE", "REPLACE"};

class TParser {
public:
  // The resolver is held by reference and must outlive the parser.
  TParser(const std::string& sql, const TTableResolver& resolver) : FTokens(Tokenize(sql)), FResolver(resolver) {}

  std::unique_ptr<TSelect> Statement() {
    if (!Peek().Is("SELECT"))
      throw ESqlError("a data request must be one SELECT statement; \"" +
                      (Peek().Kind == TTokenKind::End ? std::string("(empty)") : Peek().Text) + "\" is refused");
    auto select = Select();
    // At most one trailing semicolon is accepted, with nothing after it. Any other leftover token
    // ends in Unexpected, such as the second = in a=b=c.
    if (Peek().Is(";")) {
      Next();
      if (Peek().Kind != TTokenKind::End)
        throw ESqlError("a data request is one statement: the text after \";\" is refused");
    }
    if (Peek().Kind != TTokenKind::End) Unexpected();
    return select;
  }

private:
  // Positions past the end clamp to the final End token, so Peek and Next never read outside the
  // vector.
  const TToken& Peek(size_t ahead = 0) const { return FTokens[std::min(FPos + ahead, FTokens.size() - 1)]; }
  const TToken& Next() { return FTokens[std::min(FPos++, FTokens.size() - 1)]; }
  bool Accept(const char* word) {
    if (!Peek().Is(word)) return false;
    ++FPos;
    return true;
  }
  [[noreturn]] void Unexpected() const {
    const auto& t = Peek();
    throw ESqlError(t.Kind == TTokenKind::End ? std::string("unexpected end of the statement")
                                              : "unexpected \"" + t.Text + "\" at position " + std::to_string(t.Pos + 1));
  }
  void Expect(const char* word) {
    if (!Accept(word)) {
      if (Peek().Kind == TTokenKind::End) throw ESqlError(std::string("\"") + word + "\" expected at the end");
      throw ESqlError(std::string("\"") + word + "\" expected at position " + std::to_string(Peek().Pos + 1));
    }
  }
  bool IsName(const TToken& t) const {
    return t.Kind == TTokenKind::QuotedName || (t.Kind == TTokenKind::Word && !kReserved.count(AsciiUpper(t.Text)));
  }
  // Quoted names pass the same character check as bare ones. Only letters, digits, '_' and '$'
  // pass, so [my col] or a word holding '#' or '@' is refused, although the lexer accepts it.
  std::string Name() {
    const auto& t = Peek();
    if (!IsName(t)) Unexpected();
    ++FPos;
    for (unsigned char ch : t.Text)
      if (!(std::isalnum(ch) || ch == '_' || ch == '$'))
        throw ESqlError("name \"" + t.Text + "\" is not allowed");
    return t.Text;
  }
  std::string OptionalAlias() {
    if (Accept("AS")) return Name();
    return IsName(Peek()) ? Name() : std::string();
  }

  // The height of a query counts the levels of everything inside it, nested
  // queries included, as the emitter will walk them.
  std::unique_ptr<TSelect> Select() {
    // FMaxHeight is reset for this query's body and afterwards set to the larger of the enclosing
    // value and this query's height, so an enclosing query counts a nested one as a level below
    // it. Each UNION member is a further nested Select, so a long UNION chain also reaches the
    // bound.
    TNesting nesting(*this);
    const int enclosing = std::exchange(FMaxHeight, 0);
    auto s = SelectBody();
    s->Height = FMaxHeight + 1;
    if (s->Height > kMaxSqlNesting) TooDeep();
    FMaxHeight = std::max(enclosing, s->Height);
    return s;
  }

  std::unique_ptr<TSelect> SelectBody() {
    Expect("SELECT");
    auto s = std::make_unique<TSelect>();
    if (Accept("DISTINCT")) s->Distinct = true;
    else Accept("ALL");
    // TOP takes at most 18 digits, which always fits the unsigned 64-bit result.
    if (Accept("TOP")) s->Top = Count(18);
    do {
      TSelectItem item;
      if (Accept("*")) {
        item.Star = true;
      } else if (IsName(Peek()) && Peek(1).Is(".") && Peek(2).Is("*")) {
        item.Star = true;
        item.StarQualifier = Name();
        FPos += 2;
      } else {
        item.Expr = Expr();
        item.Alias = OptionalAlias();
        // The label's text arrives without quotes from the lexer; an empty '' is refused.
        if (item.Alias.empty() && Peek().Kind == TTokenKind::String) {  // 'label'
          item.Alias = Next().Text;
          if (item.Alias.empty()) throw ESqlError("an empty column label is refused");
        }
      }
      s->Items.push_back(std::move(item));
    } while (Accept(","));
    if (Peek().Is("INTO")) throw ESqlError("SELECT ... INTO changes the database and is refused");
    Expect("FROM");
    // The first FROM entry has an empty join kind, and comma-separated tables get "," and no
    // condition.
    s->From.push_back({"", TableRef(), nullptr});
    for (;;) {
      if (Accept(",")) {
        s->From.push_back({",", TableRef(), nullptr});
        continue;
      }
      std::string kind;
      if (Accept("INNER")) kind = "INNER";
      else if (Accept("LEFT")) kind = "LEFT";
      else if (Accept("RIGHT")) kind = "RIGHT";
      else if (Accept("FULL")) kind = "FULL";
      else if (Accept("CROSS")) kind = "CROSS";
      else if (Peek().Is("JOIN")) kind = "INNER";
      else break;
      if (kind != "INNER" && kind != "CROSS") Accept("OUTER");
      Expect("JOIN");
      TJoin join{kind, TableRef(), nullptr};
      if (kind != "CROSS") {
        Expect("ON");
        join.On = Expr();
      }
      s->From.push_back(std::move(join));
    }
    if (Accept("WHERE")) s->Where = Expr();
    if (Accept("GROUP")) {
      Expect("BY");
      do s->GroupBy.push_back(Expr());
      while (Accept(","));
    }
    if (Accept("HAVING")) s->Having = Expr();
    // All text after UNION, including any ORDER BY, is parsed as the next member, so a trailing
    // ORDER BY lands on the last member's TSelect.
    if (Accept("UNION")) {
      s->UnionAll = Accept("ALL");
      s->Union = Select();
      return s;
    }
    if (Accept("ORDER")) {
      Expect("BY");
      do {
        auto e = Expr();
        bool desc = false;
        if (Accept("DESC")) desc = true;
        else Accept("ASC");
        s->OrderBy.emplace_back(std::move(e), desc);
      } while (Accept(","));
    }
    if (Peek().Is("FOR")) throw ESqlError("SELECT ... FOR locks rows and is refused");
    return s;
  }

  TTableRef TableRef() {
    TTableRef ref;
    if (Accept("(")) {
      ref.Sub = Select();
      Expect(")");
      ref.Alias = OptionalAlias();
      return ref;
    }
    ref.Written = Name();
    // Each table is resolved here while parsing; a nullopt from the resolver refuses the
    // statement.
    auto table = FResolver(ref.Written);
    if (!table) throw ESqlError("unknown table " + ref.Written);
    ref.Table = std::move(*table);
    ref.Alias = OptionalAlias();
    // Table hints of the MS SQL dialect only steer locking; a read needs none.
    if (Peek().Is("WITH") && Peek(1).Is("(")) Next();
    if (Peek().Is("(") && (Peek(1).Is("NOLOCK") || Peek(1).Is("READUNCOMMITTED") || Peek(1).Is("NOWAIT"))) {
      Next();
      do {
        if (!(Accept("NOLOCK") || Accept("READUNCOMMITTED") || Accept("NOWAIT")))
          throw ESqlError("table hint \"" + Peek().Text + "\" is not supported");
      } while (Accept(","));
      Expect(")");
    }
    return ref;
  }

  TNodePtr Make(TNodeKind kind, std::string text = {}) {
    auto n = std::make_unique<TNode>();
    n->Kind = kind;
    n->Text = std::move(text);
    return n;
  }
  TNodePtr Binary(std::string op, TNodePtr a, TNodePtr b) {
    auto n = Make(TNodeKind::Binary, std::move(op));
    n->Args.push_back(std::move(a));
    n->Args.push_back(std::move(b));
    return Track(std::move(n));
  }
  // A node with its children attached: chains of operators grow the tree
  // without recursion in the parser, so the height is checked here.
  TNodePtr Track(TNodePtr n) {
    // A node's height is one more than its tallest child or subquery. For a+b+c the first + sits
    // one above its leaves and the second one above the first, so each chained operator adds a
    // level.
    int below = n->Sub ? n->Sub->Height : 0;
    for (const auto& a : n->Args)
      if (a) below = std::max(below, a->Height);
    n->Height = below + 1;
    if (n->Height > kMaxSqlNesting) TooDeep();
    FMaxHeight = std::max(FMaxHeight, n->Height);
    return n;
  }

  TNodePtr Expr() {
    TNesting nesting(*this);
    auto left = And();
    while (Accept("OR")) left = Binary("OR", std::move(left), And());
    return left;
  }
  TNodePtr And() {
    auto left = Not();
    while (Accept("AND")) left = Binary("AND", std::move(left), Not());
    return left;
  }
  TNodePtr Not() {
    if (Accept("NOT")) {
      TNesting nesting(*this);
      auto n = Make(TNodeKind::Unary, "NOT");
      n->Args.push_back(Not());
      return Track(std::move(n));
    }
    return Comparison();
  }
  TNodePtr Comparison() {
    auto left = Additive();
    // Each operator is a whole token, so trying < before <= cannot split <=. Only one comparison
    // is taken per level, and != is stored as <>.
    static const char* const ops[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
    for (const char* op : ops)
      if (Accept(op)) return Binary(std::string(op) == "!=" ? "<>" : op, std::move(left), Additive());
    if (Accept("IS")) {
      auto n = Make(TNodeKind::IsNull);
      n->Negated = Accept("NOT");
      Expect("NULL");
      n->Args.push_back(std::move(left));
      return Track(std::move(n));
    }
    // NOT is taken here only when BETWEEN, IN or LIKE follows; a leading NOT was already consumed
    // by Not().
    const bool negated = Peek().Is("NOT") && (Peek(1).Is("BETWEEN") || Peek(1).Is("IN") || Peek(1).Is("LIKE"));
    if (negated) Next();
    if (Accept("BETWEEN")) {
      auto n = Make(TNodeKind::Between);
      n->Negated = negated;
      n->Args.push_back(std::move(left));
      // Bounds are parsed at the additive level, so the AND between them is not read as a logical
      // AND. Args end as value, low, high.
      n->Args.push_back(Additive());
      Expect("AND");
      n->Args.push_back(Additive());
      return Track(std::move(n));
    }
    if (Accept("IN")) {
      auto n = Make(TNodeKind::In);
      n->Negated = negated;
      n->Args.push_back(std::move(left));
      Expect("(");
      // A subquery goes into Sub, while a value list goes into Args after the tested value.
      if (Peek().Is("SELECT")) {
        n->Sub = Select();
      } else {
        do n->Args.push_back(Additive());
        while (Accept(","));
      }
      Expect(")");
      return Track(std::move(n));
    }
    if (Accept("LIKE")) {
      auto n = Make(TNodeKind::Like);
      n->Negated = negated;
      n->Args.push_back(std::move(left));
      n->Args.push_back(Additive());
      if (Accept("ESCAPE")) n->Args.push_back(Additive());
      return Track(std::move(n));
    }
    if (negated) Unexpected();
    return left;
  }
  TNodePtr Additive() {
    auto left = Multiplicative();
    for (;;) {
      if (Accept("+")) left = Binary("+", std::move(left), Multiplicative());
      else if (Accept("-")) left = Binary("-", std::move(left), Multiplicative());
      else if (Accept("||")) left = Binary("||", std::move(left), Multiplicative());
      else return left;
    }
  }
  TNodePtr Multiplicative() {
    auto left = Unary();
    for (;;) {
      if (Accept("*")) left = Binary("*", std::move(left), Unary());
      else if (Accept("/")) left = Binary("/", std::move(left), Unary());
      else if (Accept("%")) left = Binary("%", std::move(left), Unary());
      else return left;
    }
  }
  TNodePtr Unary() {
    if (Accept("-")) {
      TNesting nesting(*this);
      auto n = Make(TNodeKind::Unary, "-");
      n->Args.push_back(Unary());
      return Track(std::move(n));
    }
    Accept("+");
    return Primary();
  }
  void TypeSpec(TNode& n) {
    n.CastType = AsciiUpper(Name());
    if (Accept("(")) {
      do {
        n.CastSize.push_back(static_cast<int>(Count(4)));
      } while (Accept(","));
      Expect(")");
    }
  }
  TNodePtr Primary() {
    const TToken& t = Peek();
    // Literals keep their text as lexed. Leaves are built without Track and keep the node's
    // default height.
    if (t.Kind == TTokenKind::String || t.Kind == TTokenKind::Number) {
      Next();
      auto n = Make(TNodeKind::Literal, t.Text);
      n->IsString = t.Kind == TTokenKind::String;
      return n;
    }
    if (Accept("NULL")) return Make(TNodeKind::Null);
    if (Accept("(")) {
      if (Peek().Is("SELECT")) {
        auto n = Make(TNodeKind::Subquery);
        n->Sub = Select();
        Expect(")");
        return Track(std::move(n));
      }
      auto e = Expr();
      Expect(")");
      return e;
    }
    if (Accept("EXISTS")) {
      Expect("(");
      auto n = Make(TNodeKind::Exists);
      n->Sub = Select();
      Expect(")");
      return Track(std::move(n));
    }
    if (Accept("CASE")) return Case();
    if (!IsName(t)) Unexpected();
    // name(+) is the outer-join mark, not a call: it makes a column with Outer set, while any
    // other name followed by ( is a function.
    const bool outerMark = Peek(1).Is("(") && Peek(2).Is("+") && Peek(3).Is(")");
    if (Peek(1).Is("(") && !outerMark) return Function();
    auto n = Make(TNodeKind::Column, Name());
    if (Accept(".")) {
      // Only one qualifier level exists: t.c gives Qualifier t and Text c.
      n->Qualifier = n->Text;
      n->Text = Name();
    }
    if (Peek().Is("(") && Peek(1).Is("+") && Peek(2).Is(")")) {
      FPos += 3;
      n->Outer = true;
    }
    return n;
  }
  TNodePtr Function() {
    const std::string name = AsciiUpper(Name());
    if (!kFunctions.count(name)) throw ESqlError("function " + name + " is not supported");
    Expect("(");
    // CAST(expr AS type) and CONVERT(type, expr[, style]) both become Cast nodes with the type in
    // CastType and CastSize. COUNT(*) gets a Star argument, and an empty argument list is allowed,
    // as in GETDATE().
    auto n = Make(name == "CAST" || name == "CONVERT" ? TNodeKind::Cast : TNodeKind::Function, name);
    if (name == "CAST") {
      n->Args.push_back(Expr());
      Expect("AS");
      TypeSpec(*n);
    } else if (name == "CONVERT") {
      TypeSpec(*n);
      Expect(",");
      n->Args.push_back(Expr());
      if (Accept(",")) n->Args.push_back(Additive());
    } else if (name == "COUNT" && Accept("*")) {
      n->Args.push_back(Make(TNodeKind::Star));
    } else if (!Peek().Is(")")) {
      n->Distinct = Accept("DISTINCT");
      do n->Args.push_back(Expr());
      while (Accept(","));
    }
    Expect(")");
    return Track(std::move(n));
  }
  TNodePtr Case() {
    auto n = Make(TNodeKind::Case);
    // Args[0] is the operand of a simple CASE, or null for a searched one. WHEN/THEN pairs follow,
    // then an ELSE value flagged by HasElse: CASE WHEN a THEN b ELSE c END gives null, a, b, c.
    n->Args.push_back(Peek().Is("WHEN") ? nullptr : Expr());
    while (Accept("WHEN")) {
      n->Args.push_back(Expr());
      Expect("THEN");
      n->Args.push_back(Expr());
    }
    // Fewer than three args means no WHEN pair was read.
    if (n->Args.size() < 3) Unexpected();
    if (Accept("ELSE")) {
      n->Args.push_back(Expr());
      n->HasElse = true;
    }
    Expect("END");
    return Track(std::move(n));
  }

  // Every recursive step of the parser passes here, so nesting beyond the
  // bound is refused before the stack runs out.
  class TNesting {
  public:
    explicit TNesting(TParser& parser) : FParser(parser) {
      // Refuses before incrementing, and the destructor decrements also while an exception
      // unwinds, so the count stays balanced.
      if (FParser.FDepth >= kMaxSqlNesting) TooDeep();
      ++FParser.FDepth;
    }
    ~TNesting() { --FParser.FDepth; }
    TNesting(const TNesting&) = delete;
    TNesting& operator=(const TNesting&) = delete;

  private:
    TParser& FParser;
  };
  [[noreturn]] static void TooDeep() {
    throw ESqlError("the statement nests deeper than " + std::to_string(kMaxSqlNesting) + " levels");
  }
  // An unsigned integer of at most the given number of digits (TOP, type sizes).
  std::uint64_t Count(size_t maxDigits) {
    const TToken& t = Peek();
    if (t.Kind != TTokenKind::Number) Unexpected();
    // The digit cap keeps stoull in range, and the character check refuses numbers the lexer
    // allows, such as 1.5 or 2e3. With maxDigits 4 the message reads "below 10000".
    if (t.Text.size() > maxDigits || t.Text.find_first_not_of("0123456789") != std::string::npos)
      throw ESqlError("\"" + t.Text + "\" at position " + std::to_string(t.Pos + 1) + " must be a whole number below 1" +
                      std::string(maxDigits, '0'));
    ++FPos;
    return std::stoull(t.Text);
  }

  std::vector<TToken> FTokens;
  size_t FPos = 0;
  int FDepth = 0, FMaxHeight = 0;
  const TTableResolver& FResolver;
};

}  // namespace

std::unique_ptr<TSelect> ParseSelect(const std::string& sql, const TTableResolver& resolver) {
  // The length is checked before tokenizing, so an oversized statement is never scanned.
  if (sql.size() > kMaxSqlLength)
    throw ESqlError("the statement is " + std::to_string(sql.size()) + " bytes long; at most " +
                    std::to_string(kMaxSqlLength) + " are accepted");
  return TParser(sql, resolver).Statement();
}

}  // namespace Appserver
