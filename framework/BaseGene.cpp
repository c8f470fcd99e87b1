/*
 * Implements the base option form that modules build on. The form is laid out from a registered
 * layout text, takes its parameters from the host in InitParams, loads session services and
 * program settings, and connects to the application server. It also handles keys, page changes,
 * focus tracking and conditions sent by the host. The constructor applies the layout, and
 * AfterConstruction renames the form from that layout and makes its look-up buttons flat;
 * FormCreate then resets the form's state. InitParams does its work once per form and calls
 * LoadSessionServices, which runs the overridable SetupOptions. FormDestroy releases the lists and
 * host objects that InitParams created.
 */
#include "BaseGene.h"

#include <langinfo.h>

#include <algorithm>
#include <cctype>

#include "Buttons.h"
#include "ClientDataSet.h"
#include "ComObj.h"
#include "ComCtrls.h"
#include "DBLabel.h"
#include "ExtPage.h"
#include "ExtCtrls.h"
#include "F2Button.h"
#include "FormLayouts.h"
#include "BaseGeneLayout.h"
#include "FormTextParser.h"
#include "FormatSettings.h"
#include "Grids.h"
#include "ListView.h"
#include "Mask.h"
#include "Menus.h"
#include "Paths.h"
#include "SelectPnl.h"
#include "Shell.h"
#include "SimpleObjectBroker.h"
#include "SocketConnection.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "ToolBar.h"
#include "TypInfo.h"
#include "VarArray.h"

namespace {

// The text the caption carries when the module runs as a program of its own.
constexpr const char* ExeVersionText = "[您现在运行的是Exe版本!]";

// True only for an array whose first dimension holds at least one element.
bool IsFilledArray(const Variant& Value) {
  return VarIsArray(Value) && VarArrayHighBound(Value, 1) >= VarArrayLowBound(Value, 1);
}

// Returns -1 for anything that is not an array, so a test such as HighBound(x) >= n also checks
// the type.
int HighBound(const Variant& Value) { return VarIsArray(Value) ? VarArrayHighBound(Value, 1) : -1; }

// The date separator of the user's locale, as the date format names it.
char LocaleDateSeparator() {
  // Walks the locale's date format, skipping each % directive together with its letter, and
  // returns the first other character that is not a letter, digit or blank. For "%d.%m.%Y" this
  // gives '.', and with no such character it gives '/'.
  const char* format = nl_langinfo(D_FMT);
  for (const char* p = format ? format : ""; *p; ++p) {
    if (*p == '%') {
      if (*++p == '\0') break;
      continue;
    }
    if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != ' ') return *p;
  }
  return '/';
}

bool InheritsFromName(const TObject* Object, std::string_view ClassName) {
  return Object && Object->ClassType().InheritsFrom(ClassName);
}

// A service object the host hands out by name, or Unassigned when the host
// has none or fails: a missing service only switches its feature off.
Variant HostServiceObject(const Variant& Session, const std::string& Name) {
  try {
    return OleCall(Session, Name);
  } catch (const std::exception&) {
    return Unassigned();
  }
}

}  // namespace

