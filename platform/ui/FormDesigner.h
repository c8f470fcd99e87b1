#pragma once
// TFormDesigner: a run-time designer working on the live form that owns it.
//
// While active, the mouse and the keys the form receives edit the form's
// controls instead of reaching them: a click selects (Shift adds or
// removes), a drag moves the selection or, from the right or bottom edge of
// a single selected control, resizes it; a drag that starts on empty form
// area, or with Ctrl on a container, draws a rubber band that selects the
// controls it touches inside that container. Positions snap to the grid
// when SnapToGrid is on. Arrows move the selection (Shift+arrows resize),
// Delete deletes it, the right button shows the pop-up menu. The hot key
// switches the designer on and off whether active or not.
//
// Mouse positions are in the designed form's client coordinates. Only
// controls the form owns are designed; a click on a part of a composite
// control designs the composite.
//
// Tool windows are forms the designer shows beside the designed form while
// active: the object inspector, the field list of the form's components,
// and any the form adds (AddToolWindow). A drag starts from a tool window's
// list view or tool button (BeginDrag); the designer asks OnDragOver about
// the windowed control under the mouse (the container a drop lands in) and
// raises OnDragDrop at the point in that control's client coordinates.
//
// Switching on raises OnLoadChanges when StoreChanges is set (a shown form
// that the handler hid is shown again); switching off
// with unsaved changes raises OnSaveChanges, and an EAbort from its handler
// keeps the designer active (SetActive passes it on; the hot key ends
// there silently). OnActiveChanged follows every switch.
#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "Events.h"
#include "KeyCodes.h"
#include "Menus.h"

class TCustomForm;
class TDesignerPropertyList;
class TDesignerFieldList;

KESR_DECLARE_EXCEPTION(EDesignerError, Exception);

// The action set; ordinals are fixed (stored forms and callers switch
// actions by ordinal: 1 deleting, 2 inserting).
enum TDesignerAction { daSelect, daDelete, daInsert, daMove, daResize, daShow, daEdit };
using TDesignerActions = TSet<TDesignerAction>;
const TTypeInfo& DesignerActionTypeInfo();
const TTypeInfo& DesignerActionsTypeInfo();

// Alignment of the selection, horizontally and vertically.
enum TDesignerHorzAlign { ahNone, ahLefts, ahCenters, ahRights, ahSpaceEqually };
enum TDesignerVertAlign { avNone, avTops, avCenters, avBottoms, avSpaceEqually };
// Sizing of the selection in one dimension; szValue takes the given size.
enum TDesignerSizing { szNone, szShrinkToSmallest, szGrowToLargest, szValue };

// Sender, Component.
struct TDesignerComponentEvent : TEvent<TObject*, TComponent*> {
  using TEvent::TEvent;
  static constexpr const char* TypeName = "TDesignerComponentEvent";
};
// Sender, Source (the list view or tool button dragged from), Target (the
// windowed control under the mouse), X, Y in Target's client coordinates, var Accept.
struct TDesignerDragOverEvent : TEvent<TObject*, TObject*, TControl*, int, int, bool&> {
  using TEvent::TEvent;
  static constexpr const char* TypeName = "TDesignerDragOverEvent";
};
// Sender, Source, Target, X, Y in Target's client coordinates.
struct TDesignerDragDropEvent : TEvent<TObject*, TObject*, TControl*, int, int> {
  using TEvent::TEvent;
  static constexpr const char* TypeName = "TDesignerDragDropEvent";
};
// Sender, var Handled.
struct TDesignerChangesEvent : TEvent<TObject*, bool&> {
  using TEvent::TEvent;
  static constexpr const char* TypeName = "TDesignerChangesEvent";
};

class TFormDesigner : public TComponent {
  KESR_CLASS(TFormDesigner, TComponent)
public:
  // AOwner is the form to design (any other owner designs nothing until it
  // is freed; the designer then does nothing).
  explicit TFormDesigner(TComponent* AOwner);
  ~TFormDesigner() override;

  TCustomForm* Form() const { return FForm; }

