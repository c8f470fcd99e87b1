// The report query: its parts and their keywords, the send-status and row
// filters the base adds, and the user's per-table data limits.
#include <algorithm>
#include <cctype>

#include "LibStrs.h"
#include "StrUtils.h"
#include "VRBaseOptF.h"
#include "VarArray.h"

namespace {

// Text trimmed, with Prefix in front unless it starts with Keyword (any
// letter case), and one blank at the end.
std::string QueryPart(const std::string& Text, std::string_view Keyword, std::string_view Prefix) {
  std::string part = Trim(Text);
  if (!UpperCase(part).starts_with(Keyword)) part = std::string(Prefix) + part;
  return part + " ";
}

Variant PowerDataElement(const Variant& PowerData, int Index) {
  if (!VarIsArray(PowerData)) return {};
  const int low = VarArrayLowBound(PowerData, 1);
  return low + Index <= VarArrayHighBound(PowerData, 1) ? PowerData[low + Index] : Variant();
}

bool IsWordChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_' || C == '$'; }

// Where the keyword Word (any letter case) stands as a word of Sql, outside
// quoted texts, at or after From; npos when it does not.
std::size_t FindWord(const std::string& Sql, std::string_view Word, std::size_t From = 0) {
  bool quoted = false;
  for (std::size_t i = From; i < Sql.size(); ++i) {
    if (Sql[i] == '\'') quoted = !quoted;
    if (quoted || (i > 0 && IsWordChar(Sql[i - 1]))) continue;
    if (Sql.size() - i < Word.size() || !SameText(std::string_view(Sql).substr(i, Word.size()), Word)) continue;
    if (i + Word.size() < Sql.size() && IsWordChar(Sql[i + Word.size()])) continue;
    return i;
  }
  return std::string::npos;
}

// The end of the query Sql starts in: the first ")" it does not open
// itself, or the end of the text.
std::size_t QueryEnd(const std::string& Sql) {
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < Sql.size(); ++i) {
    if (Sql[i] == '\'') quoted = !quoted;
    if (quoted) continue;
    if (Sql[i] == '(') ++depth;
    if (Sql[i] == ')' && depth-- == 0) return i;
  }
  return Sql.size();
}

// Where the conditions of a query end: at the first clause that follows
// them at the query's own level, or at the query's end.
std::size_t ConditionEnd(const std::string& Sql) {
  const std::size_t end = QueryEnd(Sql);
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < end; ++i) {
    if (Sql[i] == '\'') quoted = !quoted;
    if (quoted) continue;
    if (Sql[i] == '(') ++depth;
    if (Sql[i] == ')') --depth;
    if (depth != 0) continue;
    for (std::string_view clause : {"ORDER", "GROUP", "HAVING", "UNION"})
      if (FindWord(Sql, clause, i) == i) return i;
  }
  return end;
}

}  // namespace

void TfrmVRBaseOpt::SetSQLSelect(const std::string& Text) { SQLSelect = QueryPart(Text, "SELECT ", "Select "); }

void TfrmVRBaseOpt::SetSQLFrom(const std::string& Text) { SQLFrom = QueryPart(Text, "FROM ", " From "); }

void TfrmVRBaseOpt::SetSQLWhere(const std::string& Text) { SQLWhere = QueryPart(Text, "WHERE ", " Where "); }

void TfrmVRBaseOpt::SetSQLGroupBy(const std::string& Text) {
  SQLGroupBy = QueryPart(Text, "GROUP BY ", " Group By ");
}

void TfrmVRBaseOpt::SetSQLOrderBy(const std::string& Text) {
  SQLOrderBy = QueryPart(Text, "ORDER BY ", " Order by ");
}

void TfrmVRBaseOpt::SetSQLJoin(const std::string& Text) { SQLJoin = Trim(Text) + " "; }

void TfrmVRBaseOpt::AddAndCondition(std::string& Where, const std::string& Field, std::string& Fragment,
                                    const std::string& Condition) {
  if (Field.empty() || Condition.empty()) return;
  Fragment = "(" + Field + Condition + ")";
  Where = Where.empty() ? Fragment : Where + " and " + Fragment;
}

