/*
 * Turns a parsed SELECT tree into SQL text for a PostgreSQL or SQLite backend, rewriting the
 * source dialect's functions, casts, "+" concatenation, CHAR padding and Oracle "(+)" outer joins
 * along the way. EmitSelect creates a TEmitter and calls Select. Select first emits each nested
 * query in FROM so that its column labels are known, then moves "(+)" conditions into LEFT JOINs,
 * then writes the items, FROM, WHERE, GROUP BY, HAVING, UNION, ORDER BY and LIMIT. Expressions
 * pass through Expr, which adds parentheses by precedence around Bare. Column names are resolved
 * through a chain of TScope frames, so correlated subqueries can see the tables of the queries
 * around them.
 */
#include "SqlEmitter.h"

#include "AsciiText.h"

#include <optional>
#include <set>
#include <strings.h>

namespace Appserver {
namespace {

// Identifiers and aliases match without regard to case.
bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// A rough static type, used only to decide whether "+" concatenates and whether a compared operand
// is computed text.
enum class TType { Unknown, String, Number };

constexpr int kMaxPadWidth = 4000;

// The tables of one SELECT level, linked to the enclosing level so that a correlated subquery can
// resolve the columns of its outer query.
struct TScope {
  const TScope* Parent = nullptr;
  std::vector<const TTableRef*> Tables;
};

// The name that qualifies a table in emitted SQL: its alias if one was written, else its base
// name.
std::string AliasOf(const TTableRef& ref) { return ref.Alias.empty() ? ref.Table.Base : ref.Alias; }

// Searches from the innermost scope outward and returns the first match, so an inner alias hides
// an outer one with the same name. A table also matches by the name as it was written.
const TTableRef* FindTable(const TScope& scope, const std::string& qualifier) {
  for (const TScope* s = &scope; s; s = s->Parent)
    for (const auto* t : s->Tables)
      if (SameName(AliasOf(*t), qualifier) || (!t->Written.empty() && SameName(t->Written, qualifier))) return t;
  return nullptr;
}

struct TResolvedColumn {
  const TTableRef* Table = nullptr;
  const TColumnInfo* Column = nullptr;
};

// A qualified column looks only in the named table; an unknown qualifier throws, but a missing
// column returns an empty result. An unqualified column takes the first table, innermost level
// first, that has the name, and ambiguity is not reported. An empty Column means the name is
// unknown.
TResolvedColumn ResolveColumn(const TNode& n, const TScope& scope) {
  auto inTable = [&](const TTableRef* t) -> TResolvedColumn {
    for (const auto& c : t->Columns())
      if (SameName(c.Name, n.Text)) return {t, &c};
    return {};
  };
  if (!n.Qualifier.empty()) {
    const TTableRef* t = FindTable(scope, n.Qualifier);
    if (!t) throw ESqlError("unknown table or alias " + n.Qualifier + " in " + n.Qualifier + "." + n.Text);
    return inTable(t);
  }
  for (const TScope* s = &scope; s; s = s->Parent)
    for (const auto* t : s->Tables)
      if (auto r = inTable(t); r.Column) return r;
  return {};
}

bool IsTextKind(TFieldKind k) { return k == TFieldKind::Char || k == TFieldKind::VarChar || k == TFieldKind::Text; }

// Holds the source dialect and the target backend; every other value it needs is passed in per
// call.
class TEmitter {
public:
  TEmitter(int dialect, TBackendKind target) : FDialect(dialect), FTarget(target) {}

