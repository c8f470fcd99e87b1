/*
 * Implements headless forms, the application object and the screen. Each form registers with the
 * global Screen when constructed and leaves it when destroyed. FFormState tracks whether the form
 * is being created, shown or run modally, and FActiveControl and FFocusedControl track its focus.
 * Screen keeps every form plus an activation order, and picks the next form to activate when the
 * active one hides or goes. ShowModal disables the other top-level forms, pumps messages through
 * Application->HandleMessage, and lets the modal driver act when the queue is empty. The window
 * functions map handles back to controls with FindControl.
 */
#include "Forms.h"

#include <algorithm>

#include "Colors.h"
#include "Dialogs.h"
#include "Menus.h"
#include "ModalDriver.h"
#include "TypInfo.h"

namespace {

// The frame of a headless window: borders and caption bar in pixels.
constexpr int kBorder = 4;
// With kBorder, a 320x240 form has a 312x213 client area (320-2*4 by 240-19-2*4), and its client
// origin sits 4 pixels right of and 23 pixels below its top-left corner.
constexpr int kCaption = 19;

// Walks inner's parent chain, so outer counts as containing itself; a null inner gives false.
bool Contains(const TControl* outer, const TControl* inner) {
  for (const TControl* c = inner; c; c = c->Parent())
    if (c == outer) return true;
  return false;
}

}  // namespace

// Both objects are created during static initialisation, Application first in this file, and
// neither has an owner.
TApplication* Application = new TApplication(nullptr);
TScreen* Screen = new TScreen(nullptr);

// Each descriptor is a function-local static built on first use. Its names follow the declaration
// order of the enum in Forms.h, so each ordinal maps to its name.
const TTypeInfo& WindowStateTypeInfo() {
  static const TTypeInfo type =
      TTypeInfo::Enumeration("TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"});
  return type;
}

const TTypeInfo& PositionTypeInfo() {
  static const TTypeInfo type = TTypeInfo::Enumeration(
      "TPosition", {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                    "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"});
  return type;
}

const TTypeInfo& BorderIconsTypeInfo() {
  static const TTypeInfo element =
      TTypeInfo::Enumeration("TBorderIcon", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"});
  // The set descriptor is built over the element enumeration declared just above it.
  static const TTypeInfo type = TTypeInfo::Set("TBorderIcons", element);
  return type;
}

const TTypeInfo& FormBorderStyleTypeInfo() {
  static const TTypeInfo type = TTypeInfo::Enumeration(
      "TFormBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
  return type;
}

const TTypeInfo& FormStyleTypeInfo() {
  static const TTypeInfo type =
      TTypeInfo::Enumeration("TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"});
  return type;
}

// ------------------------------------------------------------- TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  // fsCreating stays set until AfterConstruction. TControl::SetVisible is called directly so that
  // the form's own SetVisible, with its events and activation, is not involved during
  // construction.
  FFormState.Include(fsCreating);
  TControl::SetVisible(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
  Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  // The form's components and controls go while it is still a form, so
  // that focus references to them are dropped as they leave.
  FActive = false;
  // FActive was cleared first, so DefocusControl during teardown never starts exit events. Leaving
  // the Screen also activates another form if this one was active.
  Screen->RemoveForm(this);
  DestroyComponents();
  while (ControlCount() > 0) delete Controls(ControlCount() - 1);
  FActiveControl = nullptr;
  FFocusedControl = nullptr;
}

void TCustomForm::AfterConstruction() {
  // Cleared before OnCreate, so a Show in the handler takes the normal SetVisible path.
  FFormState.Exclude(fsCreating);
  DoCreate();
  // Applies a Visible=true that SetVisible stored while the layout was loading.
  if (FShowWhenCreated) Show();
}

void TCustomForm::Free() {
  // OnDestroy runs before delete, while the derived parts its handlers use still exist; the flag
  // keeps it to a single call.
  if (!FDestroyRaised) {
    FDestroyRaised = true;
    DoDestroy();
  }
  delete this;
}

// Dispatch answers CM_RELEASE with Free, so the form outlives the handler that asked for its
// release.
void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE); }

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
  // A disabled form becomes visible but is not activated.
  if (!FActive && Enabled()) Screen->SetActiveForm(this);
}

