/*
 * An edit with an owned label and, in TZnBtnDBEdit, an owned speed button, both kept on the edit's
 * parent next to the edit. Every change of bounds, parent, label text or spacing calls the virtual
 * PlaceAttached, which the derived class extends to place the button. Visibility and enabled state
 * are copied to the attached controls. The button's click either calls OnDialog or focuses the
 * edit and sends the owning form a look-up request carrying the edit. The data source and field
 * are only stored.
 */
#include "ZntEdit.h"

#include "DataSet.h"
#include "F2Button.h"
#include "Forms.h"
#include "GSpdBtn.h"
#include "TypInfo.h"

const TTypeInfo& LabelPositionTypeInfo() {
  static const TTypeInfo type = TTypeInfo::Enumeration("TLabelPosition", {"lpAbove", "lpBelow", "lpLeft", "lpRight"});
  return type;
}

// ------------------------------------------------------------------ TZnDBEdit

TZnDBEdit::TZnDBEdit(TComponent* AOwner) : TEdit(AOwner) {
  // The label is owned by the edit and names it as its focus control.
  FEditLabel = new TLabel(this);
  FEditLabel->SetName("EditLabel");
  FEditLabel->SetFocusControl(this);
}

void TZnDBEdit::SetLabelPosition(TLabelPosition Value) {
  FLabelPosition = Value;
  PlaceAttached();
}

void TZnDBEdit::SetLabelSpacing(int Value) {
  if (Value < 0) return;
  FLabelSpacing = Value;
  PlaceAttached();
}

std::string TZnDBEdit::LabelCaption() const { return FEditLabel ? FEditLabel->Caption() : ""; }

void TZnDBEdit::SetLabelCaption(const std::string& Value) {
  if (FEditLabel) FEditLabel->SetCaption(Value);
  PlaceAttached();
}

void TZnDBEdit::SetDataSource(TDataSource* Value) {
  FDataSource = Value;
}

void TZnDBEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  PlaceAttached();
}

void TZnDBEdit::SetParent(TWinControl* AParent) {
  TEdit::SetParent(AParent);
  // The label is a sibling of the edit rather than its child, so it moves to the same parent.
  if (FEditLabel) FEditLabel->SetParent(AParent);
  PlaceAttached();
}

void TZnDBEdit::SetVisible(bool Value) {
  TEdit::SetVisible(Value);
  if (FEditLabel) FEditLabel->SetVisible(Value);
}

void TZnDBEdit::SetEnabled(bool Value) {
  TEdit::SetEnabled(Value);
  if (FEditLabel) FEditLabel->SetEnabled(Value);
}

void TZnDBEdit::PlaceAttached() { PlaceLabel(); }

void TZnDBEdit::PlaceLabel() {
  if (!FEditLabel) return;
  const int lw = FEditLabel->Width(), lh = FEditLabel->Height();
  // Centres the label vertically on the edit: with Top 100, Height 21 and a label 13 high, middle
  // is 104.
  const int middle = Top() + (Height() - lh) / 2;
  switch (FLabelPosition) {
    case lpAbove: FEditLabel->SetBounds(Left(), Top() - lh - FLabelSpacing, lw, lh); break;
    case lpBelow: FEditLabel->SetBounds(Left(), Top() + Height() + FLabelSpacing, lw, lh); break;
    // With Left 80, a label 40 wide and spacing 4, the label starts at x 36.
    case lpLeft: FEditLabel->SetBounds(Left() - lw - FLabelSpacing, middle, lw, lh); break;
    case lpRight: FEditLabel->SetBounds(Left() + Width() + FLabelSpacing, middle, lw, lh); break;
  }
}

// --------------------------------------------------------------- TZnBtnDBEdit

TZnBtnDBEdit::TZnBtnDBEdit(TComponent* AOwner) : TZnDBEdit(AOwner) {
  // The button is owned by the edit and sits on the edit's parent.
  FButton = new TGSpeedButton(this);
  FButton->SetName("F2Button");
  FButton->SetFlat(true);
  FButton->SetGlyphIndex(8);
  FButton->OnClick = TNotifyEvent(this, &TZnBtnDBEdit::ButtonClick);
  // While the base constructors run, virtual calls reach the base versions, so the button is
  // placed here once it exists.
  PlaceAttached();
}

