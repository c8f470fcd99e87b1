#pragma once
// TfrmVRBaseOpt: the report option form. It adds to the option form base what
// a printed report needs: the print format, the date style of printed dates,
// the printer and paper, the optional sending by fax or e-mail with its
// send-status filter, the buttons Print, Preview and Design, and the query
// parts from which the concrete report builds its statement. It runs the
// report for the controller and owns the format form while the designer is
// open.
//
// The operations are split by job: VRBaseOptF.cpp (creation, configuration,
// set-up, initialisation, rights, scheme controls), VRBaseOptFSend.cpp (send
// choices and their condition entry), VRBaseOptFQuery.cpp (query parts, the
// base's query building and the data limits), VRBaseOptFRun.cpp (the runs,
// the designer, printer and paper), VRBaseOptFFormats.cpp (format choice,
// the format store calls and geometry).
#include <memory>
#include <string>

#include "BaseGene.h"

class TComboBox;
class TEdit;
class TLabel;
class TMemo;
class TRadioGroup;
class TTabSheet;
class TBitBtn;
class TF2Button;
class TfrmVRBaseFmt;

class TfrmVRBaseOpt : public TfrmBaseGene {
  KESR_CLASS(TfrmVRBaseOpt, TfrmBaseGene)
public:
  explicit TfrmVRBaseOpt(TComponent* AOwner);
  ~TfrmVRBaseOpt() override;

  // Components, as the layout creates them.
  TMemo* moPaperSize = nullptr;
  TMemo* moUnits = nullptr;
  TTabSheet* tsFEP = nullptr;
  TRadioGroup* rgSendType = nullptr;
  TLabel* lblSendStatus = nullptr;
  TComboBox* cboSendStatus = nullptr;
  TLabel* lblSendWay = nullptr;
  TComboBox* cboSendWay = nullptr;
  TLabel* lblFaxEmail = nullptr;
  TEdit* edtFaxEmailData = nullptr;
  TLabel* lblFormStyleName = nullptr;
  TComboBox* cboFormStyleName = nullptr;
  TF2Button* btnDelFormStype = nullptr;
  TLabel* lblDateType = nullptr;
  TComboBox* cboDateType = nullptr;
  TBitBtn* btnPreview = nullptr;
  TBitBtn* btnDesign = nullptr;
  TBitBtn* btnPrintSetup = nullptr;
  TBitBtn* btnPaperSize = nullptr;

  // Members, in the order the original declared them.
  const TClass* FormatClass = nullptr;  // the report's format form class
  TfrmVRBaseFmt* DesignForm = nullptr;  // while the designer is open
  std::unique_ptr<TStringList> CompanyInfo;
  std::string MainTable;
  int PrinterIndex = -1;  // -1: the default printer
  std::string SQLSelect;
  std::string SQLFrom;
  std::string SQLWhere;
  std::string SQLGroupBy;
  std::string SQLOrderBy;
  std::string SQLJoin;
  bool SQLBuilderEnabled = true;  // configuration switch of the builder
  int SQLType = 0;                // 0 MS SQL Server syntax, else Oracle and DB2
  Variant PowerData;
  bool ApplyLimits = false;  // RunReport applies ApplyDataLimits
  bool ExportKeepLeftMargin = false;
  bool ExportKeepTopMargin = false;
  bool UseSQLBuilder = true;  // the form's switch of the builder
  std::string FormatConditionSpec;
  std::string ClientFolder;
  std::string ProfileFolder;
  std::string RTBuilderDataPath;
  std::string SendWayDefs;  // "kind,field,target;" per cboSendWay item
  int SendWay = 0;          // 0 print, 1 e-mail, 2 fax
  std::string SendWayField;
  std::string SendWayTarget;
  std::string SendStatusField;
  std::string SendStatusCond;  // "<>0", "=0" or empty
  std::string HostFormatName;

  // Overrides of the option form base.
  void SetupOptions() override;
  bool InitParams(const Variant& Params) override;
  bool FillConditionValues(Variant& Values, int Offset) override;
  bool FillConditionFields(Variant& Fields, int Offset) override;
  void RightsLoaded() override;

  // Virtual operations, in slot order.
  virtual void ApplyFormatDefaults();
  // True when the run went through.
  virtual bool RunReport(bool Preview);
  virtual bool RunWithParams(const Variant& Params, bool Preview);
  virtual void CollectSchemeControls();
  // Mode 0: Conditions are the form's condition values; 1: the host's run
  // parameters. The concrete report builds the query parts.
  virtual void BuildQuery(int Mode, const Variant& Conditions, std::string& Query);
  // Called with a prepared format form that found data.
  virtual void AfterPrepare(TfrmVRBaseFmt* /*FormatForm*/) {}
  virtual void FinishQuery(std::string& Query);
  virtual int BuildQueryOnly();
  virtual bool ExportToFiles(const Variant& Conditions, int Kind, int Resolution, const std::string& FilePrefix,
                             const std::string& Extra);

  // Used by the concrete report.
  void SetFormatClass(const TClass* Class);
  void SetFormatConditionSpec(const std::string& Definition) { FormatConditionSpec = Definition; }
  void SetBuilderSwitch(bool Value) { UseSQLBuilder = Value; }
  // Each setter trims its text, adds its keyword unless the text starts with
  // it, and ends with one blank.
  void SetSQLSelect(const std::string& Text);
  void SetSQLFrom(const std::string& Text);
  void SetSQLWhere(const std::string& Text);
  void SetSQLGroupBy(const std::string& Text);
  void SetSQLOrderBy(const std::string& Text);
  void SetSQLJoin(const std::string& Text);
  // "(" Field Condition ")" joined to Where with " and " when both are set.
  void AddAndCondition(std::string& Where, const std::string& Field, std::string& Fragment,
                       const std::string& Condition);
  // Query with the per-table limits of PowerData in every WHERE part.
  std::string ApplyDataLimits(const std::string& Query);

  // The designer: opened by Design, closed when it is left.
  void StartDesign();
  void CloseFormatForm();

  // Published handlers.
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormShow(TObject* Sender);
  // Saves the conditions as a scheme through the scheme dialog.
  void btnInsertClick(TObject* Sender);
  void btnOkClick(TObject* Sender);
  void btnPreviewClick(TObject* Sender);
  void btnDesignClick(TObject* Sender);
  void btnPrintSetupClick(TObject* Sender);
  void btnPaperSizeClick(TObject* Sender);
  void btnDelFormStypeClick(TObject* Sender);
  void cboFormStyleNameDropDown(TObject* Sender);
  void cboFormStyleNameKeyPress(TObject* Sender, char& Key);
  void rgSendTypeClick(TObject* Sender);
  void cboSendWayChange(TObject* Sender);
  void pgOptionChange(TObject* Sender);
  void tsOption2Show(TObject* Sender);

  // A new format form of FormatClass, owned by this form.
  TfrmVRBaseFmt* NewFormatForm();

private:
  void ReadClientConfiguration();
  // The format store's operations on the format choice.
  void RefreshFormats();
  void DeleteChosenFormat();
  std::string UserDefFormatName(const std::string& HostKey) const;
  // Steps 2 and 3 of a run with host-supplied data.
  void PrepareHostRun(const Variant& Params, std::string& Query);
  // The format choice in storage form.
  std::string ChosenFormatName() const;
  void SetPageEndControl(TControl* Control, bool Listed);
};
