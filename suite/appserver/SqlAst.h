#pragma once
// The parsed form of a data request, shared by the parser and the emitter of
// the SQL translator; not used outside them.
#include "SqlTranslator.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Appserver {

enum class TNodeKind { Literal, Null, Column, Function, Cast, Unary, Binary, Between, In, Like, IsNull, Case, Subquery, Exists, Star };

struct TSelect;

struct TNode {
  TNodeKind Kind = TNodeKind::Null;
  std::string Text;       // literal content, column name, function or operator in upper case
  std::string Qualifier;  // table alias of a column
  bool IsString = false;  // string literal
  bool Outer = false;     // column marked "(+)"
  bool Negated = false;   // NOT IN, NOT BETWEEN, NOT LIKE, IS NOT NULL
  bool Distinct = false;  // COUNT(DISTINCT ...)
  bool HasElse = false;   // CASE ... ELSE
  std::string CastType;   // target type of CAST/CONVERT, upper case
  std::vector<int> CastSize;
  std::vector<std::unique_ptr<TNode>> Args;  // Case: [subject or null, when, then, ..., else]
  std::unique_ptr<TSelect> Sub;
  int Height = 1;  // levels of the tree below and including this node
};
using TNodePtr = std::unique_ptr<TNode>;

struct TTableRef {
  std::string Written;
  TResolvedTable Table;
  std::string Alias;
  std::unique_ptr<TSelect> Sub;
  mutable std::vector<TColumnInfo> SubColumns;  // known once the subquery is translated
  mutable std::string SubSql;
  const std::vector<TColumnInfo>& Columns() const { return Sub ? SubColumns : Table.Columns; }
};

struct TJoin {
  std::string Kind;  // "" first table, "," comma, else "INNER", "LEFT", "RIGHT", "FULL", "CROSS"
  TTableRef Ref;
  TNodePtr On;
};

struct TSelectItem {
  TNodePtr Expr;
  std::string Alias;  // a name or a quoted label: any text, sent as a quoted identifier
  bool Star = false;
  std::string StarQualifier;
};

struct TSelect {
  bool Distinct = false;
  std::optional<std::uint64_t> Top;
  std::vector<TSelectItem> Items;
  std::vector<TJoin> From;
  TNodePtr Where, Having;
  std::vector<TNodePtr> GroupBy;
  std::vector<std::pair<TNodePtr, bool>> OrderBy;  // expression, descending
  std::unique_ptr<TSelect> Union;
  bool UnionAll = false;
  int Height = 1;  // levels of expressions and nested queries below
};

}  // namespace Appserver
