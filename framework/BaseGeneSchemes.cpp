// The scheme panel: the user's condition schemes of this program, listed
// from the application server, saved through the scheme dialog, opened,
// deleted and renamed in place.
#include "BaseGene.h"

#include <algorithm>

#include "Automation.h"
#include "ClientDataSet.h"
#include "CodePage.h"
#include "DateTime.h"
#include "ExtCtrls.h"
#include "FormatSettings.h"
#include "LibStrs.h"
#include "ListView.h"
#include "Menus.h"
#include "StrUtils.h"
#include "ToolBar.h"
#include "VarArray.h"

namespace {

KESR_DECLARE_EXCEPTION(ESchemeError, Exception);

constexpr const char* LangSection = "TfrmBaseGene";
// Limit on a scheme name, counted in bytes of the UI code page by lstConditionEdited.
constexpr int MaxSchemeNameBytes = 20;
// The width that sizes a column to its header.
constexpr int ColumnHeaderWidth = -2;

// ToolButton1 steps through these by its tag.
const char* const ViewHandlers[] = {"ViewIcon", "ViewSmallIcon", "ViewList", "ViewReport"};

}  // namespace

// Builds the name and creation-time columns. Widths are set after both captions so each column
// sizes to its header text.
void TfrmBaseGene::SetSchemeColumns() {
  TListColumns& columns = *lstCondition->Columns();
  columns.Clear();
  std::string caption;
  LangText(LangSection, "sProjectName", caption, true, "方案名称");
  TListColumn* name = columns.Add();
  name->SetCaption(caption);
  name->SetAlignment(taRightJustify);
  LangText(LangSection, "sCreateTime", caption, true, "创建时间");
  TListColumn* created = columns.Add();
  created->SetCaption(caption);
  created->SetAlignment(taLeftJustify);
  name->SetWidth(ColumnHeaderWidth);
  created->SetWidth(ColumnHeaderWidth);
}

bool TfrmBaseGene::FillSchemeList() {
  // Returns false without touching the list when AppServer holds no object.
  if (!AppServer.IsObject() || !AppServer.AsObject()) return false;
  const TCursorScope hourglass;
  TListItems& items = *lstCondition->Items();
  const TViewStyle style = lstCondition->ViewStyle();
  items.BeginUpdate();
  // TRestore puts the former view style back and ends the update on every way out, including an
  // exception from the server call or the dataset.
  struct TRestore {
    TListView& List;
    TViewStyle Style;
    ~TRestore() {
      List.SetViewStyle(Style);
      List.Items()->EndUpdate();
    }
  } restore{*lstCondition, style};
  lstCondition->SetViewStyle(vsList);
  items.Clear();
  OleCall(AppServer, "LoadTable", {VarArrayOf({UserCode, ProgramCode})});
  ClientDataSet1->Close();
  // ClientDataSet1 is closed and reopened after LoadTable, so each fill reads the rows anew.
  ClientDataSet1->Open();
  // The key a scheme is found by (the index "Index1").
  ClientDataSet1->SetIndexFieldNames("NCONDITION;CREATOR;PROGRAMME");
  for (ClientDataSet1->First(); !ClientDataSet1->Eof(); ClientDataSet1->Next()) {
    TListItem* item = items.Add();
    item->SetCaption(TrimRight(
        ZnConverter->DBToScreen(Variant(ClientDataSet1->FieldByName("NCONDITION").AsString())).AsString()));
    item->SetImageIndex(0);
    const std::string created = Trim(ClientDataSet1->FieldByName("CREATE_DATE").AsString());
    const TDateTime date = ParseYmdDate(created);
    // A creation date that parses to 0 is shown as the stored text.
    item->SubItems()->Add(date != 0 ? FormatDateTime(FormatSettings.ShortDateFormat, date) : created);
  }
  return true;
}

Variant TfrmBaseGene::SchemeKey(const std::string& Caption) const {
  // The order matches the index fields NCONDITION;CREATOR;PROGRAMME, with the caption converted
  // back to database text.
  return VarArrayOf({ZnConverter->ScreenToDB(Variant(Caption)), UserCode, ProgramCode});
}

bool TfrmBaseGene::FindScheme(const std::string& Caption) {
  // On success ClientDataSet1 rests on the scheme's record, which btnOpenClick reads and
  // lstConditionEdited edits.
  if (!ClientDataSet1->Active()) return false;
  const Variant key = SchemeKey(Caption);
  return ClientDataSet1->FindKey({key[0], key[1], key[2]});
}

void TfrmBaseGene::SchemeError(const std::string& Ident, const std::string& Default) {
  std::string text;
  LangText(LangSection, Ident, text, true, Default);
  ShowMessageDlg(text, mtError, {mbOK});
}

void TfrmBaseGene::btnInsertClick(TObject*) {
  // Leaving the active control runs its exit check; a failed one has shown
  // its message and keeps ExitFailed for the caller.
  ExitFailed = false;
  if (pnlCondition->CanFocus()) pnlCondition->SetFocus();
}

void TfrmBaseGene::SaveSchemeFromDialog() {
  // A non-empty DateFields is made to end in a comma before it goes to the dialog, so "a,b"
  // becomes "a,b,".
  const std::string fields = DateFields.empty() || DateFields.back() == ',' ? DateFields : DateFields + ",";
  const Variant answer = ShowGeneCondition(this, fields);
  const std::string name = VarToStr(answer[0]);
  // An empty name from the dialog saves nothing; answer[2] is passed as the replace flag.
  if (name.empty()) return;
  const std::string before = MessageTexts;
  if (!SaveConditionValues(SchemeControls, name, answer[2].AsBoolean())) {
    // Only the text added to MessageTexts during this save becomes the exception message; if
    // nothing was added, the whole text is used.
    const std::string reason = MessageTexts.size() > before.size() ? MessageTexts.substr(before.size()) : MessageTexts;
    throw ESchemeError(Trim(reason));
  }
  FillSchemeList();
}

