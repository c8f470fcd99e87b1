#pragma once
// A small option form for the tests: the base with an edit, a memo and a
// grid on its first page, and a fake host session.
#include <memory>
#include <string>
#include <vector>

#include "AutoObject.h"
#include "BaseGene.h"

class TCheckBox;
class TComboBox;
class TEdit;
class TF2Button;
class TMaskEdit;
class TMemo;
class TRadioGroup;
class TSelectPanel;
class TStringGrid;

class TfrmTestGene : public TfrmBaseGene {
  KESR_CLASS(TfrmTestGene, TfrmBaseGene)
public:
  explicit TfrmTestGene(TComponent* AOwner);
  ~TfrmTestGene() override;

  TEdit* edFirst = nullptr;
  TMemo* memNotes = nullptr;
  TStringGrid* grdItems = nullptr;
  TEdit* edLast = nullptr;

  void F2Pressed(std::uint16_t Key, TControl* Control) override;
  bool ApplyHostData(const Variant& Data) override;
  void btnOkClickTest(TObject* Sender);

  std::vector<TControl*> F2Controls;
  int OkClicks = 0;
  Variant AppliedByPosition;
  // Set to true when the form is destroyed.
  bool* Destroyed = nullptr;
};

// An option form holding every kind of condition control on its first
// page: selection panels (range, discrete, user choice on either side, a
// date range), a masked edit, a combo box, a check box, a radio group and a
// memo, and a look-up button the layout leaves raised.
class TfrmCondGene : public TfrmBaseGene {
  KESR_CLASS(TfrmCondGene, TfrmBaseGene)
public:
  explicit TfrmCondGene(TComponent* AOwner);

  TMaskEdit* edMask = nullptr;
  TComboBox* cboKind = nullptr;
  TCheckBox* chkOpen = nullptr;
  TRadioGroup* rg01 = nullptr;
  TMemo* memNotes = nullptr;
  TF2Button* btnExtra = nullptr;
  TSelectPanel* spRange = nullptr;
  TSelectPanel* spList = nullptr;
  TSelectPanel* spChoiceEdit = nullptr;
  TSelectPanel* spChoiceList = nullptr;
  TSelectPanel* spDate = nullptr;

  // Every saved control entry of the form.
  static constexpr const char* AllEntries =
      "spRange.Style;spList.Style;spChoiceEdit.Style;spChoiceList.Style;spDate.Style;edMask.Text;"
      "cboKind.ItemIndex;chkOpen.Checked;rg01.ItemIndex;memNotes.Text;";

  void AfterRestoreControl(TComponent* Control, const std::string& Value) override;
  std::vector<std::string> Restored;  // "name=line" of each control restored
};

// The host's session as far as the base form calls it: CallHelp is recorded.
class TFakeSession : public TAutoObject {
public:
  TFakeSession();
  std::vector<Variant> HelpCalls;
};