// Handlers and fields are registered by name so the layout can bind its events and controls to
// this class.
const TClass& TfrmBaseGene::StaticClass() {
  static const TClass Class =
      TClassBuilder<TfrmBaseGene>("TfrmBaseGene")
          .Method("FormCreate", &TfrmBaseGene::FormCreate)
          .Method("FormClose", &TfrmBaseGene::FormClose)
          .Method("FormDestroy", &TfrmBaseGene::FormDestroy)
          .Method("FormKeyDown", &TfrmBaseGene::FormKeyDown)
          .Method("FormKeyPress", &TfrmBaseGene::FormKeyPress)
          .Method("FormShow", &TfrmBaseGene::FormShow)
          .Method("FormResize", &TfrmBaseGene::FormResize)
          .Method("btnOkClick", &TfrmBaseGene::btnOkClick)
          .Method("btnCancelClick", &TfrmBaseGene::btnCancelClick)
          .Method("pgOptionChange", &TfrmBaseGene::pgOptionChange)
          .Method("pgOptionChanging", &TfrmBaseGene::pgOptionChanging)
          .Method("tsOption2Show", &TfrmBaseGene::tsOption2Show)
          .Method("btnInsertClick", &TfrmBaseGene::btnInsertClick)
          .Method("btnOpenClick", &TfrmBaseGene::btnOpenClick)
          .Method("btnDeleteClick", &TfrmBaseGene::btnDeleteClick)
          .Method("lstConditionEdited", &TfrmBaseGene::lstConditionEdited)
          .Method("lstConditionKeyDown", &TfrmBaseGene::lstConditionKeyDown)
          .Method("ToolButton1Click", &TfrmBaseGene::ToolButton1Click)
          .Method("ViewIconExecute", &TfrmBaseGene::ViewIconExecute)
          .Method("ViewSmallIconExecute", &TfrmBaseGene::ViewSmallIconExecute)
          .Method("ViewListExecute", &TfrmBaseGene::ViewListExecute)
          .Method("ViewReportExecute", &TfrmBaseGene::ViewReportExecute)
          .Field("Splitter1", &TfrmBaseGene::Splitter1)
          .Field("pgOption", &TfrmBaseGene::pgOption)
          .Field("tsOption1", &TfrmBaseGene::tsOption1)
          .Field("tsOption2", &TfrmBaseGene::tsOption2)
          .Field("lblToday", &TfrmBaseGene::lblToday)
          .Field("btnPrintDate", &TfrmBaseGene::btnPrintDate)
          .Field("edPrintDate", &TfrmBaseGene::edPrintDate)
          .Field("Panel1", &TfrmBaseGene::Panel1)
          .Field("btnOk", &TfrmBaseGene::btnOk)
          .Field("btnCancel", &TfrmBaseGene::btnCancel)
          .Field("pnlCondition", &TfrmBaseGene::pnlCondition)
          .Field("lblCondition", &TfrmBaseGene::lblCondition)
          .Field("ToolBar1", &TfrmBaseGene::ToolBar1)
          .Field("btnInsert", &TfrmBaseGene::btnInsert)
          .Field("btnOpen", &TfrmBaseGene::btnOpen)
          .Field("btnDelete", &TfrmBaseGene::btnDelete)
          .Field("ToolButton1", &TfrmBaseGene::ToolButton1)
          .Field("lstCondition", &TfrmBaseGene::lstCondition)
          .Field("muOperation", &TfrmBaseGene::muOperation)
          .Field("N2", &TfrmBaseGene::N2)
          .Field("N3", &TfrmBaseGene::N3)
          .Field("mnList", &TfrmBaseGene::mnList)
          .Field("N7", &TfrmBaseGene::N7)
          .Field("N8", &TfrmBaseGene::N8)
          .Field("N9", &TfrmBaseGene::N9)
          .Field("N10", &TfrmBaseGene::N10)
          .Field("ImageList1", &TfrmBaseGene::ImageList1)
          .Field("ImageList2", &TfrmBaseGene::ImageList2)
          .Field("ClientDataSet1", &TfrmBaseGene::ClientDataSet1)
          .Field("MainMidas", &TfrmBaseGene::MainMidas)
          .Field("ObjBroker", &TfrmBaseGene::ObjBroker)
          .Build();
  return Class;
}

// The layout creates these by class name.
static const bool ClassesRegistered =
    (RegisterClasses({&TDBLabel::StaticClass(), &TExtPageControl::StaticClass(), &TF2Button::StaticClass(),
                      &TClientDataSet::StaticClass(), &TSocketConnection::StaticClass(),
                      &TSimpleObjectBroker::StaticClass()}),
     true);

static const bool LayoutRegistered = RegisterFormLayout(TfrmBaseGene::StaticClass(), BaseGeneLayout);

