#pragma once
// TfrmKesr52: the option form of the sales-order report. The user prints
// sales orders or the work orders made for them, restricted by number, date,
// approval status and work-order kind; the form builds the report's query in
// the syntax the application server asks for.
#include <cstdint>
#include <string>

#include "VRBaseOptF.h"

class TComboBox;
class TLabel;
class TMemo;
class TSelectPanel;
class TTabSheet;
class TZnRadioGroup;

class TfrmKesr52 : public TfrmVRBaseOpt {
  KESR_CLASS(TfrmKesr52, TfrmVRBaseOpt)
public:
  explicit TfrmKesr52(TComponent* AOwner);

  // Components, as the layout creates them.
  TZnRadioGroup* rg01 = nullptr;
  TLabel* lblTA030 = nullptr;
  TComboBox* cboTA030 = nullptr;
  TSelectPanel* sp03 = nullptr;
  TSelectPanel* sp04 = nullptr;
  TMemo* memolng = nullptr;
  TTabSheet* TabSheet1 = nullptr;
  TLabel* lblTC027 = nullptr;
  TComboBox* cboTC027 = nullptr;

  int LastDocumentKind = 0;  // 0 orders, 1 work orders

  void SetupOptions() override;
  bool FillConditionFields(Variant& Fields, int Offset) override;
  bool FillConditionValues(Variant& Values, int Offset) override;
  void F2Pressed(std::uint16_t Key, TControl* Control) override;
  void AfterRestoreControl(TComponent* Control, const std::string& Value) override;
  void BuildQuery(int Mode, const Variant& Conditions, std::string& Query) override;
  void AfterPrepare(TfrmVRBaseFmt* FormatForm) override;
  void FinishQuery(std::string& Query) override;

  // Published handlers.
  void FormCreate(TObject* Sender);
  void rg01Click(TObject* Sender);

private:
  bool WorkOrders() const;
  void BuildOrderQuery(const Variant& Conditions, std::string& Where);
  void BuildWorkOrderQuery(const Variant& Conditions, std::string& Where);
};
