// Any text as a data request: translated for a dialect and a backend, it
// either gives SQL or a translation error; nothing else may happen.
#include "ErpSchema.h"
#include "SqlTranslator.h"

#include <cstddef>
#include <cstdint>

using namespace Appserver;

namespace {

std::optional<TResolvedTable> Resolve(const std::string& written) {
  static const TErpSchema schema = TErpSchema::Load(KESR_SOURCE_DIR "/data/erp/schema.def");
  const std::string base = written.rfind("$$", 0) == 0 ? written.substr(2) : written;
  const TSchemaTable* t = schema.Table(base);
  if (!t) return std::nullopt;
  TResolvedTable r{t->PerCompany ? CompanyTableName("DEMOA", t->Name) : t->Name, t->Name, {}};
  for (const auto& c : t->Columns) r.Columns.push_back(c.Info);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string sql(reinterpret_cast<const char*>(data), size);
  // The length picks the dialect and the backend: one translation per run,
  // and the mutations that change the length visit all four.
  const int dialect = static_cast<int>(size % 2);
  const TBackendKind target = size / 2 % 2 ? TBackendKind::Postgres : TBackendKind::Sqlite;
  try {
    TranslateSelect(sql, dialect, target, Resolve, 1000);
  } catch (const ESqlError&) {
  }
  return 0;
}
