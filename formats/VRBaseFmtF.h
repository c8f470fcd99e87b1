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
// the amount in Chinese capitals), VRBaseFmtFStore.cpp (stored formats: the
// text form of a layout, loading, saving with the server's lock, local
// copies, backgrounds, and the option form's list of formats),
// VRBaseFmtFExport.cpp (pages as picture and PDF files), VRBaseFmtFSend.cpp
// (sending: attachments and the audit rows), VRBaseFmtFEmail.cpp (the mail
// run), VRBaseFmtFFax.cpp (the fax run), and the run-time
// designer: VRBaseFmtFDesign.cpp (start, load and save events, keys),
// VRBaseFmtFDesignDrag.cpp (dropping fields, labels and extended columns on
// bands), VRBaseFmtFDesignMenu.cpp (the pop-up menu and the outside helpers).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "StringList.h"
#include "Types.h"
#include "Variant.h"
#include "ZNForm.h"

class TBitmap;
class TPageDrawCache;
class TClientDataSet;
class TControl;
class TDataSource;
class TFormDesigner;
class TMemo;
class TMenuItem;
class TPopupMenu;
class TQRLabel;
class TQuickRep;
class TVRSQLBuilder;
class TfrmEmailSubject;
class TfrmVRBaseOpt;
class TfrmVRConvPic;
class TfrmVRExtFields;
class TfrmVRSendOut;