void TCustomForm::SetVisible(bool Value) {
  // While the form is both creating and loading, the wanted visibility is only recorded for
  // AfterConstruction.
  if (FFormState.Contains(fsCreating) && ComponentState().Contains(csLoading)) {
    FShowWhenCreated = Value;
    return;
  }
  // fsShowing makes a Visible change from inside OnShow or OnHide a no-op.
  if (Visible() == Value || FFormState.Contains(fsShowing)) return;
  FFormState.Include(fsShowing);
  try {
    if (Value) {
      // The form is placed before OnShow, so the handler sees its final bounds.
      PlaceOnScreen();
      DoShow();
      TControl::SetVisible(true);
    } else {
      DoHide();
      TControl::SetVisible(false);
      // Hiding the active form activates the most recently active other visible, enabled form, or
      // none.
      if (FActive) Screen->SetActiveForm(Screen->NextActiveForm(this));
    }
  } catch (...) {
    // The flag must be cleared on failure too, or every later show or hide would be ignored.
    FFormState.Exclude(fsShowing);
    throw;
  }
  FFormState.Exclude(fsShowing);
}

// Example: on a 1024x768 screen, a 320x240 form with poScreenCenter goes to (352, 264). Positions
// not listed keep their bounds.
void TCustomForm::PlaceOnScreen() {
  const TCustomForm* center = nullptr;
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
      SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
      return;
    case poMainFormCenter:
      center = Application->MainForm();
      break;
    case poOwnerFormCenter:
      center = dynamic_cast<const TCustomForm*>(Owner());
      break;
    default:
      return;
  }
  // The owner-centred case skips owners that are not forms, and both cases skip centring on the
  // form itself.
  if (center && center != this)
    SetBounds(center->Left() + (center->Width() - Width()) / 2,
              center->Top() + (center->Height() - Height()) / 2, Width(), Height());
}

void TCustomForm::Activate() {
  FActive = true;
  OnActivate(this);
  // With no active control, the first focusable control in tab order is chosen.
  if (!FActiveControl) SelectFirst();
  if (FActiveControl && FActiveControl->CanFocus()) SetFocusedControl(FActiveControl);
  else SetFocusedControl(this);
}

void TCustomForm::Deactivate() {
  FActive = false;
  OnDeactivate(this);
}

void TCustomForm::SelectFirst() {
  // The second search, with the third argument false, is a fallback used only when the first finds
  // nothing.
  TWinControl* first = FindNextControl(nullptr, true, true, false);
  if (!first) first = FindNextControl(nullptr, true, false, false);
  if (first) FocusControl(first);
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (Control == FActiveControl) return;
  // Rejects the form itself and controls of another form. The can-focus test is skipped while
  // loading, so a stored ActiveControl may name a control that is not yet showing.
  if (Control && (Control == this || GetParentForm(Control) != this ||
                  (!ComponentState().Contains(csLoading) && !Control->CanFocus())))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FActiveControl = Control;
  // An inactive or loading form only remembers the control; Activate focuses it later.
  if (FActive && !ComponentState().Contains(csLoading)) SetFocusedControl(Control ? Control : this);
}

void TCustomForm::FocusControl(TWinControl* Control) {
  bool wasActive = FActive;
  SetActiveControl(Control);
  // For a visible form that was not active, Show activates it, and Activate then focuses the new
  // active control.
  if (!wasActive && Visible()) Show();
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (!Control) Control = this;
  // Any nested SetFocusedControl from an exit or enter handler bumps FFocusCount, so this call
  // sees the change and returns false, leaving the nested move in place.
  int count = ++FFocusCount;
  // Focusing the form itself leaves ActiveControl null.
  FActiveControl = Control != this ? Control : nullptr;
  if (!FFocusedControl) FFocusedControl = this;
  if (FFocusedControl == Control) return true;
  // Leave the old control and its containers up to the common one...
  while (FFocusedControl && !Contains(FFocusedControl, Control)) {
    TWinControl* leaving = FFocusedControl;
    // FFocusedControl is moved before CM_EXIT, so a handler already sees the container as focused.
    FFocusedControl = leaving->Parent();
    leaving->Perform(CM_EXIT);
    if (count != FFocusCount) return false;
  }
  // If the walk climbed past every parent, entering restarts from the form.
  if (!FFocusedControl) FFocusedControl = this;
  // ...then enter the containers down to the new one.
  while (FFocusedControl != Control) {
    TWinControl* entering = Control;
    while (entering->Parent() != FFocusedControl) entering = entering->Parent();
    FFocusedControl = entering;
    entering->Perform(CM_ENTER);
    if (count != FFocusCount) return false;
  }
  // The new control travels in LParam.
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  Screen->OnActiveControlChange(Screen);
  return true;
}

