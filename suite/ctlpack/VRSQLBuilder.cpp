/*
 * Builds the SQL of a report from a stored base query plus the columns the user chose from related
 * tables. SetBaseQuery stores the base parts. The GetExtended methods then add each used field to
 * the select and group lists, and add one LEFT JOIN per table that has a used field. InitVRInfo
 * fills the relation tables from the shipped schema. The Relations and ChosenFields string lists
 * carry the tables and the chosen fields through streaming, and after loading, ApplyStoredLines
 * rebuilds the tables from those lines and marks the stored fields as used.
 */
#include "VRSQLBuilder.h"

#include <cctype>

#include "ErpSchema.h"
#include "FormTextReader.h"
#include "StrUtils.h"
#include "TypInfo.h"

namespace {

// A query part as compared: blanks collapsed, ASCII upper case, and a part
// that is only its keyword (" Group By  ") counted as empty.
std::string NormalizedPart(const std::string& part) {
  std::string out;
  for (char c : part) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      // A space is added only after non-blank text, so leading blanks vanish and any run of tabs,
      // newlines or spaces becomes a single space.
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  out = UpperCase(Trim(out));
  // Only a part exactly equal to a bare keyword counts as empty; "GROUP BY X" is kept.
  for (const char* keyword : {"SELECT", "FROM", "WHERE", "GROUP BY", "ORDER BY"})
    if (out == keyword) return {};
  return out;
}

// Position of the first comma outside brackets and quotes, npos when none.
std::size_t TopLevelComma(const std::string& text) {
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A doubled quote toggles twice, so an escaped quote leaves the scan inside the string. For
    // "ISNULL(A, 0), B" the first comma is at depth 1, so the position of the second comma is
    // returned.
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) return i;
  }
  return std::string::npos;
}

const std::string kCompanyPrefix = "$$";

std::string WrittenTableName(const TRelationTable& table) {
  // For example, a per-company table ITEM is written as "$$ITEM".
  return (table.PerCompany() ? kCompanyPrefix : std::string()) + table.TableName();
}

// The data column of a chosen field inside its table's join.
std::string JoinedColumn(const TFieldProp& field) { return field.Table().Alias() + "." + field.GetAsField(); }

// Visits used fields in table index order, then field order. The select list, the group list and
// ChosenFields all use it, so their column orders agree.
template <class F>
void ForEachUsedField(const TRelationTables& tables, F&& visit) {
  for (int t = 0; t < tables.Count(); ++t) {
    const TFieldProps& fields = tables.GetItem(t)->Fields();
    for (int f = 0; f < fields.Count(); ++f)
      if (fields.GetItem(f)->Used()) visit(*fields.GetItem(f));
  }
}

}  // namespace

// Both string lists are owned here and reused by the getters that fill them.
TVRSQLBuilder::TVRSQLBuilder(TComponent* AOwner)
    : TComponent(AOwner), FRelationLines(std::make_unique<TStringList>()),
      FChosenLines(std::make_unique<TStringList>()) {}

TVRSQLBuilder::~TVRSQLBuilder() = default;

void TVRSQLBuilder::InitVRInfo(const std::string& Program, const std::string& User, const std::string& MainTable,
                               const std::string& DataSource, const std::string& Company) {
  FProgramCode = Program;
  FUserCode = User;
  FMainTable = MainTable;
  FDataSource = DataSource;
  FCompanyCode = Company;
  // Runs on every call. Relations that are already present are updated in place, not duplicated.
  AddSchemaRelations();
}

void TVRSQLBuilder::AddSchemaRelations() {
  const Appserver::TErpSchema& schema = Appserver::TErpSchema::Shipped();
  const Appserver::TSchemaTable* main = schema.Table(FMainTable);
  // With an unknown main table nothing is added, and existing tables stay as they are.
  if (!main) return;
  for (const Appserver::TSchemaRelation& relation : main->Relations) {
    const Appserver::TSchemaTable* target = schema.Table(relation.Table);
    const TRelationKey key{target->Name, relation.Column, relation.KeyColumn};
    const std::string caption = relation.Caption.empty() ? target->Caption : relation.Caption;
    // Matching an existing table keeps its index and fields, so the aliases already stored in
    // controls stay valid. Caption and company flag are refreshed from the schema either way.
    TRelationTable* table = FRelationTables.Find(key);
    if (!table) table = &FRelationTables.Add(key, caption, target->PerCompany);
    table->SetCaption(caption);
    table->SetPerCompany(target->PerCompany);
    for (const Appserver::TSchemaColumn& column : target->Columns)
      if (column.Info.Kind != Appserver::TFieldKind::Blob) table->AddField(column.Info.Name, column.Caption, 0);
  }
}

