#include "Catalog.h"

#include "AsciiText.h"

#include <strings.h>

namespace Appserver {

TCompanyCatalog::TCompanyCatalog(IDatabase& db, const TErpSchema& schema, std::string company)
    : FDb(db), FSchema(schema), FCompany(std::move(company)) {
  CheckCompanyCode(FCompany);
}

std::string TCompanyCatalog::Physical(const std::string& table) const {
  const TSchemaTable* t = FSchema.Table(table);
  if (!t) throw EDatabaseError("unknown table " + table);
  return t->PerCompany ? CompanyTableName(FCompany, t->Name) : t->Name;
}

// The catalogue views list every table of the database; a session sees only
// the shared tables and its own company's.
std::string TCompanyCatalog::OwnCatalogue(const std::string& view) const {
  std::string names;
  for (const auto& t : FSchema.Tables()) names += (names.empty() ? "" : ", ") + QuoteLiteral(AsciiUpper(Physical(t.Name)));
  const std::string own = "upper(name) IN (" + names + ")";
  if (strcasecmp(view.c_str(), "sysobjects") == 0) return "(SELECT * FROM sysobjects WHERE " + own + ")";
  return "(SELECT * FROM syscolumns WHERE id IN (SELECT id FROM sysobjects WHERE " + own + "))";
}

std::optional<TResolvedTable> TCompanyCatalog::Resolve(const std::string& written) {
  const std::string base = written.rfind("$$", 0) == 0 ? written.substr(2) : written;
  TResolvedTable resolved;
  std::string source;  // what the backend's catalogue knows the columns by
  if (strcasecmp(base.c_str(), "syscolumns") == 0 || strcasecmp(base.c_str(), "sysobjects") == 0) {
    resolved.Base = source = base;
    resolved.Physical = OwnCatalogue(base);
  } else if (const TSchemaTable* t = FSchema.Table(base)) {
    resolved.Base = t->Name;
    resolved.Physical = source = Physical(t->Name);
  } else {
    return std::nullopt;  // only the ERP's own tables can be read
  }
  auto it = FColumns.find(source);
  if (it == FColumns.end()) it = FColumns.emplace(source, FDb.Columns(source)).first;
  if (it->second.empty()) return std::nullopt;  // e.g. a company without its tables
  resolved.Columns = it->second;
  return resolved;
}

}  // namespace Appserver