void TCustomForm::DefocusControl(TControl* Control, bool Removing) {
  if (Removing) {
    // Removal only redirects the pointers, with no exit events, since the control is going away;
    // the focus falls to its parent.
    if (Contains(Control, FFocusedControl)) FFocusedControl = Control->Parent();
    if (Contains(Control, FActiveControl)) FActiveControl = nullptr;
    return;
  }
  if (Contains(Control, FActiveControl)) {
    // When the form is active, the focus moves to the form itself with the usual exit events
    // before the active control is forgotten.
    if (FActive) SetFocusedControl(this);
    FActiveControl = nullptr;
  }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Any removed control, not only a focused one, is checked against both focus pointers.
  if (auto* control = dynamic_cast<TControl*>(AComponent)) DefocusControl(control, true);
}

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  FMenu = Value;
}

void TCustomForm::SetWindowState(TWindowState Value) {
  if (FWindowState == Value) return;
  FWindowState = Value;
  // Resize runs only on an actual change of state.
  Resize();
}

TRect TCustomForm::ClientRect() const {
  if (FBorderStyle == bsNone) return TWinControl::ClientRect();
  // Clamped at zero. Example: a 10x10 form gets a 2x0 client rectangle.
  return Rect(0, 0, std::max(Width() - 2 * kBorder, 0), std::max(Height() - kCaption - 2 * kBorder, 0));
}

TPoint TCustomForm::ClientOrigin() const {
  if (FBorderStyle == bsNone) return TWinControl::ClientOrigin();
  return {Left() + kBorder, Top() + kBorder + kCaption};
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  // Closing is allowed unless OnCloseQuery sets the flag to false.
  OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    // For a modal form, the ShowModal loop sees the result and runs CloseModal, which asks
    // OnCloseQuery and OnClose.
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  switch (action) {
    case caNone:
      return;
    case caHide:
      // Hiding or freeing the main form ends the application.
      if (Application->MainForm() == this) Application->Terminate();
      Hide();
      return;
    case caMinimize:
      SetWindowState(wsMinimized);
      return;
    case caFree:
      if (Application->MainForm() == this) Application->Terminate();
      Release();
      return;
  }
}

// Called by the ShowModal loop once a result is set. A refusal from OnCloseQuery or a caNone from
// OnClose resets the result to mrNone, so the loop goes on.
void TCustomForm::CloseModal() {
  try {
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
    if (action == caNone) FModalResult = mrNone;
    else if (action == caFree) Release();
  } catch (...) {
    // Handler exceptions are reported rather than thrown out of the modal loop, and the form stays
    // open.
    FModalResult = mrNone;
    Application->HandleException(this);
  }
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || FFormState.Contains(fsModal))
    throw EInvalidOperation("Cannot make a visible window modal");
  // Remembered so the focus can return to it when the modal form closes.
  TCustomForm* before = Screen->ActiveForm();
  std::vector<HWND> disabled = DisableTaskWindows(Handle());
  FFormState.Include(fsModal);
  FModalResult = mrNone;
  // Puts the other windows back however the loop ends.
  struct TRestore {
    TCustomForm* Form;
    std::vector<HWND>& Disabled;
    ~TRestore() {
      Form->FFormState.Exclude(fsModal);
      EnableTaskWindows(Disabled);
    }
  } restore{this, disabled};
  Show();
  int round = 0;
  while (FModalResult == mrNone) {
    // A false from HandleMessage means the queue was empty. The driver then acts for the user with
    // a growing round number, and a driver with nothing left to do cancels the dialog.
    if (!Application->HandleMessage() && FModalResult == mrNone &&
        !Application->ModalDriver().Act(*this, round++))
      FModalResult = mrCancel;
    if (Application->Terminated()) FModalResult = mrCancel;
    if (FModalResult != mrNone) CloseModal();
  }
  // The windows are re-enabled before Hide, because Hide activates only enabled forms. Clearing
  // the list leaves the guard nothing to enable a second time.
  EnableTaskWindows(disabled);
  disabled.clear();
  Hide();
  HWND beforeHandle = 0;
  // The previous form is used only if it is still in the Screen's list, since it may have been
  // freed while the loop ran.
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i) == before) beforeHandle = before->Handle();
  if (beforeHandle && IsWindowVisible(beforeHandle)) SetForegroundWindow(beforeHandle);
  return FModalResult;
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CLOSE:
      Close();
      return;
    case CM_RELEASE:
      Free();
      return;
    case WM_NEXTDLGCTL:
      // A nonzero LParam means WParam holds a handle to focus; otherwise a zero WParam moves
      // forward and any other value moves back.
      if (Message.LParam != 0) {
        if (TWinControl* target = FindControl(static_cast<HWND>(Message.WParam)))
          if (target->CanFocus()) target->SetFocus();
      } else {
        SelectNext(FActiveControl, Message.WParam == 0, true);
      }
      return;
    case CM_DIALOGKEY: {
      TShiftState shift = KeyDataToShiftState(Message.LParam);
      // Tab without Ctrl or Alt moves through the tab order, with Shift reversing it; a Result of
      // 1 marks the key as handled.
      if (Message.WParam == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
        SelectNext(FActiveControl, !shift.Contains(ssShift), true);
        Message.Result = 1;
        return;
      }
      TWinControl::Dispatch(Message);
      return;
    }
    case WM_SYSCOMMAND:
      // The low four bits of the command are masked off before comparing. Commands not listed are
      // swallowed.
      switch (Message.WParam & 0xFFF0) {
        case SC_MINIMIZE: SetWindowState(wsMinimized); return;
        case SC_MAXIMIZE: SetWindowState(wsMaximized); return;
        case SC_RESTORE: SetWindowState(wsNormal); return;
        case SC_CLOSE: Close(); return;
        default: return;
      }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // The form's menu shortcuts come before the key itself.
      if (FMenu) {
        TShiftState shift = KeyDataToShiftState(Message.LParam);
        // A matched shortcut consumes the key.
        if (FMenu->IsShortCut(static_cast<std::uint16_t>(Message.WParam), shift)) {
          Message.Result = 1;
          return;
        }
      }
      TWinControl::Dispatch(Message);
      return;
    default:
      TWinControl::Dispatch(Message);
  }
}

