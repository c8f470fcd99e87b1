/*
 * Implements the base control tree. TControl keeps geometry, visibility, the parent link and the
 * inherited color, font and hint settings, and turns mouse messages into events. TWinControl owns
 * two child lists: FControls (insertion order, reordered by BringToFront and SendToBack) and
 * FTabList (tab order). It also lays out aligned and anchored children, routes keys through the
 * parent form's dialog-key and KeyPreview handling, and finds the next focusable control. A
 * message enters through Perform or DispatchWindowMessage, passes through WindowProc (WndProc
 * unless replaced) and reaches Dispatch; TWinControl's Dispatch handles keys and focus and hands
 * everything else to TControl's. The file also defines caption hotkey helpers, the streaming type
 * info, and class tables that list the published properties.
 */
#include "Controls.h"

#include <algorithm>

#include "ColorIdents.h"
#include "Colors.h"
#include "Forms.h"
#include "Menus.h"
#include "StrUtils.h"
#include "TypInfo.h"

namespace {

// Keys for which HandleKeyDown first sends CM_DIALOGKEY to the form, unless the control's WantsKey
// claims the key.
bool IsDialogKey(std::uint16_t key) {
  switch (key) {
    case VK_TAB: case VK_RETURN: case VK_ESCAPE: case VK_CANCEL: case VK_EXECUTE:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
      return true;
    default:
      return false;
  }
}

// Only ASCII a to z are folded, so IsAccel matches 'x' with 'X' but compares every other character
// exactly. For example, U'a' (0x61) becomes U'A' (0x41).
char32_t FoldAscii(char32_t c) { return c >= U'a' && c <= U'z' ? c - 32 : c; }

}  // namespace

// Each type info object is built on the first call, by a function-local static, and every later
// call returns that same object.
const TTypeInfo& AlignTypeInfo() {
  static const TTypeInfo type = TTypeInfo::Enumeration(
      "TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"});
  return type;
}

// A set type whose elements are the four anchor kinds. SetBounds tests membership in this set to
// move or stretch children.
const TTypeInfo& AnchorsTypeInfo() {
  static const TTypeInfo element =
      TTypeInfo::Enumeration("TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"});
  static const TTypeInfo type = TTypeInfo::Set("TAnchors", element);
  return type;
}

// An integer type in which only the listed cursor values have identifiers.
const TTypeInfo& CursorTypeInfo() {
  static const TTypeInfo type = TTypeInfo::Integer(
      "TCursor", {{crDefault, "crDefault"},     {crNone, "crNone"},         {crArrow, "crArrow"},
                  {crCross, "crCross"},         {crIBeam, "crIBeam"},       {crSizeNESW, "crSizeNESW"},
                  {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},
                  {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
                  {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},
                  {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},   {crNo, "crNo"},
                  {crAppStart, "crAppStart"},   {crHelp, "crHelp"},         {crHandPoint, "crHandPoint"},
                  {crSizeAll, "crSizeAll"}});
  return type;
}

const TTypeInfo& ModalResultTypeInfo() {
  static const TTypeInfo type = TTypeInfo::Integer(
      "TModalResult", {{mrNone, "mrNone"}, {mrOk, "mrOk"}, {mrCancel, "mrCancel"},
                       {mrAbort, "mrAbort"}, {mrRetry, "mrRetry"}, {mrIgnore, "mrIgnore"},
                       {mrYes, "mrYes"}, {mrNo, "mrNo"}, {mrAll, "mrAll"},
                       {mrNoToAll, "mrNoToAll"}, {mrYesToAll, "mrYesToAll"}});
  return type;
}

const TTypeInfo& BorderStyleTypeInfo() {
  static const TTypeInfo type = TTypeInfo::Enumeration("TBorderStyle", {"bsNone", "bsSingle"});
  return type;
}

const TTypeInfo& AlignmentTypeInfo() {
  static const TTypeInfo type =
      TTypeInfo::Enumeration("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
  return type;
}

// Utf8Decode advances i past one whole code point, so the bytes of a multi-byte character are
// never mistaken for '&'. "&&" stands for a literal ampersand and is skipped. For example, "Save
// && &Exit" gives U'E'. The result is 0 when there is no single '&' or the caption ends with one.
char32_t GetHotkey(const std::string& caption) {
  for (size_t i = 0; i < caption.size();) {
    if (caption[i] != '&') {
      Utf8Decode(caption, i);
      continue;
    }
    if (++i >= caption.size()) break;
    if (caption[i] == '&') {
      ++i;
      continue;
    }
    return Utf8Decode(caption, i);
  }
  return 0;
}

// A caption without a hotkey never matches, even when ch is 0.
bool IsAccel(char32_t ch, const std::string& caption) {
  char32_t hot = GetHotkey(caption);
  return hot != 0 && FoldAscii(hot) == FoldAscii(ch);
}

// Works byte by byte, which is enough because '&' never occurs inside a multi-byte UTF-8 sequence.
// A lone '&' is dropped and "&&" becomes "&", so "Save && &Exit" becomes "Save & Exit". A trailing
// lone '&' is dropped too.
std::string StripHotkey(const std::string& caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      out += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      out += '&';
      ++i;
    }
  }
  return out;
}

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FColor(clWindow), FFont(std::make_unique<TFont>()) {
  // Perform always goes through WindowProc, so replacing it intercepts every message sent to this
  // control.
  WindowProc = TWndMethod(this, &TControl::WndProc);
  FFont->OnChange = TNotifyEvent(this, &TControl::FontChange);
}