TfrmBaseGene::TfrmBaseGene(TComponent* AOwner) : TZNForm(AOwner) {
  // The layout is applied here, so every control of the layout exists before AfterConstruction
  // runs.
  ApplyFormLayout(this, StaticClass());
}

TfrmBaseGene::~TfrmBaseGene() = default;

void TfrmBaseGene::AfterConstruction() {
  // The form takes the object name that its class's layout gives, such as frmKesr52, which
  // InitParams later compares with the program code.
  if (const std::string* layout = FindFormLayout(ClassType())) {
    const std::string name = ParseFormText(*layout).Name;
    if (!name.empty() && name != Name()) SetName(name);
  }
  // Look-up buttons of option forms are always flat, whatever the layouts
  // of the class chain say.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* button = dynamic_cast<TF2Button*>(Components(i))) button->SetFlat(true);
  TZNForm::AfterConstruction();
}

void TfrmBaseGene::FormCreate(TObject* Sender) {
  TZNForm::FormCreate(Sender);
  // The date separator follows the locale only under code page 950.
  if (GetSysCodePage() == "950") FormatSettings.DateSeparator = LocaleDateSeparator();
  Application->SetHintHidePause(500000);
  VersionStamp = "870401-0.00.00";
  SetParentWindow(0);
  CompanyCode.clear();
  ProgramCode.clear();
  ProgramName.clear();
  RequiredColors.clear();
  DateFields.clear();
  YearMonthFields.clear();
  OnDateFieldEnter = TNotifyEvent(this, &TfrmBaseGene::DateFieldEnter);
  OnDateFieldExit = TNotifyEvent(this, &TfrmBaseGene::DateFieldExit);
  OnRequiredExit = TNotifyEvent(this, &TfrmBaseGene::RequiredExit);
  ExitFailed = false;
  SystemPageDone = false;
  // LastFocused starts at the form itself, the same value Notification falls back to.
  LastFocused = this;
  InPageChange = false;
  // Every text field of the form's data sets gets converting handlers, so text moves between
  // database and screen forms.
  HookFieldTexts();
  DateRules = std::make_unique<TStringList>();
  // No input method is forced on any control.
  for (int i = 0; i < ComponentCount(); ++i)
    if (IsPublishedProp(Components(i), "ImeName")) SetStrProp(Components(i), "ImeName", "");
}

void TfrmBaseGene::SetModulePath(const std::string& Path) {
  ModulePath = Path;
  // A program, meaning any extension other than .so in any case, initialises itself with fixed
  // parameters; a library waits for the host to call InitParams.
  if (!IsModuleLibrary()) InitParams(VarArrayOf({"796", "KVTest60", "KVTest60"}));
}

bool TfrmBaseGene::IsModuleLibrary() const { return SameText(ExtractFileExt(ModulePath), ".so"); }

