// The option form's run of a format form: preparation (hand-over of the run
// context, query extension, opening of the data), page generation behind a
// progress window, preview and print.
#include <memory>

#include "Automation.h"
#include "BrevmarkU.h"
#include "ClientDataSet.h"
#include "DataSet.h"
#include "Forms.h"
#include "QuickRep.h"
#include "SocketConnection.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "VRBaseFmtF.h"
#include "VRBaseOptF.h"
#include "VRSQLBuilder.h"
#include "ZnQRDBBarcode.h"

namespace {

// The generation's progress window: it counts the pages as they are made and
// lets the user stop the run; the page store asks it after every page.
class TQRProgressForm : public TForm, public IPageProgress {
public:
  // The label and Cancel button are built in code. SetCancel lets Esc press Cancel too.
  explicit TQRProgressForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("生成报表");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 260, 110);
    lblProgress = new TLabel(this);
    lblProgress->SetName("lblProgress");
    lblProgress->SetParent(this);
    lblProgress->SetBounds(16, 16, 220, 17);
    btnCancel = new TButton(this);
    btnCancel->SetName("btnCancel");
    btnCancel->SetParent(this);
    btnCancel->SetCaption("取消");
    btnCancel->SetCancel(true);
    btnCancel->SetBounds(92, 44, 75, 25);
    btnCancel->OnClick = TNotifyEvent(this, &TQRProgressForm::btnCancelClick);
  }

  bool PageGenerated(int PageCount, int Record, int RecordCount) override {
    // Shows text such as "第 3 页 (40/120)". A false return asks the page store to stop generating.
    lblProgress->SetCaption("第 " + std::to_string(PageCount) + " 页 (" + std::to_string(Record) + "/" +
                            std::to_string(RecordCount) + ")");
    // Lets the Cancel button be pressed between pages.
    Application->ProcessMessages();
    return !FCancelRequested;
  }

  TLabel* lblProgress = nullptr;
  TButton* btnCancel = nullptr;

private:
  void btnCancelClick(TObject*) { FCancelRequested = true; }

  // This flag is set once and never cleared. RenderPages makes a new progress form for every
  // generation, so a cancel ends only its own run.
  bool FCancelRequested = false;
};

// A form of the run, freed on every path that does not hand it on.
struct TFormFree {
  void operator()(TfrmVRBaseFmt* Form) const { Form->Free(); }
};
using TFormatFormPtr = std::unique_ptr<TfrmVRBaseFmt, TFormFree>;

// The option form makes the concrete format form. Wrapping it at once means a throw anywhere in
// preparation frees it.
TFormatFormPtr CreateFormatForm(TfrmVRBaseOpt& OptionForm) { return TFormatFormPtr(OptionForm.NewFormatForm()); }

// The session's service object Name; empty when there is none.
Variant SessionObject(const Variant& Session, const char* Name) {
  // A missing session and a property read that raises both give an empty Variant. The validator
  // and counter objects may therefore be empty.
  if (VarIsEmpty(Session)) return {};
  try {
    return OleGetProperty(Session, Name);
  } catch (const std::exception&) {
    return {};
  }
}

void HandOverRunContext(TfrmVRBaseOpt& OptionForm, TfrmVRBaseFmt& Form) {
  Form.SendWays = OptionForm.SendWay;
  Form.ProgramCode = OptionForm.ProgramCode;
  Form.CompanyCode = OptionForm.CompanyCode;
  Form.DataSource = OptionForm.DataSource;
  Form.UserCode = OptionForm.UserCode;
  // Combo index 0 gives DateType 1; with nothing selected, the index -1 gives 0.
  Form.DateType = OptionForm.cboDateType->ItemIndex() + 1;
  Form.DateSeparator = OptionForm.GetDateSeparator();
  // SysSettings are copied only when the option form has them, but CompanyInfo is copied
  // unconditionally.
  if (OptionForm.SysSettings) Form.SysSettings->Assign(*OptionForm.SysSettings);
  Form.CompanyInfo->Assign(*OptionForm.CompanyInfo);
  Form.ValidatorObject = SessionObject(OptionForm.FSession, "Com_Validator");
  Form.CounterObject = SessionObject(OptionForm.FSession, "Com_Counter");

  // "<company short name> - <report name>"; the short name is the company
  // record's second value, so a record without it counts as no record.
  const std::string Name = OptionForm.CaptionText.empty() ? OptionForm.ProgramCode : OptionForm.CaptionText;
  const TStrings& Company = *OptionForm.CompanyInfo;
  // With CompanyInfo lines "C01" and "Head" and the name "Sales", the title is "Head - Sales".
  // With only one line it is " - Sales".
  Form.QuickRep1->SetReportTitle(Company.Count() < 2 ? " - " + Name : Company.Strings(1) + " - " + Name);
  // RunPrepared copies the index back after the run, so a printer changed during the run carries
  // over to the next one.
  Form.QuickRep1->PrinterSettings()->PrinterIndex = OptionForm.PrinterIndex;
}

