#pragma once
// TfrmVRBaseOpt: the report option form: runs, previews and exports the
// report the concrete form describes.
#include <memory>
#include <string>

#include "BaseGene.h"

class TComboBox;
class TfrmVRBaseFmt;

class TfrmVRBaseOpt : public TfrmBaseGene {
  KESR_CLASS(TfrmVRBaseOpt, TfrmBaseGene)
public:
  explicit TfrmVRBaseOpt(TComponent* AOwner);
  ~TfrmVRBaseOpt() override;

  // Components, as the layout creates them.
  TComboBox* cboFormStyleName = nullptr;
  TComboBox* cboDateType = nullptr;

  // What a run hands its format form.
  const TClass* FormatClass = nullptr;  // the report's format form class
  std::unique_ptr<TStringList> CompanyInfo;
  int PrinterIndex = -1;  // -1: the default printer
  std::string SQLSelect;
  std::string SQLFrom;
  std::string SQLWhere;
  std::string SQLGroupBy;
  std::string SQLOrderBy;
  std::string SQLJoin;
  bool SQLBuilderEnabled = true;  // configuration switch of the builder
  bool UseSQLBuilder = true;      // the form's switch of the builder
  int SendWay = 0;                // 0 print, 1 e-mail, 2 fax
  // The format store's settings: "component:kind;..." whose values select
  // the formats offered, and the configured folder of local copies ("\"
  // ended, empty for the client folder's C_DATA).
  std::string FormatConditionSpec;
  std::string RTBuilderDataPath;

  // True when the run went through.
  virtual bool RunReport(bool Preview);
  virtual bool RunWithParams(const Variant& Conditions, bool Preview);
  // Called with a prepared format form that found data.
  virtual void AfterPrepare(TfrmVRBaseFmt* /*FormatForm*/) {}
  virtual bool ExportToFiles(const Variant& Conditions, int Kind, int Resolution, const std::string& FilePrefix,
                             const std::string& Extra);
  // Closes a format window opened from this form and brings the form back.
  virtual void CloseFormatForm();
};
