#pragma once
// The tables a report can take extra columns from: for each relation of the
// report's main table (a column of the main table naming the key of another
// table), the related table's columns with their captions. A chosen field
// enters the report query under the alias GetAsField, read from the related
// table joined once under its table alias ("RT" + table index).
#include <memory>
#include <string>
#include <vector>

class TRelationTable;

class TFieldProp {
public:
  TFieldProp(TRelationTable& Table, std::string FieldName, std::string Caption, int Kind);

  TRelationTable& Table() const { return FTable; }
  const std::string& FieldName() const { return FFieldName; }
  const std::string& Caption() const { return FCaption; }
  // 0: placed as a data text, 1: placed as a barcode.
  int Kind() const { return FKind; }
  // Placed on the format, and the name of the control that shows it.
  bool Used() const { return FUsed; }
  void SetUsed(bool Value) { FUsed = Value; }
  const std::string& ComName() const { return FComName; }
  void SetComName(const std::string& Value) { FComName = Value; }
  // The column's name in the report's data: table alias, "_", column.
  std::string GetAsField() const;
  // "table caption.column caption": the hint of a control showing the field.
  std::string GetHint() const;

private:
  friend class TRelationTable;
  TRelationTable& FTable;
  std::string FFieldName, FCaption;
  int FKind;
  bool FUsed = false;
  std::string FComName;
};

class TFieldProps {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // nullptr when Index is out of range.
  TFieldProp* GetItem(int Index) const;
  TFieldProp* Find(const std::string& FieldName) const;  // ignores case

private:
  friend class TRelationTable;
  std::vector<std::unique_ptr<TFieldProp>> FItems;
};

// One relation: MainTable.LinkField = TableName.KeyField.
struct TRelationKey {
  std::string TableName, LinkField, KeyField;
  bool operator==(const TRelationKey&) const = default;
};

class TRelationTable {
public:
  TRelationTable(int Index, TRelationKey Key, std::string Caption, bool PerCompany);

  int Index() const { return FIndex; }
  const TRelationKey& Key() const { return FKey; }
  const std::string& TableName() const { return FKey.TableName; }
  const std::string& LinkField() const { return FKey.LinkField; }
  const std::string& KeyField() const { return FKey.KeyField; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  // Company tables are named "$$" + table in the query.
  bool PerCompany() const { return FPerCompany; }
  void SetPerCompany(bool Value) { FPerCompany = Value; }
  // "RT" + index: the table's alias in the query.
  std::string Alias() const;
  TFieldProps& Fields() { return FFields; }
  const TFieldProps& Fields() const { return FFields; }
  // The field of that column, added when the table does not list it yet.
  TFieldProp& AddField(const std::string& FieldName, const std::string& Caption, int Kind);
  bool HasUsedFields() const;

private:
  int FIndex;
  TRelationKey FKey;
  std::string FCaption;
  bool FPerCompany;
  TFieldProps FFields;
};

class TRelationTables {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // nullptr when Index is out of range.
  TRelationTable* GetItem(int Index) const;
  TRelationTable* Find(const TRelationKey& Key) const;
  // The field whose control has that name (ignores case); nullptr when none.
  TFieldProp* FindFieldByComName(const std::string& ComName) const;
  // The field behind a data alias made by GetAsField; nullptr when none.
  TFieldProp* FindFieldByAlias(const std::string& Alias) const;
  TRelationTable& Add(const TRelationKey& Key, const std::string& Caption, bool PerCompany);
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TRelationTable>> FItems;
};