// Opens the report data through the builder's extended query. Reported: the
// extended query failed and the user has been told; the run ends at once.
int OpenWithBuilder(TfrmVRBaseOpt& OptionForm, TfrmVRBaseFmt& Form, const std::string& Query, bool& Reported) {
  std::string Extended;
  if (Form.BuilderEnabled()) {
    // When the option form's SQL parts call for it, the base query is set from them and the
    // relation wizard runs before ExtendQuery builds on that query.
    if (Form.QueryNeedsInit(OptionForm.SQLSelect, OptionForm.SQLFrom, OptionForm.SQLOrderBy, OptionForm.SQLGroupBy,
                            OptionForm.SQLWhere, OptionForm.SQLJoin)) {
      Form.SetBaseQuery(OptionForm.SQLSelect, OptionForm.SQLFrom, false, OptionForm.SQLOrderBy,
                        OptionForm.SQLGroupBy, OptionForm.SQLWhere, OptionForm.SQLJoin);
      Form.RunRelationWizard();
    }
    Extended = Form.ExtendQuery(Query);
  }
  // If the builder is off or the extension comes out blank, the plain query is opened with no
  // dialogs.
  if (Trim(Extended).empty()) return Form.OpenData(Query);

  auto Show = [&OptionForm](const char* Text, TMsgDlgType Kind, TMsgDlgButtons Buttons) {
    return OptionForm.ShowDialog(VarToStr(OptionForm.ZnConverter->TextToScreen(Text)), Kind, Buttons);
  };
  try {
    const int Result = Form.OpenData(Extended);
    // OpenData gives -1 on failure. The user is told here, and Reported stops the caller from
    // adding its own message.
    if (Result == -1) {
      Show("此格式在做扩展栏位时，出现错误，你可以重新设计此扩展栏位!", mtError, {mbOK});
      Reported = true;
    }
    return Result;
  } catch (const std::exception&) {
    // After a throw the user may run without the extension: Yes reopens the plain query. No
    // returns -1 without setting Reported, so the caller still shows its connection message.
    const int Answer = Show("此格式在做扩展栏位时，出现错误，你可以重新设计此扩展栏位，是否以不做扩展栏位方式运行？",
                            mtWarning, {mbYes, mbNo});
    return Answer == mrYes ? Form.OpenData(Query) : -1;
  }
}

// A format without the builder cannot show the extended columns it holds.
void DisableAddedComponents(TfrmVRBaseFmt& Form) {
  // Names come from AddedComponents, which LoadFormat fills. A name with no component matches
  // neither cast and is skipped.
  for (int i = 0; i < Form.AddedComponents->Count(); ++i) {
    TComponent* Added = Form.FindComponent(Form.AddedComponents->Strings(i));
    if (auto* Control = dynamic_cast<TControl*>(Added)) Control->SetEnabled(false);
    // A barcode also loses its data source.
    if (auto* Barcode = dynamic_cast<TZnQRDBBarcode*>(Added)) Barcode->SetDataSource(nullptr);
  }
}

}  // namespace