TControl::~TControl() {
  // Unlinks the control so that the parent's FControls and FTabList never keep a pointer to a
  // destroyed child.
  if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  // Walks up from the new parent and refuses a cycle. For example, making a control's grandchild
  // its parent throws before anything is changed.
  for (TWinControl* p = AParent; p; p = p->Parent())
    if (p == this) throw EInvalidOperation("A control cannot have itself or a child as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  // A component that is not a TWinControl leaves the parent unchanged.
  if (auto* parent = dynamic_cast<TWinControl*>(Value)) SetParent(parent);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  FPopupMenu = Value;
}

// Negative sizes are clamped to 0, so SetBounds(10, 10, -5, 20) stores width 0. The parent
// realigns only when this control is aligned, and Resize runs only when the size changed, not on a
// pure move.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  bool resized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (FAlign != alNone) RequestAlign();
  if (resized) Resize();
}

void TControl::Resize() { OnResize(this); }

TPoint TControl::ClientOrigin() const {
  // The origin is the sum of Left and Top along the parent chain. A parent at (100, 50) with a
  // child at (10, 5) gives (110, 55).
  if (!FParent) return {FLeft, FTop};
  TPoint p = FParent->ClientOrigin();
  return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& P) const {
  TPoint o = ClientOrigin();
  return {P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(const TPoint& P) const {
  TPoint o = ClientOrigin();
  return {P.X - o.X, P.Y - o.Y};
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // WParam carries the new state as 1 or 0. The parent then realigns, because AlignControls skips
  // hidden children.
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
  if (FAlign != alNone) RequestAlign();
  // A control that disappears gives up the focus it or its children hold.
  if (!Value && FParent)
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, false);
}

bool TControl::Showing() const {
  // True only when this control and every ancestor are visible.
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FVisible) return false;
  return true;
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor Value) {
  // Setting a color explicitly ends inheritance even when the value does not change. Children that
  // still inherit then take the new color.
  FParentColor = false;
  if (FColor == Value) return;
  FColor = Value;
  if (auto* self = dynamic_cast<TWinControl*>(this))
    for (int i = 0; i < self->ControlCount(); ++i) self->Controls(i)->ParentColorChanged();
}

void TControl::SetParentColor(bool Value) {
  FParentColor = Value;
  if (Value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!FParentColor || !FParent) return;
  // SetColor clears FParentColor, so the flag is set again afterwards. Without that, the child
  // would stop following its parent after the first change. SetColor also passes the color on to
  // this control's own children.
  SetColor(FParent->Color());
  FParentColor = true;
}