  // parent is the scope of the enclosing query (null at top level). output receives the result
  // labels. rowLimit, when above zero, caps the LIMIT.
  std::string Select(const TSelect& s, const TScope* parent, std::vector<TOutputColumn>* output,
                     std::uint64_t rowLimit = 0) {
    TScope scope{parent, {}};
    // Derived tables are emitted with parent rather than this scope, so they cannot see their
    // sibling tables. Their SQL and labels are stored in the tree's mutable fields, which TableRef
    // and Columns() read later, so this loop must run first. Their columns get Unknown kind, and
    // TypeOf treats them as untyped.
    for (const auto& j : s.From) {
      scope.Tables.push_back(&j.Ref);
      if (!j.Ref.Sub) continue;
      std::vector<TOutputColumn> cols;
      j.Ref.SubSql = Select(*j.Ref.Sub, parent, &cols);
      j.Ref.SubColumns.clear();
      for (const auto& c : cols) j.Ref.SubColumns.push_back({c.Name, TFieldKind::Unknown, 0, 0});
    }
    // The Oracle outer join: conditions that mark a table with "(+)" become
    // that table's LEFT JOIN condition.
    std::vector<const TNode*> conjuncts;
    if (s.Where) Conjuncts(*s.Where, conjuncts);
    std::vector<std::vector<const TNode*>> outerOn(s.From.size());
    std::vector<const TNode*> whereRest;
    bool anyOuter = false;
    // A conjunct with no "(+)" stays in WHERE; one that marks a single table goes to that table's
    // ON list. Example: "a.id = b.id(+) AND a.x = 1" puts "a.id = b.id" under b and leaves "a.x =
    // 1" in WHERE.
    for (const TNode* c : conjuncts) {
      std::set<const TTableRef*> marked;
      OuterTables(*c, scope, marked);
      if (marked.empty()) {
        whereRest.push_back(c);
        continue;
      }
      if (marked.size() > 1) throw ESqlError("one condition marks more than one table with (+)");
      anyOuter = true;
      for (size_t i = 0; i < s.From.size(); ++i)
        if (&s.From[i].Ref == *marked.begin()) outerOn[i].push_back(c);
    }
    std::string sql = "SELECT ";
    if (s.Distinct) sql += "DISTINCT ";
    std::string items;
    std::vector<TOutputColumn> labels;
    std::vector<std::string> named;  // the labels written with AS, which ORDER BY may name
    // A star expands to the columns of the tables on this level only, or of the one named table,
    // each qualified by its alias. The label records the base table only for stored tables.
    for (const auto& item : s.Items) {
      if (item.Star) {
        for (const auto* t : scope.Tables) {
          if (!item.StarQualifier.empty() && !SameName(AliasOf(*t), item.StarQualifier)) continue;
          for (const auto& c : t->Columns()) {
            items += (items.empty() ? "" : ", ") + AliasOf(*t) + "." + ColumnName(*t, c);
            labels.push_back({AsciiUpper(c.Name), t->Sub ? "" : t->Table.Base, AsciiUpper(c.Name)});
          }
        }
        // Throws only when the qualifier matches no table in any scope level.
        if (!item.StarQualifier.empty() && !FindTable(scope, item.StarQualifier))
          throw ESqlError("unknown table or alias " + item.StarQualifier + ".*");
        continue;
      }
      // A bare column item records its source table and column when it resolves to a stored table.
      // A written alias overrides the name. An unnamed item gets COLUMN plus its 1-based position
      // counting star columns, so "SELECT *, 1+2" over a two-column table yields COLUMN3. Every
      // label, including generated ones, goes into named.
      TOutputColumn out;
      if (item.Expr->Kind == TNodeKind::Column) {
        out.Name = AsciiUpper(item.Expr->Text);
        if (auto r = ResolveColumn(*item.Expr, scope); r.Column && !r.Table->Sub) {
          out.Table = r.Table->Table.Base;
          out.Column = AsciiUpper(r.Column->Name);
        }
      }
      if (!item.Alias.empty()) out.Name = AsciiUpper(item.Alias);
      if (out.Name.empty()) out.Name = "COLUMN" + std::to_string(labels.size() + 1);
      items += (items.empty() ? "" : ", ") + Expr(*item.Expr, scope, 0, false) + " AS " + QuoteIdentifier(out.Name);
      labels.push_back(out);
      named.push_back(out.Name);
    }
    sql += items + " FROM ";
    // Unmarked tables are joined by CROSS JOIN in FROM order, and each marked table is appended as
    // a LEFT JOIN with its conditions ANDed. Precedence 3 wraps any OR or AND condition in
    // parentheses, so one conjunct cannot merge with its neighbours.
    if (anyOuter) {
      bool first = true;
      for (size_t i = 0; i < s.From.size(); ++i) {
        if (!outerOn[i].empty()) continue;
        if (s.From[i].Kind != "" && s.From[i].Kind != ",")
          throw ESqlError("(+) outer joins cannot be mixed with JOIN clauses");
        sql += (first ? "" : " CROSS JOIN ") + TableRef(s.From[i].Ref);
        first = false;
      }
      // With every table marked, there is no table left to join the others onto.
      if (first) throw ESqlError("every table of the query is marked with (+)");
      for (size_t i = 0; i < s.From.size(); ++i) {
        if (outerOn[i].empty()) continue;
        std::string on;
        for (const TNode* c : outerOn[i]) on += (on.empty() ? "" : " AND ") + Expr(*c, scope, 3, false);
        sql += " LEFT JOIN " + TableRef(s.From[i].Ref) + " ON " + on;
      }
      if (!whereRest.empty()) {
        std::string where;
        for (const TNode* c : whereRest) where += (where.empty() ? "" : " AND ") + Expr(*c, scope, 3, false);
        sql += " WHERE " + where;
      }
    } else {
      // Without "(+)", the FROM clause and WHERE are copied in the form they were written.
      for (const auto& j : s.From) {
        if (j.Kind.empty()) sql += TableRef(j.Ref);
        else if (j.Kind == ",") sql += ", " + TableRef(j.Ref);
        else sql += " " + j.Kind + " JOIN " + TableRef(j.Ref);
        if (j.On) sql += " ON " + Expr(*j.On, scope, 0, false);
      }
      if (s.Where) sql += " WHERE " + Expr(*s.Where, scope, 0, false);
    }
    if (!s.GroupBy.empty()) {
      sql += " GROUP BY ";
      for (size_t i = 0; i < s.GroupBy.size(); ++i) sql += (i ? ", " : "") + Expr(*s.GroupBy[i], scope, 0, false);
    }
    if (s.Having) sql += " HAVING " + Expr(*s.Having, scope, 0, false);
    // The UNION branch is emitted with the same parent scope but without labels, so the result's
    // labels come from the first branch. ORDER BY and LIMIT follow it and apply to the combined
    // result.
    if (s.Union) sql += (s.UnionAll ? " UNION ALL " : " UNION ") + Select(*s.Union, parent, nullptr);
    if (!s.OrderBy.empty()) {
      sql += " ORDER BY ";
      for (size_t i = 0; i < s.OrderBy.size(); ++i)
        sql += (i ? ", " : "") + OrderKey(*s.OrderBy[i].first, scope, named) + (s.OrderBy[i].second ? " DESC" : "");
    }
    std::optional<std::uint64_t> limit = s.Top;
    // The smaller of TOP and rowLimit wins, with 0 meaning no cap: TOP 500 with rowLimit 100 gives
    // LIMIT 100, and TOP 50 gives LIMIT 50.
    if (rowLimit > 0 && (!limit || *limit > rowLimit)) limit = rowLimit;
    if (limit) sql += " LIMIT " + std::to_string(*limit);
    if (output) *output = std::move(labels);
    return sql;
  }

private:
  // A column of a nested query is named by its quoted label; a stored
  // column by the name the catalogue gave.
  static std::string ColumnName(const TTableRef& table, const TColumnInfo& column) {
    // The inner Select emits upper-case quoted labels, so a derived table's columns must be quoted
    // to match them exactly.
    return table.Sub ? QuoteIdentifier(column.Name) : column.Name;
  }

