// The designer's life: settings, the hook on the designed form, switching
// on and off, and its tool windows.
#include "FormDesigner.h"

#include <algorithm>

#include "DesignerFieldList.h"
#include "DesignerPropertyList.h"
#include "Forms.h"
#include "Menus.h"
#include "TypInfo.h"

// Value names are in ordinal order and must stay in step with the TDesignerAction enum, whose
// ordinals are fixed.
const TTypeInfo& DesignerActionTypeInfo() {
  static const TTypeInfo type = TTypeInfo::Enumeration(
      "TDesignerAction", {"daSelect", "daDelete", "daInsert", "daMove", "daResize", "daShow", "daEdit"});
  return type;
}

const TTypeInfo& DesignerActionsTypeInfo() {
  static const TTypeInfo type = TTypeInfo::Set("TDesignerActions", DesignerActionTypeInfo());
  return type;
}

const TClass& TFormDesigner::StaticClass() {
  using D = TFormDesigner;
  // Each Default matches its field's initialiser in the class, so change both together; each event
  // names its field for reading and writing.
  static const TClass Class =
      TClassBuilder<D>("TFormDesigner")
          .Property("Actions", DesignerActionsTypeInfo(), &D::Actions, &D::SetActions)
          .Property("PopupMenu", &D::PopupMenu, &D::SetPopupMenu)
          .Property("ShowInspector", &D::ShowInspector, &D::SetShowInspector).Default(1)
          .Property("ShowEvents", &D::ShowEvents, &D::SetShowEvents).Default(1)
          .Property("ShowPalettes", &D::ShowPalettes, &D::SetShowPalettes).Default(1)
          .Property("ShowCaptions", &D::ShowCaptions, &D::SetShowCaptions).Default(1)
          .Property("ShowHints", &D::ShowHints, &D::SetShowHints).Default(1)
          .Property("SnapToGrid", &D::SnapToGrid, &D::SetSnapToGrid).Default(0)
          .Property("GridSize", &D::GridSize, &D::SetGridSize).Default(8)
          .Property("DefaultMenu", &D::DefaultMenu, &D::SetDefaultMenu).Default(1)
          .Property("HotKey", &D::HotKey, &D::SetHotKey).Default(scNone)
          .Property("StoreChanges", &D::StoreChanges, &D::SetStoreChanges).Default(0)
          .Property("OnActiveChanged", &D::OnActiveChanged, &D::OnActiveChanged)
          .Property("OnDeleteComponent", &D::OnDeleteComponent, &D::OnDeleteComponent)
          .Property("OnDragDrop", &D::OnDragDrop, &D::OnDragDrop)
          .Property("OnDragOver", &D::OnDragOver, &D::OnDragOver)
          .Property("OnShowProperty", &D::OnShowProperty, &D::OnShowProperty)
          .Property("OnSaveChanges", &D::OnSaveChanges, &D::OnSaveChanges)
          .Property("OnLoadChanges", &D::OnLoadChanges, &D::OnLoadChanges)
          .Build();
  return Class;
}

namespace {
// The comma expression runs RegisterClass during static initialisation.
const bool kRegistered = (RegisterClass(TFormDesigner::StaticClass()), true);
}  // namespace

// An owner that is not a form leaves FForm null, so HookForm and every method that checks FForm do
// nothing.
TFormDesigner::TFormDesigner(TComponent* AOwner) : TComponent(AOwner) {
  FForm = dynamic_cast<TCustomForm*>(AOwner);
  HookForm();
}

// Unhooking first stops the form from calling into a designer being destroyed.
TFormDesigner::~TFormDesigner() {
  UnhookForm();
  // The tool windows are owned here; the ones added by the form are not.
  for (TCustomForm* window : FToolWindows) window->RemoveFreeNotification(this);
}

// FormWindowProc passes every message it does not use to the saved procedure; FHooked keeps a
// second call from saving the designer's own hook as the old one.
void TFormDesigner::HookForm() {
  if (!FForm || FHooked) return;
  FOldWindowProc = FForm->WindowProc;
  FForm->WindowProc = TWndMethod(this, &TFormDesigner::FormWindowProc);
  FHooked = true;
}