bool TfrmBaseGene::InitParams(const Variant& Params) {
  // Once a company code is set, a later call does nothing and returns false.
  if (!CompanyCode.empty()) return false;
  bool result = true;
  try {
    SysSettings = std::make_unique<TStringList>();
    PageEndControls = std::make_unique<std::vector<TControl*>>();
    HookedControls = std::make_unique<TStringList>();
    EventLinks = std::make_unique<TStringList>();
    RequiredLinks = std::make_unique<TStringList>();
    FCounterObject = Unassigned();
    FValidatorObject = Unassigned();
    FLookupObject = Unassigned();
    BaseConditionCount = 1;
    MessageCodes.clear();
    MessageTexts.clear();
    edPrintDate->SetText("");
    HostData = Null();
    HostByName = true;
    HostRun = false;

    const int high = HighBound(Params);
    // The fourth parameter is the host window. With fewer than five parameters the host table is
    // missing: an error is shown and WM_CLOSE is posted, yet the setup goes on.
    HostWindow = high >= 3 ? static_cast<HWND>(Params[3].AsInt64()) : 0;
    if (high >= 4) {
      HostTable = Params[4];
    } else {
      ShowMessageCodes("E;000038");
      PostMessage(Handle(), WM_CLOSE);
    }

    Hide();
    // Parameters 0 to 2 are the user, company and data source; the company code set here is what
    // blocks a second call.
    if (high >= 0) UserCode = Params[0].AsString();
    if (high >= 1) CompanyCode = Params[1].AsString();
    if (high >= 2) DataSource = Params[2].AsString();

    LoadSessionServices();

    // The form must belong to the module: "frmKesr52" goes with "KESR52".
    if (!SameText(Copy(Name(), 4, 3), Copy(ProgramCode, 1, 3))) {
      ShowMessageCodes("E;000036");
      PostMessage(Handle(), WM_CLOSE);
      // A form whose name does not match closes itself, but the result stays true.
      return result;
    }

    MainMidas->Close();
    // The application server is obtained only when the connection is set up and names a server; in
    // every other case AppServer stays empty and InitParams returns false.
    if (SetUpConnection(MainMidas, ObjBroker)) {
      ConnectionReady(MainMidas);
      if (!MainMidas->ServerName().empty()) ObtainAppServer();
    }
    if (VarIsEmpty(AppServer)) {
      ShowMessageCodes("E;000006");
      PostMessage(Handle(), WM_CLOSE);
      result = false;
    }
  } catch (const std::exception& E) {
    // Any exception is recorded and turned into a false result instead of reaching the host.
    RecordError(E.what());
    result = false;
  }
  return result;
}

void TfrmBaseGene::LoadSessionServices() {
  RecordControls();
  CreateSessionObjects();
  try {
    // When the session cannot give these values, VersionType becomes 0 and ProductID becomes 3.
    VersionTypeValue = static_cast<std::uint32_t>(OleCall(FSession, "VersionType").AsInteger());
  } catch (const std::exception&) {
    VersionTypeValue = 0;
  }
  try {
    ProductIDValue = static_cast<std::uint32_t>(OleCall(FSession, "ProductID").AsInteger());
  } catch (const std::exception&) {
    ProductIDValue = 3;
  }
  // SetupOptions runs after the session objects exist and before CreateLookupObject, which reads
  // the option flags that SetupOptions sets.
  SetupOptions();
  CreateLookupObject();
}

void TfrmBaseGene::CreateSessionObjects() {
  // Only a program creates its own session object; a library keeps the FSession that was assigned
  // to it.
  if (!IsModuleLibrary()) {
    try {
      FSession = CreateOleObject("TolvekWorkCenter.Manager");
    } catch (const std::exception&) {
      FSession = Unassigned();
    }
  }
  FCounterObject = HostServiceObject(FSession, "Com_Counter");
  GetSysSetting("");
  CompanyTitle = GetSysSetting("ZNT002");
  FValidatorObject = HostServiceObject(FSession, "Com_Validator");
}

void TfrmBaseGene::CreateLookupObject() {
  // The base SetupOptions clears the flags, so the look-up service is requested only when an
  // override adds ofLookupWindow.
  if (!FOptionFlags.Contains(ofLookupWindow)) return;
  FLookupObject = HostServiceObject(FSession, "Com_F2Window");
}

void TfrmBaseGene::HookFieldTexts() {
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* dataSet = dynamic_cast<TClientDataSet*>(Components(i));
    if (!dataSet) continue;
    for (int f = 0; f < dataSet->FieldCount(); ++f) {
      TClientField& field = dataSet->Fields(f);
      field.SetDisplayLabel(ZnConverter->TextToScreen(Variant(field.DisplayLabel())).AsString());
      const std::string type = UpperCase(field.DataType());
      // A field counts as text when its type name contains CHAR, TEXT, MEMO or STRING, as VARCHAR
      // does. Only those fields get the converting handlers, and handlers already assigned are
      // kept.
      const bool text = type.find("CHAR") != std::string::npos || type.find("TEXT") != std::string::npos ||
                        type.find("MEMO") != std::string::npos || type.find("STRING") != std::string::npos;
      if (!text) continue;
      if (!field.OnGetText.Assigned()) field.OnGetText = TFieldGetTextEvent(this, &TfrmBaseGene::FieldGetText);
      if (!field.OnSetText.Assigned()) field.OnSetText = TFieldSetTextEvent(this, &TfrmBaseGene::FieldSetText);
    }
  }
}

