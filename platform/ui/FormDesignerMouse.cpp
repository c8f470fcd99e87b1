// The designer's selection and what the mouse and the keys do to it.
#include <algorithm>
#include <cstdlib>

#include "DesignerPropertyList.h"
#include "FormDesigner.h"
#include "Forms.h"

namespace {

// How close to a selected control's right or bottom edge a press resizes.
constexpr int kGripSize = 4;

// Takes two corners in any order, e.g. (50,40) and (10,60), and gives (10,40,50,60).
TRect Normalized(const TPoint& a, const TPoint& b) {
  return Rect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
}

// Right and bottom are exclusive: a band of no size meets nothing.
bool Meets(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

}  // namespace

bool TFormDesigner::Designable(const TControl* Control) const {
  // Only controls owned by the form and lying inside it qualify, never the form itself.
  return FForm && Control && Control != FForm && Control->Owner() == FForm && FForm->ContainsControl(Control);
}

TControl* TFormDesigner::Selection(int Index) const {
  if (Index < 0 || Index >= SelectionCount()) throw EListError("Selection index out of bounds (" + std::to_string(Index) + ")");
  return FSelection[static_cast<size_t>(Index)];
}

bool TFormDesigner::IsSelected(const TControl* Control) const {
  return std::find(FSelection.begin(), FSelection.end(), Control) != FSelection.end();
}

// A control that is not designable throws, while a refused daSelect returns quietly. Add keeps the
// old selection only when the new control has the same parent, and SelectionChanged runs even if
// the control was already selected.
void TFormDesigner::Select(TControl* Control, bool Add) {
  if (!Designable(Control))
    throw EDesignerError("The control " + (Control ? Control->Name() : std::string("(none)")) + " is not designed here");
  if (!Allows(daSelect)) return;
  // A selection lies in one container, as the commands work on siblings.
  if (!Add || (!FSelection.empty() && FSelection.front()->Parent() != Control->Parent())) FSelection.clear();
  if (!IsSelected(Control)) FSelection.push_back(Control);
  SelectionChanged();
}

void TFormDesigner::Unselect(TControl* Control) {
  auto at = std::find(FSelection.begin(), FSelection.end(), Control);
  if (at == FSelection.end()) return;
  FSelection.erase(at);
  SelectionChanged();
}

void TFormDesigner::ClearSelection() {
  if (FSelection.empty()) return;
  FSelection.clear();
  SelectionChanged();
}

void TFormDesigner::SelectRect(TWinControl* Container, const TRect& R) {
  // A container that is neither the form nor designable leaves the selection untouched. Past this
  // check the selection is always cleared, even when daSelect is refused.
  if (!Container || (Container != FForm && !Designable(Container))) return;
  FSelection.clear();
  if (Allows(daSelect))
    for (int i = 0; i < Container->ControlCount(); ++i) {
      TControl* c = Container->Controls(i);
      // Only direct children of Container are tested, and R is compared in form client
      // coordinates, as FormBounds gives them.
      if (Designable(c) && c->Visible() && Meets(FormBounds(c), R)) FSelection.push_back(c);
    }
  SelectionChanged();
}

void TFormDesigner::SelectionChanged() {
  // Properties follow a single selection only; with none or several selected the inspector is
  // handed null.
  TComponent* shown = FSelection.size() == 1 ? FSelection.front() : nullptr;
  if (shown) OnShowProperty(this, shown);
  if (FInspector) FInspector->ShowComponent(shown);
}

// Yields form client coordinates: the parent's client origin minus the form's, plus Left and Top.
// For example, parent origin (300,200), form origin (250,150) and Left 10 give X 60. A null
// control or the form gives the form's client rect.
TRect TFormDesigner::FormBounds(const TControl* Control) const {
  if (!FForm || !Control || Control == FForm) return FForm ? FForm->ClientRect() : TRect{};
  TPoint origin = Control->Parent() ? Control->Parent()->ClientOrigin() : TPoint{};
  TPoint form = FForm->ClientOrigin();
  return Bounds(origin.X - form.X + Control->Left(), origin.Y - form.Y + Control->Top(), Control->Width(),
                Control->Height());
}

// P is in Container's coordinates. Children are tried from last to first, so later ones win where
// they overlap. A windowed child is searched first with P shifted by its Left and Top, so the
// innermost designable control wins even under a non-designable container.
TControl* TFormDesigner::DesignableAt(TWinControl* Container, const TPoint& P) const {
  for (int i = Container->ControlCount() - 1; i >= 0; --i) {
    TControl* c = Container->Controls(i);
    if (!c->Visible() || !c->BoundsRect().Contains(P.X, P.Y)) continue;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TControl* inner = DesignableAt(w, {P.X - c->Left(), P.Y - c->Top()})) return inner;
    if (Designable(c)) return c;
  }
  return nullptr;
}

