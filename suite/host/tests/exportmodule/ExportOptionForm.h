#pragma once
// The option form of the export test module: its ExportToFiles runs a small
// report through the format form's page export. Each number of a list is a
// generated page, a range gives ten pages, and the approval status "void"
// finds no rows.
#include "VRBaseOptF.h"

class TfrmExportTestOpt : public TfrmVRBaseOpt {
  KESR_CLASS(TfrmExportTestOpt, TfrmVRBaseOpt)
public:
  explicit TfrmExportTestOpt(TComponent* AOwner);

  bool ExportToFiles(const Variant& Conditions, int Kind, int Resolution, const std::string& FilePrefix,
                     const std::string& Extra) override;
};
