/*
 * Implements the model of relation tables and their fields. TRelationTables owns each
 * TRelationTable, each table owns its TFieldProp entries through TFieldProps, and every field
 * keeps a reference back to its table so it can build its alias and hint. Every lookup here,
 * whether by field name, table key, control name or alias, compares names without regard to case.
 * A table's index is its position when it is added, and that index fixes its "RT" alias. AddField
 * hands back an existing entry rather than adding a second field of the same name.
 */
#include "RelationTables.h"

#include "StrUtils.h"

TFieldProp::TFieldProp(TRelationTable& Table, std::string FieldName, std::string Caption, int Kind)
    : FTable(Table), FFieldName(std::move(FieldName)), FCaption(std::move(Caption)), FKind(Kind) {}

// For example, field NAME in the table with index 2 gives "RT2_NAME".
std::string TFieldProp::GetAsField() const { return FTable.Alias() + "_" + FFieldName; }

// Falls back to the table name and the field name when the captions are empty, so the hint is
// never just ".".
std::string TFieldProp::GetHint() const {
  return (FTable.Caption().empty() ? FTable.TableName() : FTable.Caption()) + "." +
         (FCaption.empty() ? FFieldName : FCaption);
}

TFieldProp* TFieldProps::GetItem(int Index) const {
  // A negative index or one past the end gives nullptr instead of throwing.
  return Index >= 0 && Index < Count() ? FItems[Index].get() : nullptr;
}

TFieldProp* TFieldProps::Find(const std::string& FieldName) const {
  for (const auto& f : FItems)
    if (SameText(f->FieldName(), FieldName)) return f.get();
  return nullptr;
}

TRelationTable::TRelationTable(int Index, TRelationKey Key, std::string Caption, bool PerCompany)
    : FIndex(Index), FKey(std::move(Key)), FCaption(std::move(Caption)), FPerCompany(PerCompany) {}

// Index 0 gives "RT0" and index 12 gives "RT12".
std::string TRelationTable::Alias() const { return "RT" + std::to_string(FIndex); }

TFieldProp& TRelationTable::AddField(const std::string& FieldName, const std::string& Caption, int Kind) {
  // A repeated name returns the existing entry. Its caption is filled in only when it had none,
  // and its Kind is kept.
  if (TFieldProp* existing = FFields.Find(FieldName)) {
    if (existing->FCaption.empty()) existing->FCaption = Caption;
    return *existing;
  }
  // Each field sits behind a unique_ptr, so the pointers handed out by Find and GetItem stay valid
  // as more fields are pushed.
  FFields.FItems.push_back(std::make_unique<TFieldProp>(*this, FieldName, Caption, Kind));
  return *FFields.FItems.back();
}

bool TRelationTable::HasUsedFields() const {
  for (int i = 0; i < FFields.Count(); ++i)
    if (FFields.GetItem(i)->Used()) return true;
  return false;
}

TRelationTable* TRelationTables::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[Index].get() : nullptr;
}

// All three parts of the key must match. The same table linked through another column is a
// separate entry with its own alias.
TRelationTable* TRelationTables::Find(const TRelationKey& Key) const {
  for (const auto& t : FItems)
    if (SameText(t->TableName(), Key.TableName) && SameText(t->LinkField(), Key.LinkField) &&
        SameText(t->KeyField(), Key.KeyField))
      return t.get();
  return nullptr;
}

TFieldProp* TRelationTables::FindFieldByComName(const std::string& ComName) const {
  // An empty name returns at once, so fields that have no control name, which is their default,
  // never match.
  if (ComName.empty()) return nullptr;
  for (const auto& t : FItems)
    for (int i = 0; i < t->Fields().Count(); ++i)
      if (TFieldProp* f = t->Fields().GetItem(i); SameText(f->ComName(), ComName)) return f;
  return nullptr;
}

TFieldProp* TRelationTables::FindFieldByAlias(const std::string& Alias) const {
  for (const auto& t : FItems) {
    const std::string prefix = t->Alias() + "_";
    // The trailing "_" keeps "RT1_" from matching "RT10_X". The first table whose prefix matches
    // decides: if it lacks the field, the result is nullptr and later tables are not tried.
    if (Alias.size() > prefix.size() && SameText(Alias.substr(0, prefix.size()), prefix))
      return t->Fields().Find(Alias.substr(prefix.size()));
  }
  return nullptr;
}

TRelationTable& TRelationTables::Add(const TRelationKey& Key, const std::string& Caption, bool PerCompany) {
  // Count() taken before the push is the new table's index, so indexes run 0, 1, 2 in the order
  // tables are added.
  FItems.push_back(std::make_unique<TRelationTable>(Count(), Key, Caption, PerCompany));
  return *FItems.back();
}
