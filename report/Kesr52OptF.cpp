// The sales-order report's options: document kind, number and date ranges,
// approval status and work-order kind, their look-ups, and the report query
// for both SQL dialects of the application server.
#include "Kesr52OptF.h"

#include "ComCtrls.h"
#include "FormLayouts.h"
#include "Kesr52FmtF.h"
#include "Kesr52OptFLayout.h"
#include "LibStrs.h"
#include "SelectPnl.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "TypInfo.h"
#include "VRBaseFmtF.h"
#include "VarArray.h"
#include "ZnRadioGroup.h"

namespace {

// The format form class of the report, registered by its own unit.
const TClass* ReportFormatClass() { return &TfrmKesr52Fmt::StaticClass(); }

// By cboTC027: approved, not approved, void, all.
std::string ApprovalCondition(int Index) {
  // Indexes 0 to 2 give a comparison suffix for TC027. Any other index gives an empty string, so
  // the approval value is left empty.
  switch (Index) {
    case 0: return "='Y' ";
    case 1: return "='N' ";
    case 2: return "='V' ";
    default: return {};
  }
}

// By cboTA030: in-house, outsourced, all.
std::string WorkOrderKindCondition(int Index) {
  // Unlike approval, the last entry does not drop the restriction: it still limits TA030 to '1'
  // and '2' with an IN list.
  switch (Index) {
    case 0: return "='1' ";
    case 1: return "='2' ";
    default: return " IN ('1','2') ";
  }
}

// The look-up's kind key by cboTA030; empty for all.
std::string WorkOrderKindKey(int Index) { return Index == 0 ? "1" : Index == 1 ? "2" : ""; }

// Appended only in the MS SQL dialect. The other dialect neither selects these columns nor joins
// ADMMF.
constexpr const char* OrderExtraColumns = ", MA003, ADMMF.MF001 AS ADMMF001, ADMMF.MF002 AS ADMMF002";
// Joins the user table on the order's creator, giving the ADMMF001 and ADMMF002 columns.
constexpr const char* CreatorJoin = " LEFT JOIN $$ADMMF AS ADMMF ON MF001 = COPTC.CREATOR ";

}  // namespace

// Built once. It maps the published handlers and component fields by name for the layout.
const TClass& TfrmKesr52::StaticClass() {
  using F = TfrmKesr52;
  static const TClass Class = TClassBuilder<F>("TfrmKesr52")
                                  .Method("FormCreate", &F::FormCreate)
                                  .Method("rg01Click", &F::rg01Click)
                                  .Field("rg01", &F::rg01)
                                  .Field("lblTA030", &F::lblTA030)
                                  .Field("cboTA030", &F::cboTA030)
                                  .Field("sp03", &F::sp03)
                                  .Field("sp04", &F::sp04)
                                  .Field("memolng", &F::memolng)
                                  .Field("TabSheet1", &F::TabSheet1)
                                  .Field("lblTC027", &F::lblTC027)
                                  .Field("cboTC027", &F::cboTC027)
                                  .Build();
  return Class;
}

static const bool LayoutRegistered = RegisterFormLayout(TfrmKesr52::StaticClass(), Kesr52OptFLayout);

// The layout is applied before TabSheet1 is used, because the layout creates that component.
TfrmKesr52::TfrmKesr52(TComponent* AOwner) : TfrmVRBaseOpt(AOwner) {
  ApplyFormLayout(this, StaticClass());
  // The advanced options come right after the basic ones.
  TabSheet1->SetPageIndex(tsOption1->PageIndex() + 1);
}

void TfrmKesr52::FormCreate(TObject* Sender) {
  TfrmVRBaseOpt::FormCreate(Sender);
  VersionStamp = "891003";
}

// rg01 item 1 selects work orders; every other index prints sales orders.
bool TfrmKesr52::WorkOrders() const { return rg01->ItemIndex() == 1; }

// Leaves the form in the same state rg01Click gives for orders: kind 0, TA030 disabled at its last
// entry, and three conditions.
void TfrmKesr52::SetupOptions() {
  TfrmVRBaseOpt::SetupOptions();
  SetFormatConditionSpec("rg01:TComboBox");
  SetFormatClass(ReportFormatClass());
  MainTable = "COPTC";
  LastDocumentKind = 0;
  rg01->SetItemIndex(0);
  cboTA030->SetEnabled(false);
  cboTA030->SetItemIndex(2);
  SetConditionCount(3);
  // Four characters, a literal hyphen, then eleven characters. This matches the
  // Rpad(…,4)||Rpad(…,11) key that the queries compare against.
  sp03->SetEditMask("!aaaa\\-aaaaaaaaaaa;0; ");
  cboTC027->SetItemIndex(0);
  PageEndControls->push_back(sp04);
  PageEndControls->push_back(cboTC027);
  FOptionFlags.Include(ofLookupWindow);
  SetDateFields("sp04");
}

