/*
 * Sets up the report format form and its data binding. The class's published handlers and
 * component fields are registered under their names, and the layout is registered against that
 * class description. The constructor applies the layout and then reads the components it created.
 * BindDataSets attaches both client data sets to the option form's connection. The builder
 * wrappers and ExtendQuery turn the report's base SQL into the query with the user's extended
 * columns. The InitNew* methods set up controls the designer creates, and the last two methods
 * forward print counting and free SQL to the owner's application server.
 */
#include "VRBaseFmtF.h"

#include "Automation.h"
#include "ClientDataSet.h"
#include "CtlPack.h"
#include "DataSet.h"
#include "FormDesigner.h"
#include "FormLayouts.h"
#include "Menus.h"
#include "OrvaneINI.h"
#include "PageRenderer.h"
#include "QRControls.h"
#include "QuickRep.h"
#include "SocketConnection.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "TypInfo.h"
#include "VRBaseFmtFLayout.h"
#include "VRBaseOptF.h"
#include "VRSQLBuilder.h"
#include "ZNQRDBText.h"
#include "ZnQRDBBarcode.h"

namespace {

// Stored formats declare the control package's classes: they can be read
// while the module is loaded.
struct TCtlPackRegistration {
  TCtlPackRegistration() { RegisterCtlPackClasses(); }
  ~TCtlPackRegistration() { UnregisterCtlPackClasses(); }
  TCtlPackRegistration(const TCtlPackRegistration&) = delete;
  TCtlPackRegistration& operator=(const TCtlPackRegistration&) = delete;
};
// Building this namespace-scope object when the module loads registers the control package's
// classes, and destroying it at unload unregisters them. Copying is deleted so that registration
// and unregistration each happen once.
const TCtlPackRegistration CtlPackRegistration;

// Every occurrence of Old; an empty Old leaves the text as it is.
std::string ReplaceEvery(const std::string& Text, const std::string& Old, const std::string& New) {
  // This guard lets ExtendQuery pass an empty builder part without changing the query.
  if (Old.empty()) return Text;
  return StringReplace(Text, Old, New, rfReplaceAll);
}

}  // namespace

