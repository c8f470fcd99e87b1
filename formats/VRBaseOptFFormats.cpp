// The format choice of the report option form: the list of formats, the name
// rule, the host's format defaults, and the geometry of the pages.
#include "CodePage.h"
#include "ComCtrls.h"
#include "ExtPage.h"
#include "F2Button.h"
#include "LibStrs.h"
#include "ListView.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "ToolBar.h"
#include "UserDefINI.h"
#include "VRBaseFmtF.h"
#include "VRBaseOptF.h"

namespace {

constexpr int FormatNameMaxLength = 20;

}  // namespace

void TfrmVRBaseOpt::SetFormatClass(const TClass* Class) {
  FormatClass = Class;
  RefreshFormats();
}

std::string TfrmVRBaseOpt::ChosenFormatName() const {
  return VarToStr(ZnConverter->ScreenToText(cboFormStyleName->Text()));
}

void TfrmVRBaseOpt::RefreshFormats() { RefreshFormatList(*this); }

void TfrmVRBaseOpt::DeleteChosenFormat() { DeleteFormat(*this); }

std::string TfrmVRBaseOpt::UserDefFormatName(const std::string& HostKey) const {
  return TUserDefIni(ClientFolder + "UserDef.ini").LookupUserDefFormat(ProgramCode, HostKey);
}

void TfrmVRBaseOpt::cboFormStyleNameDropDown(TObject*) { RefreshFormats(); }

void TfrmVRBaseOpt::btnDelFormStypeClick(TObject*) { DeleteChosenFormat(); }

void TfrmVRBaseOpt::cboFormStyleNameKeyPress(TObject*, char& Key) {
  if (Key == 8 || Key == 46) return;
  // Counted in the storage encoding, as the stored name is.
  if (LegacyByteLength(cboFormStyleName->Text(), GetSysCodePage()) + 1 <= FormatNameMaxLength) return;
  ShowMessageBox("E", "100319", {}, -1, {});
  Key = 0;
}

void TfrmVRBaseOpt::FormShow(TObject* Sender) {
  // The base shows the first page and refreshes the scheme list; the page
  // change is this form's, which places the delete button.
  TfrmBaseGene::FormShow(Sender);
  pgOptionChange(pgOption);
  if (Width() < 655) SetWidth(655);
  lstCondition->SetHeight(pgOption->Height() - ToolBar1->Height() - 30);
}

void TfrmVRBaseOpt::tsOption2Show(TObject* Sender) {
  TfrmBaseGene::tsOption2Show(Sender);
  if (Width() < 708) SetWidth(708);
}

void TfrmVRBaseOpt::pgOptionChange(TObject* Sender) {
  TfrmBaseGene::pgOptionChange(Sender);
  btnDelFormStype->SetLeft(cboFormStyleName->Left() + cboFormStyleName->Width() + 2);
  btnDelFormStype->SetTop(cboFormStyleName->Top());
}