void TControl::SetParentFont(bool Value) {
  FParentFont = Value;
  if (Value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  // If Assign raises the font's OnChange, FontChange sees this flag and keeps ParentFont set. Any
  // other edit to the font ends inheritance.
  FFontFromParent = true;
  FFont->Assign(FParent->Font());
  FFontFromParent = false;
}

void TControl::FontChange(TObject*) {
  if (!FFontFromParent) FParentFont = false;
  FontChanged();
}

void TControl::FontChanged() {
  Perform(CM_FONTCHANGED);
  if (auto* self = dynamic_cast<TWinControl*>(this))
    for (int i = 0; i < self->ControlCount(); ++i) self->Controls(i)->ParentFontChanged();
}

void TControl::SetShowHint(bool Value) {
  // Unlike SetColor there is no early return, so children are notified again even when the value
  // is unchanged.
  FParentShowHint = false;
  FShowHint = Value;
  if (auto* self = dynamic_cast<TWinControl*>(this))
    for (int i = 0; i < self->ControlCount(); ++i) self->Controls(i)->ParentShowHintChanged();
}

void TControl::SetParentShowHint(bool Value) {
  FParentShowHint = Value;
  if (Value) ParentShowHintChanged();
}

void TControl::ParentShowHintChanged() {
  if (!FParentShowHint || !FParent) return;
  SetShowHint(FParent->ShowHint());
  FParentShowHint = true;
}

void TControl::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  Perform(CM_TEXTCHANGED);
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  RequestAlign();
}

void TControl::RequestAlign() {
  // A control without a parent has nothing to align against, so the call does nothing.
  if (FParent) FParent->Realign();
}

LRESULT TControl::Perform(unsigned Msg, WPARAM WParam, LPARAM LParam) {
  // Result starts at 0 and the handler's Result is returned, so a message that no handler answers
  // yields 0.
  TMessage message{Msg, WParam, LParam, 0};
  WindowProc(message);
  return message.Result;
}

void TControl::WndProc(TMessage& Message) { Dispatch(Message); }

void TControl::Dispatch(TMessage& Message) {
  // WParam holds the key state used for the shift flags, and LParam holds the pointer position
  // with x in the low word and y in the high word.
  TShiftState shift = KeyDataToShiftState(static_cast<LPARAM>(Message.WParam));
  int x = LoWordSigned(Message.LParam);
  int y = HiWordSigned(Message.LParam);
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      FMouseDown = true;
      MouseDown(mbLeft, shift + TShiftState{ssLeft}, x, y);
      return;
    case WM_LBUTTONUP: {
      // A click needs the press to have started on this control and the release to fall inside its
      // rect (0, 0, Width, Height). Releasing outside cancels the click, and UserClick runs only
      // after MouseUp.
      bool click = FMouseDown && Rect(0, 0, FWidth, FHeight).Contains(x, y);
      FMouseDown = false;
      MouseUp(mbLeft, shift, x, y);
      if (click) UserClick();
      return;
    }
    case WM_LBUTTONDBLCLK:
      DblClick();
      return;
    case WM_RBUTTONDOWN:
      MouseDown(mbRight, shift + TShiftState{ssRight}, x, y);
      return;
    case WM_RBUTTONUP:
      MouseUp(mbRight, shift, x, y);
      return;
    case WM_MOUSEMOVE:
      OnMouseMove(this, shift, x, y);
      return;
    case CM_TEXTCHANGED:
      TextChanged();
      return;
    default:
      DefaultHandler(Message);
  }
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Click() { OnClick(this); }

void TControl::DblClick() { OnDblClick(this); }

void TControl::BringToFront() {
  if (!FParent) return;
  // Moves this control to the end of its parent's FControls, which is the order AlignControls uses
  // within a pass and the order Broadcast visits children. Tab order is kept in FTabList and does
  // not change.
  auto& list = FParent->FControls;
  list.erase(std::find(list.begin(), list.end(), this));
  list.push_back(this);
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  list.erase(std::find(list.begin(), list.end(), this));
  list.insert(list.begin(), this);
}

// ------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Children go with their parent, whoever owns them; each leaves the
  // owner's list as it is deleted.
  while (!FControls.empty()) delete FControls.back();
  DestroyHandle();
}

