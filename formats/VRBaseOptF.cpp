// Creation, configuration, set-up and initialisation of the report option
// form, the buttons its rights allow and the controls condition schemes save.
#include "VRBaseOptF.h"

#include "Automation.h"
#include "BtChkBox.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "ExtPage.h"
#include "F2Button.h"
#include "FormLayouts.h"
#include "IniFile.h"
#include "LibStrs.h"
#include "Mask.h"
#include "OrvaneINI.h"
#include "SelectPnl.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "TypInfo.h"
#include "VRBaseFmtF.h"
#include "VRBaseOptFLayout.h"
#include "VarArray.h"
#include "ZnRadioGroup.h"

// Built once, on the first call, as a function-local static; it names the published handlers and
// component fields, so the registered layout and ApplyFormLayout can find them by these names.
const TClass& TfrmVRBaseOpt::StaticClass() {
  using F = TfrmVRBaseOpt;
  static const TClass Class = TClassBuilder<F>("TfrmVRBaseOpt")
                                  .Method("FormCreate", &F::FormCreate)
                                  .Method("FormDestroy", &F::FormDestroy)
                                  .Method("FormShow", &F::FormShow)
                                  .Method("btnInsertClick", &F::btnInsertClick)
                                  .Method("btnOkClick", &F::btnOkClick)
                                  .Method("btnPreviewClick", &F::btnPreviewClick)
                                  .Method("btnDesignClick", &F::btnDesignClick)
                                  .Method("btnPrintSetupClick", &F::btnPrintSetupClick)
                                  .Method("btnPaperSizeClick", &F::btnPaperSizeClick)
                                  .Method("btnDelFormStypeClick", &F::btnDelFormStypeClick)
                                  .Method("cboFormStyleNameDropDown", &F::cboFormStyleNameDropDown)
                                  .Method("cboFormStyleNameKeyPress", &F::cboFormStyleNameKeyPress)
                                  .Method("rgSendTypeClick", &F::rgSendTypeClick)
                                  .Method("cboSendWayChange", &F::cboSendWayChange)
                                  .Method("pgOptionChange", &F::pgOptionChange)
                                  .Method("tsOption2Show", &F::tsOption2Show)
                                  .Field("moPaperSize", &F::moPaperSize)
                                  .Field("moUnits", &F::moUnits)
                                  .Field("tsFEP", &F::tsFEP)
                                  .Field("rgSendType", &F::rgSendType)
                                  .Field("lblSendStatus", &F::lblSendStatus)
                                  .Field("cboSendStatus", &F::cboSendStatus)
                                  .Field("lblSendWay", &F::lblSendWay)
                                  .Field("cboSendWay", &F::cboSendWay)
                                  .Field("lblFaxEmail", &F::lblFaxEmail)
                                  .Field("edtFaxEmailData", &F::edtFaxEmailData)
                                  .Field("lblFormStyleName", &F::lblFormStyleName)
                                  .Field("cboFormStyleName", &F::cboFormStyleName)
                                  .Field("btnDelFormStype", &F::btnDelFormStype)
                                  .Field("lblDateType", &F::lblDateType)
                                  .Field("cboDateType", &F::cboDateType)
                                  .Field("btnPreview", &F::btnPreview)
                                  .Field("btnDesign", &F::btnDesign)
                                  .Field("btnPrintSetup", &F::btnPrintSetup)
                                  .Field("btnPaperSize", &F::btnPaperSize)
                                  .Build();
  return Class;
}

// Runs during static initialisation and pairs the class record with VRBaseOptFLayout; the bool
// exists only so that the call is made.
static const bool LayoutRegistered = RegisterFormLayout(TfrmVRBaseOpt::StaticClass(), VRBaseOptFLayout);

TfrmVRBaseOpt::TfrmVRBaseOpt(TComponent* AOwner)
    : TfrmBaseGene(AOwner), CompanyInfo(std::make_unique<TStringList>()) {
  // The component fields start as nullptr, and the layout assigns them, so tsFEP can only be used
  // after this call. Giving tsFEP the current index of tsOption2 puts it in that slot, and
  // tsOption2 moves one place later.
  ApplyFormLayout(this, StaticClass());
  // The send page comes before the system page.
  tsFEP->SetPageIndex(tsOption2->PageIndex());
}

TfrmVRBaseOpt::~TfrmVRBaseOpt() = default;

void TfrmVRBaseOpt::FormCreate(TObject* Sender) {
  // The form's own state is reset before the base's FormCreate runs. The configuration is read
  // after it, and ApplyLimits is switched on last, so by default RunReport applies the data
  // limits.
  CompanyInfo->Clear();
  PrinterIndex = -1;
  SQLType = 0;
  TfrmBaseGene::FormCreate(Sender);
  ReadClientConfiguration();
  ApplyLimits = true;
}