void TfrmBaseGene::FieldGetText(TClientField* Sender, std::string& Text, bool) {
  // Reading turns stored database text into screen text, and FieldSetText does the reverse.
  Text = ZnConverter->DBToScreen(Variant(Sender->AsString())).AsString();
}

void TfrmBaseGene::FieldSetText(TClientField* Sender, const std::string& Text) {
  Sender->SetAsString(ZnConverter->ScreenToDB(Variant(Text)).AsString());
}

void TfrmBaseGene::SetupOptions() {
  DateFields = "edPrintDate";
  ReportKind = "R";
  EnvCount = 9;
  FOptionFlags = {};

  // "KESR52C.so" gives "KESR52": one more character goes in a library, two
  // in a program, but never below six.
  std::string name = ChangeFileExt(ExtractFileName(ModulePath), "");
  const std::size_t drop = IsModuleLibrary() ? 1 : 2;
  // The size test keeps the subtraction from wrapping. A program named "KESR52XY" keeps 6
  // characters and gives KESR52. A library named "AB" would keep 6 but has only 2, so it stays
  // "AB".
  const std::size_t keep = std::max<std::size_t>(6, name.size() > drop ? name.size() - drop : 0);
  if (name.size() > keep) name.resize(keep);
  ProgramCode = UpperCase(name);
  ServerProgID = ProgramCode + "S.Class1";
  CaptionText = GetProgramName();

  SetConditionCount(0);
}

void TfrmBaseGene::SetCaptionText(const std::string& Text) {
  CaptionText = Text;
  if (!IsModuleLibrary()) {
    std::string exeVersion;
    // A program adds the localised exe-version text to its caption; a library does not.
    LangText("TfrmBaseGene", "sExeVer", exeVersion, true, ExeVersionText);
    CaptionText += exeVersion;
  }
  SetCaption(CaptionText + "[" + CompanyTitle + "]");
}

void TfrmBaseGene::FormShow(TObject* Sender) {
  TZNForm::FormShow(Sender);
  SetCaption(CaptionText + "[" + CompanyTitle + "]");
  // When there are pages, the first one is shown and pgOptionChange runs directly to focus its
  // first control.
  if (pgOption->PageCount() > 0) {
    pgOption->SetActivePageIndex(0);
    pgOptionChange(pgOption);
  }
  ConvertFormOnce();
  SetSchemeColumns();
  // A list the server cannot give must not keep the form from showing.
  try {
    FillSchemeList();
  } catch (const std::exception& E) {
    ShowDialog(E.what(), mtError, {mbOK});
  }
}

void TfrmBaseGene::pgOptionChange(TObject*) {
  TTabSheet* page = pgOption->ActivePage();
  if (!page) return;
  // The control with tab order 0, or the next one in tab order while the
  // earlier ones are disabled.
  TWinControl* target = nullptr;
  // TabList is in tab order, so the first control that is both enabled and visible wins.
  for (TWinControl* control : page->TabList())
    if (control->Enabled() && control->Visible()) {
      target = control;
      break;
    }
  if (!target) return;
  if (auto* panel = dynamic_cast<TSelectPanel*>(target))
    target = panel->IsRangeActive() ? static_cast<TWinControl*>(panel->edBegin) : panel->ListBox;
  if (target->CanFocus()) target->SetFocus();
}