  // ---- switching on and off
  bool Active() const { return FActive; }
  // Raises the load or save event and OnActiveChanged; an EAbort from
  // OnSaveChanges passes on with the designer still active.
  void SetActive(bool Value);
  // Whether the design changed since it was switched on or last saved.
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

  // ---- settings
  TDesignerActions Actions() const { return FActions; }
  void SetActions(TDesignerActions Value) { FActions = Value; }
  bool Allows(TDesignerAction Action) const { return FActions.Contains(Action); }
  void SetAllowed(TDesignerAction Action, bool Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value) { FPopupMenu = Value; }
  bool ShowInspector() const { return FShowInspector; }
  void SetShowInspector(bool Value) { FShowInspector = Value; }
  // Whether the inspector lists events too.
  bool ShowEvents() const { return FShowEvents; }
  void SetShowEvents(bool Value);
  // This designer has no palettes; the setting is kept for stored forms.
  bool ShowPalettes() const { return FShowPalettes; }
  void SetShowPalettes(bool Value) { FShowPalettes = Value; }
  // Whether the field list shows captions beside the names.
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value) { FShowCaptions = Value; }
  // Whether the designed form shows its controls' hints while active.
  bool ShowHints() const { return FShowHints; }
  void SetShowHints(bool Value) { FShowHints = Value; }
  bool SnapToGrid() const { return FSnapToGrid; }
  void SetSnapToGrid(bool Value) { FSnapToGrid = Value; }
  // At least 1.
  int GridSize() const { return FGridSize; }
  void SetGridSize(int Value) { FGridSize = Value < 1 ? 1 : Value; }
  // The designer's own pop-up menu (its commands) when no PopupMenu is set.
  bool DefaultMenu() const { return FDefaultMenu; }
  void SetDefaultMenu(bool Value) { FDefaultMenu = Value; }
  // Switches the designer on and off (scNone: no hot key).
  TShortCut HotKey() const { return FHotKey; }
  void SetHotKey(TShortCut Value) { FHotKey = Value; }
  // Raise OnLoadChanges and OnSaveChanges.
  bool StoreChanges() const { return FStoreChanges; }
  void SetStoreChanges(bool Value) { FStoreChanges = Value; }

  // ---- selection
  int SelectionCount() const { return static_cast<int>(FSelection.size()); }
  TControl* Selection(int Index) const;
  bool IsSelected(const TControl* Control) const;
  // Selects the control alone, or adds it with Add; raises OnShowProperty
  // for a single selected component. EDesignerError for a control the form
  // does not own.
  void Select(TControl* Control, bool Add = false);
  void Unselect(TControl* Control);
  void ClearSelection();
  // Selects the form-owned children of Container whose bounds meet R (in
  // form client coordinates).
  void SelectRect(TWinControl* Container, const TRect& R);
  // The designed control at a form point (the form itself when none).
  TControl* ControlAt(int X, int Y) const;
  // A control's bounds in form client coordinates.
  TRect FormBounds(const TControl* Control) const;

  // ---- the user's mouse and keys, in form client coordinates; the form's
  // own mouse and key messages come here while active.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseMove(TShiftState Shift, int X, int Y);
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // True when the designer used the key.
  bool KeyDown(std::uint16_t Key, TShiftState Shift);

  // ---- commands on the selection (each marks the design modified)
  // Deletes the selection when deleting is allowed, raising
  // OnDeleteComponent for each component before it goes; false when not
  // allowed or nothing is selected.
  bool DeleteSelection();
  void AlignSelection(TDesignerHorzAlign Horz, TDesignerVertAlign Vert);
  void SizeSelection(TDesignerSizing WidthSizing, int Width, TDesignerSizing HeightSizing, int Height);
  // Scales positions and sizes by Percent (1..1000; EDesignerError outside).
  void ScaleSelection(int Percent);
  void AlignToGrid();
  void BringToFront();
  void SendToBack();
  // The alignment, size and scale dialogs; then the command as chosen.
  // False when cancelled.
  bool AlignDialog();
  bool SizeDialog();
  bool ScaleDialog();

  // ---- creating components
  // A component of a registered class on Parent at (X, Y) in Parent's client
  // coordinates, owned by the form, with a fresh name; a control also gets
  // the size when Width and Height are positive. Needs the inserting action;
  // EDesignerError otherwise, EClassNotFound for an unknown class.
  TComponent* CreateComponent(const std::string& ClassName, TWinControl* Parent, int X, int Y,
                              int Width = 0, int Height = 0);

  // ---- drag and drop from tool windows
  // A drag from Source (a list view or tool button of a tool window).
  void BeginDrag(TComponent* Source);
  bool Dragging() const { return FDragSource.Get() != nullptr; }
  TComponent* DragSource() const { return FDragSource; }
  // Over a form point: asks OnDragOver about the control there.
  bool DragOver(int X, int Y);
  // Dropped at a form point: OnDragDrop when OnDragOver accepts; ends the
  // drag either way. True when dropped.
  bool EndDrag(int X, int Y);
  void CancelDrag();

  // ---- tool windows
  TDesignerPropertyList* Inspector() const { return FInspector; }
  // Shows the inspector (while active).
  void ShowObjectInspector();
  TDesignerFieldList* FieldList() const { return FFieldList; }
  // Another tool window, shown and hidden with the designer; the designer
  // does not own it.
  void AddToolWindow(TCustomForm* Window);
  void RemoveToolWindow(TCustomForm* Window);
  int ToolWindowCount() const { return static_cast<int>(FToolWindows.size()); }
  TCustomForm* ToolWindows(int Index) const;

  // ---- events
  TNotifyEvent OnActiveChanged;
  TDesignerComponentEvent OnDeleteComponent;
  TDesignerDragDropEvent OnDragDrop;
  TDesignerDragOverEvent OnDragOver;
  TDesignerComponentEvent OnShowProperty;
  TDesignerChangesEvent OnSaveChanges;
  TDesignerChangesEvent OnLoadChanges;

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