// The class description is built once, on the first call, and reused after that. The method and
// field names here are how the layout applied in the constructor reaches the handlers and
// component fields by name.
const TClass& TfrmVRBaseFmt::StaticClass() {
  static const TClass Class =
      TClassBuilder<TfrmVRBaseFmt>("TfrmVRBaseFmt")
          .Method("OnAsteriskPrint", &TfrmVRBaseFmt::OnAsteriskPrint)
          .Method("BindOnPrint", &TfrmVRBaseFmt::BindOnPrint)
          .Method("QuickRep1BeforePrint", &TfrmVRBaseFmt::QuickRep1BeforePrint)
          .Method("QuickRep1StartPage", &TfrmVRBaseFmt::QuickRep1StartPage)
          .Method("QuickRep1Preview", &TfrmVRBaseFmt::QuickRep1Preview)
          .Method("OnDatePrint", &TfrmVRBaseFmt::OnDatePrint)
          .Method("OnPercentPrint", &TfrmVRBaseFmt::OnPercentPrint)
          .Method("OnChinesePrint", &TfrmVRBaseFmt::OnChinesePrint)
          .Method("OnDictionaryPrint", &TfrmVRBaseFmt::OnDictionaryPrint)
          .Method("OnConvertPrint", &TfrmVRBaseFmt::OnConvertPrint)
          .Method("OnBarCodeInvalidChar", &TfrmVRBaseFmt::OnBarCodeInvalidChar)
          .Method("FormClose", &TfrmVRBaseFmt::FormClose)
          .Method("FormKeyDown", &TfrmVRBaseFmt::FormKeyDown)
          .Method("DreamDesigner1ActiveChanged", &TfrmVRBaseFmt::DreamDesigner1ActiveChanged)
          .Method("DreamDesigner1DeleteComponent", &TfrmVRBaseFmt::DreamDesigner1DeleteComponent)
          .Method("DreamDesigner1DragOver", &TfrmVRBaseFmt::DreamDesigner1DragOver)
          .Method("DreamDesigner1DragDrop", &TfrmVRBaseFmt::DreamDesigner1DragDrop)
          .Method("DreamDesigner1ShowProperty", &TfrmVRBaseFmt::DreamDesigner1ShowProperty)
          .Method("DreamDesigner1SaveChanges", &TfrmVRBaseFmt::DreamDesigner1SaveChanges)
          .Method("DreamDesigner1LoadChanges", &TfrmVRBaseFmt::DreamDesigner1LoadChanges)
          .Method("PopupMenu1Popup", &TfrmVRBaseFmt::PopupMenu1Popup)
          .Method("ShowObjectInsp1Click", &TfrmVRBaseFmt::ShowObjectInsp1Click)
          .Method("mnuDOCtoEMFClick", &TfrmVRBaseFmt::mnuDOCtoEMFClick)
          .Method("nuAlignToGridClick", &TfrmVRBaseFmt::nuAlignToGridClick)
          .Method("nuBringToFrontClick", &TfrmVRBaseFmt::nuBringToFrontClick)
          .Method("nuSendToBackClick", &TfrmVRBaseFmt::nuSendToBackClick)
          .Method("nuAlignSelectedClick", &TfrmVRBaseFmt::nuAlignSelectedClick)
          .Method("nuSizeClick", &TfrmVRBaseFmt::nuSizeClick)
          .Method("sss1Click", &TfrmVRBaseFmt::sss1Click)
          .Method("miDelClick", &TfrmVRBaseFmt::miDelClick)
          .Method("nuSaveClick", &TfrmVRBaseFmt::nuSaveClick)
          .Method("nuSaveAsClick", &TfrmVRBaseFmt::nuSaveAsClick)
          .Method("nuSaveLocClick", &TfrmVRBaseFmt::nuSaveLocClick)
          .Method("nuLoadLocClick", &TfrmVRBaseFmt::nuLoadLocClick)
          .Field("SQLReBuilder", &TfrmVRBaseFmt::SQLReBuilder)
          .Field("memoChCapital", &TfrmVRBaseFmt::memoChCapital)
          .Field("QuickRep1", &TfrmVRBaseFmt::QuickRep1)
          .Field("qrLostFocus", &TfrmVRBaseFmt::qrLostFocus)
          .Field("ClientDataSet1", &TfrmVRBaseFmt::ClientDataSet1)
          .Field("ClientDataSet2", &TfrmVRBaseFmt::ClientDataSet2)
          .Field("dsBarCode", &TfrmVRBaseFmt::dsBarCode)
          .Field("DreamDesigner1", &TfrmVRBaseFmt::DreamDesigner1)
          .Field("PopupMenu1", &TfrmVRBaseFmt::PopupMenu1)
          .Field("ShowObjectInsp1", &TfrmVRBaseFmt::ShowObjectInsp1)
          .Field("mnuDOCtoEMF", &TfrmVRBaseFmt::mnuDOCtoEMF)
          .Field("N1", &TfrmVRBaseFmt::N1)
          .Field("nuAlignToGrid", &TfrmVRBaseFmt::nuAlignToGrid)
          .Field("nuBringToFront", &TfrmVRBaseFmt::nuBringToFront)
          .Field("nuSendToBack", &TfrmVRBaseFmt::nuSendToBack)
          .Field("N5", &TfrmVRBaseFmt::N5)
          .Field("nuAlignSelected", &TfrmVRBaseFmt::nuAlignSelected)
          .Field("nuSize", &TfrmVRBaseFmt::nuSize)
          .Field("sss1", &TfrmVRBaseFmt::sss1)
          .Field("miDel", &TfrmVRBaseFmt::miDel)
          .Field("N2", &TfrmVRBaseFmt::N2)
          .Field("nuSave", &TfrmVRBaseFmt::nuSave)
          .Field("nuSaveAs", &TfrmVRBaseFmt::nuSaveAs)
          .Field("nuSaveLoc", &TfrmVRBaseFmt::nuSaveLoc)
          .Field("nuLoadLoc", &TfrmVRBaseFmt::nuLoadLoc)
          .Build();
  return Class;
}

// Registration runs during static initialisation. The bool exists only to give the call a place to
// run.
static const bool LayoutRegistered = RegisterFormLayout(TfrmVRBaseFmt::StaticClass(), VRBaseFmtFLayout);

