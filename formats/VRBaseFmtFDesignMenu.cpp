// The designer's pop-up menu on the format form, and the outside helpers it
// and the run start: the background converter and the relation wizard.
#include "ClientDataSet.h"
#include "CodeConverter.h"
#include "Dialogs.h"
#include "DynLib.h"
#include "FormDesigner.h"
#include "Menus.h"
#include "Shell.h"
#include "VRBaseFmtF.h"
#include "VRBaseOptF.h"
#include "VRSQLBuilder.h"

namespace {

using TGetSQLFixed = void (*)(void* Form, void* Builder, void* DataSet);

}  // namespace

// Only what the designer added may be deleted. The report's own data texts
// are of the same classes as the added ones, so the class alone does not
// tell them apart: the list of added components does.
void TfrmVRBaseFmt::PopupMenu1Popup(TObject*) {
  bool OnlyAdded = DreamDesigner1->SelectionCount() > 0;
  for (int i = 0; i < DreamDesigner1->SelectionCount() && OnlyAdded; ++i)
    OnlyAdded = AddedComponents->IndexOf(DreamDesigner1->Selection(i)->Name()) >= 0;
  miDel->SetEnabled(OnlyAdded);
}

void TfrmVRBaseFmt::ShowObjectInsp1Click(TObject*) { DreamDesigner1->ShowObjectInspector(); }

void TfrmVRBaseFmt::mnuDOCtoEMFClick(TObject*) {
  const std::string Folder = ClientFolder + "C_ZNBIN\\";
  Shell().StartProgram(Folder + "doc2emf.exe", Folder);
}

void TfrmVRBaseFmt::nuAlignToGridClick(TObject*) { DreamDesigner1->AlignToGrid(); }

void TfrmVRBaseFmt::nuBringToFrontClick(TObject*) { DreamDesigner1->BringToFront(); }

void TfrmVRBaseFmt::nuSendToBackClick(TObject*) { DreamDesigner1->SendToBack(); }

void TfrmVRBaseFmt::nuAlignSelectedClick(TObject*) { DreamDesigner1->AlignDialog(); }

void TfrmVRBaseFmt::nuSizeClick(TObject*) { DreamDesigner1->SizeDialog(); }

void TfrmVRBaseFmt::sss1Click(TObject*) { DreamDesigner1->ScaleDialog(); }

void TfrmVRBaseFmt::miDelClick(TObject*) {
  if (!miDel->Enabled()) return;
  DreamDesigner1->SetAllowed(static_cast<TDesignerAction>(1), true);
  DreamDesigner1->DeleteSelection();
}

std::string TfrmVRBaseFmt::RelationWizardPath() const { return ClientFolder + "c_znbin\\RelationWizard.dll"; }

void TfrmVRBaseFmt::RunRelationWizard() {
  const auto Error = [](const char* Text) { MessageDlg(Text, mtError, {mbOK}, 0); };
  const HMODULE Library = LoadLibrary(RelationWizardPath());
  if (!Library) {
    Error("DLL Call Error");
    return;
  }
  const auto Fix = reinterpret_cast<TGetSQLFixed>(GetProcAddress(Library, "GetSQLFixed"));
  if (!Fix) {
    Error("Create RelationWizard Internal Error");
  } else if (BuilderEnabled()) {
    try {
      TClientDataSet Data(nullptr);
      const TfrmVRBaseOpt* Options = OptionForm();
      Data.SetRemoteServer(Options ? Options->MainMidas : nullptr);
      Data.SetProviderName("pvdTemp");
      Fix(this, SQLReBuilder, &Data);
    } catch (const std::exception&) {
      Error("Create RelationWizard Error");
    }
  }
  FreeLibrary(Library);
}