// Returns 1 with FormatForm set and owned by the caller, -1 on a failed open or any throw, and any
// other OpenData result as the warning case. For every result but 1 the form is freed and
// FormatForm stays null.
int PrepareFormatForm(TfrmVRBaseOpt& OptionForm, const Variant& Query, TfrmVRBaseFmt*& FormatForm) {
  FormatForm = nullptr;
  try {
    TFormatFormPtr Form = CreateFormatForm(OptionForm);
    Form->FormatName = VarToStr(OptionForm.ZnConverter->ScreenToText(OptionForm.cboFormStyleName->Text()));
    WriteAlertLog("VRBASE", Form->FormatName, "D");
    // Pending messages are handled before the stored layout is fetched.
    Application->ProcessMessages();
    // The layout is read before the hand-over, so the run's title, printer and codes are the ones
    // in force even where the layout sets the same properties.
    Form->LoadStoredFormat();
    HandOverRunContext(OptionForm, *Form);
    Form->BindDataSets();

    const std::string Text = VarToStr(Query);
    int Result;
    if (OptionForm.UseSQLBuilder) {
      bool Reported = false;
      Result = OpenWithBuilder(OptionForm, *Form, Text, Reported);
      // The builder path has already told the user, so -1 goes back without a second message.
      if (Reported) return -1;
    } else {
      // Added components are disabled only when the option form has no SQL builder at all.
      if (!OptionForm.SQLBuilderEnabled) DisableAddedComponents(*Form);
      Result = Form->OpenData(Text);
    }

    if (Result == 1) {
      OptionForm.AfterPrepare(Form.get());
      // Ownership passes on only after AfterPrepare returns; if AfterPrepare throws, the form is
      // still freed.
      FormatForm = Form.release();
    } else if (Result == -1) {
      TSocketConnection* Connection = OptionForm.MainMidas;
      // The error message names the application server's address and port.
      OptionForm.ShowMessageBox("E", "000025",
                                {Connection->Address(), std::to_string(Connection->Port()), "", "", "", ""}, 5, {});
    } else {
      OptionForm.ShowMessageBox("W", "000006", {""}, 0, {});
    }
    return Result;
  } catch (const std::exception&) {
    return -1;
  }
}

bool RunPrepared(TfrmVRBaseOpt& OptionForm, const Variant& Query, bool Preview) {
  TfrmVRBaseFmt* Form = nullptr;
  // The form is previewed or printed only when preparation gives 1; any other result returns
  // false.
  if (PrepareFormatForm(OptionForm, Query, Form) != 1) return false;
  const TFormatFormPtr Owned(Form);
  // This runs on both the normal and the throwing path, so the option form always keeps the
  // printer index the report ended with.
  const auto RememberPrinter = [&] { OptionForm.PrinterIndex = Form->QuickRep1->PrinterSettings()->PrinterIndex; };
  try {
    // 0 is preview and 1 is print; SendReport sets 2.
    Form->PrintMode = Preview ? 0 : 1;
    if (Preview) Form->ShowPreview();
    else Form->PrintReport();
  } catch (...) {
    RememberPrinter();
    throw;
  }
  RememberPrinter();
  return true;
}

void TfrmVRBaseFmt::PrintReport() {
  // The title is held in text form and converted to screen text just before output, as ShowPreview
  // does before its display.
  QuickRep1->SetReportTitle(VarToStr(ZnConverter->TextToScreen(QuickRep1->ReportTitle())));
  QuickRep1->Print();
}

bool TfrmVRBaseFmt::RenderPages() {
  // Task windows are disabled during generation; the window that had the foreground is brought
  // back afterwards.
  const HWND Remembered = GetForegroundWindow();
  TfrmVRBaseOpt* Options = OptionForm();
  const std::vector<HWND> Disabled = DisableTaskWindows(Options ? Options->Handle() : 0);
  // Restore runs on both paths. It re-enables windows, frees the progress form and returns the
  // foreground.
  auto Restore = [&] {
    EnableTaskWindows(Disabled);
    // The store's progress hook is removed before the progress form is freed, so the store can no
    // longer call into it.
    QuickRep1->PageStore().SetProgress(nullptr);
    if (ProgressForm) ProgressForm->Free();
    ProgressForm = nullptr;
    if (Remembered) SetForegroundWindow(Remembered);
  };
  try {
    ProgressForm = CreateForm<TQRProgressForm>(this);
    ProgressForm->Show();
    // Pages are generated here. QuickRep1Preview hooks ProgressForm into the page store, and the
    // Cancel button can stop the generation between pages.
    QuickRep1->Preview();
    ProgressForm->Hide();
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
  // The store's Finished flag is the result. ShowPreview shows nothing, and SendReport sends
  // nothing, unless it is true.
  return QuickRep1->PageStore().Finished();
}

void TfrmVRBaseFmt::QuickRep1BeforePrint(TObject*, bool&) {
  // Recipients and PageCount start afresh with every generation, so a second run does not add to
  // the first.
  Recipients->Clear();
  PageCount = 0;
}

// Counts started pages; the preview reads the count through its owner link.
void TfrmVRBaseFmt::QuickRep1StartPage(TObject*) { ++PageCount; }

void TfrmVRBaseFmt::QuickRep1Preview(TObject*) {
  // The progress form is hooked in only once the report starts its preview. A null ProgressForm
  // hooks nothing.
  QuickRep1->PageStore().SetProgress(dynamic_cast<IPageProgress*>(ProgressForm));
}