TfrmVRBaseFmt::TfrmVRBaseFmt(TComponent* AOwner)
    : TZNForm(AOwner),
      SysSettings(std::make_unique<TStringList>()),
      CompanyInfo(std::make_unique<TStringList>()),
      Recipients(std::make_unique<TStringList>()),
      AddedComponents(std::make_unique<TStringList>()) {
  // This call must come first, because it creates the components, memoChCapital among them, that
  // the following lines read.
  ApplyFormLayout(this, StaticClass());
  // The modes are taken once per form. DBConvertMode later decides whether BindDataSets adds
  // OnConvertPrint handlers.
  UIConvertMode = ZnConverter->UIConvertMode();
  DBConvertMode = ZnConverter->DBConvertMode();
  // Entry i of the 20 words is line i of memoChCapital, so the memo's line order fixes the meaning
  // of each index.
  for (std::size_t i = 0; i < ChineseWords.size(); ++i)
    ChineseWords[i] = memoChCapital->Lines()->Strings(static_cast<int>(i));
  // The lowest four-digit group has no unit word.
  ChineseWords[15] = Trim(ChineseWords[15]);
  // The client folder is read from configuration at construction, and the folder-based paths of
  // the form are built from it.
  TOrvaneIniC Config;
  Config.ReadConfig();
  ClientFolder = Config.ClientPath;
}

TfrmVRBaseFmt::~TfrmVRBaseFmt() = default;

void TfrmVRBaseFmt::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const {
  // When this form is the root being written, parentless components other than forms, designers
  // and menus are passed first. For example, ClientDataSet1 is passed, PopupMenu1 is skipped as a
  // TMenu, and a label on a band has a parent and is left to the base call, which runs for every
  // Root.
  if (Root == this)
    for (int i = 0; i < ComponentCount(); ++i) {
      TComponent* Component = Components(i);
      if (!Component->HasParent() && !dynamic_cast<TCustomForm*>(Component) &&
          !dynamic_cast<TFormDesigner*>(Component) && !dynamic_cast<TMenu*>(Component))
        Proc(Component);
    }
  TZNForm::GetChildren(Proc, Root);
}

TfrmVRBaseOpt* TfrmVRBaseFmt::OptionForm() const { return dynamic_cast<TfrmVRBaseOpt*>(Owner()); }

Variant TfrmVRBaseFmt::OwnerAppServer() const {
  const TfrmVRBaseOpt* Options = OptionForm();
  // With no option form as owner, the result is an empty Variant.
  return Options ? Options->AppServer : Variant();
}

void TfrmVRBaseFmt::BindDataSets() {
  TfrmVRBaseOpt* Options = OptionForm();
  TSocketConnection* Connection = Options ? Options->MainMidas : nullptr;
  // The app server is handed over only to a connection that is not yet connected, and only when
  // the option form holds one.
  if (Connection && !Connection->Connected() && !VarIsEmpty(Options->AppServer))
    Connection->SetAppServer(Options->AppServer);
  // Both data sets share the one connection and differ only in provider name.
  ClientDataSet1->SetRemoteServer(Connection);
  ClientDataSet1->SetProviderName("Provider1");
  ClientDataSet2->SetRemoteServer(Connection);
  ClientDataSet2->SetProviderName("Provider2");
  // In a converting DB mode, each data text without its own OnPrint gets OnConvertPrint; handlers
  // already assigned are kept.
  if (DBConvertMode != 0) {
    for (int i = 0; i < ComponentCount(); ++i)
      if (auto* Text = dynamic_cast<TQRDBText*>(Components(i)); Text && !Text->OnPrint.Assigned())
        Text->OnPrint = TQRLabelOnPrintEvent(this, &TfrmVRBaseFmt::OnConvertPrint);
  }
  // Barcodes read through dsBarCode, so they follow ClientDataSet1.
  dsBarCode->SetDataSet(ClientDataSet1);
}

// The base reports "no data".
int TfrmVRBaseFmt::OpenData(const std::string&) { return 0; }

// The null check lets ExtendQuery run on a form without a builder.
bool TfrmVRBaseFmt::BuilderEnabled() const { return SQLReBuilder && SQLReBuilder->Enabled(); }

bool TfrmVRBaseFmt::QueryNeedsInit(const std::string& Select, const std::string& From, const std::string& Order,
                                   const std::string& Group, const std::string& Where, const std::string& Extra) {
  return SQLReBuilder->NeedsBaseQuery(Select, From, Order, Group, Where, Extra);
}

bool TfrmVRBaseFmt::IsQueryEmpty() { return SQLReBuilder->IsSQLNull(); }

void TfrmVRBaseFmt::SetBaseQuery(const std::string& Select, const std::string& From, bool Flag,
                                 const std::string& Order, const std::string& Group, const std::string& Where,
                                 const std::string& Extra) {
  SQLReBuilder->SetBaseQuery(Select, From, Flag, Order, Group, Where, Extra);
}

void TfrmVRBaseFmt::InitBuilderInfo(const std::string& Program, const std::string& User,
                                    const std::string& MainTable, const std::string& DataSourceName,
                                    const std::string& Company) {
  SQLReBuilder->InitVRInfo(Program, User, MainTable, DataSourceName, Company);
  // The builder receives the field list after InitVRInfo, built from the data texts the form holds
  // at that moment.
  SQLReBuilder->SetBoundFields(ListBoundFields());
}

