// The designer's commands on the selection, its pop-up menu and the
// creation of components.
#include <algorithm>
#include <cmath>
#include <memory>

#include "DesignerDialogs.h"
#include "DesignerFieldList.h"
#include "FormDesigner.h"
#include "Forms.h"
#include "Menus.h"
#include "TypInfo.h"

namespace {

// Frees a dialog however its showing ends.
struct TDialogHolder {
  // Its destructor frees the dialog even when ShowModal or the command after it throws.
  TForm* Form;
  ~TDialogHolder() { Form->Free(); }
};

// Rounds half away from zero: 15 at 50 percent is 7.5 and gives 8, -15 gives -8.
int Scaled(int Value, int Percent) { return static_cast<int>(std::lround(Value * (Percent / 100.0))); }

// The own menu's commands, by the Tag of their items.
enum TMenuCommand { mcAlignToGrid, mcBringToFront, mcSendToBack, mcAlign, mcSize, mcScale, mcDelete };

}  // namespace

// Only children the form owns are deleted here; the walk goes from the last index down so a child
// leaving the Controls list does not shift those still to visit.
void TFormDesigner::DeleteDesigned(TComponent* Component) {
  // Whatever the form owns inside a deleted container goes with it, and
  // each is announced before anything is freed.
  if (auto* container = dynamic_cast<TWinControl*>(Component))
    for (int i = container->ControlCount() - 1; i >= 0; --i)
      if (Designable(container->Controls(i))) DeleteDesigned(container->Controls(i));
  OnDeleteComponent(this, Component);
  delete Component;
}

bool TFormDesigner::DeleteSelection() {
  if (!FActive || FSelection.empty() || !Allows(daDelete)) return false;
  // A control inside another selected container is left out, since deleting the container deletes
  // it too and it would otherwise be freed twice; with Panel1 and a button on it selected, only
  // Panel1 is a root.
  std::vector<TControl*> roots;
  for (TControl* c : FSelection) {
    bool inside = std::any_of(FSelection.begin(), FSelection.end(), [&](TControl* other) {
      auto* w = dynamic_cast<TWinControl*>(other);
      return other != c && w && w->ContainsControl(c);
    });
    if (!inside) roots.push_back(c);
  }
  // The selection empties before anything is freed, so it never holds a deleted control.
  FSelection.clear();
  SelectionChanged();
  FModified = true;
  for (TControl* c : roots) DeleteDesigned(c);
  if (FFieldList) FFieldList->Refresh();
  return true;
}

void TFormDesigner::AlignSelection(TDesignerHorzAlign Horz, TDesignerVertAlign Vert) {
  // The first selected control is the reference; fewer than two controls, or moving not allowed,
  // does nothing.
  if (FSelection.size() < 2 || !Allows(daMove)) return;
  TRect ref = FSelection.front()->BoundsRect();
  // Sorts by position, stable so ties keep selection order, and shares the room left between the
  // lowest start and the highest end: widths 20, 30, 10 at 0, 50, 100 span 110, leave 50 room, two
  // gaps of 25, so the lefts become 0, 45, 100; with 51 room the first gap gets 26.
  auto spaceEqually = [&](bool horizontal) {
    std::vector<TControl*> order = FSelection;
    auto pos = [&](TControl* c) { return horizontal ? c->Left() : c->Top(); };
    auto size = [&](TControl* c) { return horizontal ? c->Width() : c->Height(); };
    std::stable_sort(order.begin(), order.end(), [&](TControl* a, TControl* b) { return pos(a) < pos(b); });
    int begin = pos(order.front());
    int end = 0;
    int sizes = 0;
    for (TControl* c : order) {
      end = std::max(end, pos(c) + size(c));
      sizes += size(c);
    }
    int gaps = static_cast<int>(order.size()) - 1;
    int room = end - begin - sizes;
    int at = begin;
    for (int i = 0; i <= gaps; ++i) {
      TControl* c = order[static_cast<size_t>(i)];
      if (horizontal) c->SetLeft(at);
      else c->SetTop(at);
      // The rest of an uneven division goes to the first gaps.
      at += size(c) + room / gaps + (i < room % gaps ? 1 : 0);
    }
  };
  for (TControl* c : FSelection) {
    switch (Horz) {
      case ahLefts: c->SetLeft(ref.Left); break;
      // Centres on the reference: reference left 10 width 100 and a control 40 wide gives left 10
      // + 50 - 20 = 40.
      case ahCenters: c->SetLeft(ref.Left + ref.Width() / 2 - c->Width() / 2); break;
      case ahRights: c->SetLeft(ref.Right - c->Width()); break;
      default: break;
    }
    switch (Vert) {
      case avTops: c->SetTop(ref.Top); break;
      case avCenters: c->SetTop(ref.Top + ref.Height() / 2 - c->Height() / 2); break;
      case avBottoms: c->SetTop(ref.Bottom - c->Height()); break;
      default: break;
    }
  }
  // Spacing comes after the per-control pass, so one call can align tops and space the controls
  // horizontally.
  if (Horz == ahSpaceEqually) spaceEqually(true);
  if (Vert == avSpaceEqually) spaceEqually(false);
  FModified = true;
  SelectionChanged();
}

