// Dropping onto the report page's bands in the designer: the form's own
// fields from the designer's field list (moved within their band, or an
// off-page field enabled where it is dropped), the builder's extended
// columns as new data texts or barcodes, and new labels.
#include "CodeConverter.h"
#include "ComCtrls.h"
#include "DataSet.h"
#include "Dialogs.h"
#include "Format.h"
#include "FormDesigner.h"
#include "ListView.h"
#include "Menus.h"
#include "QRBands.h"
#include "QRControls.h"
#include "QuickRep.h"
#include "RelationTables.h"
#include "StrUtils.h"
#include "ToolBar.h"
#include "TypInfo.h"
#include "VRBaseFmtF.h"
#include "VRSQLBuilder.h"
#include "ZNQRDBText.h"
#include "ZnQRDBBarcode.h"

namespace {

const char* const ExtendedListName = "lvExtending";
const char* const NewLabelButtonName = "tbLabel";
// The designer's actions by ordinal: deleting, inserting.
constexpr auto DeleteAction = static_cast<TDesignerAction>(1);
constexpr auto InsertAction = static_cast<TDesignerAction>(2);

// True only for a list view with the extended list's name. A null source, a source of another
// class or a list with another name gives false.
bool IsExtendedList(const TObject* Source) {
  const auto* List = dynamic_cast<const TListView*>(Source);
  return List && List->Name() == ExtendedListName;
}

// The list view a field-list drag came from: the list itself, or the list
// that owns the tool button dragged.
TListView* FieldListOf(TObject* Source) {
  // The extended list gives nullptr here. Its drags then skip the field-list branch and fall
  // through to the later branches of both drag handlers.
  if (auto* List = dynamic_cast<TListView*>(Source)) return List->Name() == ExtendedListName ? nullptr : List;
  if (auto* Button = dynamic_cast<TToolButton*>(Source)) {
    // A tool button counts as a field-list drag only when its owner is a list view other than the
    // extended one. Any other button, such as the new-label button, gives nullptr and goes on to
    // the later branches.
    auto* List = dynamic_cast<TListView*>(Button->Owner());
    return List && List->Name() != ExtendedListName ? List : nullptr;
  }
  return nullptr;
}

std::string SubItem(const TListItem* Item, int Index) {
  const TStrings* Sub = Item ? Item->SubItems() : nullptr;
  // A null item, or an index at or past the sub-item count, gives an empty string. Callers then
  // find no component by that name, or read index 0 through StrToIntDef.
  return Sub && Index < Sub->Count() ? Sub->Strings(Index) : std::string();
}

// The builder field a row of the extended list names; nullptr when none.
TFieldProp* ExtendedField(const TVRSQLBuilder& Builder, const TListItem* Item) {
  // Sub-items 3 and 4 hold the relation table's index and the field's index in that table. Missing
  // or non-numeric text falls back to index 0.
  const TRelationTable* Table = Builder.RelationTables().GetItem(StrToIntDef(SubItem(Item, 3), 0));
  return Table ? Table->Fields().GetItem(StrToIntDef(SubItem(Item, 4), 0)) : nullptr;
}

// The band's property as text: a component's name for an object property.
std::string BandPropText(const TObject* Band, const char* Name) {
  // An unpublished property reads as empty text. DragOver treats that as a band with no data set
  // link.
  if (!IsPublishedProp(Band, Name)) return {};
  // A class-typed property gives the linked component's name, or an empty string when it holds no
  // component.
  if (PropType(Band, Name) == tkClass) {
    const auto* Value = dynamic_cast<const TComponent*>(GetObjectProp(Band, Name));
    return Value ? Value->Name() : std::string();
  }
  return GetStrProp(Band, Name);
}

// The form's own kinds of report controls a field list moves.
bool IsMovableField(const TComponent* Component) {
  // Any other class found by name is refused by both drag handlers.
  return dynamic_cast<const TQRLabel*>(Component) || dynamic_cast<const TQRDBText*>(Component) ||
         dynamic_cast<const TQRMemo*>(Component) || dynamic_cast<const TQRImage*>(Component) ||
         dynamic_cast<const TQRExpr*>(Component);
}

}  // namespace

void TfrmVRBaseFmt::DreamDesigner1DragOver(TObject*, TObject* Source, TControl* Target, int, int Y, bool& Accept) {
  // The checks run in order: a field-list drag; an extended column that is already placed; then,
  // for any other drag, a match on the band's data set. Non-band targets stay refused.
  Accept = false;
  auto* Band = dynamic_cast<TQRCustomBand*>(Target);
  if (!Band) return;
  if (TListView* FieldList = FieldListOf(Source)) {
    // Sub-item 1 of the selected row holds the name of a component on this form.
    TComponent* Field = FindComponent(SubItem(FieldList->Selected(), 1));
    auto* Control = dynamic_cast<TControl*>(Field);
    if (!Control || !IsMovableField(Field)) return;
    auto* Home = dynamic_cast<TQRCustomBand*>(Control->Parent());
    // A field may only move inside its own band. The target must have the same name, ignoring
    // case, and Y must lie strictly inside the home band: for a band 40 high, Y runs from 1 to 39.
    Accept = Home && Y > 0 && Y < Home->Height() && SameText(Home->Name(), Band->Name());
    return;
  }
  if (auto* List = dynamic_cast<TListView*>(Source)) {
    const TFieldProp* Field = ExtendedField(*SQLReBuilder, List->Selected());
    // A column with a ComName already has a control on the page, because CreateExtendedControl
    // sets it. So a second drop of that column is refused.
    if (Field && !Field->ComName().empty()) return;
  }
  const std::string DataSetName =
      QuickRep1->DataSet() ? UpperCase(QuickRep1->DataSet()->Name()) : std::string();
  const std::string BandDataSet = UpperCase(BandPropText(Band, "DataSet"));
  const std::string BandExpression = UpperCase(BandPropText(Band, "Expression"));
  // The names are upper-cased first, so "qryMain.Qty" in a band expression matches the report set
  // "QRYMAIN". A band with neither property set accepts the drop too. New-label drops are checked
  // only here.
  Accept = (!DataSetName.empty() && (BandDataSet.find(DataSetName) != std::string::npos ||
                                     BandExpression.find(DataSetName) != std::string::npos)) ||
           (BandDataSet.empty() && BandExpression.empty());
}