TControl* TWinControl::Controls(int Index) const {
  // An index outside 0 to ControlCount()-1 throws EListError, and the message includes that index.
  if (Index < 0 || Index >= ControlCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FControls[Index];
}

bool TWinControl::ContainsControl(const TControl* AControl) const {
  for (const TControl* c = AControl; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* AControl) {
  // The child goes to the end of both lists. A tab order stored before the parent was known is
  // applied now, unless the child is still loading; in that case Loaded applies it. The child then
  // inherits font, color and hint wherever its Parent flags are set.
  AControl->FParent = this;
  FControls.push_back(AControl);
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
    FTabList.push_back(win);
    if (win->FPendingTabOrder >= 0 && !win->ComponentState().Contains(csLoading)) {
      win->SetTabOrder(win->FPendingTabOrder);
      win->FPendingTabOrder = -1;
    }
  }
  AControl->ParentFontChanged();
  AControl->ParentColorChanged();
  AControl->ParentShowHintChanged();
  if (AControl->Align() != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* AControl) {
  auto it = std::find(FControls.begin(), FControls.end(), AControl);
  // A control that is not a child is ignored. Otherwise the form first drops any focus the control
  // or its children hold, and only then is the control unlinked.
  if (it == FControls.end()) return;
  if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(AControl, true);
  FControls.erase(it);
  FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), AControl), FTabList.end());
  AControl->FParent = nullptr;
  if (AControl->Align() != alNone) Realign();
}

HWND TWinControl::Handle() {
  // The window is allocated on the first request, and CreateWnd runs once for it.
  if (!FHandle) {
    FHandle = AllocateHWnd(this);
    CreateWnd();
  }
  return FHandle;
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  DeallocateHWnd(FHandle);
  FHandle = 0;
}

void TWinControl::DispatchWindowMessage(TMessage& Message) {
  // Result is reset so that a message no handler answers returns 0.
  Message.Result = 0;
  WindowProc(Message);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Applies a tab order that was deferred during loading. The pending value is cleared before
  // SetTabOrder, so that TabOrder reads the list position afterwards.
  if (FPendingTabOrder >= 0 && Parent()) {
    int order = FPendingTabOrder;
    FPendingTabOrder = -1;
    SetTabOrder(order);
  }
}

int TWinControl::TabOrder() const {
  // While a value is pending, or with no parent, the pending value is reported, and -1 becomes 0.
  // Otherwise the result is this control's index in the parent's FTabList.
  if (FPendingTabOrder >= 0 || !Parent()) return std::max(FPendingTabOrder, 0);
  const auto& list = Parent()->FTabList;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
  // Read from a stored layout (or set before the parent is known): applied
  // once the siblings are all there.
  if (!Parent() || ComponentState().Contains(csLoading)) {
    FPendingTabOrder = Value;
    return;
  }
  auto& list = Parent()->FTabList;
  list.erase(std::find(list.begin(), list.end(), this));
  // The control is taken out first, then Value is clamped to the remaining count. With three
  // siblings, SetTabOrder(10) puts the control last at index 3, and a negative value puts it
  // first.
  Value = std::clamp(Value, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + Value, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  // Depth first: each child comes directly before its own descendants, so Tab steps into a
  // container before moving on to the next sibling.
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

bool TWinControl::CanFocus() const {
  const TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  // Every control from this one up to, but not including, the form must be visible and enabled,
  // and the form must be enabled. The form's own visibility is not checked. A control that lies on
  // no form can never take focus.
  for (const TControl* c = this; c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return form->Enabled();
}

void TWinControl::SetFocus() {
  TCustomForm* form = GetParentForm(this);
  if (!form) throw EInvalidOperation("Cannot focus a window that lies on no form");
  form->FocusControl(this);
}

bool TWinControl::Focused() const {
  const TCustomForm* form = GetParentForm(this);
  return form && form->Active() && form->FocusedControl() == this;
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward,
                                          bool CheckTabStop, bool CheckParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int count = static_cast<int>(list.size());
  auto found = std::find(list.begin(), list.end(), CurControl);
  // When CurControl is not in the list, start is chosen so that the first step lands on the first
  // entry going forward or the last entry going back. With 4 entries going forward, start is 3 and
  // the first i is 0. Each entry is tried at most once, start last. The result is nullptr if none
  // qualifies, and CheckParent limits the result to direct children.
  int start = found != list.end() ? static_cast<int>(found - list.begin()) : GoForward ? count - 1 : 0;
  int i = start;
  do {
    i = GoForward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* c = list[i];
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this))
      return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // Passes CheckParent as !CheckTabStop, so a search that ignores tab stops considers only direct
  // children.
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop))
    next->SetFocus();
}