  // ORDER BY may name a label of the query, as both dialects allow.
  std::string OrderKey(const TNode& n, const TScope& scope, const std::vector<std::string>& named) {
    // An unqualified name equal to a label, ignoring case, is emitted as that quoted label;
    // anything else is emitted as an expression.
    if (n.Kind == TNodeKind::Column && n.Qualifier.empty())
      for (const auto& label : named)
        if (SameName(label, n.Text)) return QuoteIdentifier(label);
    return Expr(n, scope, 0, false);
  }

  // Only nested ANDs are split, so a "(+)" column inside an OR moves with the whole OR condition.
  static void Conjuncts(const TNode& n, std::vector<const TNode*>& out) {
    if (n.Kind == TNodeKind::Binary && n.Text == "AND") {
      Conjuncts(*n.Args[0], out);
      Conjuncts(*n.Args[1], out);
    } else {
      out.push_back(&n);
    }
  }
  // Collects the table of every "(+)" column anywhere in the expression's arguments; nested
  // queries in Sub are not searched.
  void OuterTables(const TNode& n, const TScope& scope, std::set<const TTableRef*>& marked) const {
    if (n.Kind == TNodeKind::Column && n.Outer) {
      const auto r = ResolveColumn(n, scope);
      if (!r.Table) throw ESqlError("the table of " + n.Text + "(+) is not known");
      marked.insert(r.Table);
    }
    for (const auto& a : n.Args)
      if (a) OuterTables(*a, scope, marked);
  }