void TfrmVRBaseOpt::ReadClientConfiguration() {
  TOrvaneIniC Config;
  Config.ReadConfig();
  ClientFolder = Config.ClientPath;
  ProfileFolder = Config.ProfilePath;
  // Any doubled slash in the joined path is collapsed to one, so a profile path that already ends
  // in "/" still gives a single separator.
  const TIniFile Ini(ReplaceAllText(ProfileFolder + "OrvaneC.ini", "//", "/", false));
  RTBuilderDataPath = Trim(Ini.ReadString("Client Components", "RTBuilderDataPath", ""));
  // An empty setting leaves RTBuilderDataPath empty. Otherwise it is resolved against ClientFolder
  // and given a trailing slash so that file names can be appended directly: "data" ends as
  // ".../data/".
  if (!RTBuilderDataPath.empty()) {
    RTBuilderDataPath = ResolveConfigPath(RTBuilderDataPath, ClientFolder);
    if (!RTBuilderDataPath.ends_with('/')) RTBuilderDataPath += '/';
  }
  // A missing key counts as enabled. InitParams only reads this switch, turning UseSQLBuilder off
  // when it is false.
  SQLBuilderEnabled = Ini.ReadBool("Client Components", "SQLBuilderEnabled", true);
}

void TfrmVRBaseOpt::FormDestroy(TObject* Sender) {
  // Pages shown while the page control empties must not call into a form
  // that is going away.
  pgOption->OnChange = TNotifyEvent();
  for (int i = 0; i < pgOption->PageCount(); ++i) pgOption->Pages(i)->OnShow = TNotifyEvent();
  // The designer's form goes with this form; its designer stops first and
  // may ask to save. Detached before, so that stopping does not close it
  // through this form.
  if (TfrmVRBaseFmt* Form = DesignForm) {
    DesignForm = nullptr;
    try {
      // Runs only after DesignForm is cleared, so a close that comes back through this form finds
      // no designer form.
      Form->StartDesigner(false);
    } catch (const std::exception&) {
      // A refused or failed save ends nothing here: this form goes anyway.
    }
    // Reached whether or not StartDesigner threw, so the format form is always freed here.
    Form->Free();
  }
  CompanyInfo->Clear();
  TfrmBaseGene::FormDestroy(Sender);
}

void TfrmVRBaseOpt::SetupOptions() {
  TfrmBaseGene::SetupOptions();
  FOptionFlags.Include(1).Include(2).Include(4);
  const std::uint32_t dateType = GetDateFormatType();
  // The combo items follow the date types starting at 1, so type 1 selects item 0.
  cboDateType->SetItemIndex(static_cast<int>(dateType) - 1);
  edPrintDate->SetEditMask(DateMask());
  edPrintDate->SetText(FormatDateBySign(static_cast<int>(dateType), GetDateSeparator(), Date()));
  if (GetSysSetting("Sys026") == "2") {
    // Companies that do not use the ROC calendar.
    cboDateType->Items()->Delete(4);
    // Index 4 goes first, so index 3 still names the original item; the reverse order would shift
    // item 4 down to 3 and remove it twice.
    cboDateType->Items()->Delete(3);
  }
  // One more base entry, for the send status; the concrete count stays.
  const int ownCount = ConditionCount - BaseConditionCount;
  ++BaseConditionCount;
  SetConditionCount(ownCount);
  SendWayDefs.clear();
  UseSQLBuilder = true;
}

bool TfrmVRBaseOpt::InitParams(const Variant& Params) {
  bool result = TfrmBaseGene::InitParams(Params);
  // A base failure returns at once, before any server or table call.
  if (!result) return result;
  try {
    // The server steps run only when an AppServer is assigned. The session values are converted to
    // the database form before Connect, and the rights are loaded before they are kept in
    // PowerData.
    if (!VarIsEmpty(AppServer)) {
      const Variant Session = VarArrayOf({ProgramCode, UserCode, CompanyCode, DataSource, MainTable});
      OleCall(AppServer, "Connect", {ZnConverter->ScreenToDB(Session)});
      const Variant Rights = OleCall(AppServer, "PowerData");
      LoadRights(Rights);
      SQLType = OleGetProperty(AppServer, "SQLType").AsInteger();
      PowerData = Rights;
    }
    Variant Company;
    // Each element of the company row is added as one string, in array order. A failed query or a
    // non-array result leaves CompanyInfo empty.
    if (QueryTable("CMSML", "01", false, Company, VarArrayOf({CompanyCode})) && VarIsArray(Company)) {
      if (!Converted()) Company = ZnConverter->DBToScreen(Company);
      for (int i = VarArrayLowBound(Company, 1); i <= VarArrayHighBound(Company, 1); ++i)
        CompanyInfo->Add(VarToStr(Company[i]));
    }
    if (!SQLBuilderEnabled) UseSQLBuilder = false;
    ApplyFormatDefaults();
  } catch (const std::exception& E) {
    RecordError(E.what());
    result = false;
  }
  return result;
}

