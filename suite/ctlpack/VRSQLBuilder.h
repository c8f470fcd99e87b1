#pragma once
// TVRSQLBuilder: the component of a format form that adds the extra columns
// chosen in the designer to the report query. It keeps the report's base
// query parts as the format was designed on; the extended parts add each
// chosen column to the select and its related table's join (once per
// table), so that ExtendQuery of the format form only swaps texts. The
// relations offered come from the ERP schema definition; what a format
// chose streams with it, so a run needs no schema.
#include <memory>
#include <string>

#include "Component.h"
#include "RelationTables.h"
#include "StringList.h"

class TVRSQLBuilder : public TComponent {
  KESR_CLASS(TVRSQLBuilder, TComponent)
public:
  explicit TVRSQLBuilder(TComponent* AOwner);
  ~TVRSQLBuilder() override;

  // Read before every use; the option form sets it from its builder switch.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  const std::string& OwnerFmtClass() const { return FOwnerFmtClass; }
  void SetOwnerFmtClass(const std::string& Value) { FOwnerFmtClass = Value; }
  // Counter for the names of controls the designer adds.
  int GetMaxComponentNum() const { return FMaxComponentNum; }
  void SetMaxComponentNum(int Value) { FMaxComponentNum = Value; }

  // The run context of the designer; offers the relations of MainTable
  // from the ERP schema (EFOpenError/ESchemaError when it cannot be read).
  void InitVRInfo(const std::string& Program, const std::string& User, const std::string& MainTable,
                  const std::string& DataSource, const std::string& Company);
  const std::string& ProgramCode() const { return FProgramCode; }
  const std::string& UserCode() const { return FUserCode; }
  const std::string& MainTable() const { return FMainTable; }
  void SetMainTable(const std::string& Value) { FMainTable = Value; }
  const std::string& DataSource() const { return FDataSource; }
  const std::string& CompanyCode() const { return FCompanyCode; }
  // "field" #3 "hint" #3 ... of the format's own data texts.
  const std::string& BoundFields() const { return FBoundFields; }
  void SetBoundFields(const std::string& Value) { FBoundFields = Value; }

  // No base query held.
  bool IsSQLNull() const;
  // True when a base query is held and the given parts differ from it in
  // the select, from, join (Extra), group or order part (the where part
  // changes with every run and is not compared).
  bool NeedsBaseQuery(const std::string& Select, const std::string& From, const std::string& Order,
                      const std::string& Group, const std::string& Where, const std::string& Extra) const;
  // Takes the parts as the new base query; ResetFields drops every chosen field.
  void SetBaseQuery(const std::string& Select, const std::string& From, bool ResetFields, const std::string& Order,
                    const std::string& Group, const std::string& Where, const std::string& Extra);
  const std::string& BaseSelect() const { return FBaseSelect; }
  const std::string& BaseFrom() const { return FBaseFrom; }
  const std::string& BaseWhere() const { return FBaseWhere; }
  // The join part; the from part when the query has no join part.
  const std::string& BaseJoin() const;
  const std::string& GetSQLGroup() const { return FSQLGroup; }
  const std::string& GetSQLOrder() const { return FSQLOrder; }

  // The base parts with the chosen fields added; the base parts themselves
  // when none is chosen.
  std::string GetExtendedSelect() const;
  std::string GetExtendedJoin() const;
  std::string GetExtendedGroup() const;
  std::string GetExtendedOrder() const;

  TRelationTables& RelationTables() { return FRelationTables; }
  const TRelationTables& RelationTables() const { return FRelationTables; }

protected:
  // Rebuilds the relation tables from what the stream held.
  void Loaded() override;

private:
  // Streamed form of the relation tables and the chosen fields.
  TStrings* Relations() const;
  void SetRelations(TStrings* Value);
  TStrings* ChosenFields() const;
  void SetChosenFields(TStrings* Value);
  void AddSchemaRelations();
  void ApplyStoredLines();

  bool FEnabled = true;
  std::string FOwnerFmtClass;
  int FMaxComponentNum = 0;
  std::string FProgramCode, FUserCode, FMainTable, FDataSource, FCompanyCode, FBoundFields;
  std::string FBaseSelect, FBaseFrom, FBaseJoin, FBaseWhere, FSQLGroup, FSQLOrder;
  TRelationTables FRelationTables;
  // What the streaming getters hand out, refreshed on every read.
  std::unique_ptr<TStringList> FRelationLines, FChosenLines;
};