// The base query counts as null when its select part is blank or only "SELECT".
bool TVRSQLBuilder::IsSQLNull() const { return NormalizedPart(FBaseSelect).empty(); }

bool TVRSQLBuilder::NeedsBaseQuery(const std::string& Select, const std::string& From, const std::string& Order,
                                   const std::string& Group, const std::string& /*Where*/,
                                   const std::string& Extra) const {
  // With a null base query nothing is compared and the answer is false.
  if (IsSQLNull()) return false;
  // Differences only in blanks or case do not count. The Where part is not compared at all.
  const auto differs = [](const std::string& a, const std::string& b) { return NormalizedPart(a) != NormalizedPart(b); };
  return differs(Select, FBaseSelect) || differs(From, FBaseFrom) || differs(Extra, FBaseJoin) ||
         differs(Group, FSQLGroup) || differs(Order, FSQLOrder);
}

void TVRSQLBuilder::SetBaseQuery(const std::string& Select, const std::string& From, bool ResetFields,
                                 const std::string& Order, const std::string& Group, const std::string& Where,
                                 const std::string& Extra) {
  FBaseSelect = Select;
  FBaseFrom = From;
  FSQLOrder = Order;
  FSQLGroup = Group;
  FBaseWhere = Where;
  FBaseJoin = Extra;
  // A reset clears every field's used flag and control name, so no relation column stays in the
  // extended query.
  if (!ResetFields) return;
  for (int t = 0; t < FRelationTables.Count(); ++t) {
    const TFieldProps& fields = FRelationTables.GetItem(t)->Fields();
    for (int f = 0; f < fields.Count(); ++f) {
      fields.GetItem(f)->SetUsed(false);
      fields.GetItem(f)->SetComName({});
    }
  }
}

// A blank join part falls back to the from part, returned as a reference to the member itself.
const std::string& TVRSQLBuilder::BaseJoin() const { return Trim(FBaseJoin).empty() ? FBaseFrom : FBaseJoin; }

std::string TVRSQLBuilder::GetExtendedSelect() const {
  std::string columns;
  // Each used field adds ", RTn.RTn_FIELD".
  ForEachUsedField(FRelationTables, [&](const TFieldProp& field) { columns += ", " + JoinedColumn(field); });
  if (columns.empty()) return FBaseSelect;
  std::string select = TrimRight(FBaseSelect);
  // With the base select "SELECT", the result is "SELECT RT0.RT0_NAME " rather than "SELECT,
  // RT0.RT0_NAME ".
  if (NormalizedPart(select).empty()) columns.erase(0, 1);  // no column before the first one
  return select + columns + " ";
}

std::string TVRSQLBuilder::GetExtendedJoin() const {
  // Each table joins as a derived table whose columns carry the table's
  // alias, so names the base query uses unqualified never become ambiguous,
  // even when the base query joins the same table itself.
  std::string joins;
  // The link column is qualified with the main table's name only when one is set.
  const std::string qualifier = FMainTable.empty() ? std::string() : FMainTable + ".";
  for (int t = 0; t < FRelationTables.Count(); ++t) {
    const TRelationTable& table = *FRelationTables.GetItem(t);
    if (!table.HasUsedFields()) continue;
    // The key column is always selected under RTn_KEY because the ON clause needs it. A used field
    // that is the key column itself is not listed twice, since its GetAsField name is that same
    // alias.
    const std::string keyAlias = table.Alias() + "_" + table.KeyField();
    std::string columns = table.KeyField() + " AS " + keyAlias;
    for (int f = 0; f < table.Fields().Count(); ++f) {
      const TFieldProp& field = *table.Fields().GetItem(f);
      if (field.Used() && !SameText(field.FieldName(), table.KeyField()))
        columns += ", " + field.FieldName() + " AS " + field.GetAsField();
    }
    // Table ITEM at index 0, with link ITEMID, key ID, used field NAME and main table ORDERS,
    // gives " LEFT JOIN (SELECT ID AS RT0_ID, NAME AS RT0_NAME FROM ITEM) RT0 ON RT0.RT0_ID =
    // ORDERS.ITEMID".
    joins += " LEFT JOIN (SELECT " + columns + " FROM " + WrittenTableName(table) + ") " + table.Alias() + " ON " +
             table.Alias() + "." + keyAlias + " = " + qualifier + table.LinkField();
  }
  const std::string& base = BaseJoin();
  if (joins.empty()) return base;
  // With its own join part, the joins are appended after it.
  if (!Trim(FBaseJoin).empty()) return TrimRight(base) + joins + " ";
  // Without a join part the joins follow the main table of the from list.
  const std::size_t comma = TopLevelComma(base);
  if (comma == std::string::npos) return TrimRight(base) + joins + " ";
  // "ORDERS, CUST" becomes "ORDERS LEFT JOIN ... , CUST", so the ON clause binds to the first
  // table of the list.
  return TrimRight(base.substr(0, comma)) + joins + base.substr(comma);
}

