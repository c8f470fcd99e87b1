// The format choice of the report option form: the list of formats, the name
// rule, the host's format defaults, and the geometry of the pages.
#include "CodePage.h"
#include "ComCtrls.h"
#include "ExtPage.h"
#include "F2Button.h"
#include "IniFile.h"
#include "LibStrs.h"
#include "ListView.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "ToolBar.h"
#include "VRBaseOptF.h"

namespace {

constexpr const char* BuiltInFormat = "<New>";
constexpr int FormatNameMaxLength = 20;

}  // namespace

void TfrmVRBaseOpt::SetFormatClass(const TClass* Class) {
  FormatClass = Class;
  RefreshFormats();
}

std::string TfrmVRBaseOpt::ChosenFormatName() const {
  return VarToStr(ZnConverter->ScreenToText(cboFormStyleName->Text()));
}

void TfrmVRBaseOpt::RefreshFormats() {
  // Only the built-in layout until formats are listed from the store.
  const std::string previous = cboFormStyleName->Items()->Count() == 0 ? BuiltInFormat : cboFormStyleName->Text();
  cboFormStyleName->Items()->Clear();
  if (cboFormStyleName->Enabled()) cboFormStyleName->Items()->Add(BuiltInFormat);
  const int index = cboFormStyleName->Items()->IndexOf(previous);
  cboFormStyleName->SetItemIndex(index >= 0 ? index : 0);
}

void TfrmVRBaseOpt::DeleteChosenFormat() {
  // The built-in layout is never stored, so there is nothing to delete yet.
}

std::string TfrmVRBaseOpt::UserDefFormatName(const std::string& HostKey) const {
  const TIniFile Ini(ClientFolder + "UserDef.ini");
  const std::string entry = UpperCase(ProgramCode) + "_" + ReplaceAllText(HostKey, "=", "$EQUAL$", false);
  return Ini.ReadString("VoucherFormatDef", entry, BuiltInFormat);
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