void TfrmVRBaseOpt::BuildQuery(int Mode, const Variant& Conditions, std::string&) {
  SendStatusCond.clear();
  if (Mode == 0 && VarIsArray(Conditions) && ConditionCount - 1 >= VarArrayLowBound(Conditions, 1) &&
      ConditionCount - 1 <= VarArrayHighBound(Conditions, 1))
    SendStatusCond = VarToStr(Conditions[ConditionCount - 1]);
}

void TfrmVRBaseOpt::FinishQuery(std::string&) {
  if (SendWay != 0) {
    std::string where = SQLWhere, fragment;
    AddAndCondition(where, SendStatusField, fragment, SendStatusCond);
    SetSQLWhere(where);
  }
  std::string where = Trim(SQLWhere);
  // A where part set empty holds only its keyword.
  if (SameText(where, "WHERE")) where.clear();
  if (!MainTable.empty()) {
    if (!where.empty()) {
      if (UpperCase(where).starts_with("WHERE ")) where.insert(6, "(");
      else where.insert(0, "(");
      where += ")";
    }
    const std::string filter = VarToStr(PowerDataElement(PowerData, 0));
    if (!filter.empty()) where = where.empty() ? " Where " + filter : where + " and (" + filter + ")";
  }
  // No conditions at all leave no where part, not a bare keyword.
  if (where.empty()) SQLWhere.clear();
  else SetSQLWhere(where);
}

int TfrmVRBaseOpt::BuildQueryOnly() {
  if (!CollectConditions()) return 0;
  std::string query;
  BuildQuery(0, Conditions[2], query);
  FinishQuery(query);
  return 0;
}

std::string TfrmVRBaseOpt::ApplyDataLimits(const std::string& Query) {
  if (VarToStr(PowerDataElement(PowerData, 4)) != "Y") return Query;
  const Variant entries = PowerDataElement(PowerData, 5);
  // Entry by entry: the scanner would look for a later entry's table only
  // after the matches of the earlier ones, and skip its limit.
  const int count = VarIsArray(entries) ? entries.GetElement({0}).AsInteger() : 0;
  const auto limitsFor = [&](const std::string& Tables) {
    std::string limits;
    for (int i = 1; i <= count; ++i) {
      std::string one;
      AddNullSafeTableConditions(VarArrayOf({1, entries.GetElement({i})}), DataSource, Tables, one, "");
      if (!one.empty()) limits += (limits.empty() ? "" : " and ") + one;
    }
    return limits;
  };

  // Each FROM is followed by its tables up to its WHERE, or up to the end of
  // its query; a FROM in that stretch is a nested query, whose tables come
  // first. The limits are and-ed in front of the query's own conditions,
  // which keep their meaning in parentheses.
  std::string rest = Query, out;
  for (std::size_t from = FindWord(rest, "FROM"); from != std::string::npos; from = FindWord(rest, "FROM")) {
    out += rest.substr(0, from + 4);
    rest.erase(0, from + 4);
    const std::size_t end = QueryEnd(rest);
    const std::size_t where = FindWord(rest, "WHERE");
    if (where != std::string::npos && where < end) {
      const std::string tables = rest.substr(0, where);
      if (FindWord(tables, "FROM") != std::string::npos) continue;
      out += " " + tables + " WHERE ";
      rest.erase(0, where + 5);
      const std::string limits = limitsFor(tables);
      if (limits.empty()) continue;
      out += limits + " AND (";
      rest.insert(ConditionEnd(rest), ")");
    } else {
      const std::string tables = rest.substr(0, ConditionEnd(rest));
      if (FindWord(tables, "FROM") != std::string::npos) continue;
      const std::string limits = limitsFor(tables);
      out += " " + tables;
      rest.erase(0, tables.size());
      if (!limits.empty()) out += " WHERE " + limits;
    }
  }
  if (!rest.empty()) out += " " + rest;
  return out;
}
