#pragma once
// TfrmGeneCondition: the dialog that names a condition scheme and lets the
// user give each date field of the option form a relative date rule (so
// many weeks or months from the scheduled run date, then so many days, or
// the first or last day of that week or month). It keeps one rule text per
// date field in the option form's date-rule list, checks the name (blank,
// or a scheme of that name the user already has) and answers the name and
// whether the old scheme is to be replaced.
//
// Rule texts, pieces separated by #3:
//   range field (selection panel): 0 name Y/N count unit mode days Y/N count unit mode days D
//   single date field (edit):      1 name Y/N count unit mode days D
// unit 0 week, 1 month; mode 0 add/subtract, 1 first day, 2 last day.
#include <string>

#include "Variant.h"
#include "ZNForm.h"

class TBitCheckBox;
class TButton;
class TComboBox;
class TDBLabel;
class TEdit;
class TGroupBox;
class TLabel;
class TPanel;
class TStringList;
class TZnSpinEdit;

// What the dialog asks of the option form that owns it.
class ISchemeDialogOwner {
public:
  virtual ~ISchemeDialogOwner() = default;
  // The date-rule list the dialog rebuilds, one rule per listed date field.
  virtual TStringList& SchemeDateRules() = 0;
  // A fresh condition-fields array; ConcreteCount is how many entries from
  // index 1 the concrete form fills (the base's own come after them).
  virtual Variant SchemeConditionFields(int& ConcreteCount) = 0;
  // Whether the user already has a scheme of that name for this program.
  virtual bool SchemeExists(const std::string& Name) = 0;
};

class TfrmGeneCondition : public TZNForm {
  KESR_CLASS(TfrmGeneCondition, TZNForm)
public:
  // Owner must be an option form (ISchemeDialogOwner). FieldList names its
  // date fields, each followed by ","; NonFieldPieces is the number of its
  // pieces that are no field names (1: the empty one after the last comma).
  TfrmGeneCondition(TComponent* AOwner, const std::string& FieldList, int NonFieldPieces);
  // The layout's own construction, for the class registry.
  explicit TfrmGeneCondition(TComponent* AOwner) : TfrmGeneCondition(AOwner, std::string(), 1) {}

  TDBLabel* lblCondition = nullptr;
  TEdit* edConName = nullptr;
  TGroupBox* gbDateFields = nullptr;
  TLabel* lblPeriod13 = nullptr;
  TComboBox* cbodatecondition = nullptr;
  TPanel* pnSp = nullptr;
  TBitCheckBox* spDate_B = nullptr;
  TLabel* lblPeriodB = nullptr;
  TZnSpinEdit* seSetDay_B1 = nullptr;
  TComboBox* cboSetDay_B1 = nullptr;
  TComboBox* cboSetDay_B2 = nullptr;
  TZnSpinEdit* seSetDay_B2 = nullptr;
  TLabel* lblPeriodB1 = nullptr;
  TBitCheckBox* spDate_E = nullptr;
  TLabel* lblPeriodE = nullptr;
  TZnSpinEdit* seSetDay_E1 = nullptr;
  TComboBox* cboSetDay_E1 = nullptr;
  TComboBox* cboSetDay_E2 = nullptr;
  TZnSpinEdit* seSetDay_E2 = nullptr;
  TLabel* lblPeriodE1 = nullptr;
  TPanel* pnEdit = nullptr;
  TBitCheckBox* edSetDate = nullptr;
  TLabel* lblPeriod15 = nullptr;
  TZnSpinEdit* seSetDay1 = nullptr;
  TComboBox* cboSetDay1 = nullptr;
  TComboBox* cboSetDay2 = nullptr;
  TZnSpinEdit* seSetDay2 = nullptr;
  TLabel* lblPeriod16 = nullptr;
  TButton* btnOk = nullptr;
  TButton* btnCancel = nullptr;

  const std::string& FieldList() const { return FFieldList; }
  bool Replace() const { return FReplace; }
  // True while the user is changing a rule control: only then do changes
  // write the rule back.
  bool Editing() const { return FEditing; }

  // Published handlers.
  void FormCreate(TObject* Sender);
  void FormKeyPress(TObject* Sender, char& Key);
  void btnOkClick(TObject* Sender);
  // Rebuilds the date-field list and the default rules.
  void SetDateEnv();
  void cbodateconditionChange(TObject* Sender);
  void spDate_BClick(TObject* Sender);
  void spDate_EClick(TObject* Sender);
  void edSetDateClick(TObject* Sender);
  void seSetDay_B1Enter(TObject* Sender);
  void seSetDay_B1Change(TObject* Sender);
  void seSetDay_B1Exit(TObject* Sender);
  void cboSetDay_B2Change(TObject* Sender);
  void cboSetDay_E2Change(TObject* Sender);
  void seSetDay1Enter(TObject* Sender);
  void seSetDay1Change(TObject* Sender);
  void seSetDay1Exit(TObject* Sender);
  void cboSetDay1Change(TObject* Sender);
  void cboSetDay2Change(TObject* Sender);

private:
  ISchemeDialogOwner& Owner() const;
  std::string FieldCaption(TComponent& Field, const Variant& Entries, int ConcreteCount) const;
  // The selected field's rule from the controls, ending in Last.
  std::string RuleFromControls(bool Range, const std::string& Name, const std::string& Last) const;
  // The selected field's index in the date-rule list, -1 for none.
  int SelectedRuleIndex() const;
  void LoadSelectedRule();
  void WriteRuleBack();
  void WriteRuleBackWhileEditing();
  // The enabled states of a row: by its check box, then by its mode.
  void EnableBeginRow();
  void EnableEndRow();
  void EnableSingleRow();
  void EnableBeginDays();
  void EnableEndDays();
  void EnableSingleDays();

  std::string FFieldList;
  int FNonFieldPieces = 1;
  bool FReplace = false;
  bool FEditing = false;
};

// Shows the dialog owned by the option form (which must be an
// ISchemeDialogOwner) for its date fields, each followed by ",", and frees
// it: [name, FieldList, replace flag], or three empty texts on cancel.
Variant ShowGeneCondition(TCustomForm* OptionForm, const std::string& FieldList);