private:
  enum class TMouseMode { None, Pending, Moving, Resizing, RubberBand };
  friend class TDesignerPropertyList;

  void HookForm();
  void UnhookForm();
  void FormWindowProc(TMessage& Message);
  void ShowToolWindows(bool Value);
  void SelectionChanged();
  bool Designable(const TControl* Control) const;
  TControl* DesignableAt(TWinControl* Container, const TPoint& P) const;
  void MoveSelection(int DX, int DY);
  void ResizeSelection(int DW, int DH);
  int Snap(int Value) const;
  void DeleteDesigned(TComponent* Component);
  void ShowPopup(int X, int Y);
  void MenuCommand(TObject* Sender);
  TControl* DropTarget(int X, int Y, TPoint& Local) const;

  TCustomForm* FForm = nullptr;
  TWndMethod FOldWindowProc;
  bool FHooked = false;
  bool FActive = false;
  bool FSwitching = false;
  bool FModified = false;
  TDesignerActions FActions{daSelect, daMove, daResize, daShow, daEdit};
  TComponentRef<TPopupMenu> FPopupMenu{this};
  bool FShowInspector = true;
  bool FShowEvents = true;
  bool FShowPalettes = true;
  bool FShowCaptions = true;
  bool FShowHints = true;
  bool FSnapToGrid = false;
  int FGridSize = 8;
  bool FDefaultMenu = true;
  TShortCut FHotKey = scNone;
  bool FStoreChanges = false;
  bool FFormShowHint = false;

  std::vector<TControl*> FSelection;
  TMouseMode FMouseMode = TMouseMode::None;
  TPoint FMouseStart;
  TPoint FMouseLast;
  TWinControl* FBandContainer = nullptr;
  TRect FBand;
  bool FResizeRight = false;
  bool FResizeBottom = false;
  std::vector<TRect> FStartBounds;

  TComponentRef<TComponent> FDragSource{this};
  TDesignerPropertyList* FInspector = nullptr;
  TDesignerFieldList* FFieldList = nullptr;
  TPopupMenu* FOwnMenu = nullptr;
  std::vector<TCustomForm*> FToolWindows;
};