void TFormDesigner::SizeSelection(TDesignerSizing WidthSizing, int Width, TDesignerSizing HeightSizing,
                                  int Height) {
  if (FSelection.empty() || !Allows(daResize)) return;
  // Smallest and largest are measured over the whole selection before any control changes; 0 for
  // szNone keeps each control's own size, and szValue is held to at least 1.
  auto target = [&](TDesignerSizing sizing, int value, bool horizontal) {
    auto size = [&](TControl* c) { return horizontal ? c->Width() : c->Height(); };
    auto [smallest, largest] = std::minmax_element(FSelection.begin(), FSelection.end(),
                                                   [&](TControl* a, TControl* b) { return size(a) < size(b); });
    switch (sizing) {
      case szShrinkToSmallest: return size(*smallest);
      case szGrowToLargest: return size(*largest);
      case szValue: return std::max(1, value);
      case szNone: break;
    }
    return 0;
  };
  int width = target(WidthSizing, Width, true);
  int height = target(HeightSizing, Height, false);
  for (TControl* c : FSelection)
    c->SetBounds(c->Left(), c->Top(), width > 0 ? width : c->Width(), height > 0 ? height : c->Height());
  FModified = true;
  SelectionChanged();
}

void TFormDesigner::ScaleSelection(int Percent) {
  // The range is checked before anything else, so a bad percent throws even with nothing selected.
  if (Percent < 1 || Percent > 1000) throw EDesignerError("The scale must be from 1 to 1000 percent");
  if (FSelection.empty() || !Allows(daResize)) return;
  // Sizes never fall below 1: width 3 at 10 percent scales to 0 and becomes 1.
  for (TControl* c : FSelection)
    c->SetBounds(Scaled(c->Left(), Percent), Scaled(c->Top(), Percent), std::max(1, Scaled(c->Width(), Percent)),
                 std::max(1, Scaled(c->Height(), Percent)));
  FModified = true;
  SelectionChanged();
}

void TFormDesigner::AlignToGrid() {
  if (FSelection.empty() || !Allows(daMove)) return;
  // Snap is called with snapping forced on, whatever SnapToGrid holds, and the setting is put back
  // after.
  bool snap = FSnapToGrid;
  FSnapToGrid = true;
  for (TControl* c : FSelection) c->SetBounds(Snap(c->Left()), Snap(c->Top()), c->Width(), c->Height());
  FSnapToGrid = snap;
  FModified = true;
  SelectionChanged();
}

void TFormDesigner::BringToFront() {
  // Checks no allowed action and raises no SelectionChanged.
  if (FSelection.empty()) return;
  for (TControl* c : FSelection) c->BringToFront();
  FModified = true;
}

void TFormDesigner::SendToBack() {
  if (FSelection.empty()) return;
  // Backwards, so the selection keeps its own order at the back.
  for (auto c = FSelection.rbegin(); c != FSelection.rend(); ++c) (*c)->SendToBack();
  FModified = true;
}

bool TFormDesigner::AlignDialog() {
  // Owned by Application and freed by the holder; true means only that the user confirmed, even if
  // the command then does nothing.
  TDialogHolder dialog{CreateForm<TDesignerAlignDialog>(Application)};
  auto& align = static_cast<TDesignerAlignDialog&>(*dialog.Form);
  if (align.ShowModal() != mrOk) return false;
  AlignSelection(align.Horizontal(), align.Vertical());
  return true;
}