// Where generated page SourcePage lands in a page picture Width x Height:
// the whole paper is drawn into Target, which the margins and the half of a
// half-page shift up and left.
struct TPagePictureGeometry {
  int SourcePage = 0;
  int Width = 0;
  int Height = 0;
  TRect Target;
};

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
  TFormDesigner* DreamDesigner1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* ShowObjectInsp1 = nullptr;
  TMenuItem* mnuDOCtoEMF = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* nuAlignToGrid = nullptr;
  TMenuItem* nuBringToFront = nullptr;
  TMenuItem* nuSendToBack = nullptr;
  TMenuItem* N5 = nullptr;
  TMenuItem* nuAlignSelected = nullptr;
  TMenuItem* nuSize = nullptr;
  TMenuItem* sss1 = nullptr;
  TMenuItem* miDel = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* nuSave = nullptr;
  TMenuItem* nuSaveAs = nullptr;
  TMenuItem* nuSaveLoc = nullptr;
  TMenuItem* nuLoadLoc = nullptr;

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
  // The designer's operations: the wizard, and the set-up of a control it
  // created; a Name given becomes the control's name, and Name is then the
  // control's name.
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

  // The layout written for a stored format holds the components the report
  // needs that are no controls (the builder's chosen columns, the data sets)
  // besides the controls; the designer, its menu and tool windows are not
  // part of a format.
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const override;

  // Loads the stored layout named by FormatName into this form ("<New>" and
  // names not stored keep the built-in one).
  void LoadStoredFormat();

  // The format store. A format is keyed by (class name, format name); names
  // are in storage form. FetchFormat is false when the server has no such
  // format or cannot be asked.
  bool FetchFormat(const std::string& ClassName, const std::string& Name, std::string& Counter,
                   std::string& Layout);
  // Applies the stored layout to Instance; not found keeps the built-in one,
  // a layout that cannot be read is reported in an "Open Error" box.
  void LoadFormat(TComponent* Instance, const std::string& ClassName, const std::string& Name);
  // Inserts or overwrites under the server's lock; CloseAllowed is cleared
  // on any failure or refusal, and a failed write leaves a local copy.
  void SaveFormat(TComponent* Instance, const std::string& ClassName, const std::string& Name);
  // The text form of Instance's layout as it is stored: one trimmed line
  // each, in storage form, naming only the GB2312 character set.
  std::vector<std::string> LayoutLines(TComponent* Instance);
  // The name dialog; false when cancelled (Name is then unchanged).
  bool AskFormatName(std::string& Name, const std::string& Caption, const std::string& Prompt);
  // The declared byte length of the stored name; 0 when it cannot be read.
  int GetNameMaxLength();
  // Writes this form to the local copy of Name; a failure is shown, clears
  // CloseAllowed and abandons the operation (EAbort).
  void SaveLocalCopy(const std::string& Name);
  // Brings back a local copy under a name the user gives.
  void LoadLocalCopy();
  std::string LocalCopyPath(const std::string& Name) const;
  // The page background's file (native path); empty in UI modes 0, 3, 4.
  std::string BackgroundPath() const;
  // The report page's background from BackgroundPath, or its ".png" twin;
  // no readable file means no picture, without a message.
  void ReloadBackground();

  // The builder is there and switched on.
  bool BuilderEnabled() const;

  // The run-time designer. StartDesigner(true) maximises the form and
  // switches the designer on (the stored layout loads through its load
  // event); false switches it off, which may ask to save.
  void StartDesigner(bool On);
  // The designer's tool window of the builder's columns and the new label
  // (while the designer is active; nullptr before).
  TfrmVRExtFields* ExtFieldsWindow = nullptr;
  // <client folder>/c_znbin/RelationWizard.dll
  std::string RelationWizardPath() const;

  // Output of a prepared run.
  void PrintReport();
  // Generates every page into the report's page store behind a progress
  // window with Cancel; true when generation finished.
  bool RenderPages();
  void ShowPreview();
  // Sends every page to the recipients the format collected: Kind 1 e-mail,
  // 2 fax through the server named in FaxServerCaption ("name(address)").
  // False when nothing could be sent (no recipients, generation incomplete).
  bool SendReport(int Kind, int PictureKind, const std::string& FaxServerCaption);
  // Writes the pages of PageList ("page,key 1;key 2;key 3;" groups) as
  // Prefix + page number files of PictureKind behind the picture progress
  // window, counting each print. False when a page cannot be written or on
  // Cancel; then no file of the list is left and Files is empty.
  bool BuildAttachments(const std::string& PageList, const std::string& Prefix, int PictureKind,
                        std::vector<std::string>& Files);
  // Deletes the files of a recipient and empties the list.
  static void DeleteSendFiles(std::vector<std::string>& Files);
  // One mail per recipient through "Outlook.Application", its pages attached.
  void EmailRecipients(int PictureKind);
  // One fax job per recipient through "ZNTFAX.APP" at Server.
  void FaxRecipients(int PictureKind, const std::string& Server);
  // The audit row in ADMTA of "receiver|message"; a row that cannot be
  // written goes to the alert log instead.
  void WriteSendAudit(const std::string& OutcomeText);

  // Page export. Writes page Page as Path + ".bmp" (Kind 0), through
  // ZNBmpToFile's BMPToFile as JPG (1) or GIF (2), or as a one-page PDF
  // Path + ".pdf" (3); Path becomes the file written. False when the page
  // does not exist or cannot be written.
  bool RenderPagePicture(std::string& Path, int Kind, int Page);
  // The same, drawing into Bitmap (whatever it held), so that a run of pages
  // reuses one bitmap.
  bool RenderPagePicture(std::string& Path, int Kind, int Page, TBitmap& Bitmap);
  // 0 on success, -1 or the system's error code otherwise; the library is
  // loaded and freed for every call.
  int BitmapToFileViaDll(TBitmap* Bitmap, int Kind, std::string& Path);
  // Every generated page to Prefix + page number (zero-padded to the digits
  // of PageCount) behind the picture progress window; false when a page
  // failed or there was none, the last page's result when cancelled.
  bool ExportPages(const std::string& Prefix, int Kind);
  // Folder and name start of temporary send files:
  // <temp>/<program>_<yyyymmdd>_<hhnnss>_.
  std::string SendFilePrefix() const;
  // Export workers: 0 one per processor, 1 every page on the calling thread.
  // The files are the same either way.
  int ExportWorkers = 0;

  // The export's steps; the const ones may run on the export's workers.
  TPagePictureGeometry PagePictureGeometry(int Page) const;
  bool PageExists(const TPagePictureGeometry& Geometry) const;
  // Remakes Bitmap as the page's picture, in the pixel format its kind is
  // written from.
  void DrawPagePicture(const TPagePictureGeometry& Geometry, int Kind, TBitmap& Bitmap) const;
  // Writes the picture as Path + extension; 0 on success. A failure of the
  // picture library leaves the text to show in Message.
  int SavePicture(TBitmap& Bitmap, int Kind, std::string& Path, std::string& Message) const;
  // BitmapToFileViaDll without showing its messages.
  int CallPictureLibrary(TBitmap* Bitmap, int Kind, std::string& Path, std::string& Message) const;
  // At most 250 bytes in the system's code page, and room in the library's buffer.
  bool PicturePathFits(const std::string& Path) const;
  // <client folder>/C_ZNBIN/ZNBmpToFile.so
  std::string PictureLibraryPath() const;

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
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
  void DreamDesigner1ActiveChanged(TObject* Sender);
  void DreamDesigner1DeleteComponent(TObject* Sender, TComponent* Component);
  void DreamDesigner1DragOver(TObject* Sender, TObject* Source, TControl* Target, int X, int Y, bool& Accept);
  void DreamDesigner1DragDrop(TObject* Sender, TObject* Source, TControl* Target, int X, int Y);
  void DreamDesigner1ShowProperty(TObject* Sender, TComponent* Component);
  // Silent abort (EAbort) when the save was refused or failed.
  void DreamDesigner1SaveChanges(TObject* Sender, bool& Handled);
  void DreamDesigner1LoadChanges(TObject* Sender, bool& Handled);
  void PopupMenu1Popup(TObject* Sender);
  void ShowObjectInsp1Click(TObject* Sender);
  void mnuDOCtoEMFClick(TObject* Sender);
  void nuAlignToGridClick(TObject* Sender);
  void nuBringToFrontClick(TObject* Sender);
  void nuSendToBackClick(TObject* Sender);
  void nuAlignSelectedClick(TObject* Sender);
  void nuSizeClick(TObject* Sender);
  void sss1Click(TObject* Sender);
  void miDelClick(TObject* Sender);
  void nuSaveClick(TObject* Sender);
  void nuSaveAsClick(TObject* Sender);
  void nuSaveLocClick(TObject* Sender);
  void nuLoadLocClick(TObject* Sender);