  // A derived table with no alias is named SUBQUERY, because PostgreSQL requires every derived
  // table to have an alias.
  static std::string TableRef(const TTableRef& ref) {
    if (ref.Sub) return "(" + ref.SubSql + ") " + (ref.Alias.empty() ? std::string("SUBQUERY") : ref.Alias);
    return ref.Table.Physical + " " + AliasOf(ref);
  }

  // Casts to a type containing CHAR, or to TEXT, are text and all other casts are numbers. MIN,
  // MAX and the null-coalescing functions take the first known argument type. Functions not listed
  // count as text, except GETDATE. A CASE takes the type of its first THEN result, Args[2].
  TType TypeOf(const TNode& n, const TScope& scope) const {
    switch (n.Kind) {
      case TNodeKind::Literal: return n.IsString ? TType::String : TType::Number;
      case TNodeKind::Column: {
        const auto r = ResolveColumn(n, scope);
        if (!r.Column) return TType::Unknown;
        if (IsTextKind(r.Column->Kind)) return TType::String;
        if (r.Column->Kind == TFieldKind::Integer || r.Column->Kind == TFieldKind::Numeric) return TType::Number;
        return TType::Unknown;
      }
      case TNodeKind::Binary:
        if (n.Text == "||" || (n.Text == "+" && IsConcat(n, scope))) return TType::String;
        if (n.Text == "+" || n.Text == "-" || n.Text == "*" || n.Text == "/" || n.Text == "%") return TType::Number;
        return TType::Unknown;
      case TNodeKind::Unary: return n.Text == "-" ? TType::Number : TType::Unknown;
      case TNodeKind::Cast: {
        const auto& t = n.CastType;
        return t.find("CHAR") != std::string::npos || t == "TEXT" ? TType::String : TType::Number;
      }
      case TNodeKind::Function: {
        const auto& f = n.Text;
        if (f == "LEN" || f == "LENGTH" || f == "COUNT" || f == "CHARINDEX" || f == "INSTR" || f == "ABS" || f == "ROUND")
          return TType::Number;
        if (f == "SUM" || f == "AVG") return TType::Number;
        if (f == "MIN" || f == "MAX" || f == "ISNULL" || f == "NVL" || f == "IFNULL" || f == "COALESCE") {
          for (const auto& a : n.Args)
            if (auto t = TypeOf(*a, scope); t != TType::Unknown) return t;
          return TType::Unknown;
        }
        return f == "GETDATE" ? TType::Unknown : TType::String;
      }
      case TNodeKind::Case: return n.Args.size() > 2 ? TypeOf(*n.Args[2], scope) : TType::Unknown;
      default: return TType::Unknown;
    }
  }