bool TFormDesigner::SizeDialog() {
  TDialogHolder dialog{CreateForm<TDesignerSizeDialog>(Application)};
  auto& size = static_cast<TDesignerSizeDialog&>(*dialog.Form);
  if (size.ShowModal() != mrOk) return false;
  SizeSelection(size.WidthSizing(), size.WidthValue(), size.HeightSizing(), size.HeightValue());
  return true;
}

bool TFormDesigner::ScaleDialog() {
  TDialogHolder dialog{CreateForm<TDesignerScaleDialog>(Application)};
  auto& scale = static_cast<TDesignerScaleDialog&>(*dialog.Form);
  if (scale.ShowModal() != mrOk) return false;
  ScaleSelection(scale.Percent());
  return true;
}

TComponent* TFormDesigner::CreateComponent(const std::string& ClassName, TWinControl* Parent, int X, int Y,
                                           int Width, int Height) {
  // All checks come before anything is created, so a refused request leaves the form unchanged.
  if (!FActive || !FForm) throw EDesignerError("The designer is not active");
  if (!Allows(daInsert)) throw EDesignerError("Inserting components is not allowed");
  if (!Parent || (Parent != FForm && !Designable(Parent)))
    throw EDesignerError("A new component needs a parent on the designed form");
  const TClass& cls = FindClass(ClassName);
  if (!cls.InheritsFrom(TComponent::StaticClass()) || !cls.CanCreate())
    throw EDesignerError("The class " + ClassName + " is not a component that can be created");
  // The form owns the new component; the unique_ptr frees it if naming or placing throws, and is
  // released only once all succeeded.
  std::unique_ptr<TObject> made(cls.CreateInstance(FForm));
  auto* component = static_cast<TComponent*>(made.get());
  // One leading T or t is cut when the class name has more: TButton gives stem Button and the
  // first free of Button1, Button2 and so on is taken.
  std::string stem = cls.ClassName().size() > 1 && (cls.ClassName()[0] == 'T' || cls.ClassName()[0] == 't')
                         ? cls.ClassName().substr(1)
                         : cls.ClassName();
  for (int n = 1;; ++n)
    if (!FForm->FindComponent(stem + std::to_string(n))) {
      component->SetName(stem + std::to_string(n));
      break;
    }
  // A component that is not a control gets only its name.
  if (auto* control = dynamic_cast<TControl*>(component)) {
    control->SetParent(Parent);
    control->SetBounds(X, Y, Width > 0 ? Width : control->Width(), Height > 0 ? Height : control->Height());
  }
  made.release();
  FModified = true;
  if (FFieldList) FFieldList->Refresh();
  return component;
}

void TFormDesigner::ShowPopup(int X, int Y) {
  // The user's PopupMenu wins; otherwise the designer's own menu is built on first use, owned by
  // the designer, with each item's Tag holding its command.
  TPopupMenu* menu = FPopupMenu;
  if (!menu && FDefaultMenu) {
    if (!FOwnMenu) {
      FOwnMenu = new TPopupMenu(this);
      const std::pair<TMenuCommand, const char*> items[] = {
          {mcAlignToGrid, "Align to Grid"}, {mcBringToFront, "Bring to Front"}, {mcSendToBack, "Send to Back"},
          {mcAlign, "Align..."},           {mcSize, "Size..."},                 {mcScale, "Scale..."},
          {mcDelete, "Delete"}};
      for (auto [command, caption] : items) {
        auto* item = new TMenuItem(FOwnMenu);
        item->SetCaption(caption);
        item->SetTag(command);
        item->OnClick = TNotifyEvent(this, &TFormDesigner::MenuCommand);
        FOwnMenu->Items()->Add(item);
      }
    }
    menu = FOwnMenu;
  }
  if (!menu) return;
  menu->SetPopupComponent(FForm);
  // The menu pops up at the form point turned into screen coordinates.
  TPoint at = FForm->ClientToScreen({X, Y});
  menu->Popup(at.X, at.Y);
}

void TFormDesigner::MenuCommand(TObject* Sender) {
  // Senders that are not menu items are ignored, and the dialogs' results are dropped.
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  switch (static_cast<TMenuCommand>(item->Tag())) {
    case mcAlignToGrid: AlignToGrid(); break;
    case mcBringToFront: BringToFront(); break;
    case mcSendToBack: SendToBack(); break;
    case mcAlign: AlignDialog(); break;
    case mcSize: SizeDialog(); break;
    case mcScale: ScaleDialog(); break;
    case mcDelete: DeleteSelection(); break;
  }
}
