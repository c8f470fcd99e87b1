#pragma once
// The tables one company's session may read: the ERP's tables by their names
// (with or without "$$") and the two catalogue views limited to those tables,
// with their columns from the database's own catalogue. A table the user's
// rights restrict is read through its condition wherever a query names it,
// and the users' password hashes cannot be read at all.
#include "ErpSchema.h"
#include "SqlTranslator.h"

#include <map>

namespace Appserver {

class TCompanyCatalog {
public:
  TCompanyCatalog(IDatabase& db, const TErpSchema& schema, std::string company);
  std::optional<TResolvedTable> Resolve(const std::string& written);
  // Every later read of the table sees only the rows that meet the condition
  // (written in the clients' dialect, columns as table.column or bare).
  void Restrict(const std::string& table, const std::string& condition, int dialect);
  // The table as the backend reads it for this session: its name, or the
  // query of its permitted rows.
  std::string ReadSource(const std::string& table);
  TTableResolver Resolver() {
    return [this](const std::string& written) { return Resolve(written); };
  }
  // The backend's name of an ERP table for this company.
  std::string Physical(const std::string& table) const;
  const std::string& Company() const { return FCompany; }
  const TErpSchema& Schema() const { return FSchema; }

private:
  std::string OwnCatalogue(const std::string& view) const;
  std::optional<TResolvedTable> ResolveUnrestricted(const std::string& written);

  IDatabase& FDb;
  const TErpSchema& FSchema;
  std::string FCompany;
  std::map<std::string, std::vector<TColumnInfo>> FColumns;
  std::map<std::string, std::string> FRestricted;  // ERP table -> query of its permitted rows
};

}  // namespace Appserver
