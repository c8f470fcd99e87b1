// The runs of the report option form (preview, print, a host's run, the
// export to picture files), the designer's format form, the printer and the
// paper of the chosen format.
#include "Automation.h"
#include "Buttons.h"
#include "Forms.h"
#include "Printers.h"
#include "PrinterSetupDialog.h"
#include "QuickRep.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "VRBaseFmtF.h"
#include "VRBaseOptF.h"
#include "VRSQLBuilder.h"
#include "VarArray.h"

namespace {

// Deleter that lets a unique_ptr release a format form through the form's Free instead of delete,
// on every return or exception.
struct TFormFree {
  void operator()(TfrmVRBaseFmt* Form) const { Form->Free(); }
};
using TFormatFormPtr = std::unique_ptr<TfrmVRBaseFmt, TFormFree>;

}  // namespace

// Instances FormatClass, or the base format class when none is set, owned by this form. An
// instance that is not a TfrmVRBaseFmt is deleted at once and reported with EInvalidOperation, so
// callers get either a completed format form or an exception.
TfrmVRBaseFmt* TfrmVRBaseOpt::NewFormatForm() {
  const TClass& Class = FormatClass ? *FormatClass : TfrmVRBaseFmt::StaticClass();
  TObject* Instance = Class.CreateInstance(this);
  auto* Form = dynamic_cast<TfrmVRBaseFmt*>(Instance);
  if (!Form) {
    delete Instance;
    throw EInvalidOperation(Class.ClassName() + " is not a format form");
  }
  return CompleteForm(Form);
}

// Returns false without building anything when the screen conditions cannot be collected.
// Otherwise it builds in mode 0 from Conditions[2], finishes the query, optionally narrows it by
// the data limits, and runs or previews it through RunPrepared.
bool TfrmVRBaseOpt::RunReport(bool Preview) {
  if (!CollectConditions()) return false;
  std::string query;
  BuildQuery(0, Conditions[2], query);
  FinishQuery(query);
  if (ApplyLimits) query = ApplyDataLimits(query);
  return RunPrepared(*this, query, Preview);
}

// Builds the query in mode 1 from the host's Params. It then selects the host's format in the
// combo by the key in Params' first element.
void TfrmVRBaseOpt::PrepareHostRun(const Variant& Params, std::string& Query) {
  BuildQuery(1, Params, Query);
  FinishQuery(Query);
  // The key is the element at the array's low bound; a non-array Params gives an empty key.
  const std::string hostKey = VarIsArray(Params) ? VarToStr(Params[VarArrayLowBound(Params, 1)]) : std::string();
  HostFormatName = UserDefFormatName(hostKey);
  // The "<New>" name (compared without case) leaves the combo as it is. Any other name is selected
  // by index and shown in screen text; IndexOf gives -1 when the name is not listed.
  if (!SameText(HostFormatName, "<New>")) {
    cboFormStyleName->SetItemIndex(cboFormStyleName->Items()->IndexOf(HostFormatName));
    cboFormStyleName->SetText(VarToStr(ZnConverter->TextToScreen(HostFormatName)));
  }
}

// Unlike RunReport, this collects nothing from the screen and applies no data limits; the query
// comes from the host's Params alone.
bool TfrmVRBaseOpt::RunWithParams(const Variant& Params, bool Preview) {
  ConvertFormOnce();
  std::string query;
  PrepareHostRun(Params, query);
  return RunPrepared(*this, query, Preview);
}

bool TfrmVRBaseOpt::ExportToFiles(const Variant& Conditions, int Kind, int Resolution, const std::string& FilePrefix,
                                  const std::string&) {
  std::string query;
  PrepareHostRun(Conditions, query);
  // Both flags are cleared before preparing, so nothing from an earlier export carries over.
  // Whatever is set while preparing or rendering is copied to the form only after RenderPages.
  ExportKeepLeftMargin = false;
  ExportKeepTopMargin = false;
  TfrmVRBaseFmt* prepared = nullptr;
  // Any result other than 1 ends the export with false. On 1, the prepared form is owned by the
  // pointer below and freed on every later return.
  if (PrepareFormatForm(*this, query, prepared) != 1) return false;
  const TFormatFormPtr form(prepared);
  // The resolution has to be set before RenderPages, which uses it to draw the pages.
  form->Resolution = Resolution;
  if (!form->RenderPages()) return false;
  form->KeepLeftMargin = ExportKeepLeftMargin;
  form->KeepTopMargin = ExportKeepTopMargin;
  return form->ExportPages(FilePrefix, Kind);
}