void TWinControl::Broadcast(TMessage& Message) {
  // A copy: a handler may add or remove controls.
  std::vector<TControl*> children = FControls;
  // Stops at the first child that leaves a nonzero Result. Result is not reset between children,
  // and a child removed by an earlier handler is skipped.
  for (TControl* c : children) {
    if (std::find(FControls.begin(), FControls.end(), c) == FControls.end()) continue;
    c->WindowProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  int oldW = ClientWidth();
  int oldH = ClientHeight();
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  int dw = ClientWidth() - oldW;
  int dh = ClientHeight() - oldH;
  // The client size is compared before and after the change, so a pure move leaves the children
  // alone.
  if (dw == 0 && dh == 0) return;
  if (!ComponentState().Contains(csLoading)) {
    // Anchored children keep their distance to the anchored edges.
    for (TControl* c : FControls) {
      if (c->Align() != alNone) continue;
      TAnchors a = c->Anchors();
      int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
      // With both left and right anchors the child stretches; with right only it moves. If the
      // client width grows by 20, a left-and-right child of width 100 becomes 120, and a
      // right-only child at Left 30 moves to 50. Nothing shifts while loading, so stored child
      // bounds are kept as read.
      if (a.Contains(akRight)) (a.Contains(akLeft) ? w : l) += dw;
      if (a.Contains(akBottom)) (a.Contains(akTop) ? h : t) += dh;
      c->SetBounds(l, t, w, h);
    }
  }
  Realign();
}

void TWinControl::SetEnabled(bool Value) {
  TControl::SetEnabled(Value);
  // Disabling a control drops any focus it or its children hold. A form that is disabled is not
  // defocused from itself.
  if (!Value)
    if (TCustomForm* form = GetParentForm(this); form && form != this) form->DefocusControl(this, false);
}

void TWinControl::EnableAlign() {
  // A call at level 0 is ignored. The realign that was deferred runs only when the level drops to
  // exactly 0.
  if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

void TWinControl::Realign() {
  // An aligned child's SetBounds calls RequestAlign, which comes back to this method. FAligning
  // turns those nested calls into no-ops, so layout does not recurse.
  if (FAlignLevel > 0 || FAligning) return;
  FAligning = true;
  TRect r = ClientRect();
  AlignControls(r);
  FAligning = false;
}

void TWinControl::AlignControls(TRect& R) {
  // Each pass takes a strip off R, in a fixed order: top, bottom, left, right, then client. For a
  // 200x100 client with a top child of height 20 and a left child of width 50, the top child gets
  // (0, 0, 200, 20), the left child (0, 20, 50, 80), and a client child (50, 20, 150, 80).
  // Controls with alNone or alCustom, and hidden controls, are not placed.
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* c : FControls) {
      if (c->Align() != pass || !c->Visible()) continue;
      switch (pass) {
        case alTop:
          c->SetBounds(R.Left, R.Top, R.Width(), c->Height());
          R.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(R.Left, R.Bottom - c->Height(), R.Width(), c->Height());
          R.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(R.Left, R.Top, c->Width(), R.Height());
          R.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(R.Right - c->Width(), R.Top, c->Width(), R.Height());
          R.Right -= c->Width();
          break;
        default:
          c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
          break;
      }
    }
  }
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const {
  // Reports only the children owned by Root, so children owned by another component are not listed
  // here.
  for (TControl* c : FControls)
    if (c->Owner() == Root) Proc(c);
}

bool TWinControl::WantsKey(std::uint16_t, TShiftState) const { return false; }

bool TWinControl::WantsChars() const { return false; }

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      HandleKeyDown(Message);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      std::uint16_t key = static_cast<std::uint16_t>(Message.WParam);
      TShiftState shift = KeyDataToShiftState(Message.LParam);
      TCustomForm* form = GetParentForm(this);
      // The form previews key-up first when KeyPreview is set, and a handler that sets the key to
      // 0 stops it there. The form itself does not preview its own keys.
      if (form && form != this && form->KeyPreview()) {
        form->KeyUp(key, shift);
        if (key == 0) return;
      }
      KeyUp(key, shift);
      return;
    }
    case WM_CHAR:
    case WM_SYSCHAR:
      HandleChar(Message);
      return;
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
      // Dialog keys and accelerator characters are offered to each child in turn until one claims
      // them.
      Broadcast(Message);
      return;
    default:
      TControl::Dispatch(Message);
  }
}

