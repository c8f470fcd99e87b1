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

namespace {

// Columns no client may read, whatever it asks.
bool Hidden(const std::string& table, const TColumnInfo& column) {
  return strcasecmp(table.c_str(), "ADMMF") == 0 && strcasecmp(column.Name.c_str(), "MF003") == 0;
}

}  // namespace

std::optional<TResolvedTable> TCompanyCatalog::Resolve(const std::string& written) {
  auto resolved = ResolveUnrestricted(written);
  if (resolved) {
    const auto restricted = FRestricted.find(resolved->Base);
    if (restricted != FRestricted.end()) resolved->Physical = restricted->second;
  }
  return resolved;
}

void TCompanyCatalog::Restrict(const std::string& table, const std::string& condition, int dialect) {
  const TSchemaTable* t = FSchema.Table(table);
  if (!t) throw EDatabaseError("the user's rights restrict the unknown table " + table);
  // The condition names the table by its ERP name; inside it every table is read as stored.
  const std::string sql = "SELECT * FROM " + t->Name + " " + t->Name + " WHERE " + condition;
  const auto query = TranslateSelect(sql, dialect, FDb.Kind(),
                                     [this](const std::string& w) { return ResolveUnrestricted(w); });
  FRestricted[t->Name] = "(" + query.Sql + ")";
}

std::string TCompanyCatalog::ReadSource(const std::string& table) {
  const auto resolved = Resolve(table);
  if (!resolved) throw EDatabaseError("unknown table " + table);
  return resolved->Physical;
}

std::optional<TResolvedTable> TCompanyCatalog::ResolveUnrestricted(const std::string& written) {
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
  for (const auto& c : it->second)
    if (!Hidden(resolved.Base, c)) resolved.Columns.push_back(c);
  return resolved;
}

}  // namespace Appserver
