/*
 * Parses the client's SELECT, resolving its tables, then writes it in the target backend's SQL;
 * the emitter fills in the output columns.
 */
#include "SqlTranslator.h"

#include "SqlEmitter.h"
#include "SqlParser.h"

namespace Appserver {

TTranslatedQuery TranslateSelect(const std::string& sql, int dialect, TBackendKind target,
                                 const TTableResolver& resolver, std::uint64_t rowLimit) {
  const auto select = ParseSelect(sql, resolver);
  TTranslatedQuery result;
  result.Sql = EmitSelect(*select, dialect, target, rowLimit, result.Columns);
  return result;
}

}  // namespace Appserver
