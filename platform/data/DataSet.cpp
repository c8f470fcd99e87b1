/*
 * Gives fields their numeric readings and data sets a field look-up that throws, and registers
 * TDataSource with its DataSet property so the class registry can set that property by name.
 */
#include "DataSet.h"

#include "StrUtils.h"
#include "TypInfo.h"

// A null field gives 0.0 without parsing its text.
double TField::AsFloat() const { return IsNull() ? 0.0 : StrToFloat(AsString()); }

int TField::AsInteger() const { return IsNull() ? 0 : StrToInt(AsString()); }

TField& TDataSet::FieldByName(std::string_view Name) const {
  if (TField* field = FindField(Name)) return *field;
  throw EDatabaseError("Field '" + std::string(Name) + "' not found");
}

const TClass& TDataSet::StaticClass() {
  // Built once, on the first call, and shared by every later call.
  static const TClass Class = TClassBuilder<TDataSet>("TDataSet").Build();
  return Class;
}

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  FDataSet = Value;
}

const TClass& TDataSource::StaticClass() {
  static const TClass Class = TClassBuilder<TDataSource>("TDataSource")
                                  .Property("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet)
                                  .Build();
  return Class;
}

namespace {
// Registers the class while this file's statics are initialised.
const bool kRegistered = (RegisterClass(TDataSource::StaticClass()), true);
}
