/*
 * Builds the extended-fields tool window and fills its list view from the SQL builder's relation
 * tables, with one row for every field of every table, in table and field order.
 */
#include "VRExtFieldsF.h"

#include "CodeConverter.h"
#include "FormLayouts.h"
#include "ListView.h"
#include "ToolBar.h"
#include "VRExtFieldsFLayout.h"
#include "VRSQLBuilder.h"

const TClass& TfrmVRExtFields::StaticClass() {
  static const TClass Class = TClassBuilder<TfrmVRExtFields>("TfrmVRExtFields")
                                  .Field("ToolBar1", &TfrmVRExtFields::ToolBar1)
                                  .Field("tbLabel", &TfrmVRExtFields::tbLabel)
                                  .Field("lvExtending", &TfrmVRExtFields::lvExtending)
                                  .Build();
  return Class;
}

static const bool LayoutRegistered = RegisterFormLayout(TfrmVRExtFields::StaticClass(), VRExtFieldsFLayout);

TfrmVRExtFields::TfrmVRExtFields(TComponent* AOwner) : TZNForm(AOwner) { ApplyFormLayout(this, StaticClass()); }

// Clears the list before adding, so repeated calls replace the rows rather than duplicate them.
// Begin/EndUpdate bracket the whole refill. For example, the second field of the first table gets
// sub-items 3 and 4 of "0" and "1".
void TfrmVRExtFields::Fill(const TVRSQLBuilder& Builder) {
  const auto Screen = [this](const std::string& Text) { return VarToStr(ZnConverter->TextToScreen(Text)); };
  TListItems& Items = *lvExtending->Items();
  Items.BeginUpdate();
  Items.Clear();
  const TRelationTables& Tables = Builder.RelationTables();
  for (int t = 0; t < Tables.Count(); ++t) {
    const TRelationTable& Table = *Tables.GetItem(t);
    for (int f = 0; f < Table.Fields().Count(); ++f) {
      const TFieldProp& Field = *Table.Fields().GetItem(f);
      TListItem& Row = *Items.Add();
      // An empty table caption falls back to the table name; field captions below fall back to the
      // field name the same way.
      Row.SetCaption(Screen(Table.Caption().empty() ? Table.TableName() : Table.Caption()));
      TStrings& Sub = *Row.SubItems();
      Sub.Add(Screen(Field.Caption().empty() ? Field.FieldName() : Field.Caption()));
      // The field name is added as it is, without the screen conversion that the captions and hint
      // go through.
      Sub.Add(Field.FieldName());
      Sub.Add(Screen(Field.GetHint()));
      Sub.Add(std::to_string(t));
      Sub.Add(std::to_string(f));
    }
  }
  Items.EndUpdate();
}