  // "+" of the MS SQL dialect concatenates when the operands are text: both
  // text, or text and an operand of unknown type; a number makes it a sum.
  bool IsConcat(const TNode& n, const TScope& scope) const {
    if (FDialect != 0) return false;
    const TType a = TypeOf(*n.Args[0], scope), b = TypeOf(*n.Args[1], scope);
    if (a == TType::Number || b == TType::Number) return false;
    return a == TType::String || b == TType::String;
  }

  // Higher binds tighter: OR 1, AND 2, NOT 3, comparisons and other binary operators 4, additive
  // 5, multiplicative 6, unary minus 7, atoms 9.
  static int Precedence(const TNode& n) {
    switch (n.Kind) {
      case TNodeKind::Binary:
        if (n.Text == "OR") return 1;
        if (n.Text == "AND") return 2;
        if (n.Text == "+" || n.Text == "-" || n.Text == "||") return 5;
        if (n.Text == "*" || n.Text == "/" || n.Text == "%") return 6;
        return 4;
      case TNodeKind::Unary: return n.Text == "NOT" ? 3 : 7;
      case TNodeKind::Between: case TNodeKind::In: case TNodeKind::Like: case TNodeKind::IsNull: return 4;
      default: return 9;
    }
  }

  // A text computed by the query (not a stored column or a literal): compared
  // as the ERP's database compares CHAR values, trailing blanks not counting.
  bool IsComputedText(const TNode& n, const TScope& scope) const {
    return n.Kind != TNodeKind::Column && n.Kind != TNodeKind::Literal && TypeOf(n, scope) == TType::String;
  }
  // Computed text is made to ignore trailing blanks: SQLite through the RTRIM collation,
  // PostgreSQL through bpchar, whose comparison ignores trailing spaces. Example on PostgreSQL:
  // UPPER(name) = 'AB' becomes CAST(UPPER(name) AS BPCHAR) = 'AB'. Other operands get precedence
  // 5, so an operand below arithmetic is put in parentheses.
  std::string Compared(const TNode& n, const TScope& scope) {
    if (!IsComputedText(n, scope)) return Expr(n, scope, 5, false);
    const std::string text = Expr(n, scope, 0, false);
    return FTarget == TBackendKind::Sqlite ? "(" + text + ") COLLATE RTRIM" : "CAST(" + text + " AS BPCHAR)";
  }

  // from lets IN skip its subject at Args[0]; text passes the text context on to every argument.
  std::string List(const std::vector<TNodePtr>& args, const TScope& scope, size_t from, bool text) {
    std::string out;
    for (size_t i = from; i < args.size(); ++i) out += (i > from ? ", " : "") + Expr(*args[i], scope, 0, text);
    return out;
  }

  // Both operands are emitted in text context, so CHAR columns keep their padding on PostgreSQL.
  std::string Concat(const TNode& n, const TScope& scope) {
    auto operand = [&](const TNode& a) {
      std::string text = Expr(a, scope, 5, true);
      // Oracle treats a NULL operand of "||" as the empty text.
      if (FDialect != 0 && a.Kind != TNodeKind::Literal) text = "COALESCE(" + text + ", '')";
      return text;
    };
    return operand(*n.Args[0]) + " || " + operand(*n.Args[1]);
  }