// ------------------------------------------------------------ TApplication

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) { SetMessageFilter(this); }

TApplication::~TApplication() {
  SetMessageFilter(nullptr);
  // Forms go through Free so that their OnDestroy runs.
  for (;;) {
    TCustomForm* form = nullptr;
    // The scan restarts after every Free, because freeing a form may remove other components from
    // the list.
    for (int i = ComponentCount() - 1; i >= 0 && !form; --i) form = dynamic_cast<TCustomForm*>(Components(i));
    if (!form) break;
    form->Free();
  }
  DestroyComponents();
  if (FHandle) DeallocateHWnd(FHandle);
}

HWND TApplication::Handle() {
  // The hidden window is allocated on first use.
  if (!FHandle) FHandle = AllocateHWnd(this);
  return FHandle;
}

void TApplication::DispatchWindowMessage(TMessage& Message) {
  // Handles the application's own window: restore and minimise commands, and a close request
  // passed on to the main form.
  if (Message.Msg == WM_SYSCOMMAND && (Message.WParam & 0xFFF0) == SC_RESTORE) Restore();
  else if (Message.Msg == WM_SYSCOMMAND && (Message.WParam & 0xFFF0) == SC_MINIMIZE) Minimize();
  else if (Message.Msg == WM_CLOSE && FMainForm) FMainForm->Close();
}

void TApplication::FilterMessage(HWND, TMessage& Message, bool& Handled) {
  OnMessage(Message, Handled);
  // An unhandled WM_QUIT marks the application terminated and is consumed.
  if (!Handled && Message.Msg == WM_QUIT) {
    FTerminated = true;
    Handled = true;
  }
}

bool TApplication::HandleMessage() {
  try {
    // EAbort is dropped silently and other std::exceptions are reported. Both count as handled, so
    // loops keep running; exceptions outside std::exception pass through.
    return DispatchNextMessage();
  } catch (const EAbort&) {
    return true;
  } catch (const std::exception&) {
    HandleException(this);
    return true;
  }
}

void TApplication::ProcessMessages() {
  // Each pass handles one message; the loop ends once the queue is empty.
  while (HandleMessage()) {
  }
}

void TApplication::Run() {
  while (!FTerminated && HandleMessage()) {
  }
}

void TApplication::HandleException(TObject* Sender) {
  try {
    // Must be called inside a catch block: a bare throw with no exception being handled calls
    // std::terminate.
    throw;
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    if (OnException.Assigned()) OnException(Sender, e);
    else ShowException(e);
  }
}

