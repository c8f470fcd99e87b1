#pragma once
// Parses one SELECT of either dialect into the tree the emitter writes out,
// resolving its tables as it goes. Input from the network cannot exhaust the
// server: the statement's length and the depth of the tree (parentheses, NOT,
// nested queries, chains of operators) are bounded, with a clear error.
#include "SqlAst.h"

namespace Appserver {

constexpr size_t kMaxSqlLength = 256 * 1024;
constexpr int kMaxSqlNesting = 200;

std::unique_ptr<TSelect> ParseSelect(const std::string& sql, const TTableResolver& resolver);

}  // namespace Appserver