void TfrmBaseGene::pgOptionChanging(TObject*, bool& AllowChange) {
  // The scope sets InPageChange only while the exit check runs and clears it even if the handler
  // throws.
  struct TPageChangeScope {
    bool& Flag;
    explicit TPageChangeScope(bool& F) : Flag(F) { Flag = true; }
    ~TPageChangeScope() { Flag = false; }
  };
  {
    TPageChangeScope scope(InPageChange);
    ExitFailed = false;
    TWinControl* control = ActiveControl();
    // Inside a selection panel the panel's own exit check is the one.
    if (auto* panel = control ? dynamic_cast<TSelectPanel*>(control->Owner()) : nullptr) control = panel;
    if (control) control->OnExit(control);
  }
  // An exit handler that sets ExitFailed keeps the current page.
  AllowChange = !ExitFailed;
}

void TfrmBaseGene::tsOption2Show(TObject*) {
  // The system page is laid out only the first time it shows.
  if (SystemPageDone) return;
  LayoutSystemPage();
  SystemPageDone = true;
}

void TfrmBaseGene::LayoutSystemPage() {
  tsOption2->SetFont(Font());
  tsOption2->Font()->SetSize(9);
  // Height and width are only ever raised, to at least 110 and 315.
  if (Height() < 110) SetHeight(110);
  if (Width() < 315) SetWidth(315);
  lblToday->SetAutoSize(true);
  lblToday->SetLeft(8);
  lblToday->SetTop(12);
  edPrintDate->SetBounds(60, 8, 85, edPrintDate->Height());
  btnPrintDate->SetGap(btnPrintDate->Gap());
}

std::string TfrmBaseGene::HelpNumber() const {
  // At least five characters are needed, because index 4 may be read. A fourth character of A
  // gives 6 and M gives 8, and either way the fifth character is examined; otherwise the number
  // starts with 1 and the fourth is examined. B adds 3, R adds 2, and anything else gives no
  // number. For "KESR52": 1, then R adds 2, then 52 and 0000, giving 12520000.
  if (ProgramCode.size() < 5) return {};
  std::string number;
  char examined;
  switch (ProgramCode[3]) {
    case 'A': number = "6"; examined = ProgramCode[4]; break;
    case 'M': number = "8"; examined = ProgramCode[4]; break;
    default: number = "1"; examined = ProgramCode[3]; break;
  }
  if (examined == 'B') number += "3";
  else if (examined == 'R') number += "2";
  else return {};
  return number + ProgramCode.substr(ProgramCode.size() - 2) + "0000";
}

void TfrmBaseGene::FormKeyDown(TObject*, std::uint16_t& Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_ESCAPE:
      // Escape closes the form. F1 asks the session for help only when there is a help number and
      // a session.
      Close();
      return;
    case VK_F1: {
      const std::string number = HelpNumber();
      if (!number.empty() && !VarIsEmpty(FSession))
        OleCall(FSession, "CallHelp", {VarArrayOf({Copy(ProgramCode, 1, 3), number})});
      return;
    }
    case VK_F2:
      F2Pressed(Key, ActiveControl());
      return;
    case VK_V:
      // Only exactly Ctrl+Alt+V shows the properties of the module file.
      if (Shift == TShiftState{ssCtrl, ssAlt}) Shell().ShowProperties(ModulePath);
      return;
    case VK_TAB:
      if (!ctrl) return;
      // Ctrl+Tab goes forward and Ctrl+Shift+Tab goes back. The key is cleared so the control does
      // not also act on it.
      pgOption->SelectNextPage(!Shift.Contains(ssShift));
      Key = 0;
      return;
    case VK_PRIOR:
    case VK_NEXT:
      if (!ctrl) return;
      // Ctrl+PageDown goes to the next page and Ctrl+PageUp to the previous one.
      pgOption->SelectNextPage(Key == VK_NEXT);
      Key = 0;
      return;
    default:
      return;
  }
}