void TfrmVRBaseOpt::ApplyFormatDefaults() {
  Variant Program;
  // The program row must hold at least 13 elements, and the 13th is taken as the default format
  // name. A name that is not in the list leaves the current choice as it is.
  if (QueryTable("CMSMT", "01", false, Program, VarArrayOf({ProgramCode})) && VarIsArray(Program) &&
      VarArrayHighBound(Program, 1) >= VarArrayLowBound(Program, 1) + 12) {
    const int index = cboFormStyleName->Items()->IndexOf(VarToStr(Program[VarArrayLowBound(Program, 1) + 12]));
    if (index >= 0) cboFormStyleName->SetItemIndex(index);
  } else {
    cboFormStyleName->SetText("");
    cboFormStyleName->SetEnabled(true);
  }
  // A Sys042 setting of "N" hides the send page completely.
  if (GetSysSetting("Sys042") == "N") {
    tsFEP->SetTabVisible(false);
    tsFEP->SetVisible(false);
  }
  cboSendStatus->SetItemIndex(2);
  cboSendWay->SetItemIndex(0);
  // Called directly so that the first send way takes effect as if the user had chosen it.
  cboSendWayChange(cboSendWay);
}

void TfrmVRBaseOpt::btnInsertClick(TObject* Sender) {
  TfrmBaseGene::btnInsertClick(Sender);
  // The scheme is saved only when the base's insert did not set ExitFailed.
  if (!ExitFailed) SaveSchemeFromDialog();
}

void TfrmVRBaseOpt::RightsLoaded() {
  // A shorter rights string grants none of the missing rights.
  const auto granted = [this](std::size_t Position) {
    // Positions are 1-based. With "NYY", granted(2) is true, and granted(6) is false because 3 <
    // 6.
    return RightsString.size() >= Position && RightsString[Position - 1] == 'Y';
  };
  btnDesign->SetEnabled(granted(2));
  btnDelFormStype->SetEnabled(granted(3));
  btnOk->SetEnabled(granted(6));
  btnPreview->SetEnabled(granted(6));
  // An empty list means no control on the pages keeps a value in a scheme, so the condition panel
  // is hidden.
  CollectSchemeControls();
  if (Trim(SchemeControls).empty()) pnlCondition->SetVisible(false);
}

namespace {

// The property a condition scheme saves for a control; empty for controls
// whose values are not saved.
std::string SchemePropertySuffix(const TControl* Control) {
  // The memo test comes first, so a memo that also passes as an edit is not given ".text".
  if (dynamic_cast<const TCustomMemo*>(Control)) return {};
  if (dynamic_cast<const TCustomEdit*>(Control)) return ".text";
  if (dynamic_cast<const TCustomComboBox*>(Control) || dynamic_cast<const TCustomRadioGroup*>(Control) ||
      dynamic_cast<const TZnRadioGroup*>(Control))
    return ".itemindex";
  if (dynamic_cast<const TCustomCheckBox*>(Control) || dynamic_cast<const TBitCheckBox*>(Control))
    return ".checked";
  // A select panel saves its style, not a value.
  if (dynamic_cast<const TSelectPanel*>(Control)) return ".style";
  return {};
}

}  // namespace

void TfrmVRBaseOpt::CollectSchemeControls() {
  // The result has the form "edtA.text;cboB.itemindex;". It follows the page order and then each
  // page's tab order.
  SchemeControls.clear();
  for (int page = 0; page < pgOption->PageCount(); ++page) {
    std::vector<TWinControl*> controls;
    pgOption->Pages(page)->GetTabOrderList(controls);
    for (const TWinControl* control : controls) {
      const TWinControl* parent = control->Parent();
      // Unnamed and hidden controls are skipped, as are the direct children of the send page,
      // tsOption2 and rgSendType.
      if (control->Name().empty() || !control->Visible()) continue;
      if (parent == tsFEP || parent == tsOption2 || parent == rgSendType) continue;
      const std::string suffix = SchemePropertySuffix(control);
      if (!suffix.empty()) SchemeControls += control->Name() + suffix + ";";
    }
  }
}