void TWinControl::HandleKeyDown(TMessage& Message) {
  std::uint16_t key = static_cast<std::uint16_t>(Message.WParam);
  TShiftState shift = KeyDataToShiftState(Message.LParam);
  // Order of handling: the form's dialog-key handling, then DoKeyDown (form preview, then this
  // control), then DefaultKeyDown, but only if no step consumed the key.
  if (IsDialogKey(key) && !WantsKey(key, shift)) {
    TCustomForm* form = GetParentForm(this);
    if (form && form->Perform(CM_DIALOGKEY, key, Message.LParam) != 0) {
      Message.Result = 1;
      return;
    }
  }
  if (DoKeyDown(key, shift)) return;
  DefaultKeyDown(key, shift);
}

void TWinControl::HandleChar(TMessage& Message) {
  char32_t ch = static_cast<char32_t>(Message.WParam);
  // Accelerators: Alt with a letter always, a plain letter when the focused
  // control does not take characters itself.
  if (Message.Msg == WM_SYSCHAR || !WantsChars()) {
    TCustomForm* form = GetParentForm(this);
    if (form && form->Perform(CM_DIALOGCHAR, ch, Message.LParam) != 0) {
      Message.Result = 1;
      return;
    }
    // An Alt character that no accelerator claimed is dropped here and never reaches KeyPress.
    if (Message.Msg == WM_SYSCHAR) return;
  }
  if (DoKeyPress(ch)) return;
  DefaultKeyPress(ch);
}

bool TWinControl::DoKeyDown(std::uint16_t& Key, TShiftState Shift) {
  TCustomForm* form = GetParentForm(this);
  // True when the form's preview consumed the key or KeyDown set Key to 0.
  if (form && form != this && form->KeyPreview() && form->DoKeyDown(Key, Shift)) return true;
  KeyDown(Key, Shift);
  return Key == 0;
}

bool TWinControl::DoKeyPress(char32_t& Ch) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyPress(Ch)) return true;
  KeyPress(Ch);
  return Ch == 0;
}

void TWinControl::KeyDown(std::uint16_t& Key, TShiftState Shift) { OnKeyDown(this, Key, Shift); }

void TWinControl::KeyUp(std::uint16_t& Key, TShiftState Shift) { OnKeyUp(this, Key, Shift); }

void TWinControl::KeyPress(char32_t& Ch) {
  // The event takes a single byte: characters beyond ASCII are not shown
  // to it and cannot be consumed by it.
  if (Ch >= 0x80) return;
  char c = static_cast<char>(Ch);
  OnKeyPress(this, c);
  // The handler's byte is copied back through unsigned char, so a value of 0x80 or more is not
  // sign-extended. A handler that sets the byte to 0 consumes the character.
  Ch = static_cast<unsigned char>(c);
}

void TWinControl::DefaultKeyDown(std::uint16_t, TShiftState) {}

void TWinControl::DefaultKeyPress(char32_t) {}

void TWinControl::DoEnter() { OnEnter(this); }

void TWinControl::DoExit() { OnExit(this); }

// ------------------------------------------------------------------ lookup

