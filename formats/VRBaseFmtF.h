#pragma once
// TfrmVRBaseFmt: the report format form. A hidden form that carries the
// report page (QuickRep1) bound to client data sets, the SQL builder that adds
// the user's extended columns to the report query, and the print-time
// formatters that turn stored values into printed text. Each report derives
// its own format form and adds its bands and controls to the page.
//
// The operations are split by job: VRBaseFmtF.cpp (creation, builder,
// binding), VRBaseFmtFRun.cpp (the option form's run: preparation, page
// generation, preview, print), VRBaseFmtFPrint.cpp (the print handlers and
// the amount in Chinese capitals).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "StringList.h"
#include "Variant.h"
#include "ZNForm.h"

class TClientDataSet;
class TControl;
class TDataSource;
class TMemo;
class TQRLabel;
class TQuickRep;
class TVRSQLBuilder;
class TfrmEmailSubject;
class TfrmVRBaseOpt;
class TfrmVRConvPic;
class TfrmVRSendOut;

class TfrmVRBaseFmt : public TZNForm {
  KESR_CLASS(TfrmVRBaseFmt, TZNForm)
public:
  explicit TfrmVRBaseFmt(TComponent* AOwner);
  ~TfrmVRBaseFmt() override;

  // Components, as the layout creates them.
  TVRSQLBuilder* SQLReBuilder = nullptr;
  TMemo* memoChCapital = nullptr;
  TQuickRep* QuickRep1 = nullptr;
  TQRLabel* qrLostFocus = nullptr;
  TClientDataSet* ClientDataSet1 = nullptr;
  TClientDataSet* ClientDataSet2 = nullptr;
  TDataSource* dsBarCode = nullptr;

  // Members, in the order the original declared them.
  std::string ProgramCode;
  std::string CompanyCode;
  std::string DataSource;
  std::string UserCode;
  int DateType = 1;  // 1..5
  std::string DateSeparator;
  std::unique_ptr<TStringList> SysSettings;
  Variant ValidatorObject;
  Variant CounterObject;
  std::unique_ptr<TStringList> CompanyInfo;
  TForm* ProgressForm = nullptr;  // only while RenderPages runs
  std::unique_ptr<TStringList> Recipients;
  std::string ClientFolder;
  std::string FormatName;
  TfrmEmailSubject* SubjectDialog = nullptr;
  bool CloseAllowed = true;
  bool SaveDone = false;
  int NameMaxLength = 0;
  int PageCount = 0;
  bool SendFailed = false;
  int SendWays = 0;  // bit 1 e-mail, bit 2 fax
  int Resolution = 96;
  TfrmVRConvPic* PictureProgressForm = nullptr;
  TfrmVRSendOut* SendProgressForm = nullptr;
  bool Cancelled = false;
  int PrintMode = 0;  // 0 preview, 1 print, 2 send
  std::string BackgroundPath;
  std::uint8_t UIConvertMode = 0;
  std::uint8_t DBConvertMode = 0;
  bool KeepLeftMargin = true;
  bool KeepTopMargin = true;
  std::array<std::string, 20> ChineseWords;
  std::unique_ptr<TStringList> AddedComponents;

  // Virtual operations, in slot order.
  virtual void OnAsteriskPrint(TObject* Sender, std::string& Value);
  virtual void BindDataSets();
  // 1 data found, 0 no data, -1 failure; every report overrides it.
  virtual int OpenData(const std::string& Query);
  virtual void OnConvertPrint(TObject* Sender, std::string& Value);
  virtual std::string AmountToChinese(const std::string& Amount);
  virtual std::string GroupToChinese(const std::string& FourDigits);
  virtual std::string BuildFormatCondition();
  virtual void BeforeDesign() {}
  virtual bool QueryNeedsInit(const std::string& Select, const std::string& From, const std::string& Order,
                              const std::string& Group, const std::string& Where, const std::string& Extra);
  virtual bool IsQueryEmpty();
  virtual void SetBaseQuery(const std::string& Select, const std::string& From, bool Flag,
                            const std::string& Order, const std::string& Group, const std::string& Where,
                            const std::string& Extra);
  virtual void InitBuilderInfo(const std::string& Program, const std::string& User, const std::string& MainTable,
                               const std::string& DataSourceName, const std::string& Company);
  // The designer's operations: the wizard and the set-up of controls it creates.
  virtual void RunRelationWizard();
  virtual void InitNewBarcode(const std::string& Alias, const std::string& Hint, std::string& Name,
                              TControl* Control);
  virtual void InitNewDataText(const std::string& Alias, const std::string& Hint, std::string& Name,
                               TControl* Control);
  virtual void InitNewLabel(std::string& Name, TControl* Control);
  // Data field, #3, hint, #3 of every data text of the form.
  virtual std::string ListBoundFields();
  virtual std::string ExtendQuery(const std::string& Query);
  virtual void BindOnPrint(TObject* Sender);

  // Loads the stored layout named by FormatName into this form. Until the
  // format store reads the stored formats, every name keeps the built-in one.
  void LoadStoredFormat();

  // The builder is there and switched on.
  bool BuilderEnabled() const;

  // Output of a prepared run.
  void PrintReport();
  // Generates every page into the report's page store behind a progress
  // window with Cancel; true when generation finished.
  bool RenderPages();
  void ShowPreview();
  // Sends every page to the recipients the format collected: Kind 1 e-mail,
  // 2 fax through the server named in FaxServerCaption.
  bool SendReport(int Kind, int PictureKind, const std::string& FaxServerCaption);

  // Server operations of the run; the wrappers go through the owner's
  // application server.
  int UpdatePrintCount(const Variant& Keys);
  int RunFreeSQL(const std::string& SQL);

  // Published handlers.
  void QuickRep1BeforePrint(TObject* Sender, bool& PrintReport);
  void QuickRep1StartPage(TObject* Sender);
  void QuickRep1Preview(TObject* Sender);
  void OnDatePrint(TObject* Sender, std::string& Value);
  void OnPercentPrint(TObject* Sender, std::string& Value);
  void OnChinesePrint(TObject* Sender, std::string& Value);
  void OnDictionaryPrint(TObject* Sender, std::string& Value);
  void OnBarCodeInvalidChar(TObject* Sender, std::string& Replacement);

private:
  // The option form that owns this form for the run (nullptr for none).
  TfrmVRBaseOpt* OptionForm() const;
  Variant OwnerAppServer() const;
};

// The option form's run of one report.
//
// Creates OptionForm's format form, hands it the run context and opens the
// report data: 1 ready with data (FormatForm is the form, owned by the
// option form), 0 no data, -1 failure; on 0 and -1 the form is freed and
// FormatForm is nullptr.
int PrepareFormatForm(TfrmVRBaseOpt& OptionForm, const Variant& Query, TfrmVRBaseFmt*& FormatForm);
// Prepares, previews or prints, remembers the printer the report used and
// frees the format form; true exactly when the preparation found data.
bool RunPrepared(TfrmVRBaseOpt& OptionForm, const Variant& Query, bool Preview);
