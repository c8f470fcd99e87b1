/*
 * Fills a tool window's report list with the components of the form that the owning designer
 * edits. The constructor finds the designer by casting its owner, so an owner that is not a
 * TFormDesigner leaves Refresh listing nothing. Refresh rebuilds every row and restores the
 * selection by component name.
 */
#include "DesignerFieldList.h"

#include "Controls.h"
#include "FormDesigner.h"
#include "ListView.h"
#include "TypInfo.h"

const TClass& TDesignerFieldList::StaticClass() {
  static const TClass Class = TClassBuilder<TDesignerFieldList>("TDesignerFieldList").Build();
  return Class;
}

TDesignerFieldList::TDesignerFieldList(TComponent* AOwner)
    : TForm(AOwner), FDesigner(dynamic_cast<TFormDesigner*>(AOwner)) {
  SetName("frmDesignerFields");
  SetCaption("Fields");
  SetBorderStyle(bsSizeToolWin);
  SetBounds(0, 0, 220, 320);
  FFields = new TListView(this);
  FFields->SetName("lvFields");
  FFields->SetParent(this);
  FFields->SetAlign(alClient);
  FFields->SetViewStyle(vsReport);
  FFields->SetReadOnly(true);
  FFields->SetRowSelect(true);
  for (const char* caption : {"Caption", "Class", "Name"}) FFields->Columns()->Add()->SetCaption(caption);
}

void TDesignerFieldList::Refresh() {
  TListItem* chosen = FFields->Selected();
  // The selection is remembered by the component name in sub-item 1 rather than by the row
  // caption, because the caption may be a control's caption and need not be unique.
  std::string chosenName = chosen && chosen->SubItems()->Count() > 1 ? chosen->SubItems()->Strings(1) : "";
  FFields->Items()->Clear();
  TCustomForm* form = FDesigner ? FDesigner->Form() : nullptr;
  if (!form) return;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* c = form->Components(i);
    // The designer and the tool windows of the form are not its fields.
    if (c == FDesigner || c->Name().empty() || dynamic_cast<TCustomForm*>(c)) continue;
    auto* control = dynamic_cast<TControl*>(c);
    TListItem* row = FFields->Items()->Add();
    bool captioned = FDesigner->ShowCaptions() && control && !control->Caption().empty();
    row->SetCaption(captioned ? control->Caption() : c->Name());
    row->SubItems()->Add(c->ClassName());
    row->SubItems()->Add(c->Name());
    // Unnamed components are skipped above, so an empty remembered name never reselects a row.
    if (c->Name() == chosenName) row->SetSelected(true);
  }
}