private:
  // Guards reading pages back from the report's page store during an export.
  mutable std::mutex FPageStoreLock;
  // Pictures scaled once for the pages of one export.
  std::unique_ptr<TPageDrawCache> FDrawCache;

  // The option form that owns this form for the run (nullptr for none).
  TfrmVRBaseOpt* OptionForm() const;
  Variant OwnerAppServer() const;
  // A control the designer made for an extended field or a label, set up and
  // recorded in AddedComponents; raises what the creation raised.
  void CreateExtendedControl(TObject* Source, TWinControl* Band, int X, int Y);
  void ShowDesignerText(const char* Ident, const char* Default, const std::string& Suffix);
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

// The option form's side of the format store.
//
// True when every line "component:kind=value" of Condition names a
// component of OptionForm whose current value is that value; an empty
// condition always matches.
bool MatchFormatCondition(TfrmVRBaseOpt& OptionForm, const std::string& Condition);
// Rebuilds cboFormStyleName from the stored formats of the format class that
// match the current option values. AfterDeletion: "<NEW>" heads the list and
// the first item is chosen; otherwise "<New>" heads it while the combo box is
// enabled and the previous choice stays when it is still listed.
void RefreshFormatList(TfrmVRBaseOpt& OptionForm, bool AfterDeletion = false);
// Deletes the chosen stored format after asking; "<NEW>" is never deleted.
void DeleteFormat(TfrmVRBaseOpt& OptionForm);
// The value a format condition reads from a control: a combo box's or radio
// group's item index, "1"/"0" for a check box; false for other components.
bool FormatConditionValue(const TComponent* Component, std::string& Value);