void TfrmKesr52::rg01Click(TObject*) {
  SetFormatClass(ReportFormatClass());
  const int kind = rg01->ItemIndex();
  // Returns early when the kind is unchanged, so clicking the same item keeps the typed ranges.
  // SetFormatClass still runs on every click.
  if (kind == LastDocumentKind) return;
  sp03->edBegin->SetText("");
  sp03->edFinal->SetText("");
  const bool workOrders = kind == 1;
  // The lines of memolng hold the texts: 0 to 3 serve orders and 4 to 7 serve work orders, each
  // group as number caption, two hints and date caption.
  const auto line = [this](int Index) { return memolng->Lines()->Strings(Index); };
  cboTA030->SetItemIndex(2);
  cboTA030->SetEnabled(workOrders);
  sp03->SetCaption(line(workOrders ? 4 : 0));
  TStringList hints;
  hints.Assign(*sp03->ChildHints());
  // Odd child hints take the first hint line and even ones the second. The hints are edited in a
  // local copy and then assigned back.
  for (int i : {1, 3, 5}) hints.SetStrings(i, line(workOrders ? 5 : 1));
  for (int i : {2, 4, 6}) hints.SetStrings(i, line(workOrders ? 6 : 2));
  sp03->SetChildHints(&hints);
  sp04->SetCaption(line(workOrders ? 7 : 3));
  // Work orders add the work-order kind to number, date and approval, so they need four
  // conditions.
  SetConditionCount(workOrders ? 4 : 3);
  LastDocumentKind = kind;
}

bool TfrmKesr52::FillConditionFields(Variant& Fields, int Offset) {
  if (!TfrmVRBaseOpt::FillConditionFields(Fields, Offset)) return false;
  // SQLType 0 concatenates with +, and any other value uses ||. The same number expression appears
  // in the condition fields and in the query.
  const bool ms = SQLType == 0;
  if (WorkOrders()) {
    Fields[1] = "TA030";
    Fields[2] = ms ? "TA001+'-'+TA002" : "TA001||'-'||TA002";
    Fields[3] = "TA003";
    Fields[4] = "TA013";
  } else {
    Fields[1] = ms ? "TC001+'-'+TC002" : "TC001||'-'||TC002";
    Fields[2] = "TC003";
    Fields[3] = "TC027";
  }
  return true;
}

bool TfrmKesr52::FillConditionValues(Variant& Values, int Offset) {
  if (!TfrmVRBaseOpt::FillConditionValues(Values, Offset)) return false;
  // Computed once, because approval is the last condition in both modes: index 4 for work orders
  // and index 3 for orders.
  const std::string approval = ApprovalCondition(cboTC027->ItemIndex());
  if (WorkOrders()) {
    Values[1] = WorkOrderKindCondition(cboTA030->ItemIndex());
    // Index 2 here because index 1 already holds the work-order kind. In the order branch the
    // number range is index 1.
    PutPanelCondition(sp03, Values, "-", 2);
    PutDateRange(sp04->edBegin->Text(), sp04->edFinal->Text(), 3, Values);
    Values[4] = approval;
  } else {
    PutPanelCondition(sp03, Values, "-", 1);
    PutDateRange(sp04->edBegin->Text(), sp04->edFinal->Text(), 2, Values);
    Values[3] = approval;
  }
  return true;
}

void TfrmKesr52::F2Pressed(std::uint16_t Key, TControl* Control) {
  TfrmVRBaseOpt::F2Pressed(Key, Control);
  if (!Control) return;
  if (sp03->ContainsControl(Control)) {
    const std::string text = Control->Text();
    // The control's text is split at the hyphen into trimmed kind and number pieces, which seed
    // the look-up. The look-up allows multiple selection when the panel has no user choice.
    const std::string first = Trim(GetPiece(text, "-", 1)), second = Trim(GetPiece(text, "-", 2));
    const bool multi = !sp03->UserChoice();
    Variant answer;
    if (WorkOrders())
      LookUp("MOCTA", "05", VarArrayOf({WorkOrderKindKey(cboTA030->ItemIndex()), first, second}), "", multi, answer);
    else
      LookUp("COPTC", "02", VarArrayOf({first, second}), "", multi, answer);
    // The answer fills the panel only when it is an array, so a cancelled or empty look-up leaves
    // the control as it was.
    if (VarIsArray(answer)) FillPanelFromAnswer(Control, answer, "-");
  } else if (Control == sp04->edBegin || Control == sp04->edFinal) {
    Control->SetText(PickDate(Control->Text()));
  }
}

void TfrmKesr52::AfterRestoreControl(TComponent* Control, const std::string& Value) {
  TfrmVRBaseOpt::AfterRestoreControl(Control, Value);
  // Re-running the click handler makes captions, hints and the condition count follow the restored
  // kind.
  if (Control == rg01) rg01Click(rg01);
}