  // CHAR(n) becomes a varchar or text padded by RPAD to n characters. Numeric types become REAL on
  // SQLite and NUMERIC with the written precision and scale on PostgreSQL. Any type not listed
  // throws.
  std::string CastTo(const TNode& n, const std::string& value) {
    const auto& t = n.CastType;
    const bool lite = FTarget == TBackendKind::Sqlite;
    if (t == "CHAR" || t == "NCHAR") {
      if (n.CastSize.empty()) return "CAST(" + value + " AS " + (lite ? "TEXT" : "VARCHAR") + ")";
      return "RPAD(CAST(" + value + " AS " + (lite ? "TEXT" : "VARCHAR") + "), " + std::to_string(n.CastSize[0]) + ")";
    }
    if (t == "VARCHAR" || t == "NVARCHAR" || t == "VARCHAR2" || t == "TEXT")
      return "CAST(" + value + " AS " + (lite ? "TEXT" : "VARCHAR") + ")";
    if (t == "INT" || t == "INTEGER" || t == "BIGINT" || t == "SMALLINT") return "CAST(" + value + " AS INTEGER)";
    if (t == "DECIMAL" || t == "NUMERIC" || t == "NUMBER" || t == "FLOAT" || t == "REAL" || t == "MONEY") {
      if (lite) return "CAST(" + value + " AS REAL)";
      std::string size;
      if (!n.CastSize.empty()) {
        size = "(" + std::to_string(n.CastSize[0]);
        if (n.CastSize.size() > 1) size += "," + std::to_string(n.CastSize[1]);
        size += ")";
      }
      return "CAST(" + value + " AS NUMERIC" + size + ")";
    }
    throw ESqlError("conversion to " + t + " is not supported");
  }

  // style is the raw text of CONVERT's third argument; only 112 and 108 are mapped, and any other
  // style throws.
  std::string Today(const std::string& style) const {
    // CONVERT(VARCHAR, GETDATE(), 112) and 108: today as YYYYMMDD, the time as hh:mi:ss.
    const bool lite = FTarget == TBackendKind::Sqlite;
    if (style == "112") return lite ? "strftime('%Y%m%d', 'now', 'localtime')" : "to_char(LOCALTIMESTAMP, 'YYYYMMDD')";
    if (style == "108") return lite ? "strftime('%H:%M:%S', 'now', 'localtime')" : "to_char(LOCALTIMESTAMP, 'HH24:MI:SS')";
    throw ESqlError("CONVERT style " + style + " is not supported");
  }

