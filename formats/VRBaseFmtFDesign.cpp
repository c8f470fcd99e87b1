// The run-time designer on the format form: starting and stopping it, its
// load and save events, the save commands and their keys, closing, and the
// bookkeeping of the controls it added.
#include "CodeConverter.h"
#include "Dialogs.h"
#include "FormDesigner.h"
#include "KeyCodes.h"
#include "Menus.h"
#include "RelationTables.h"
#include "StrUtils.h"
#include "VRBaseFmtF.h"
#include "VRBaseOptF.h"
#include "VRExtFieldsF.h"
#include "VRSQLBuilder.h"

namespace {

const char* const TextSection = "TfrmVRBaseFmt";

// The designer's action switched per component: deleting.
constexpr auto DeleteAction = static_cast<TDesignerAction>(1);

// Saving and loading a local copy hide the form; from the designer's menu
// and keys the user goes on designing it.
struct TShownWhileDesigning {
  TfrmVRBaseFmt& Form;
  ~TShownWhileDesigning() {
    if (Form.DreamDesigner1->Active()) Form.Show();
  }
};

}  // namespace

void TfrmVRBaseFmt::StartDesigner(bool On) {
  BeforeDesign();
  SetWindowState(wsMaximized);
  if (On && !ExtFieldsWindow) {
    ExtFieldsWindow = new TfrmVRExtFields(this);
    ExtFieldsWindow->Fill(*SQLReBuilder);
    DreamDesigner1->AddToolWindow(ExtFieldsWindow);
  }
  DreamDesigner1->SetActive(On);
  // The load event hides the form (a run's format form stays hidden); a
  // design form is edited where it is seen.
  if (DreamDesigner1->Active()) Show();
  NameMaxLength = GetNameMaxLength();
}

void TfrmVRBaseFmt::DreamDesigner1LoadChanges(TObject*, bool& Handled) {
  try {
    if (UIConvertMode == 1 || UIConvertMode == 2) ReloadBackground();
    LoadFormat(this, ClassName(), FormatName);
    Hide();
  } catch (const std::exception&) {
  }
  Handled = true;
}

void TfrmVRBaseFmt::DreamDesigner1SaveChanges(TObject*, bool& Handled) {
  const auto Text = [this](const char* Ident, const char* Default) {
    std::string Shown;
    LangText(TextSection, Ident, Shown, true, Default);
    return Shown;
  };
  CloseAllowed = true;
  SaveDone = false;
  if (ZnConverter->ShowMessageDlg(Text("EnssureSave", "你是否想要保存呢?"), mtWarning, {mbYes, mbNo}) != mrYes) {
    Handled = true;
    return;
  }
  Hide();
  std::string Name = FormatName;
  bool Refused = false;
  if (AnsiSameText(Trim(FormatName), "<NEW>"))
    Refused = !AskFormatName(Name, Text("SaveFormat", "保存凭证格式档"), Text("SaveFormatName", "凭证格式档名称"));
  if (Refused || (FormatName == "<New>" && AnsiSameText(Trim(Name), "<New>"))) {
    CloseAllowed = false;
    throw EAbort("");
  }
  try {
    SaveFormat(this, ClassName(), Name);
  } catch (const EAbort&) {
    // The local copy could not be written either; the user has been told.
    throw;
  } catch (const std::exception&) {
    ZnConverter->ShowMessageDlg(Text("SaveFormatError", "保存失败，请检查数据库的设置是否有错!"), mtWarning, {mbOK});
    CloseAllowed = false;
    throw EAbort("");
  }
  if (!CloseAllowed) throw EAbort("");
  FormatName = Name;
  SaveDone = true;
  Handled = true;
}

void TfrmVRBaseFmt::DreamDesigner1ActiveChanged(TObject*) {
  if (DreamDesigner1->Active()) return;
  if (TfrmVRBaseOpt* Options = OptionForm(); Options && Options->DesignForm == this) Options->CloseFormatForm();
}

void TfrmVRBaseFmt::FormClose(TObject*, TCloseAction& Action) {
  if (!CloseAllowed) return;
  // Freed with the next messages; gone from the screen at once.
  Action = caFree;
  Hide();
}

void TfrmVRBaseFmt::FormKeyDown(TObject*, std::uint16_t& Key, TShiftState Shift) {
  const auto Letter = static_cast<char>(Key < 0x80 ? std::toupper(Key) : 0);
  if (Letter == 'L' && Shift == TShiftState{ssCtrl, ssAlt}) nuLoadLocClick(this);
  else if (Letter == 'S' && Shift == TShiftState{ssCtrl}) nuSaveClick(this);
  else if (Letter == 'N' && Shift == TShiftState{ssCtrl}) nuSaveAsClick(this);
}

void TfrmVRBaseFmt::ShowDesignerText(const char* Ident, const char* Default, const std::string& Suffix) {
  std::string Shown;
  LangText(TextSection, Ident, Shown, true, Default);
  ZnConverter->ShowMessageDlg(Shown + VarToStr(ZnConverter->TextToScreen(Suffix)), mtInformation, {mbOK});
}

void TfrmVRBaseFmt::nuSaveClick(TObject*) {
  const TShownWhileDesigning Shown{*this};
  bool Handled = false;
  DreamDesigner1SaveChanges(this, Handled);
  if (SaveDone) ShowDesignerText("SaveFormatOK", "保存格式档成功，当前的格式档名称变为：", FormatName);
}

void TfrmVRBaseFmt::nuSaveAsClick(TObject*) {
  std::string Caption, Prompt;
  LangText(TextSection, "SaveAsFormat", Caption, true, "另存凭证格式档");
  LangText(TextSection, "SaveAsFormatName", Prompt, true, "凭证格式档名称");
  std::string Name = FormatName;
  if (!AskFormatName(Name, Caption, Prompt)) return;
  try {
    CloseAllowed = true;
    SaveFormat(this, ClassName(), Name);
    if (!CloseAllowed) return;
    FormatName = Name;
    ShowDesignerText("SaveAsFormatOK", "另存格式档成功，当前的格式档名称变为：", FormatName);
  } catch (const std::exception&) {
  }
}

void TfrmVRBaseFmt::nuSaveLocClick(TObject*) {
  const TShownWhileDesigning Shown{*this};
  SaveLocalCopy(FormatName);
}

void TfrmVRBaseFmt::nuLoadLocClick(TObject*) {
  const TShownWhileDesigning Shown{*this};
  LoadLocalCopy();
}

void TfrmVRBaseFmt::DreamDesigner1ShowProperty(TObject*, TComponent* Component) {
  DreamDesigner1->SetAllowed(DeleteAction, Component && AddedComponents->IndexOf(Component->Name()) >= 0);
}

void TfrmVRBaseFmt::DreamDesigner1DeleteComponent(TObject*, TComponent* Component) {
  try {
    const int Index = AddedComponents->IndexOf(Component->Name());
    if (Index < 0) return;
    AddedComponents->Delete(Index);
    if (TFieldProp* Field = SQLReBuilder->RelationTables().FindFieldByComName(Component->Name())) {
      Field->SetUsed(false);
      Field->SetComName({});
    }
  } catch (const std::exception&) {
  }
}
