#pragma once
// Writes a parsed query in the backend's SQL. Only what was understood is
// written: every column resolves against the tables in scope (or names a
// label of the query in ORDER BY), functions and types come from a fixed list
// per backend, and labels are quoted identifiers.
#include "SqlAst.h"

namespace Appserver {

// rowLimit > 0 caps the rows of the whole query (on top of its own TOP).
std::string EmitSelect(const TSelect& select, int dialect, TBackendKind target, std::uint64_t rowLimit,
                       std::vector<TOutputColumn>& columns);

}  // namespace Appserver