// FHooked is cleared when the form goes, so FForm is never null past this check.
void TFormDesigner::UnhookForm() {
  if (!FHooked) return;
  // A hook laid over ours later keeps ours in its chain; only ours is undone.
  if (FForm->WindowProc == TWndMethod(this, &TFormDesigner::FormWindowProc)) FForm->WindowProc = FOldWindowProc;
  FHooked = false;
}

// Hooks again after streaming; HookForm returns at once while the constructor's hook is still in
// place.
void TFormDesigner::Loaded() {
  TComponent::Loaded();
  HookForm();
}

void TFormDesigner::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FForm) {
    // The form goes first (a designer owned elsewhere): nothing is designed any more.
    FHooked = false;
    FForm = nullptr;
    FActive = false;
  }
  // Compared as components: a control that is being destroyed is one no more.
  auto gone = [AComponent](const TControl* c) { return static_cast<const TComponent*>(c) == AComponent; };
  // erase_if returns how many were removed; losing a selected control or the band's container
  // drops the gesture in progress.
  if (std::erase_if(FSelection, gone) > 0 || (FBandContainer && gone(FBandContainer))) {
    FMouseMode = TMouseMode::None;
    FBandContainer = nullptr;
  }
  if (AComponent == FInspector) FInspector = nullptr;
  if (AComponent == FFieldList) FFieldList = nullptr;
  if (AComponent == FOwnMenu) FOwnMenu = nullptr;
  // A tool window freed elsewhere leaves the list, so the destructor never calls into it.
  std::erase(FToolWindows, AComponent);
  // Skipped while the whole form is being destroyed, when each of its components would otherwise
  // refresh the list again.
  if (FFieldList && AComponent->Owner() == FForm && !FForm->ComponentState().Contains(csDestroying))
    FFieldList->Refresh();
}

void TFormDesigner::FormWindowProc(TMessage& Message) {
  // LParam holds X in its low word and Y in its high word; read signed, points left of or above
  // the client area are negative.
  auto point = [&] { return TPoint{LoWordSigned(Message.LParam), HiWordSigned(Message.LParam)}; };
  TShiftState shift = KeyDataToShiftState(static_cast<LPARAM>(Message.WParam));
  if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN) {
    auto key = static_cast<std::uint16_t>(Message.WParam);
    TShiftState keyShift = KeyDataToShiftState(Message.LParam);
    // Checked before the active test, so the hot key switches the designer on as well as off;
    // Result 1 marks the key as used.
    if (FHotKey != scNone && ::ShortCut(key, keyShift) == FHotKey) {
      Message.Result = 1;
      try {
        SetActive(!FActive);
      } catch (const EAbort&) {
        // A handler abandoned the switch silently; the key is done with.
      }
      return;
    }
    if (FActive && KeyDown(key, keyShift)) {
      Message.Result = 1;
      return;
    }
  }
  if (FActive) {
    TPoint p = point();
    switch (Message.Msg) {
      case WM_LBUTTONDOWN: MouseDown(mbLeft, shift + TShiftState{ssLeft}, p.X, p.Y); return;
      case WM_RBUTTONDOWN: MouseDown(mbRight, shift + TShiftState{ssRight}, p.X, p.Y); return;
      case WM_MOUSEMOVE: MouseMove(shift, p.X, p.Y); return;
      case WM_LBUTTONUP: MouseUp(mbLeft, shift, p.X, p.Y); return;
      case WM_RBUTTONUP: MouseUp(mbRight, shift, p.X, p.Y); return;
      // Double clicks are swallowed while active so the designed control never sees them.
      case WM_LBUTTONDBLCLK: return;
      default: break;
    }
  }
  // Every message not used above, and all of them while inactive, reaches the saved procedure.
  FOldWindowProc(Message);
}