TControl* TFormDesigner::ControlAt(int X, int Y) const {
  if (!FForm) return nullptr;
  TControl* found = DesignableAt(FForm, {X, Y});
  // Null only without a form; a point over nothing designable gives the form.
  return found ? found : FForm;
}

// Rounds to the nearest multiple of FGridSize, with halves going up; it divides by FGridSize, so
// that must be above zero. With grid 8: 11 gives 8, 12 gives 16, and -3 (down is -8, off by 5)
// gives 0.
int TFormDesigner::Snap(int Value) const {
  if (!FSnapToGrid) return Value;
  int down = Value >= 0 ? Value / FGridSize * FGridSize : -((-Value + FGridSize - 1) / FGridSize * FGridSize);
  return Value - down < (FGridSize + 1) / 2 ? down : down + FGridSize;
}

void TFormDesigner::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!FActive) return;
  FMouseStart = FMouseLast = {X, Y};
  FMouseMode = TMouseMode::None;
  if (Dragging()) return;
  // Right presses select; left presses start a band, resize, toggle or pending move.
  TControl* target = ControlAt(X, Y);
  if (Button != mbLeft) {
    if (target != FForm && !IsSelected(target)) Select(target);
    return;
  }
  auto* container = dynamic_cast<TWinControl*>(target);
  // A left press on the form, or a Ctrl press on a windowed control, starts a band in that
  // container.
  if (target == FForm || (Shift.Contains(ssCtrl) && container)) {
    FBandContainer = container;
    // The band starts as a rect of no size at the press point.
    FBand = Normalized(FMouseStart, FMouseStart);
    FMouseMode = TMouseMode::RubberBand;
    return;
  }
  // Resizing needs exactly one selected control, pressed within kGripSize of its right or bottom
  // edge. For example, Right 100 means X 96 or more.
  if (FSelection.size() == 1 && FSelection.front() == target && Allows(daResize)) {
    TRect r = FormBounds(target);
    FResizeRight = X >= r.Right - kGripSize;
    FResizeBottom = Y >= r.Bottom - kGripSize;
    if (FResizeRight || FResizeBottom) FMouseMode = TMouseMode::Resizing;
  }
  if (FMouseMode == TMouseMode::None) {
    if (Shift.Contains(ssShift) && IsSelected(target)) {
      Unselect(target);
      return;
    }
    if (!IsSelected(target)) Select(target, Shift.Contains(ssShift));
    // Select may have declined (no daSelect), and then nothing follows the press.
    if (!IsSelected(target)) return;
    FMouseMode = TMouseMode::Pending;
  }
  // The starting bounds are kept in selection order, in parent coordinates, as the base every move
  // and resize offsets from.
  FStartBounds.clear();
  for (TControl* c : FSelection) FStartBounds.push_back(c->BoundsRect());
}

