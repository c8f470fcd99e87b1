#include "TestOptionForm.h"

#include "Dialogs.h"
#include "FormLayouts.h"
#include "SelectPnl.h"
#include "TypInfo.h"
#include "VarArray.h"

const TClass& TfrmTestOpt::StaticClass() {
  static const TClass Class = TClassBuilder<TfrmTestOpt>("TfrmTestOpt")
                                    .Method("FormCreate", &TfrmTestOpt::FormCreate)
                                    .Field("sp01", &TfrmTestOpt::sp01)
                                    .Build();
  return Class;
}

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
    end
  end
end)");

TfrmTestOpt::TfrmTestOpt(TComponent* AOwner) : TfrmVRBaseOpt(AOwner) {
  ApplyFormLayout(this, StaticClass());
}

void TfrmTestOpt::FormCreate(TObject* Sender) {
  TfrmVRBaseOpt::FormCreate(Sender);
  VersionStamp = "990101-1.00.00";
}

void TfrmTestOpt::F2Pressed(std::uint16_t Key, TControl* Control) {
  TfrmVRBaseOpt::F2Pressed(Key, Control);
  if (!sp01 || !Control || !sp01->ContainsControl(Control)) return;
  std::string held;
  if (sp01->IsRangeActive()) {
    held = "range " + sp01->edBegin->Text() + ".." + sp01->edFinal->Text();
  } else {
    held = "list ";
    for (int i = 0; i < sp01->Items()->Count(); ++i) held += (i > 0 ? "," : "") + sp01->Items()->Item(i)->Caption();
  }
  ShowMessage(held);
}

bool TfrmTestOpt::RunReport(bool Preview) {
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