void TfrmKesr52::BuildQuery(int Mode, const Variant& Conditions, std::string& Query) {
  // A host's run names no document kind: its work-order conditions carry the
  // work-order kind as a fifth value.
  if (Mode == 1 && VarIsArray(Conditions))
    rg01->SetItemIndex(VarArrayHighBound(Conditions, 1) - VarArrayLowBound(Conditions, 1) >= 4 ? 1 : 0);
  TfrmVRBaseOpt::BuildQuery(Mode, Conditions, Query);
  // Starting with "WHERE 1=1 " lets every added condition begin with AND.
  std::string where = "WHERE 1=1 ";
  if (WorkOrders()) BuildWorkOrderQuery(Conditions, where);
  else BuildOrderQuery(Conditions, where);
  SetSQLWhere(where);
}

void TfrmKesr52::BuildOrderQuery(const Variant& Conditions, std::string& Where) {
  if (SQLType == 0) {
    SetSQLSelect("SELECT TC001+'-'+TC002 AS TC001T, TC004, MA002, TC012, TC037, TC038, TC056, TC057 ");
    SetSQLSelect(SQLSelect + OrderExtraColumns);
    SetSQLFrom("FROM $$COPTC AS COPTC ");
    SetSQLJoin("LEFT JOIN $$COPMA AS COPMA ON MA001=TC004 ");
    SetSQLJoin(SQLJoin + CreatorJoin);
  } else if (SQLType == 1) {
    SetSQLSelect("SELECT TC001||'-'||TC002 AS TC001T, TC004, MA002, TC012, TC037, TC038, TC056, TC057 ");
    SetSQLFrom("FROM $$COPTC COPTC, $$COPMA COPMA ");
    // The (+) marks COPMA as the outer side, so orders without a customer row are still kept.
    Where += "AND TC004=MA001(+) ";
  }
  std::string fragment;
  // MS SQL compares plain TC001+TC002. The other dialect pads to 4 and 11 characters so the key
  // has the fixed width the edit mask gives.
  AddFieldCondition(Where, SQLType == 0 ? "TC001+TC002" : "Rpad(TC001,4)||Rpad(TC002,11)", Conditions[1], fragment,
                    1);
  AddFieldCondition(Where, "TC003", Conditions[2], fragment, 1);
  AddAndCondition(Where, "TC027", fragment, VarToStr(Conditions[3]));
  SetSQLOrderBy("ORDER BY TC001T ");
}

void TfrmKesr52::BuildWorkOrderQuery(const Variant& Conditions, std::string& Where) {
  if (SQLType == 0) {
    SetSQLSelect(
        "SELECT TC001+'-'+TC002 AS TC001T, TC004, MA002, TC012, TA001+'-'+TA002 AS MOCTA001T,TC056, TC057 ");
    SetSQLSelect(SQLSelect + OrderExtraColumns);
    SetSQLFrom("FROM $$MOCTA AS MOCTA ");
    SetSQLJoin(
        "INNER JOIN $$COPTC AS COPTC ON TC001=TA026 AND TC002=TA027 LEFT JOIN $$COPMA AS COPMA ON MA001=TC004 ");
    SetSQLJoin(SQLJoin + CreatorJoin);
  } else if (SQLType == 1) {
    SetSQLSelect(
        "SELECT TC001||'-'||TC002 AS TC001T, TC004, MA002, TC012, TA001||'-'||TA002 AS MOCTA001T, TC056 ,TC057 ");
    SetSQLFrom("FROM $$MOCTA MOCTA, $$COPTC COPTC, $$COPMA COPMA ");
    // Replaces the whole clause, including the "WHERE 1=1 " prefix. The table joins become the
    // base conditions that the added ANDs extend.
    Where = "Where TA026=TC001 AND TA027=TC002  AND TC004=MA001(+) ";
  }
  std::string fragment;
  AddAndCondition(Where, "TA030", fragment, VarToStr(Conditions[1]));
  AddFieldCondition(Where, SQLType == 0 ? "TA001+TA002" : "Rpad(TA001,4)||Rpad(TA002,11)", Conditions[2], fragment,
                    1);
  AddFieldCondition(Where, "TA003", Conditions[3], fragment, 1);
  AddAndCondition(Where, "TA013", fragment, VarToStr(Conditions[4]));
  // Sheets come grouped by work order first, then by order.
  SetSQLOrderBy("ORDER BY MOCTA001T, TC001T ");
}

void TfrmKesr52::FinishQuery(std::string& Query) {
  TfrmVRBaseOpt::FinishQuery(Query);
  // The second dialect leaves out SQLJoin, because its joins live in the FROM list and the WHERE
  // clause.
  Query = SQLType == 0 ? SQLSelect + SQLFrom + SQLJoin + SQLWhere + SQLOrderBy
                       : SQLSelect + SQLFrom + SQLWhere + SQLOrderBy;
}

void TfrmKesr52::AfterPrepare(TfrmVRBaseFmt* FormatForm) {
  TfrmVRBaseOpt::AfterPrepare(FormatForm);
  // Order queries select no MOCTA001T column. The work-order text's DataField is cleared only when
  // that component exists and publishes DataField.
  if (WorkOrders() || !FormatForm) return;
  // Orders have no work-order number to print.
  if (TComponent* text = FormatForm->FindComponent("txtMOCTA001T"); text && IsPublishedProp(text, "DataField"))
    SetStrProp(text, "DataField", "");
}
