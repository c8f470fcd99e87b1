/*
 * Lists the published properties of one component as text rows and writes edited text back.
 * ShowComponent builds the rows. SetPropertyValue checks the property and the designer's
 * permission, sets the value and then calls ShowComponent again. The edValue key handler calls
 * SetPropertyValue for the selected row. Notification drops the component when it is removed, so
 * the list stops referring to it.
 */
#include "DesignerPropertyList.h"

#include "Dialogs.h"
#include "FormDesigner.h"
#include "ListView.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "TypInfo.h"

const TClass& TDesignerPropertyList::StaticClass() {
  static const TClass Class = TClassBuilder<TDesignerPropertyList>("TDesignerPropertyList").Build();
  return Class;
}

TDesignerPropertyList::TDesignerPropertyList(TComponent* AOwner)
    : TForm(AOwner), FDesigner(dynamic_cast<TFormDesigner*>(AOwner)) {
  SetName("frmDesignerPropertyList");
  SetCaption("Properties");
  SetBorderStyle(bsSizeToolWin);
  SetBounds(0, 330, 240, 400);
  FValue = new TEdit(this);
  FValue->SetName("edValue");
  FValue->SetParent(this);
  FValue->SetAlign(alBottom);
  FValue->OnKeyDown = TKeyEvent(this, &TDesignerPropertyList::edValueKeyDown);
  FProperties = new TListView(this);
  FProperties->SetName("lvProperties");
  FProperties->SetParent(this);
  FProperties->SetAlign(alClient);
  FProperties->SetViewStyle(vsReport);
  FProperties->SetReadOnly(true);
  FProperties->SetRowSelect(true);
  for (const char* caption : {"Property", "Value"}) FProperties->Columns()->Add()->SetCaption(caption);
  FProperties->OnSelectItem = TLVSelectItemEvent(this, &TDesignerPropertyList::lvPropertiesSelectItem);
}

void TDesignerPropertyList::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  // Only the component being shown matters. Its reference is cleared first, and the empty list is
  // shown only while this form is not itself being destroyed, since ShowComponent works on the
  // form's child controls.
  if (Operation == opRemove && AComponent == FComponent.Get()) {
    FComponent = nullptr;
    if (!ComponentState().Contains(csDestroying)) ShowComponent(nullptr);
  }
}

void TDesignerPropertyList::ShowComponent(TComponent* Component) {
  FComponent = Component;
  // The selected property is remembered by name and selected again after the rows are rebuilt, if
  // the new component has that property.
  std::string chosen = FProperties->Selected() ? FProperties->Selected()->Caption() : "";
  FProperties->Items()->Clear();
  FValue->SetText("");
  SetCaption(Component ? "Properties - " + Component->Name() : std::string("Properties"));
  if (!Component) return;
  bool events = FDesigner && FDesigner->ShowEvents();
  for (const TPropInfo* prop : GetPropList(Component->ClassType())) {
    if (prop->Kind() == tkMethod && !events) continue;
    TListItem* row = FProperties->Items()->Add();
    row->SetCaption(prop->Name);
    std::string text;
    // Events show the owner's name for the handler method; a component without an owner shows an
    // empty value.
    if (prop->Kind() == tkMethod) text = Component->Owner() ? Component->Owner()->MethodName(GetMethodProp(Component, prop->Name)) : "";
    else if (prop->Kind() == tkClass) {
      TObject* object = GetObjectProp(Component, prop->Name);
      auto* named = dynamic_cast<TComponent*>(object);
      // A referenced component shows its name, any other object shows its class name in
      // parentheses, and a null reference shows an empty value.
      text = named ? named->Name() : object ? "(" + object->ClassName() + ")" : "";
    } else text = GetPropText(Component, prop->Name);
    row->SubItems()->Add(text);
  }
  if (TListItem* row = FindRow(chosen)) FProperties->SetSelected(row);
}

TListItem* TDesignerPropertyList::FindRow(const std::string& Name) const {
  for (int i = 0; i < FProperties->Items()->Count(); ++i) {
    TListItem* row = FProperties->Items()->Item(i);
    // Names match without regard to letter case, and the first matching row wins.
    if (SameText(row->Caption(), Name)) return row;
  }
  return nullptr;
}

std::string TDesignerPropertyList::PropertyValue(const std::string& Name) const {
  TListItem* row = FindRow(Name);
  return row && row->SubItems()->Count() > 0 ? row->SubItems()->Strings(0) : std::string();
}

void TDesignerPropertyList::SetPropertyValue(const std::string& Name, const std::string& Text) {
  TComponent* component = FComponent;
  const TPropInfo* prop = component ? GetPropInfo(component, Name) : nullptr;
  // The checks run in order. The property must exist and be listed, so hidden events fail here.
  // Then the designer must allow editing. Last, the property must be writable and be neither an
  // event nor an object reference.
  if (!prop || !FindRow(Name)) throw EPropertyError("The property list has no property " + Name);
  if (FDesigner && !FDesigner->Allows(daEdit)) throw EPropertyError("Editing properties is not allowed");
  if (prop->IsReadOnly() || prop->Kind() == tkMethod || prop->Kind() == tkClass)
    throw EPropertyError("The property " + Name + " cannot be set here");
  // A failing conversion throws here, before the design is marked modified.
  SetPropText(component, prop->Name, Text);
  if (FDesigner) FDesigner->SetModified(true);
  // Listing again shows the text the property now reports and keeps the selected row.
  ShowComponent(component);
}

void TDesignerPropertyList::lvPropertiesSelectItem(TObject*, TListItem* Item, bool Selected) {
  // Only a newly selected row fills the edit; a deselection leaves the edit as it is.
  if (Selected && Item) FValue->SetText(Item->SubItems()->Count() > 0 ? Item->SubItems()->Strings(0) : "");
}

void TDesignerPropertyList::edValueKeyDown(TObject*, std::uint16_t& Key, TShiftState) {
  if (Key != VK_RETURN) return;
  // Enter is consumed even when no row is selected.
  Key = 0;
  TListItem* row = FProperties->Selected();
  if (!row) return;
  try {
    SetPropertyValue(row->Caption(), FValue->Text());
  } catch (const Exception& e) {
    // Errors from setting the property are shown to the user instead of leaving the key handler.
    MessageDlg(e.Message(), mtError, {mbOK});
  }
}