void TfrmBaseGene::F2Pressed(std::uint16_t, TControl* Control) {
  auto* control = dynamic_cast<TWinControl*>(Control);
  if (control && control->CanFocus()) control->SetFocus();
  // F2 first focuses the control; on the print-date edit it also picks a date, starting from the
  // current text.
  if (Control && Control == edPrintDate) edPrintDate->SetText(PickDate(edPrintDate->Text()));
}

bool TfrmBaseGene::IsPageEndControl(TControl* Control) const {
  // Nothing ends a page for a null control, or before InitParams has created the list.
  if (!Control || !PageEndControls) return false;
  const auto listed = [this](const TControl* C) {
    return std::find(PageEndControls->begin(), PageEndControls->end(), C) != PageEndControls->end();
  };
  if (listed(Control)) return true;
  // A selection panel ends the page through its second edit or its list,
  // a radio group through any of its buttons.
  if (auto* panel = dynamic_cast<TSelectPanel*>(Control->Owner()))
    return (Control == panel->edFinal || Control == panel->ListBox) && listed(panel);
  // A radio button ends the page when its radio group is listed.
  if (dynamic_cast<TCustomRadioGroup*>(Control->Parent())) return listed(Control->Parent());
  return false;
}

void TfrmBaseGene::MoveToNextPage() {
  const int index = pgOption->ActivePageIndex();
  // Nothing happens on the last page, so Enter there does not wrap round to the first page.
  if (index >= 0 && index < pgOption->PageCount() - 1) pgOption->SelectNextPage(true);
}

void TfrmBaseGene::FormKeyPress(TObject*, char& Key) {
  if (Key != '\r') return;
  TWinControl* active = ActiveControl();
  // In a grid, Enter moves one column right. From the last column it goes to the first non-fixed
  // column of the next row, adding a row first when it is on the last row.
  if (auto* grid = dynamic_cast<TCustomGrid*>(active)) {
    Key = '\0';
    if (grid->Col() < grid->ColCount() - 1) {
      grid->SetCol(grid->Col() + 1);
    } else {
      if (grid->Row() >= grid->RowCount() - 1) grid->SetRowCount(grid->RowCount() + 1);
      grid->FocusCell(grid->FixedCols(), grid->Row() + 1);
    }
    return;
  }
  auto* memo = dynamic_cast<TCustomMemo*>(active);
  if (memo && memo->CaretPos().Y < 2) return;  // Enter stays a line break
  Key = '\0';
  // Otherwise the key is swallowed: a page-end control moves to the next page, and any other
  // control passes focus on.
  if (IsPageEndControl(active)) MoveToNextPage();
  else Perform(WM_NEXTDLGCTL, 0, 0);
}

void TfrmBaseGene::RepaintHostWindow() {
  if (TWinControl* host = FindControl(HostWindow)) host->Repaint();
}

void TfrmBaseGene::FormResize(TObject*) { RepaintHostWindow(); }

void TfrmBaseGene::Notification(TComponent* AComponent, TOperation Operation) {
  TZNForm::Notification(AComponent, Operation);
  // When the last focused control is freed, the form itself takes its place, so the pointer never
  // refers to a freed control.
  if (Operation == opRemove && AComponent == LastFocused) LastFocused = this;
}

void TfrmBaseGene::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FOCUSCHANGED:
      // LParam carries the control that has just received focus.
      LastFocused = reinterpret_cast<TControl*>(Message.LParam);
      // Controls the form does not own report their end through this link.
      if (LastFocused && LastFocused != this) LastFocused->FreeNotification(this);
      break;
    case WM_MOVE:
      RepaintHostWindow();
      break;
    case LookupRequestMessage:
      F2Pressed(VK_F2, reinterpret_cast<TControl*>(Message.LParam));
      // Look-up requests go to F2Pressed and never reach the base dispatch.
      return;
    case CM_RELEASE:
      // While a dialog is open, the release is held back and remembered in FReleaseHeld instead of
      // freeing the form.
      if (FDialogDepth > 0) {
        FReleaseHeld = true;
        return;
      }
      break;
    default:
      break;
  }
  TZNForm::Dispatch(Message);
}

