/*
 * Defines the two test forms and the fake host session. Each form class names its fields, and the
 * test form its OK handler, through TClassBuilder. A layout text registered during static
 * initialisation uses those same names, so ApplyFormLayout in each constructor can place the
 * layout's controls into the fields; the names in the two places must match. TfrmTestGene records
 * what the base form does through its overrides, while TfrmCondGene adds five selection panels in
 * code after its layout is applied. TFakeSession answers three automation methods with fixed
 * values and keeps the help calls.
 */
#include "TestGeneForm.h"

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "F2Button.h"
#include "FormLayouts.h"
#include "Grids.h"
#include "Mask.h"
#include "SelectPnl.h"
#include "StdCtrls.h"
#include "TypInfo.h"

// The class description is built once, on first use. "btnOkClickTest" must match the OnClick name
// in the layout below.
const TClass& TfrmTestGene::StaticClass() {
  static const TClass Class = TClassBuilder<TfrmTestGene>("TfrmTestGene")
                                  .Method("btnOkClickTest", &TfrmTestGene::btnOkClickTest)
                                  .Field("edFirst", &TfrmTestGene::edFirst)
                                  .Field("memNotes", &TfrmTestGene::memNotes)
                                  .Field("grdItems", &TfrmTestGene::grdItems)
                                  .Field("edLast", &TfrmTestGene::edLast)
                                  .Build();
  return Class;
}

// The "inherited" entries refer to the base form's button, page control and first page. The new
// controls go onto that first page. The static bool makes registration run before any test creates
// a form.
static const bool LayoutRegistered = RegisterFormLayout(TfrmTestGene::StaticClass(), R"(
inherited frmTestgene: TfrmTestGene
  inherited btnOk: TBitBtn
    OnClick = btnOkClickTest
  end
  inherited pgOption: TExtPageControl
    inherited tsOption1: TTabSheet
      object edFirst: TEdit
        Left = 8
        Top = 8
        TabOrder = 0
      end
      object memNotes: TMemo
        Left = 8
        Top = 40
        TabOrder = 1
      end
      object grdItems: TStringGrid
        Left = 8
        Top = 120
        ColCount = 3
        RowCount = 2
        FixedCols = 1
        FixedRows = 1
        TabOrder = 2
      end
      object edLast: TEdit
        Left = 8
        Top = 200
        TabOrder = 3
      end
    end
  end
end)");

TfrmTestGene::TfrmTestGene(TComponent* AOwner) : TfrmBaseGene(AOwner) { ApplyFormLayout(this, StaticClass()); }

// Lets a test see destruction that happens outside its own code, such as the close the form posts
// to itself after a failed initialise.
TfrmTestGene::~TfrmTestGene() {
  if (Destroyed) *Destroyed = true;
}

// Records the control first and then keeps the base behaviour.
void TfrmTestGene::F2Pressed(std::uint16_t Key, TControl* Control) {
  F2Controls.push_back(Control);
  TfrmBaseGene::F2Pressed(Key, Control);
}

// Keeps the data for the test to inspect and reports success without applying anything.
bool TfrmTestGene::ApplyHostData(const Variant& Data) {
  AppliedByPosition = Data;
  return true;
}

void TfrmTestGene::btnOkClickTest(TObject* Sender) {
  ++OkClicks;
  btnOkClick(Sender);
}

// Each method is registered with its argument count. CallHelp keeps its first argument, while
// VersionType and ProductID answer the constants 2 and 7.
TFakeSession::TFakeSession() {
  AddMethod("CallHelp", 1, [this](TVarArgs& a) {
    HelpCalls.push_back(a[0].Value());
    return Variant();
  });
  AddMethod("VersionType", 0, [](TVarArgs&) { return Variant(2); });
  AddMethod("ProductID", 0, [](TVarArgs&) { return Variant(7); });
}

const TClass& TfrmCondGene::StaticClass() {
  static const TClass Class = TClassBuilder<TfrmCondGene>("TfrmCondGene")
                                  .Field("edMask", &TfrmCondGene::edMask)
                                  .Field("cboKind", &TfrmCondGene::cboKind)
                                  .Field("chkOpen", &TfrmCondGene::chkOpen)
                                  .Field("rg01", &TfrmCondGene::rg01)
                                  .Field("memNotes", &TfrmCondGene::memNotes)
                                  .Field("btnExtra", &TfrmCondGene::btnExtra)
                                  .Build();
  return Class;
}

// The layout's tab orders start at 5 because the constructor gives the five panels tab orders 0 to
// 4.
static const bool CondLayoutRegistered = RegisterFormLayout(TfrmCondGene::StaticClass(), R"(
inherited frmTestcond: TfrmCondGene
  inherited pgOption: TExtPageControl
    inherited tsOption1: TTabSheet
      object edMask: TMaskEdit
        Left = 8
        Top = 8
        EditMask = '>LL-000;1;_'
        TabOrder = 5
      end
      object btnExtra: TF2Button
        Left = 120
        Top = 8
        Flat = False
      end
      object cboKind: TComboBox
        Left = 8
        Top = 40
        TabOrder = 6
      end
      object chkOpen: TCheckBox
        Left = 8
        Top = 70
        TabOrder = 7
      end
      object rg01: TRadioGroup
        Left = 8
        Top = 100
        TabOrder = 8
      end
      object memNotes: TMemo
        Left = 8
        Top = 160
        TabOrder = 9
      end
    end
  end
end)");

// Items are set after the layout so that the combo box and radio group have rows to select. The
// panels are made children of the first page. spChoiceEdit and spChoiceList share the user-choice
// style and differ only in SetUserChoice(false).
TfrmCondGene::TfrmCondGene(TComponent* AOwner) : TfrmBaseGene(AOwner) {
  ApplyFormLayout(this, StaticClass());
  cboKind->Items()->SetText("A\r\nB\r\nC");
  rg01->Items()->SetText("Open\r\nClosed\r\nAll");
  const auto panel = [this](const char* Name, TSelectStyle Style, int TabOrder) {
    auto* p = new TSelectPanel(this);
    p->SetName(Name);
    p->SetParent(tsOption1);
    p->SetStyle(Style);
    p->SetTabOrder(TabOrder);
    return p;
  };
  spRange = panel("spRange", sp_Range, 0);
  spList = panel("spList", sp_Discrete, 1);
  spChoiceEdit = panel("spChoiceEdit", sp_UserChoice, 2);
  spChoiceList = panel("spChoiceList", sp_UserChoice, 3);
  spChoiceList->SetUserChoice(false);
  spDate = panel("spDate", sp_Range, 4);
}

// Records each restored control as "name=value", in the order the base form restores them.
void TfrmCondGene::AfterRestoreControl(TComponent* Control, const std::string& Value) {
  Restored.push_back(Control->Name() + "=" + Value);
}