void TFormDesigner::SetAllowed(TDesignerAction Action, bool Value) {
  if (Value) FActions.Include(Action);
  else FActions.Exclude(Action);
}

void TFormDesigner::SetShowEvents(bool Value) {
  if (FShowEvents == Value) return;
  FShowEvents = Value;
  if (FInspector) FInspector->ShowComponent(FInspector->Component());
}

void TFormDesigner::SetActive(bool Value) {
  // FSwitching stops a handler from starting another switch; the TReset guard clears it on every
  // exit, exceptions included.
  if (Value == FActive || FSwitching || !FForm) return;
  FSwitching = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FSwitching};
  if (Value) {
    // The stored design is read before editing starts, so nothing loaded
    // counts as a change.
    if (FStoreChanges) {
      // A handler may hide the form while it loads; a form shown for
      // designing is shown again.
      bool shown = FForm->Visible();
      bool handled = false;
      OnLoadChanges(this, handled);
      if (shown && !FForm->Visible()) FForm->Show();
    }
    FModified = false;
    FActive = true;
    // The form's own ShowHint is kept so switching off can give it back.
    FFormShowHint = FForm->ShowHint();
    FForm->SetShowHint(FShowHints);
    ShowToolWindows(true);
  } else {
    // OnSaveChanges runs before any state changes, so an EAbort from it leaves the selection, tool
    // windows and FActive as they were.
    if (FModified && FStoreChanges) {
      bool handled = false;
      OnSaveChanges(this, handled);  // an EAbort keeps the designer on
    }
    // Any drag or mouse gesture in progress ends and the selection empties, so a later switch on
    // starts with nothing selected.
    CancelDrag();
    FMouseMode = TMouseMode::None;
    FSelection.clear();
    FActive = false;
    FModified = false;
    FForm->SetShowHint(FFormShowHint);
    ShowToolWindows(false);
  }
  OnActiveChanged(this);
}

// The field list is made on first use and owned by the designer; hiding also gives the inspector a
// null component, so it holds no control while off.
void TFormDesigner::ShowToolWindows(bool Value) {
  if (Value) {
    if (!FFieldList) FFieldList = CreateForm<TDesignerFieldList>(this);
    FFieldList->Refresh();
    FFieldList->Show();
    if (FShowInspector) ShowObjectInspector();
  } else {
    if (FFieldList) FFieldList->Hide();
    if (FInspector) {
      FInspector->ShowComponent(nullptr);
      FInspector->Hide();
    }
  }
  for (TCustomForm* window : FToolWindows) window->SetVisible(Value);
}

void TFormDesigner::ShowObjectInspector() {
  // Does nothing while inactive; with zero or several controls selected the inspector shows no
  // component.
  if (!FActive) return;
  if (!FInspector) FInspector = CreateForm<TDesignerPropertyList>(this);
  FInspector->ShowComponent(FSelection.size() == 1 ? FSelection.front() : nullptr);
  FInspector->Show();
}

void TFormDesigner::AddToolWindow(TCustomForm* Window) {
  // Null and already added windows are ignored; the free notification lets Notification drop a
  // window freed elsewhere.
  if (!Window || std::find(FToolWindows.begin(), FToolWindows.end(), Window) != FToolWindows.end()) return;
  FToolWindows.push_back(Window);
  Window->FreeNotification(this);
  Window->SetVisible(FActive);
}

void TFormDesigner::RemoveToolWindow(TCustomForm* Window) {
  auto at = std::find(FToolWindows.begin(), FToolWindows.end(), Window);
  if (at == FToolWindows.end()) return;
  FToolWindows.erase(at);
  Window->RemoveFreeNotification(this);
}

TCustomForm* TFormDesigner::ToolWindows(int Index) const {
  // EListError for any index outside 0..ToolWindowCount()-1, with the index in the message.
  if (Index < 0 || Index >= ToolWindowCount()) throw EListError("Tool window index out of bounds (" + std::to_string(Index) + ")");
  return FToolWindows[static_cast<size_t>(Index)];
}
