/*
 * Stores each record as a row of optional texts, with one slot per declared field in declaration
 * order, and keeps a cursor index into the rows. A field object holds its owner and its column
 * index rather than a value, so it always reads whichever record is current. Adding a field widens
 * every stored row. Appending a record pads it to the field count and moves the cursor onto it.
 */
#include "MemoryDataSet.h"

#include "StrUtils.h"
#include "TypInfo.h"

class TMemoryDataSet::TMemoryField : public TField {
public:
  TMemoryField(const TMemoryDataSet& Owner, int Index, std::string Name, std::string Label)
      : FOwner(Owner), FIndex(Index), FName(std::move(Name)), FLabel(std::move(Label)) {}

  const std::string& FieldName() const override { return FName; }
  std::string DisplayLabel() const override { return FLabel.empty() ? FName : FLabel; }
  bool IsNull() const override { return !Value().has_value(); }
  std::string AsString() const override { return Value().value_or(std::string()); }

private:
  // Past the end, or while the data set is closed, there is no current row, so a shared empty
  // value is returned and the field reads as null.
  const TValue& Value() const {
    static const TValue null;
    if (FOwner.Eof()) return null;
    return FOwner.FRecords[FOwner.FRecNo][FIndex];
  }

  const TMemoryDataSet& FOwner;
  int FIndex;
  std::string FName;
  std::string FLabel;
};

TMemoryDataSet::TMemoryDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TMemoryDataSet::~TMemoryDataSet() = default;

void TMemoryDataSet::AddField(const std::string& Name, const std::string& DisplayLabel) {
  if (FindField(Name)) throw EDatabaseError("Duplicate field name '" + Name + "'");
  FFields.push_back(std::make_unique<TMemoryField>(*this, FieldCount(), Name, DisplayLabel));
  // Gives every record already stored a null slot for the new column, so each row stays exactly as
  // wide as FFields.
  for (auto& record : FRecords) record.emplace_back();
}

void TMemoryDataSet::AppendRecord(const std::vector<TValue>& Values) {
  if (static_cast<int>(Values.size()) > FieldCount())
    throw EDatabaseError("Record has " + std::to_string(Values.size()) + " values for " +
                         std::to_string(FieldCount()) + " fields");
  std::vector<TValue> record(Values);
  // Pads with nulls up to the field count: two values for three fields leave the third field null.
  record.resize(FFields.size());
  FRecords.push_back(std::move(record));
  FRecNo = static_cast<int>(FRecords.size()) - 1;
}

void TMemoryDataSet::ClearRecords() {
  FRecords.clear();
  FRecNo = 0;
}

void TMemoryDataSet::Next() {
  if (!Eof()) ++FRecNo;
}

bool TMemoryDataSet::Eof() const { return !FActive || FRecNo >= static_cast<int>(FRecords.size()); }

int TMemoryDataSet::RecordCount() const { return FActive ? static_cast<int>(FRecords.size()) : 0; }

TField* TMemoryDataSet::FindField(std::string_view Name) const {
  for (const auto& field : FFields)
    if (SameText(field->FieldName(), std::string(Name))) return field.get();
  return nullptr;
}

const TClass& TMemoryDataSet::StaticClass() {
  static const TClass Class = TClassBuilder<TMemoryDataSet>("TMemoryDataSet").Build();
  return Class;
}

namespace {
const bool kRegistered = (RegisterClass(TMemoryDataSet::StaticClass()), true);
}