  // Each supported name checks its argument count, throwing ESqlError before anything is emitted,
  // and maps to an expression both backends accept. Unknown names throw.
  std::string Function(const TNode& n, const TScope& scope) {
    const auto& f = n.Text;
    const bool lite = FTarget == TBackendKind::Sqlite;
    auto arity = [&](size_t lo, size_t hi) {
      if (n.Args.size() < lo || n.Args.size() > hi) throw ESqlError("wrong number of arguments for " + f);
    };
    if (f == "ISNULL" || f == "NVL" || f == "IFNULL") {
      arity(2, 2);
      return "COALESCE(" + List(n.Args, scope, 0, false) + ")";
    }
    if (f == "COALESCE") {
      arity(1, 32);
      return "COALESCE(" + List(n.Args, scope, 0, false) + ")";
    }
    if (f == "RPAD" || f == "LPAD") {
      arity(2, 3);
      // A width from the data could ask the backend for texts of any size.
      const TNode& width = *n.Args[1];
      // The width must be an unquoted literal of at most four digits and at most kMaxPadWidth. The
      // length test comes first, so stoi never sees an overflowing number. RPAD(x, 10) passes;
      // RPAD(x, 5000) and RPAD(x, n) throw.
      if (width.Kind != TNodeKind::Literal || width.IsString || width.Text.size() > 4 ||
          width.Text.find_first_not_of("0123456789") != std::string::npos || std::stoi(width.Text) > kMaxPadWidth)
        throw ESqlError("the width of " + f + " must be a whole number up to " + std::to_string(kMaxPadWidth));
      return f + "(" + List(n.Args, scope, 0, true) + ")";
    }
    if (f == "SUBSTRING" || f == "SUBSTR") {
      arity(f == "SUBSTRING" ? 3 : 2, 3);
      return "SUBSTR(" + List(n.Args, scope, 0, true) + ")";
    }
    if (f == "LEN") {  // the MS SQL length leaves out trailing blanks
      arity(1, 1);
      return "LENGTH(RTRIM(" + Expr(*n.Args[0], scope, 0, true) + "))";
    }
    if (f == "LENGTH" || f == "LTRIM" || f == "RTRIM" || f == "TRIM" || f == "UPPER" || f == "LOWER") {
      arity(1, 1);
      return f + "(" + Expr(*n.Args[0], scope, 0, true) + ")";
    }
    if (f == "REPLACE") {
      arity(3, 3);
      return "REPLACE(" + List(n.Args, scope, 0, true) + ")";
    }
    if (f == "CHARINDEX" || f == "INSTR") {  // CHARINDEX(needle, text), INSTR(text, needle)
      arity(2, 2);
      // The arguments are put in (text, needle) order for STRPOS and INSTR: CHARINDEX('x', name)
      // becomes STRPOS(name, 'x') on PostgreSQL.
      const auto& text = *n.Args[f == "CHARINDEX" ? 1 : 0];
      const auto& needle = *n.Args[f == "CHARINDEX" ? 0 : 1];
      return std::string(lite ? "INSTR(" : "STRPOS(") + Expr(text, scope, 0, true) + ", " + Expr(needle, scope, 0, true) + ")";
    }
    if (f == "GETDATE") {
      arity(0, 0);
      return lite ? "datetime('now', 'localtime')" : "LOCALTIMESTAMP";
    }
    if (f == "COUNT" || f == "SUM" || f == "MIN" || f == "MAX" || f == "AVG") {
      arity(1, 1);
      if (n.Args[0]->Kind == TNodeKind::Star) return "COUNT(*)";
      return f + "(" + (n.Distinct ? "DISTINCT " : "") + Expr(*n.Args[0], scope, 0, false) + ")";
    }
    if (f == "ABS" || f == "ROUND") {
      arity(1, 2);
      return f + "(" + List(n.Args, scope, 0, false) + ")";
    }
    throw ESqlError("function " + f + " is not supported");
  }

  // Parenthesizes when the node binds more loosely than its context requires. Example: for (a + b)
  // * c, "*" asks 6 of its left operand, "+" has 5, and the output is "(a + b) * c".
  std::string Expr(const TNode& n, const TScope& scope, int minPrecedence, bool textContext) {
    std::string out = Bare(n, scope, textContext);
    return Precedence(n) < minPrecedence ? "(" + out + ")" : out;
  }