// The base form accepts no host data that is given by position.
bool TfrmBaseGene::ApplyHostData(const Variant&) { return false; }

namespace {

// Whether every component the host names can take a value by name.
bool HostNamesAcceptable(const TComponent& Form, const Variant& Payload) {
  // The payload's first element must be an array of entries, each holding a component name at
  // index 1. Selection panels and combo boxes pass at once; other components need ItemIndex,
  // Checked, Text or Lines.
  if (HighBound(Payload) < 0) return false;
  const Variant& entries = Payload[VarArrayLowBound(Payload, 1)];
  if (!VarIsArray(entries)) return false;
  for (int i = VarArrayLowBound(entries, 1); i <= VarArrayHighBound(entries, 1); ++i) {
    const Variant& entry = entries[i];
    if (HighBound(entry) < 1) return false;
    TComponent* component = Form.FindComponent(entry[1].AsString());
    if (!component) return false;
    if (InheritsFromName(component, "TSelectPanel") || dynamic_cast<TCustomComboBox*>(component)) continue;
    if (!IsPublishedProp(component, "ItemIndex") && !IsPublishedProp(component, "Checked") &&
        !IsPublishedProp(component, "Text") && !IsPublishedProp(component, "Lines"))
      return false;
  }
  return true;
}

}  // namespace

void TfrmBaseGene::ReceiveConditions(const Variant& Params) {
  // HostData keeps Params[1] even when it is not usable. Its first element is the mode, and the
  // next is an array holding the by-name flag and the payload.
  const Variant data = HighBound(Params) >= 1 ? Params[1] : Unassigned();
  HostData = data;
  if (!IsFilledArray(data)) return;
  const int low = VarArrayLowBound(data, 1);
  const int mode = data[low].AsInteger();
  HostRun = false;
  bool accepted = false;
  if (VarArrayHighBound(data, 1) > low && IsFilledArray(data[low + 1])) {
    const Variant& choice = data[low + 1];
    const int first = VarArrayLowBound(choice, 1);
    HostByName = choice[first].AsBoolean();
    if (VarArrayHighBound(choice, 1) > first && IsFilledArray(choice[first + 1])) {
      const Variant& payload = choice[first + 1];
      if (HostByName) {
        accepted = HostNamesAcceptable(*this, payload);
        if (!accepted) ShowMessageCodes("W;000014");
      } else {
        accepted = ApplyHostData(payload);
      }
      // A run follows only when the payload was accepted and the mode is not 0.
      HostRun = accepted && mode != 0;
    }
  }
  // The form is converted once; under code page 950 the caption is converted as well.
  if (!Converted()) {
    ConvertFormOnce();
    if (GetSysCodePage() == "950") SetCaptionText(ZnConverter->TextToScreen(Variant(CaptionText)).AsString());
  }
  // An accepted mode above 2 goes to RunHostMode. Mode 1 or 2 with an accepted payload presses OK
  // instead.
  if (mode > 2 && accepted) RunHostMode(mode);
  else if (HostRun) btnOk->Click();
}

void TfrmBaseGene::btnOkClick(TObject*) {}

void TfrmBaseGene::btnCancelClick(TObject*) { Close(); }

// Closing the form always frees it.
void TfrmBaseGene::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TfrmBaseGene::FormDestroy(TObject*) {
  SysSettings.reset();
  HookedControls.reset();
  EventLinks.reset();
  RequiredLinks.reset();
  PageEndControls.reset();
  FCounterObject = Unassigned();
  FValidatorObject = Unassigned();
  FLookupObject = Unassigned();
  AppServer = Unassigned();
  FSession = Unassigned();
  // The connection is closed here only when UseComServer is off.
  if (!UseComServer) MainMidas->Close();
  DateRules.reset();
}