void TfrmVRBaseOpt::StartDesign() {
  DesignForm = NewFormatForm();
  DesignForm->FormatName = ChosenFormatName();
  // The group and order parts are emptied before the conditions are rebuilt. The built query
  // string itself is not kept. A base query is set only when the loaded format has none.
  if (UseSQLBuilder) {
    SetSQLGroupBy("");
    SetSQLOrderBy("");
    if (CollectConditions()) {
      std::string query;
      BuildQuery(0, Conditions[2], query);
    }
    if (DesignForm->IsQueryEmpty())
      DesignForm->SetBaseQuery(SQLSelect, SQLFrom, true, SQLOrderBy, SQLGroupBy, SQLWhere, SQLJoin);
    DesignForm->InitBuilderInfo(ProgramCode, UserCode, MainTable, DataSource, CompanyCode);
  }
  // The rebuilder, when present, is enabled only when this form uses the SQL builder.
  if (DesignForm->SQLReBuilder) DesignForm->SQLReBuilder->SetEnabled(UseSQLBuilder);
  DesignForm->Show();
  // The option form stays disabled while the designer is open; CloseFormatForm enables it again.
  SetEnabled(false);
  DesignForm->StartDesigner(true);
}

void TfrmVRBaseOpt::CloseFormatForm() {
  // Does nothing when no design is open.
  if (!DesignForm) return;
  SetEnabled(true);
  // The format form frees itself on closing when it may; otherwise it goes
  // with this form.
  DesignForm->Close();
  // Cleared so that a second call returns at once.
  DesignForm = nullptr;
  // Reloads the format list, so that formats saved in the designer can be chosen.
  RefreshFormats();
  BringToFront();
}

void TfrmVRBaseOpt::btnOkClick(TObject* Sender) {
  // The base handler runs first; the report is then printed rather than previewed.
  TfrmBaseGene::btnOkClick(Sender);
  RunReport(false);
}

void TfrmVRBaseOpt::btnPreviewClick(TObject*) { RunReport(true); }

void TfrmVRBaseOpt::btnDesignClick(TObject*) { StartDesign(); }

void TfrmVRBaseOpt::btnPrintSetupClick(TObject*) {
  TQRPrinterSettings settings;
  settings.PrinterIndex = PrinterIndex;
  // The chosen printer is kept only when the dialog is confirmed; a cancelled dialog leaves
  // PrinterIndex unchanged.
  if (ExecutePrinterSetup(settings, PrinterNames(), DefaultPrinterName())) PrinterIndex = settings.PrinterIndex;
}

void TfrmVRBaseOpt::btnPaperSizeClick(TObject*) {
  // Tells the host session which format style is chosen, when there is a session.
  if (!VarIsEmpty(FSession)) {
    try {
      OleCall(FSession, "SetFormCreateStyle", {cboFormStyleName->Text()});
    } catch (const std::exception&) {
      // A host without the call still shows the paper.
    }
  }
  // A temporary format form that loads the chosen format just to read its page; it is freed on
  // leaving, even if loading throws.
  const TFormatFormPtr form(NewFormatForm());
  form->FormatName = ChosenFormatName();
  Application->ProcessMessages();
  form->LoadStoredFormat();
  const TQuickRep& page = *form->QuickRep1;
  // Line Index of Memo, or an empty string when Index is negative or past the last line; for
  // example, index 7 on a 5-line memo gives "".
  const auto line = [](const TMemo* Memo, int Index) {
    return Index >= 0 && Index < Memo->Lines()->Count() ? Memo->Lines()->Strings(Index) : std::string();
  };
  // Message arguments in order: the paper name from moPaperSize, the length, the width (both
  // converted to the page's units) and the unit name from moUnits.
  ShowMessageBox("I", "000012",
                 {line(moPaperSize, page.Page()->PaperSize), FloatToStr(page.ToUnits(page.PaperLength() / 10.0, false)),
                  FloatToStr(page.ToUnits(page.PaperWidth() / 10.0, true)), line(moUnits, page.Units())},
                 3, {});
}
