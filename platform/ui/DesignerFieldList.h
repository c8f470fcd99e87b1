#pragma once
// The designer's field list: a tool window with the list view lvFields of
// the designed form's components, one row each (caption the control's
// caption when the designer shows captions, else the name; sub-item 0 the
// class name, sub-item 1 the component name). A row is a drag source: the
// designer's drop handler reads the name from sub-item 1.
#include "Forms.h"

class TFormDesigner;
class TListView;

class TDesignerFieldList : public TForm {
  KESR_CLASS(TDesignerFieldList, TForm)
public:
  // Owned by the designer it serves.
  explicit TDesignerFieldList(TComponent* AOwner);
  // Lists the designed form's components again.
  void Refresh();
  TListView* Fields() const { return FFields; }

private:
  TFormDesigner* FDesigner = nullptr;
  TListView* FFields = nullptr;
};
