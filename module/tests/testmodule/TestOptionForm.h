#pragma once
// The option form of the test module: it records what the controller hands
// its report operations in its result members, which the controller copies
// for the host when the form is destroyed.
#include "VRBaseOptF.h"

class TSelectPanel;

class TfrmTestOpt : public TfrmVRBaseOpt {
  KESR_CLASS(TfrmTestOpt, TfrmVRBaseOpt)
public:
  explicit TfrmTestOpt(TComponent* AOwner);
  void FormCreate(TObject* Sender);

  // Selection panels for scripts to fill; F2 in one shows what it holds
  // ("range B..E" or "list R1,R2"), so that a script can expect it.
  TSelectPanel* sp01 = nullptr;
  void F2Pressed(std::uint16_t Key, TControl* Control) override;

  // Until the report option form does it: the server session is
  // connected, and the save button names and saves a scheme of both panels.
  TSelectPanel* sp02 = nullptr;
  bool InitParams(const Variant& Params) override;

  bool RunReport(bool Preview) override;
  bool RunWithParams(const Variant& Conditions, bool Preview) override;
  bool ExportToFiles(const Variant& Conditions, int Kind, int Resolution, const std::string& FilePrefix,
                     const std::string& Extra) override;
};