TCustomForm* GetParentForm(const TControl* Control) {
  // Returns the topmost ancestor, and only when that ancestor is a form. A form nested inside
  // another form therefore yields the outer form, and a tree whose root is not a form yields
  // nullptr.
  const TControl* c = Control;
  while (c && c->Parent()) c = c->Parent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

// Returns nullptr when the handle's target is not a TWinControl.
TWinControl* FindControl(HWND Handle) { return dynamic_cast<TWinControl*>(FindWindowTarget(Handle)); }

// ----------------------------------------------------------- class tables

const TClass& TControl::StaticClass() {
  // Lists the published properties for streaming. Default and StoredIf decide whether a value is
  // written: Anchors only when it differs from akLeft plus akTop, and Color, Font and ShowHint
  // only when they are not inherited from the parent.
  static const TClass Class =
      TClassBuilder<TControl>("TControl")
          .Abstract()
          .Property("Left", &TControl::Left, &TControl::SetLeft)
          .Property("Top", &TControl::Top, &TControl::SetTop)
          .Property("Width", &TControl::Width, &TControl::SetWidth)
          .Property("Height", &TControl::Height, &TControl::SetHeight)
          .Property("Align", AlignTypeInfo(), &TControl::Align, &TControl::SetAlign).Default(alNone)
          .Property("Anchors", AnchorsTypeInfo(), &TControl::Anchors, &TControl::SetAnchors)
          .StoredIf([](const TControl& c) { return c.Anchors() != TAnchors{akLeft, akTop}; })
          .Property("Color", ColorTypeInfo(), &TControl::Color, &TControl::SetColor)
          .StoredIf([](const TControl& c) { return !c.ParentColor(); })
          .Property("Cursor", CursorTypeInfo(), &TControl::Cursor, &TControl::SetCursor).Default(crDefault)
          .Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(1)
          .Property("Font", &TControl::Font, &TControl::SetFont)
          .StoredIf([](const TControl& c) { return !c.ParentFont(); })
          .Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor)
          .Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont)
          .Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(1)
          .Property("Hint", &TControl::Hint, &TControl::SetHint)
          .Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
          .StoredIf([](const TControl& c) { return !c.ParentShowHint(); })
          .Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu)
          .Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(1)
          .Property("OnClick", &TControl::OnClick, &TControl::OnClick)
          .Property("OnDblClick", &TControl::OnDblClick, &TControl::OnDblClick)
          .Property("OnResize", &TControl::OnResize, &TControl::OnResize)
          .Property("OnMouseDown", &TControl::OnMouseDown, &TControl::OnMouseDown)
          .Property("OnMouseUp", &TControl::OnMouseUp, &TControl::OnMouseUp)
          .Property("OnMouseMove", &TControl::OnMouseMove, &TControl::OnMouseMove)
          .Property("OnDragOver", &TControl::OnDragOver, &TControl::OnDragOver)
          .Property("OnDragDrop", &TControl::OnDragDrop, &TControl::OnDragDrop)
          .Property("OnStartDrag", &TControl::OnStartDrag, &TControl::OnStartDrag)
          .Property("OnEndDrag", &TControl::OnEndDrag, &TControl::OnEndDrag)
          .Build();
  return Class;
}

const TClass& TGraphicControl::StaticClass() {
  static const TClass Class = TClassBuilder<TGraphicControl>("TGraphicControl").Abstract().Build();
  return Class;
}

const TClass& TWinControl::StaticClass() {
  // TabOrder is read and written through SetTabOrder, which defers the value while the component
  // is loading until Loaded or InsertControl applies it.
  static const TClass Class =
      TClassBuilder<TWinControl>("TWinControl")
          .Abstract()
          .Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1)
          .Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop)
          .Property("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter)
          .Property("OnExit", &TWinControl::OnExit, &TWinControl::OnExit)
          .Property("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown)
          .Property("OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::OnKeyUp)
          .Property("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress)
          .Build();
  return Class;
}

const TClass& TCustomControl::StaticClass() {
  static const TClass Class = TClassBuilder<TCustomControl>("TCustomControl").Abstract().Build();
  return Class;
}