std::string TVRSQLBuilder::GetExtendedGroup() const {
  std::string group = Trim(FSQLGroup);
  // An empty group part stays empty. Relation columns join the group list only when the base query
  // already groups.
  if (NormalizedPart(group).empty()) return group;
  ForEachUsedField(FRelationTables, [&](const TFieldProp& field) { group += ", " + JoinedColumn(field); });
  return group;
}

// The order part is passed on trimmed, with no relation columns.
std::string TVRSQLBuilder::GetExtendedOrder() const { return Trim(FSQLOrder); }

// Streaming: one line per relation table in index order, "table,link
// column,key column,caption" with "$$" before a company table, and one line
// per chosen field, "alias=control name".
TStrings* TVRSQLBuilder::Relations() const {
  // Rebuilt from the current tables on every read, so this shows the live tables, not the lines
  // SetRelations stored.
  FRelationLines->Clear();
  for (int t = 0; t < FRelationTables.Count(); ++t) {
    const TRelationTable& table = *FRelationTables.GetItem(t);
    FRelationLines->Add(WrittenTableName(table) + "," + table.LinkField() + "," + table.KeyField() + "," +
                        table.Caption());
  }
  return FRelationLines.get();
}

void TVRSQLBuilder::SetRelations(TStrings* Value) {
  // Only stores the lines; the tables are rebuilt from them in Loaded. A null list is ignored.
  if (Value) FRelationLines->Assign(*Value);
}

TStrings* TVRSQLBuilder::ChosenFields() const {
  // Rebuilt from the used fields on every read, in the same order as the extended select.
  FChosenLines->Clear();
  ForEachUsedField(FRelationTables,
                   [&](const TFieldProp& field) { FChosenLines->Add(field.GetAsField() + "=" + field.ComName()); });
  return FChosenLines.get();
}

void TVRSQLBuilder::SetChosenFields(TStrings* Value) {
  if (Value) FChosenLines->Assign(*Value);
}

void TVRSQLBuilder::Loaded() {
  TComponent::Loaded();
  // Loaded runs after streaming has set every property, so both stored line lists are complete
  // when they are applied.
  ApplyStoredLines();
}

