#pragma once
// The designer's property list: a tool window listing the published
// properties of the component shown (lvProperties: caption the property
// name, sub-item 0 its value as text; events only when the designer shows
// them). Choosing a row puts its value into edValue; Enter there sets the
// property, marks the design modified and lists the component again.
#include <string>

#include "Forms.h"

class TFormDesigner;
class TListView;
class TListItem;
class TEdit;

class TDesignerPropertyList : public TForm {
  KESR_CLASS(TDesignerPropertyList, TForm)
public:
  // Owned by the designer it serves.
  explicit TDesignerPropertyList(TComponent* AOwner);

  TComponent* Component() const { return FComponent; }
  // Lists the component's properties (nullptr: nothing).
  void ShowComponent(TComponent* Component);
  // The listed value of a property; empty when not listed.
  std::string PropertyValue(const std::string& Name) const;
  // Sets a listed property from text as the user does; EPropertyError for
  // a property not listed or read-only, EPropertyConvertError for a text
  // that does not fit (the property keeps its value).
  void SetPropertyValue(const std::string& Name, const std::string& Text);
  TListView* Properties() const { return FProperties; }

  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void lvPropertiesSelectItem(TObject* Sender, TListItem* Item, bool Selected);
  void edValueKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
  TListItem* FindRow(const std::string& Name) const;

  TFormDesigner* FDesigner = nullptr;
  TComponentRef<TComponent> FComponent{this};
  TListView* FProperties = nullptr;
  TEdit* FValue = nullptr;
};
