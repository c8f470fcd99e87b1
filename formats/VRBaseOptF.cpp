// No report runs yet: every run answers that it did not go through.
#include "VRBaseOptF.h"

#include "FormLayouts.h"
#include "StdCtrls.h"
#include "VRBaseOptFLayout.h"
#include "TypInfo.h"

const TClass& TfrmVRBaseOpt::StaticClass() {
  static const TClass Class = TClassBuilder<TfrmVRBaseOpt>("TfrmVRBaseOpt")
                                  .Field("cboFormStyleName", &TfrmVRBaseOpt::cboFormStyleName)
                                  .Field("cboDateType", &TfrmVRBaseOpt::cboDateType)
                                  .Build();
  return Class;
}

// The application server class the connection creates or asks for.
static const bool LayoutRegistered = RegisterFormLayout(TfrmVRBaseOpt::StaticClass(), VRBaseOptFLayout);

TfrmVRBaseOpt::TfrmVRBaseOpt(TComponent* AOwner)
    : TfrmBaseGene(AOwner), CompanyInfo(std::make_unique<TStringList>()) {
  ApplyFormLayout(this, StaticClass());
}

TfrmVRBaseOpt::~TfrmVRBaseOpt() = default;

bool TfrmVRBaseOpt::RunReport(bool) { return false; }

bool TfrmVRBaseOpt::RunWithParams(const Variant&, bool) { return false; }

bool TfrmVRBaseOpt::ExportToFiles(const Variant&, int, int, const std::string&, const std::string&) { return false; }

void TfrmVRBaseOpt::CloseFormatForm() {}
