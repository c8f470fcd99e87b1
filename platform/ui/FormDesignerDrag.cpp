// Drags from the tool windows onto the designed form.
#include "DesignerFieldList.h"
#include "FormDesigner.h"
#include "Forms.h"

// Does nothing while the designer is inactive or there is no source. Otherwise it drops any band,
// move or resize that MouseDown began, and remembers the source until EndDrag or CancelDrag.
void TFormDesigner::BeginDrag(TComponent* Source) {
  if (!FActive || !Source) return;
  FMouseMode = TMouseMode::None;
  FDragSource = Source;
}

void TFormDesigner::CancelDrag() { FDragSource = nullptr; }

// ControlAt falls back to the form, so the climb through parents stops at the form at the latest.
// Local is the point relative to the target's form bounds. For example, a target at (10,20) and a
// point (15,30) give (5,10); for the form itself the point is unchanged.
TControl* TFormDesigner::DropTarget(int X, int Y, TPoint& Local) const {
  // Drops land in a container: the windowed control under the point.
  TControl* target = ControlAt(X, Y);
  while (target != FForm && !dynamic_cast<TWinControl*>(target)) target = target->Parent();
  TRect r = FormBounds(target);
  Local = target == FForm ? TPoint{X, Y} : TPoint{X - r.Left, Y - r.Top};
  return target;
}

bool TFormDesigner::DragOver(int X, int Y) {
  if (!Dragging() || !FForm) return false;
  TPoint local;
  TControl* target = DropTarget(X, Y, local);
  bool accept = false;
  // accept starts false, so a handler that leaves it alone refuses the drop.
  OnDragOver(this, FDragSource.Get(), target, local.X, local.Y, accept);
  return accept;
}

bool TFormDesigner::EndDrag(int X, int Y) {
  if (!Dragging()) return false;
  bool accept = DragOver(X, Y);
  TComponent* source = FDragSource;
  // The source is cleared before the decision, so a refused drop also ends the drag.
  FDragSource = nullptr;
  if (!accept) return false;
  TPoint local;
  TControl* target = DropTarget(X, Y, local);
  // The form counts as changed before OnDragDrop runs, whatever the handler does.
  FModified = true;
  OnDragDrop(this, source, target, local.X, local.Y);
  if (FFieldList) FFieldList->Refresh();
  return true;
}
