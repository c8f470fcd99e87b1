/*
 * Before a format's extended query runs, checks that each chosen column of each relation table
 * still exists on the server. It opens zero-row queries on the given dataset and drops every
 * column the server refuses. The base query is opened first, outside any try, so a failure there
 * raises and nothing is dropped.
 */
#include "RelationWizard.h"

#include "ClientDataSet.h"
#include "Controls.h"
#include "RelationTables.h"
#include "VRSQLBuilder.h"

namespace {

const char* const kNoRows = " WHERE 1=0";

std::string WrittenTableName(const TRelationTable& Table) {
  // Tables marked per company are written with the "$$" prefix, e.g. COPMA becomes $$COPMA.
  return (Table.PerCompany() ? "$$" : "") + Table.TableName();
}

// Opens Query with no rows; false when the server refuses it.
bool Answers(TClientDataSet& Data, const std::string& Query) {
  Data.Close();
  Data.SetCommandText(Query);
  try {
    Data.Open();
  } catch (const std::exception&) {
    return false;
  }
  Data.Close();
  return true;
}

void Drop(TComponent* Form, TFieldProp& Field) {
  if (Form && !Field.ComName().empty())
    if (auto* Control = dynamic_cast<TControl*>(Form->FindComponent(Field.ComName()))) Control->SetEnabled(false);
  Field.SetUsed(false);
  Field.SetComName({});
}

}  // namespace

extern "C" void GetSQLFixed(void* Form, void* Builder, void* DataSet) {
  auto* SQLBuilder = static_cast<TVRSQLBuilder*>(Builder);
  auto* Data = static_cast<TClientDataSet*>(DataSet);
  if (!SQLBuilder || !Data) return;
  const TRelationTables& Tables = SQLBuilder->RelationTables();
  bool AnyUsed = false;
  for (int t = 0; t < Tables.Count(); ++t) AnyUsed = AnyUsed || Tables.GetItem(t)->HasUsedFields();
  // With no used field or an empty base FROM there is nothing to check, and no request is made.
  if (!AnyUsed || SQLBuilder->BaseFrom().find_first_not_of(" \t\r\n") == std::string::npos) return;

  // The base query proves the server answers; after that a refusal is the column's.
  Data->Close();
  Data->SetCommandText("SELECT * " + SQLBuilder->BaseFrom() + kNoRows);
  Data->Open();
  Data->Close();

  for (int t = 0; t < Tables.Count(); ++t) {
    TRelationTable& Table = *Tables.GetItem(t);
    const std::string From = " FROM " + WrittenTableName(Table) + kNoRows;
    // When the table's key column is refused, the table counts as gone; every used field of it is
    // dropped without its own column being asked.
    const bool KeyAnswers = Answers(*Data, "SELECT " + Table.KeyField() + From);
    for (int f = 0; f < Table.Fields().Count(); ++f) {
      TFieldProp& Field = *Table.Fields().GetItem(f);
      if (Field.Used() && (!KeyAnswers || !Answers(*Data, "SELECT " + Field.FieldName() + From)))
        Drop(static_cast<TComponent*>(Form), Field);
    }
  }
}