void TApplication::ShowException(const std::exception& E) {
  std::string text = E.what();
  // Example: "File not found" is shown as "File not found."; empty text stays empty.
  if (!text.empty() && text.back() != '.') text += '.';
  MessageBox(text, FTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags) {
  return ShowMessageBox(Text, Caption, Flags);
}

void TApplication::Minimize() {
  // OnMinimize and OnRestore fire only on a real change.
  if (FMinimized) return;
  FMinimized = true;
  OnMinimize(this);
}

void TApplication::Restore() {
  if (!FMinimized) return;
  FMinimized = false;
  OnRestore(this);
}

void TApplication::BringToFront() {
  if (TCustomForm* form = Screen->ActiveForm()) form->BringToFront();
}

TModalDriver& TApplication::ModalDriver() const {
  // Falls back to the default driver when none is set.
  return FModalDriver ? *FModalDriver : DefaultModalDriver();
}

TModalDriver* TApplication::SetModalDriver(TModalDriver* Driver) {
  // The previous driver is returned so the caller can put it back.
  TModalDriver* previous = FModalDriver;
  FModalDriver = Driver;
  return previous;
}

// ----------------------------------------------------------------- TScreen

TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner),
      FHintFont(std::make_unique<TFont>()),
      FMenuFont(std::make_unique<TFont>()),
      FIconFont(std::make_unique<TFont>()) {
  FHintFont->SetColor(SystemColor(23));  // the hint text colour
}

TCustomForm* TScreen::Forms(int Index) const {
  // Indexes outside 0..FormCount()-1 raise EListError.
  if (Index < 0 || Index >= FormCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FForms[Index];
}

TWinControl* TScreen::ActiveControl() const { return FActiveForm ? FActiveForm->ActiveControl() : nullptr; }

void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
  FActivation.erase(std::remove(FActivation.begin(), FActivation.end(), Form), FActivation.end());
  if (FActiveForm == Form) {
    // FActiveForm is cleared first, so SetActiveForm does not call Deactivate on a form being
    // destroyed.
    FActiveForm = nullptr;
    SetActiveForm(NextActiveForm(Form));
  }
}

TCustomForm* TScreen::NextActiveForm(const TCustomForm* Except) const {
  // The activation order is searched newest first; creation order covers forms never activated.
  for (auto it = FActivation.rbegin(); it != FActivation.rend(); ++it)
    if (*it != Except && (*it)->Visible() && (*it)->Enabled()) return *it;
  for (TCustomForm* f : FForms)
    if (f != Except && f->Visible() && f->Enabled()) return f;
  return nullptr;
}

void TScreen::SetActiveForm(TCustomForm* Form) {
  if (FActiveForm == Form) return;
  TCustomForm* old = FActiveForm;
  // Set before Deactivate, so the old form's handler already sees the new active form.
  FActiveForm = Form;
  if (old) old->Deactivate();
  if (Form) {
    FActivation.erase(std::remove(FActivation.begin(), FActivation.end(), Form), FActivation.end());
    // Moving the form to the end of FActivation keeps the most recent form last.
    FActivation.push_back(Form);
    if (Form->WindowState() == wsMinimized) Form->SetWindowState(wsNormal);
    Form->Activate();
  }
  // Fires also when the new active form is null.
  OnActiveFormChange(this);
}

// --------------------------------------------------------- window functions

namespace {
// Null when the handle is unknown or belongs to a control that is not a form.
TCustomForm* FormOf(HWND handle) { return dynamic_cast<TCustomForm*>(FindControl(handle)); }
}  // namespace

bool EnableWindow(HWND Handle, bool Enable) {
  TWinControl* control = FindControl(Handle);
  if (!control) return false;
  // Returns the previous disabled state, and false for an unknown handle.
  bool wasDisabled = !control->Enabled();
  control->SetEnabled(Enable);
  return wasDisabled;
}

bool IsWindowEnabled(HWND Handle) {
  TWinControl* control = FindControl(Handle);
  return control && control->Enabled();
}

bool IsWindowVisible(HWND Handle) {
  TWinControl* control = FindControl(Handle);
  return control && control->Showing();
}

bool IsIconic(HWND Handle) {
  // The application's own window counts as minimised while the application is.
  if (Handle == Application->Handle()) return Application->Minimized();
  TCustomForm* form = FormOf(Handle);
  return form && form->WindowState() == wsMinimized;
}