void TVRSQLBuilder::ApplyStoredLines() {
  // Stored tables keep their index (their alias is in the controls' data
  // fields); columns already known from the schema are kept.
  TRelationTables previous = std::move(FRelationTables);
  // Leaves the member empty after the move, before the stored tables are added back.
  FRelationTables.Clear();
  for (int i = 0; i < FRelationLines->Count(); ++i) {
    std::string line = FRelationLines->Get(i);
    std::vector<std::string> parts;
    // Splits off at most three parts, and the rest of the line, commas included, becomes the
    // caption: "$$ITEM,ITEMID,ID,Items, stock" gives caption "Items, stock".
    for (std::size_t comma; parts.size() < 3 && (comma = line.find(',')) != std::string::npos;) {
      parts.push_back(Trim(line.substr(0, comma)));
      line.erase(0, comma + 1);
    }
    if (parts.size() < 3) throw EReadError("TVRSQLBuilder: bad relation line \"" + FRelationLines->Get(i) + "\"");
    // The "$$" prefix marks a company table and is stripped from the table name.
    const bool perCompany = parts[0].starts_with(kCompanyPrefix);
    const TRelationKey key{perCompany ? parts[0].substr(kCompanyPrefix.size()) : parts[0], parts[1], parts[2]};
    // Tables are added in line order, so the nth line gets index n and alias RTn, matching the
    // aliases stored with the chosen fields.
    TRelationTable& table = FRelationTables.Add(key, Trim(line), perCompany);
    if (const TRelationTable* known = previous.Find(key))
      for (int f = 0; f < known->Fields().Count(); ++f) {
        const TFieldProp& field = *known->Fields().GetItem(f);
        table.AddField(field.FieldName(), field.Caption(), field.Kind());
      }
  }
  // Tables known before loading but absent from the stored lines are appended after them, with
  // indexes past the stored ones.
  for (int t = 0; t < previous.Count(); ++t) {
    const TRelationTable& known = *previous.GetItem(t);
    if (FRelationTables.Find(known.Key())) continue;
    TRelationTable& table = FRelationTables.Add(known.Key(), known.Caption(), known.PerCompany());
    for (int f = 0; f < known.Fields().Count(); ++f) {
      const TFieldProp& field = *known.Fields().GetItem(f);
      table.AddField(field.FieldName(), field.Caption(), field.Kind());
    }
  }
  for (int i = 0; i < FChosenLines->Count(); ++i) {
    // Names(i) is the text before "=", the field's alias.
    const std::string alias = FChosenLines->Names(i);
    TRelationTable* table = nullptr;
    // The first table whose "RTn_" prefix matches wins; "RT1_NAME" picks RT1, not RT10, because of
    // the underscore.
    for (int t = 0; t < FRelationTables.Count() && !table; ++t)
      if (const std::string prefix = FRelationTables.GetItem(t)->Alias() + "_";
          SameText(alias.substr(0, prefix.size()), prefix))
        table = FRelationTables.GetItem(t);
    // Throws when no table matches or when nothing follows the prefix.
    if (!table || alias.size() <= table->Alias().size() + 1)
      throw EReadError("TVRSQLBuilder: the chosen field " + alias + " names no relation table");
    // A field the table lacks is added with an empty caption and kind 0, and an existing one is
    // reused.
    TFieldProp& field = table->AddField(alias.substr(table->Alias().size() + 1), {}, 0);
    field.SetUsed(true);
    field.SetComName(FChosenLines->ValueFromIndex(i));
  }
}

const TClass& TVRSQLBuilder::StaticClass() {
  // Built once, on the first call, as a function-local static. Enabled defaults to 1 and
  // MaxComponentNum to 0, and the base parts stream their fields directly.
  static const TClass Class =
      TClassBuilder<TVRSQLBuilder>("TVRSQLBuilder")
          .Property("Enabled", &TVRSQLBuilder::Enabled, &TVRSQLBuilder::SetEnabled)
          .Default(1)
          .Property("OwnerFmtClass", &TVRSQLBuilder::OwnerFmtClass, &TVRSQLBuilder::SetOwnerFmtClass)
          .Property("MaxComponentNum", &TVRSQLBuilder::GetMaxComponentNum, &TVRSQLBuilder::SetMaxComponentNum)
          .Default(0)
          .Property("MainTable", &TVRSQLBuilder::MainTable, &TVRSQLBuilder::SetMainTable)
          .Property("BaseSelect", &TVRSQLBuilder::FBaseSelect, &TVRSQLBuilder::FBaseSelect)
          .Property("BaseFrom", &TVRSQLBuilder::FBaseFrom, &TVRSQLBuilder::FBaseFrom)
          .Property("BaseJoin", &TVRSQLBuilder::FBaseJoin, &TVRSQLBuilder::FBaseJoin)
          .Property("BaseWhere", &TVRSQLBuilder::FBaseWhere, &TVRSQLBuilder::FBaseWhere)
          .Property("SQLGroup", &TVRSQLBuilder::FSQLGroup, &TVRSQLBuilder::FSQLGroup)
          .Property("SQLOrder", &TVRSQLBuilder::FSQLOrder, &TVRSQLBuilder::FSQLOrder)
          .Property("Relations", &TVRSQLBuilder::Relations, &TVRSQLBuilder::SetRelations)
          .Property("ChosenFields", &TVRSQLBuilder::ChosenFields, &TVRSQLBuilder::SetChosenFields)
          .Build();
  return Class;
}