void TfrmVRBaseFmt::DreamDesigner1DragDrop(TObject*, TObject* Source, TControl* Target, int X, int Y) {
  if (TListView* FieldList = FieldListOf(Source)) {
    auto* Control = dynamic_cast<TControl*>(FindComponent(SubItem(FieldList->Selected(), 1)));
    if (!Control || !IsMovableField(Control)) return;
    // An off-page field is disabled; dropping it enables it at the drop point.
    if (!Control->Enabled()) Control->SetEnabled(true);
    Control->SetLeft(X);
    Control->SetTop(Y);
    try {
      // The parent is selected first, so the selection ends on the moved control. An exception
      // from Select is swallowed, and the move stands.
      if (Control->Parent()) DreamDesigner1->Select(Control->Parent());
      DreamDesigner1->Select(Control);
    } catch (const std::exception&) {
    }
    return;
  }
  const auto* Button = dynamic_cast<const TToolButton*>(Source);
  // Only extended-list rows and the new-label button create controls.
  if (!IsExtendedList(Source) && !(Button && Button->Name() == NewLabelButtonName)) return;
  auto* Band = dynamic_cast<TWinControl*>(Target);
  if (!Band) return;
  try {
    CreateExtendedControl(Source, Band, X, Y);
  } catch (const std::exception& E) {
    const auto* Error = dynamic_cast<const Exception*>(&E);
    // An Exception shows its HelpContext; any other std::exception shows 0.
    ZnConverter->ShowMessageDlg(Format("Create Error %d", {Error ? Error->HelpContext() : 0}), mtError, {mbOK});
  }
}

void TfrmVRBaseFmt::CreateExtendedControl(TObject* Source, TWinControl* Band, int X, int Y) {
  // Insertion must be allowed before CreateComponent. Deletion is allowed only once creation
  // succeeds.
  DreamDesigner1->SetAllowed(InsertAction, true);
  // A control whose set-up failed does not stay on the page half made.
  TComponent* Created = nullptr;
  // The guard deletes whatever Created points to unless Done was set. An early return before
  // creation leaves Created null, so nothing is deleted.
  struct TUnfinished {
    TComponent*& Control;
    bool Done = false;
    ~TUnfinished() {
      if (!Done) delete Control;
    }
  } Unfinished{Created};
  // The builder's counter is advanced only after success, so a failed attempt does not use up a
  // number.
  const int Number = SQLReBuilder->GetMaxComponentNum();
  const auto Screen = [this](const std::string& Text) { return VarToStr(ZnConverter->TextToScreen(Text)); };
  std::string Name;
  if (IsExtendedList(Source)) {
    const TListItem* Item = static_cast<TListView*>(Source)->Selected();
    TFieldProp* Field = ExtendedField(*SQLReBuilder, Item);
    if (!Field) return;
    const std::string Alias = Field->GetAsField();
    const std::string Hint = SubItem(Item, 2);
    // Kind 1 columns become 100×105 barcodes. Every other kind becomes a 100×13 data text.
    if (Field->Kind() == 1) {
      // The class is registered before the designer creates it by its class-name string.
      RegisterClass(TZnQRDBBarcode::StaticClass());
      auto* Barcode = static_cast<TZnQRDBBarcode*>(
          Created = DreamDesigner1->CreateComponent("TZnQRDBBarcode", Band, X, Y, 100, 105));
      // For example, alias "Qty" with number 7 gives "ExBcQty7" before screen conversion.
      Name = Screen("ExBc" + Alias + IntToStr(Number));
      InitNewBarcode(Alias, Hint, Name, Barcode);
      Barcode->OnInvalidChar = TBarcodeInvalidCharEvent(this, &TfrmVRBaseFmt::OnBarCodeInvalidChar);
    } else {
      RegisterClass(TZNQRDBText::StaticClass());
      auto* Text =
          static_cast<TZNQRDBText*>(Created = DreamDesigner1->CreateComponent("TZNQRDBText", Band, X, Y, 100, 13));
      Name = Screen("ExTxt" + Alias + IntToStr(Number));
      InitNewDataText(Alias, Hint, Name, Text);
    }
    // The pop-up menu allows deleting only names on this list. The ComName set below makes
    // DragOver refuse the column from now on.
    AddedComponents->Add(Name);
    Field->SetUsed(true);
    Field->SetComName(Name);
  } else {
    RegisterClass(TQRLabel::StaticClass());
    auto* Label = static_cast<TQRLabel*>(Created = DreamDesigner1->CreateComponent("TQRLabel", Band, X, Y, 100, 13));
    // With number 7 the name is "ExLbl7".
    Name = Screen("ExLbl" + IntToStr(Number));
    InitNewLabel(Name, Label);
    AddedComponents->Add(Name);
  }
  // Set only after every set-up step. A throw before this point deletes the control, and DragDrop
  // reports the error.
  Unfinished.Done = true;
  SQLReBuilder->SetMaxComponentNum(Number + 1);
  DreamDesigner1->SetAllowed(DeleteAction, true);
}
