// The send choices of the report option form: print or fax/e-mail, the send
// way and its target, and the send-status entry of the condition arrays.
#include <algorithm>

#include "Colors.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "ExtPage.h"
#include "LibStrs.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "VRBaseOptF.h"

namespace {

// Background of the fax/e-mail box while it has to be typed in; it is white otherwise.
constexpr TColor PaleYellow = RGBColor(255, 255, 175);

}  // namespace

// Keeps Control in the page-end list at most once. Adding a listed control or removing an unlisted
// one changes nothing, and without a list the call does nothing.
void TfrmVRBaseOpt::SetPageEndControl(TControl* Control, bool Listed) {
  if (!PageEndControls) return;
  auto& controls = *PageEndControls;
  const auto found = std::find(controls.begin(), controls.end(), Control);
  if (Listed && found == controls.end()) controls.push_back(Control);
  if (!Listed && found != controls.end()) controls.erase(found);
}

void TfrmVRBaseOpt::cboSendWayChange(TObject*) {
  // SendWayDefs holds ';'-separated definitions of the form "kind,field,target", and the combo's
  // item index + 1 picks one. For example, "FAX,F1,;EMAIL,F2,T" at index 1 gives kind EMAIL and
  // target "T".
  const std::string definition = GetPiece(SendWayDefs, ";", cboSendWay->ItemIndex() + 1);
  const std::string kind = Trim(GetPiece(definition, ",", 1));
  SendWayField = GetPiece(definition, ",", 2);
  SendWayTarget = GetPiece(definition, ",", 3);
  // A kind that is neither FAX nor EMAIL leaves SendWay and the label as they were.
  if (SameText(kind, "FAX")) {
    SendWay = 2;
    lblFaxEmail->SetCaption("Fax No");
  } else if (SameText(kind, "EMAIL")) {
    SendWay = 1;
    lblFaxEmail->SetCaption("E-Mail");
  }
  const bool printing = rgSendType->ItemIndex() == 0;
  // The print choice forces SendWay to 0, whatever kind the definition names.
  if (printing) SendWay = 0;

  // The box has to be typed in only when sending and the definition gives no target.
  const bool typed = Trim(SendWayTarget).empty() && SendWay != 0;
  edtFaxEmailData->SetEnabled(typed);
  edtFaxEmailData->SetColor(typed ? PaleYellow : clWhite);

  // When printing, rgSendType ends the page. When sending, rgSendType is dropped from the list and
  // either the send-way combo (if a target is given) or the box ends the page instead.
  SetPageEndControl(rgSendType, printing);
  if (!printing) {
    const bool targeted = !Trim(SendWayTarget).empty();
    SetPageEndControl(cboSendWay, targeted);
    SetPageEndControl(edtFaxEmailData, !targeted);
  }
}

void TfrmVRBaseOpt::rgSendTypeClick(TObject*) {
  const bool sending = rgSendType->ItemIndex() == 1;
  cboSendStatus->SetEnabled(sending);
  cboSendWay->SetEnabled(sending);
  // The status choice becomes item 1 when sending and item 2 when printing. The send-way handler
  // then recomputes SendWay and the box for the new choice.
  cboSendStatus->SetItemIndex(sending ? 1 : 2);
  cboSendWayChange(cboSendWay);
}

bool TfrmVRBaseOpt::FillConditionValues(Variant& Values, int Offset) {
  if (!TfrmBaseGene::FillConditionValues(Values, Offset)) return false;
  // A send run with neither a target nor a typed number is refused: the page is opened, the error
  // is shown and recorded, and the values are left unfinished.
  if (SendWay != 0 && Trim(SendWayTarget).empty() && Trim(edtFaxEmailData->Text()).empty()) {
    pgOption->SetActivePage(tsFEP);
    ShowMessageBox("E", "000003", {lblFaxEmail->Caption()}, 0, {});
    if (edtFaxEmailData->CanFocus()) edtFaxEmailData->SetFocus();
    RecordError("Fax/Email No 不可空白!");
    return false;
  }
  const int status = cboSendStatus->ItemIndex();
  // The send status goes in the last slot after the base conditions: item 0 gives "<>0", item 1
  // gives "=0", and any other item gives "", which adds no condition.
  Values[BaseConditionCount + Offset - 1] = status == 0 ? "<>0" : status == 1 ? "=0" : "";
  return true;
}

bool TfrmVRBaseOpt::FillConditionFields(Variant& Fields, int Offset) {
  if (!TfrmBaseGene::FillConditionFields(Fields, Offset)) return false;
  // Names the same slot that FillConditionValues fills, so that values and fields stay paired.
  Fields[BaseConditionCount + Offset - 1] = "传送状态";
  return true;
}