void TFormDesigner::MouseMove(TShiftState /*Shift*/, int X, int Y) {
  if (!FActive) return;
  if (Dragging()) {
    DragOver(X, Y);
    return;
  }
  if (FMouseMode == TMouseMode::None) return;
  FMouseLast = {X, Y};
  int dx = X - FMouseStart.X;
  int dy = Y - FMouseStart.Y;
  switch (FMouseMode) {
    case TMouseMode::RubberBand:
      FBand = Normalized(FMouseStart, FMouseLast);
      return;
    case TMouseMode::Pending:
      // A press that never moves stays a click and marks nothing modified. A refused move, or
      // bounds that no longer match the selection, end the gesture.
      if (dx == 0 && dy == 0) return;
      if (!Allows(daMove) || FStartBounds.size() != FSelection.size()) {
        FMouseMode = TMouseMode::None;
        return;
      }
      FMouseMode = TMouseMode::Moving;
      [[fallthrough]];
    case TMouseMode::Moving: {
      // The first control snaps; the others keep their distance to it.
      const TRect& first = FStartBounds.front();
      // Example with grid 8: first.Left 13 and dx 10 give Snap(23) = 24, so sx = 11 and every
      // control shifts 11 from where it started.
      int sx = Snap(first.Left + dx) - first.Left;
      int sy = Snap(first.Top + dy) - first.Top;
      for (size_t i = 0; i < FSelection.size(); ++i)
        FSelection[i]->SetBounds(FStartBounds[i].Left + sx, FStartBounds[i].Top + sy, FStartBounds[i].Width(),
                                 FStartBounds[i].Height());
      FModified = true;
      return;
    }
    case TMouseMode::Resizing: {
      const TRect& r = FStartBounds.front();
      // Only the right and bottom edges move; the snapped edge minus the fixed side, at least 1.
      // For example, Left 10, Right 50, dx 7 and grid 8 give Snap(57) = 56, so width 46.
      int width = FResizeRight ? std::max(1, Snap(r.Right + dx) - r.Left) : r.Width();
      int height = FResizeBottom ? std::max(1, Snap(r.Bottom + dy) - r.Top) : r.Height();
      FSelection.front()->SetBounds(r.Left, r.Top, width, height);
      FModified = true;
      return;
    }
    case TMouseMode::None:
      return;
  }
}

void TFormDesigner::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!FActive) return;
  if (Dragging()) {
    if (Button == mbLeft) EndDrag(X, Y);
    return;
  }
  if (Button == mbRight) {
    ShowPopup(X, Y);
    return;
  }
  // Catches up to the release point if the last move event was elsewhere.
  if (FMouseMode != TMouseMode::None && (X != FMouseLast.X || Y != FMouseLast.Y)) MouseMove(Shift, X, Y);
  if (FMouseMode == TMouseMode::RubberBand) SelectRect(FBandContainer, FBand);
  // Moves and resizes report the change once, at release, rather than on each move.
  if (FMouseMode == TMouseMode::Moving || FMouseMode == TMouseMode::Resizing) SelectionChanged();
  FMouseMode = TMouseMode::None;
}

void TFormDesigner::MoveSelection(int DX, int DY) {
  if (FSelection.empty() || !Allows(daMove)) return;
  // Moves by a fixed step in parent coordinates, with no snapping.
  for (TControl* c : FSelection) c->SetBounds(c->Left() + DX, c->Top() + DY, c->Width(), c->Height());
  FModified = true;
  SelectionChanged();
}

void TFormDesigner::ResizeSelection(int DW, int DH) {
  if (FSelection.empty() || !Allows(daResize)) return;
  for (TControl* c : FSelection)
    c->SetBounds(c->Left(), c->Top(), std::max(1, c->Width() + DW), std::max(1, c->Height() + DH));
  FModified = true;
  SelectionChanged();
}

bool TFormDesigner::KeyDown(std::uint16_t Key, TShiftState Shift) {
  if (!FActive) return false;
  // An arrow moves, or with Shift resizes, by one grid step when snapping, else by one pixel. It
  // returns true even when nothing could change.
  int step = FSnapToGrid ? FGridSize : 1;
  int dx = Key == VK_LEFT ? -step : Key == VK_RIGHT ? step : 0;
  int dy = Key == VK_UP ? -step : Key == VK_DOWN ? step : 0;
  if (dx != 0 || dy != 0) {
    if (Shift.Contains(ssShift)) ResizeSelection(dx, dy);
    else MoveSelection(dx, dy);
    return true;
  }
  switch (Key) {
    case VK_DELETE:
      // Delete acts only with no modifier held, so other combinations return false for the caller.
      if (Shift.Empty()) {
        DeleteSelection();
        return true;
      }
      return false;
    case VK_ESCAPE:
      // Escape first cancels a drag; otherwise a single selection climbs to its parent if that is
      // designable, and anything else clears.
      if (Dragging()) CancelDrag();
      else if (FSelection.size() == 1 && Designable(FSelection.front()->Parent())) Select(FSelection.front()->Parent());
      else ClearSelection();
      return true;
    default:
      return false;
  }
}