void TfrmVRBaseFmt::InitNewBarcode(const std::string& Alias, const std::string& Hint, std::string& Name,
                                   TControl* Control) {
  // The reference cast throws std::bad_cast when Control is not a barcode.
  auto& Barcode = dynamic_cast<TZnQRDBBarcode&>(*Control);
  // A non-empty Name is applied. Name is read back at the end, so an empty Name returns the name
  // the control already had.
  if (!Name.empty()) Barcode.SetName(Name);
  Barcode.SetDataSource(dsBarCode);
  Barcode.SetDataField(Alias);
  Barcode.SetHint(Hint);
  Barcode.SetCode("1234");
  Barcode.SetShowText(1);
  Barcode.SetTextPosition(btpBottomCenter);
  Barcode.SetAutoSize(true);
  Barcode.SetAutoWidth(true);
  Barcode.SetHeight(105);
  Name = Barcode.Name();
}

void TfrmVRBaseFmt::InitNewDataText(const std::string& Alias, const std::string& Hint, std::string& Name,
                                    TControl* Control) {
  auto& Text = dynamic_cast<TZNQRDBText&>(*Control);
  if (!Name.empty()) Text.SetName(Name);
  // Data texts bind to the report page's data set, not to dsBarCode.
  Text.SetDataSet(QuickRep1->DataSet());
  Text.SetDataField(Alias);
  Text.SetHint(Hint);
  Text.SetAutoSize(false);
  Text.SetWidth(100);
  // The handler is assigned before SetTextType(0), so any notification that call raises reaches
  // BindOnPrint.
  Text.OnTextTypeChange = TNotifyEvent(this, &TfrmVRBaseFmt::BindOnPrint);
  Text.SetTextType(0);
  Name = Text.Name();
}

void TfrmVRBaseFmt::InitNewLabel(std::string& Name, TControl* Control) {
  auto& Label = dynamic_cast<TQRLabel&>(*Control);
  if (!Name.empty()) Label.SetName(Name);
  std::string Caption;
  // The caption comes from the class name's section under "NewLabel", with the Chinese default
  // when no text is found; it also becomes the hint.
  LangText(StaticClass().ClassName(), "NewLabel", Caption, true, "新建标签");
  Label.SetCaption(Caption);
  Label.SetHint(Caption);
  Label.SetAutoSize(false);
  Label.SetWidth(100);
  Name = Label.Name();
}

std::string TfrmVRBaseFmt::ListBoundFields() {
  std::string List;
  // For fields A (hint X) and B (hint Y) this yields "A\x03X\x03B\x03Y\x03", and it yields an
  // empty string when there are no data texts.
  for (int i = 0; i < ComponentCount(); ++i)
    if (const auto* Text = dynamic_cast<const TQRDBText*>(Components(i)))
      List += Text->DataField() + '\x03' + Text->Hint() + '\x03';
  return List;
}

std::string TfrmVRBaseFmt::ExtendQuery(const std::string& Query) {
  // With no builder, or the builder switched off, the query passes unchanged.
  if (!BuilderEnabled()) return Query;
  // The replacements run in the order select, join, group, order, and each one replaces every
  // occurrence. The group and order texts are trimmed so that surrounding spaces do not prevent a
  // match.
  std::string Extended = ReplaceEvery(Query, SQLReBuilder->BaseSelect(), SQLReBuilder->GetExtendedSelect());
  Extended = ReplaceEvery(Extended, SQLReBuilder->BaseJoin(), SQLReBuilder->GetExtendedJoin());
  Extended = ReplaceEvery(Extended, Trim(SQLReBuilder->GetSQLGroup()), SQLReBuilder->GetExtendedGroup());
  return ReplaceEvery(Extended, Trim(SQLReBuilder->GetSQLOrder()), SQLReBuilder->GetExtendedOrder());
}

int TfrmVRBaseFmt::UpdatePrintCount(const Variant& Keys) {
  // Preview (mode 0) counts nothing and does not call the server.
  if (PrintMode == 0) return 0;
  return OleCall(OwnerAppServer(), "UpdatePrintCount", {Keys}).AsInteger();
}

int TfrmVRBaseFmt::RunFreeSQL(const std::string& SQL) {
  return OleCall(OwnerAppServer(), "RunFreeSQL", {Variant(SQL)}).AsInteger();
}