void TZnBtnDBEdit::SetButtonSpacing(int Value) {
  FButtonSpacing = Value;
  PlaceAttached();
}

int TZnBtnDBEdit::GlyphIndex() const { return FButton ? FButton->GlyphIndex() : 0; }

void TZnBtnDBEdit::SetGlyphIndex(int Value) {
  if (FButton) FButton->SetGlyphIndex(Value);
}

std::string TZnBtnDBEdit::ButtonHint() const { return FButton ? FButton->Hint() : ""; }

void TZnBtnDBEdit::SetButtonHint(const std::string& Value) {
  if (FButton) FButton->SetHint(Value);
}

void TZnBtnDBEdit::SetParent(TWinControl* AParent) {
  TZnDBEdit::SetParent(AParent);
  if (FButton) FButton->SetParent(AParent);
  PlaceAttached();
}

void TZnBtnDBEdit::SetVisible(bool Value) {
  TZnDBEdit::SetVisible(Value);
  if (FButton) FButton->SetVisible(Value);
}

void TZnBtnDBEdit::SetEnabled(bool Value) {
  TZnDBEdit::SetEnabled(Value);
  if (FButton) FButton->SetEnabled(Value);
}

void TZnBtnDBEdit::PlaceAttached() {
  TZnDBEdit::PlaceAttached();
  // The button is a square as tall as the edit, to its right: with Left 100, Width 120, spacing 2
  // and Height 21 it covers x 222 to 243.
  if (FButton) FButton->SetBounds(Left() + Width() + FButtonSpacing, Top(), Height(), Height());
}

void TZnBtnDBEdit::ButtonClick(TObject*) {
  // An assigned OnDialog replaces the look-up request entirely.
  if (OnDialog.Assigned()) {
    OnDialog(this);
    return;
  }
  if (CanFocus()) SetFocus();
  // The request is sent only if the edit actually has the focus.
  if (!Focused()) return;
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  if (!form) form = GetParentForm(this);
  // The owner form is preferred over the parent form; the edit goes in LPARAM as a TWinControl
  // pointer.
  if (form) form->Perform(TF2Button::LookupRequestMessage, 0, reinterpret_cast<LPARAM>(static_cast<TWinControl*>(this)));
}


// -------------------------------------------------------------- class tables

const TClass& TZnDBEdit::StaticClass() {
  static const TClass Class =
      TClassBuilder<TZnDBEdit>("TZnDBEdit")
          .Property("Caption", &TZnDBEdit::LabelCaption, &TZnDBEdit::SetLabelCaption)
          .Property("DataField", &TZnDBEdit::DataField, &TZnDBEdit::SetDataField)
          .Property("DataSource", &TZnDBEdit::DataSource, &TZnDBEdit::SetDataSource)
          .Property("LabelPosition", LabelPositionTypeInfo(), &TZnDBEdit::LabelPosition, &TZnDBEdit::SetLabelPosition)
          .Default(lpLeft)
          .Property("LabelSpacing", &TZnDBEdit::LabelSpacing, &TZnDBEdit::SetLabelSpacing).Default(4)
          .Build();
  return Class;
}

const TClass& TZnBtnDBEdit::StaticClass() {
  // ButtonSpacing defaults to 2 and GlyphIndex to 8, matching the constructor.
  static const TClass Class =
      TClassBuilder<TZnBtnDBEdit>("TZnBtnDBEdit")
          .Property("ButtonHint", &TZnBtnDBEdit::ButtonHint, &TZnBtnDBEdit::SetButtonHint)
          .Property("ButtonSpacing", &TZnBtnDBEdit::ButtonSpacing, &TZnBtnDBEdit::SetButtonSpacing).Default(2)
          .Property("GlyphIndex", &TZnBtnDBEdit::GlyphIndex, &TZnBtnDBEdit::SetGlyphIndex).Default(8)
          .Property("OnDialog", &TZnBtnDBEdit::OnDialog, &TZnBtnDBEdit::OnDialog)
          .Build();
  return Class;
}

namespace {
// Registers both classes during static initialisation.
const bool kRegistered = (RegisterClasses({&TZnDBEdit::StaticClass(), &TZnBtnDBEdit::StaticClass()}), true);
}  // namespace