bool ShowWindow(HWND Handle, int Command) {
  // For the application window, only restore and minimise commands act, and the result is always
  // true.
  if (Handle == Application->Handle()) {
    if (Command == SW_RESTORE) Application->Restore();
    else if (Command == SW_MINIMIZE || Command == SW_SHOWMINIMIZED) Application->Minimize();
    return true;
  }
  TWinControl* control = FindControl(Handle);
  if (!control) return false;
  bool wasVisible = control->Visible();
  TCustomForm* form = dynamic_cast<TCustomForm*>(control);
  switch (Command) {
    case SW_HIDE:
      control->Hide();
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      // Minimising changes only the window state and does not show the form.
      if (form) form->SetWindowState(wsMinimized);
      break;
    case SW_SHOWMAXIMIZED:
      if (form) form->SetWindowState(wsMaximized);
      control->Show();
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      if (form) form->SetWindowState(wsNormal);
      control->Show();
      break;
    default:
      // Covers SW_SHOW and every other command.
      control->Show();
  }
  // Returns the visibility before the command.
  return wasVisible;
}

HWND GetForegroundWindow() {
  TCustomForm* form = Screen->ActiveForm();
  return form ? form->Handle() : 0;
}

bool SetForegroundWindow(HWND Handle) {
  TCustomForm* form = FormOf(Handle);
  // Only visible forms can be brought to the foreground.
  if (!form || !form->Visible()) return false;
  Screen->SetActiveForm(form);
  return true;
}

std::vector<HWND> DisableTaskWindows(HWND ActiveWindow) {
  std::vector<HWND> list;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    // Skips the given window and forms placed inside a parent.
    if (form->Handle() == ActiveWindow || form->Parent()) continue;
    if (form->Visible() && form->Enabled()) {
      form->SetEnabled(false);
      // Only forms disabled here are listed, so forms already disabled stay disabled after
      // EnableTaskWindows.
      list.push_back(form->Handle());
    }
  }
  return list;
}

void EnableTaskWindows(const std::vector<HWND>& List) {
  for (HWND h : List) EnableWindow(h, true);
}

// ----------------------------------------------------------- class tables

const TClass& TCustomForm::StaticClass() {
  // Defaults are recorded for the enumerated and boolean properties; ClientWidth and ClientHeight
  // are marked not stored.
  static const TClass Class =
      TClassBuilder<TCustomForm>("TCustomForm")
          .Abstract()
          .Property("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption)
          .Property("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth).Stored(false)
          .Property("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight).Stored(false)
          .Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl)
          .Property("BorderIcons", BorderIconsTypeInfo(), &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
          .Property("BorderStyle", FormBorderStyleTypeInfo(), &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle)
          .Default(bsSizeable)
          .Property("FormStyle", FormStyleTypeInfo(), &TCustomForm::FormStyle, &TCustomForm::SetFormStyle)
          .Default(fsNormal)
          .Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(0)
          .Property("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu)
          .Property("Position", PositionTypeInfo(), &TCustomForm::Position, &TCustomForm::SetPosition)
          .Default(poDesigned)
          .Property("WindowState", WindowStateTypeInfo(), &TCustomForm::WindowState, &TCustomForm::SetWindowState)
          .Default(wsNormal)
          .Property("OnCreate", &TCustomForm::OnCreate, &TCustomForm::OnCreate)
          .Property("OnDestroy", &TCustomForm::OnDestroy, &TCustomForm::OnDestroy)
          .Property("OnShow", &TCustomForm::OnShow, &TCustomForm::OnShow)
          .Property("OnHide", &TCustomForm::OnHide, &TCustomForm::OnHide)
          .Property("OnActivate", &TCustomForm::OnActivate, &TCustomForm::OnActivate)
          .Property("OnDeactivate", &TCustomForm::OnDeactivate, &TCustomForm::OnDeactivate)
          .Property("OnClose", &TCustomForm::OnClose, &TCustomForm::OnClose)
          .Property("OnCloseQuery", &TCustomForm::OnCloseQuery, &TCustomForm::OnCloseQuery)
          .Build();
  return Class;
}

const TClass& TForm::StaticClass() {
  // TForm adds no properties and, unlike the other three classes here, is not abstract.
  static const TClass Class = TClassBuilder<TForm>("TForm").Build();
  return Class;
}

const TClass& TApplication::StaticClass() {
  static const TClass Class = TClassBuilder<TApplication>("TApplication").Abstract().Build();
  return Class;
}

const TClass& TScreen::StaticClass() {
  static const TClass Class = TClassBuilder<TScreen>("TScreen").Abstract().Build();
  return Class;
}