Variant TfrmBaseGene::SchemeConditionFields(int& ConcreteCount) {
  ConcreteCount = ConditionCount - BaseConditionCount;
  // The array is 1-based with at least one element, so a form with no conditions still passes a
  // valid array; ConcreteCount counts the conditions beyond the base ones.
  Variant fields = VarArrayCreate({1, std::max(ConditionCount, 1)}, varVariant);
  FillConditionFields(fields, ConcreteCount);
  return fields;
}

bool TfrmBaseGene::SchemeExists(const std::string& Name) {
  Variant found;
  return QueryTable("GENES", "01", false, found, VarArrayOf({Name, UserCode, ProgramCode}));
}

void TfrmBaseGene::btnOpenClick(TObject*) {
  TListItem* item = lstCondition->Selected();
  // No selection, or no matching record, leaves the form as it is.
  if (!item || !FindScheme(item->Caption())) return;
  const TCursorScope hourglass;
  const std::string names = ClientDataSet1->FieldByName("SCONDITION").AsString();
  const std::string values =
      ZnConverter->DBToScreen(Variant(ClientDataSet1->FieldByName("VCONDITION").AsString())).AsString();
  // SchemeOpened runs even after a partial restore, once the message has been shown.
  if (!RestoreConditionValues(names, values)) ShowMessageBox("R", "200235", {}, -1, {mbOK});
  SchemeOpened();
}

void TfrmBaseGene::btnDeleteClick(TObject*) {
  TListItem* item = lstCondition->Selected();
  if (!item) return;
  std::string question;
  LangText(LangSection, "sDeleteProj", question, true, "确实要删除此方案吗？");
  // Nothing is deleted unless the user answers Yes. A non-empty answer from DeleteConTable is
  // thrown as its error, and the list is then not refilled.
  if (ShowMessageDlg(question + item->Caption(), mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  const std::string answer = VarToStr(OleCall(AppServer, "DeleteConTable", {SchemeKey(item->Caption())}));
  if (!answer.empty()) throw ESchemeError(answer);
  FillSchemeList();
}

void TfrmBaseGene::lstConditionEdited(TObject*, TListItem* Item, std::string& S) {
  const std::string old = Item->Caption();
  // Setting S back to the old caption rejects the edit. The checks run in order: blank name, more
  // than 20 bytes (a multibyte character counts for each of its bytes), then a name another item
  // already has.
  if (Trim(S).empty()) {
    SchemeError("sProjNameEmpty", "方案名不可空白!");
    S = old;
    return;
  }
  if (LegacyByteLength(S, GetUICodePage()) > MaxSchemeNameBytes) {
    SchemeError("sProjNameError", "方案名长度不可大于20!");
    S = old;
    return;
  }
  for (int i = 0; i < lstCondition->Items()->Count(); ++i) {
    const TListItem* other = lstCondition->Items()->Item(i);
    if (other != Item && other->Caption() == S) {
      SchemeError("sProjNameExist", "此方案名称已经存在！");
      S = old;
      return;
    }
  }
  // An unchanged name needs no server call.
  if (S == old) return;
  const std::string answer = VarToStr(OleCall(AppServer, "ChangeConName", {SchemeKey(old), SchemeKey(S)}));
  if (!answer.empty()) {
    SchemeError("sFailedRename", "更改方案名失败!");
    S = old;
    // After the message and the reverted caption, the server's own text is still raised as an
    // exception.
    throw ESchemeError(answer);
  }
  // The local copy follows without a reload.
  if (FindScheme(old)) {
    ClientDataSet1->Edit();
    ClientDataSet1->FieldByName("NCONDITION").SetValue(ZnConverter->ScreenToDB(Variant(S)));
    ClientDataSet1->Post();
  }
}

void TfrmBaseGene::lstConditionKeyDown(TObject*, std::uint16_t&, TShiftState) {}

void TfrmBaseGene::SetListStyle(int Style, TMenuItem* Item) {
  lstCondition->Items()->BeginUpdate();
  // Style is cast straight to TViewStyle, so callers pass one of the vs values; the matching menu
  // item is checked.
  lstCondition->SetViewStyle(static_cast<TViewStyle>(Style));
  lstCondition->Items()->EndUpdate();
  Item->SetChecked(true);
}

void TfrmBaseGene::ViewIconExecute(TObject*) { SetListStyle(vsIcon, N7); }
void TfrmBaseGene::ViewSmallIconExecute(TObject*) { SetListStyle(vsSmallIcon, N8); }
void TfrmBaseGene::ViewListExecute(TObject*) { SetListStyle(vsList, N9); }
void TfrmBaseGene::ViewReportExecute(TObject*) { SetListStyle(vsReport, N10); }

void TfrmBaseGene::ToolButton1Click(TObject* Sender) {
  // The tag cycles 0 to 3 and indexes ViewHandlers; from tag 3 the next click gives 0 and runs
  // ViewIconExecute.
  ToolButton1->SetTag((ToolButton1->Tag() + 1) % 4);
  const auto handler = TEvent<TObject*>::FromMethod(MethodAddress(std::string(ViewHandlers[ToolButton1->Tag()]) + "Execute"));
  // The handler is looked up by its published name, so a name with no method is skipped without
  // error.
  if (handler.Assigned()) handler(Sender);
}