  // textContext asks for CHAR columns to be padded on PostgreSQL, where the value is used as text.
  std::string Bare(const TNode& n, const TScope& scope, bool textContext) {
    switch (n.Kind) {
      case TNodeKind::Literal: return n.IsString ? QuoteLiteral(n.Text) : n.Text;
      case TNodeKind::Null: return "NULL";
      case TNodeKind::Star: return "*";
      case TNodeKind::Column: {
        const auto r = ResolveColumn(n, scope);
        if (!r.Column)
          throw ESqlError("unknown column " + (n.Qualifier.empty() ? n.Text : n.Qualifier + "." + n.Text));
        std::string text = ColumnName(*r.Table, *r.Column);
        // A column is qualified in the output only when it was qualified in the request.
        if (!n.Qualifier.empty()) text = AliasOf(*r.Table) + "." + text;
        // PostgreSQL drops a CHAR value's blanks when it is used as text;
        // the ERP's database keeps them.
        if (textContext && FTarget == TBackendKind::Postgres && r.Column && r.Column->Kind == TFieldKind::Char &&
            r.Column->Width > 0)
          return "RPAD(" + text + ", " + std::to_string(r.Column->Width) + ")";
        return text;
      }
      case TNodeKind::Function: return Function(n, scope);
      case TNodeKind::Cast: {
        // CONVERT(type, GETDATE(), style) becomes today's date or time as text. Every other CAST
        // or CONVERT goes through CastTo, with its value in text context.
        if (n.Text == "CONVERT" && n.Args.size() > 1) {
          const auto& value = *n.Args[0];
          if (value.Kind == TNodeKind::Function && value.Text == "GETDATE") return Today(n.Args[1]->Text);
        }
        return CastTo(n, Expr(*n.Args[0], scope, 0, true));
      }
      case TNodeKind::Unary:
        if (n.Text == "NOT") return "NOT " + Expr(*n.Args[0], scope, 3, false);
        return "-" + Expr(*n.Args[0], scope, 7, false);
      case TNodeKind::Binary: {
        if (n.Text == "||" || (n.Text == "+" && IsConcat(n, scope))) return Concat(n, scope);
        const int p = Precedence(n);
        // Comparisons route both sides through Compared. Other operators give their right operand
        // p + 1, so a - (b - c) keeps its parentheses while (a - b) - c loses them.
        if (p == 4) return Compared(*n.Args[0], scope) + " " + n.Text + " " + Compared(*n.Args[1], scope);
        return Expr(*n.Args[0], scope, p, false) + " " + n.Text + " " + Expr(*n.Args[1], scope, p + 1, false);
      }
      case TNodeKind::Between:
        return Compared(*n.Args[0], scope) + (n.Negated ? " NOT" : "") + " BETWEEN " + Expr(*n.Args[1], scope, 5, false) +
               " AND " + Expr(*n.Args[2], scope, 5, false);
      case TNodeKind::In: {
        // A subquery list gets this scope as its parent, so it may refer to outer columns; a value
        // list starts at Args[1].
        std::string list = n.Sub ? Select(*n.Sub, &scope, nullptr) : List(n.Args, scope, 1, false);
        return Compared(*n.Args[0], scope) + (n.Negated ? " NOT IN (" : " IN (") + list + ")";
      }
      case TNodeKind::Like: {
        // Both sides are in text context, so padded CHAR values are matched against the pattern
        // the way they are stored.
        std::string out = Expr(*n.Args[0], scope, 5, true) + (n.Negated ? " NOT LIKE " : " LIKE ") +
                          Expr(*n.Args[1], scope, 5, true);
        if (n.Args.size() > 2) out += " ESCAPE " + Expr(*n.Args[2], scope, 5, false);
        return out;
      }
      case TNodeKind::IsNull: return Expr(*n.Args[0], scope, 5, false) + (n.Negated ? " IS NOT NULL" : " IS NULL");
      // Args[0] is null for a searched CASE; WHEN/THEN pairs start at index 1. Results inherit
      // textContext, but conditions do not.
      case TNodeKind::Case: {
        std::string out = "CASE";
        if (n.Args[0]) out += " " + Expr(*n.Args[0], scope, 0, false);
        const size_t pairsEnd = n.HasElse ? n.Args.size() - 1 : n.Args.size();
        for (size_t i = 1; i < pairsEnd; i += 2)
          out += " WHEN " + Expr(*n.Args[i], scope, 0, false) + " THEN " + Expr(*n.Args[i + 1], scope, 0, textContext);
        if (n.HasElse) out += " ELSE " + Expr(*n.Args.back(), scope, 0, textContext);
        return out + " END";
      }
      // Nested queries get this level's scope as their parent, which makes correlated references
      // resolve.
      case TNodeKind::Subquery: return "(" + Select(*n.Sub, &scope, nullptr) + ")";
      case TNodeKind::Exists: return "EXISTS (" + Select(*n.Sub, &scope, nullptr) + ")";
    }
    return {};
  }

  int FDialect;
  TBackendKind FTarget;
};

}  // namespace

// Each call uses a fresh emitter; columns receives the labels of the top-level query.
std::string EmitSelect(const TSelect& select, int dialect, TBackendKind target, std::uint64_t rowLimit,
                       std::vector<TOutputColumn>& columns) {
  return TEmitter(dialect, target).Select(select, nullptr, &columns, rowLimit);
}

}  // namespace Appserver
