/*
 * Implements the test module's option form. The class record exposes FormCreate and the two
 * selection panels by name, so that the registered layout text can bind its OnCreate and objects
 * to them. The constructor applies that layout. InitParams connects the server session and marks
 * the date and scheme controls. The report operations record their arguments in ResultInt and
 * ResultVariant instead of producing a report.
 */
#include "TestOptionForm.h"

#include "Automation.h"
#include "Dialogs.h"
#include "FormLayouts.h"
#include "SelectPnl.h"
#include "TypInfo.h"
#include "VarArray.h"

const TClass& TfrmTestOpt::StaticClass() {
  static const TClass Class = TClassBuilder<TfrmTestOpt>("TfrmTestOpt")
                                    .Method("FormCreate", &TfrmTestOpt::FormCreate)
                                    .Field("sp01", &TfrmTestOpt::sp01)
                                    .Field("sp02", &TfrmTestOpt::sp02)
                                    .Build();
  return Class;
}

// The layout is registered during static initialization, before any form of this class is
// constructed.
static const bool LayoutRegistered = RegisterFormLayout(TfrmTestOpt::StaticClass(), R"(
inherited frmTestmd: TfrmTestOpt
  Caption = 'Test report'
  OnCreate = FormCreate
  inherited pgOption: TExtPageControl
    inherited tsOption1: TTabSheet
      object sp01: TSelectPanel
        Left = 8
        Top = 8
        Width = 353
        Height = 105
        Caption = 'Order number'
        Style = sp_UserChoice
      end
      object sp02: TSelectPanel
        Left = 8
        Top = 120
        Width = 353
        Height = 105
        Caption = 'Delivery date'
        Style = sp_Range
      end
    end
  end
end)");

TfrmTestOpt::TfrmTestOpt(TComponent* AOwner) : TfrmVRBaseOpt(AOwner) {
  ApplyFormLayout(this, StaticClass());
}

void TfrmTestOpt::FormCreate(TObject* Sender) {
  // The base FormCreate runs first, then the version stamp is set.
  TfrmVRBaseOpt::FormCreate(Sender);
  VersionStamp = "990101-1.00.00";
}

bool TfrmTestOpt::InitParams(const Variant& Params) {
  const bool done = TfrmVRBaseOpt::InitParams(Params);
  // The connection is made only when the base accepted the parameters and an application server
  // was supplied.
  if (done && !VarIsEmpty(AppServer))
    OleCall(AppServer, "Connect", {VarArrayOf({ProgramCode, UserCode, CompanyCode, DataSource, "COPTC"})});
  SetDateFields("sp02");
  SchemeControls = "sp01.style;sp02.style;";
  return done;
}

void TfrmTestOpt::F2Pressed(std::uint16_t Key, TControl* Control) {
  TfrmVRBaseOpt::F2Pressed(Key, Control);
  TSelectPanel* panel = nullptr;
  // When both panels contain the control, the later panel, sp02, is used.
  for (TSelectPanel* candidate : {sp01, sp02})
    if (candidate && Control && candidate->ContainsControl(Control)) panel = candidate;
  if (!panel) return;
  std::string held;
  if (panel->IsRangeActive()) {
    held = "range " + panel->edBegin->Text() + ".." + panel->edFinal->Text();
  } else {
    held = "list ";
    for (int i = 0; i < panel->Items()->Count(); ++i) held += (i > 0 ? "," : "") + panel->Items()->Item(i)->Caption();
  }
  ShowMessage(held);
}

bool TfrmTestOpt::RunReport(bool Preview) {
  // Each operation stores a different code (5, 6 or 11) with its arguments, so a caller can tell
  // which one ran.
  ResultInt = 5;
  ResultVariant = VarArrayOf({Preview});
  return Preview;
}

bool TfrmTestOpt::RunWithParams(const Variant& Conditions, bool Preview) {
  ResultInt = 6;
  ResultVariant = VarArrayOf({Conditions, Preview});
  return true;
}

bool TfrmTestOpt::ExportToFiles(const Variant& Conditions, int Kind, int Resolution, const std::string& FilePrefix,
                                const std::string& Extra) {
  ResultInt = 11;
  ResultVariant = VarArrayOf({Conditions, Kind, Resolution, FilePrefix, Extra});
  return true;
}
