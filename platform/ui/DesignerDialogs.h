#pragma once
// The designer's alignment, size and scale dialogs: modal forms built in
// code (a driver answers them by control name), each with OK and Cancel.
#include "FormDesigner.h"
#include "Forms.h"

class TRadioGroup;
class TEdit;

// rgHorizontal and rgVertical: items in the order of TDesignerHorzAlign and
// TDesignerVertAlign.
class TDesignerAlignDialog : public TForm {
  KESR_CLASS(TDesignerAlignDialog, TForm)
public:
  explicit TDesignerAlignDialog(TComponent* AOwner);
  TDesignerHorzAlign Horizontal() const;
  TDesignerVertAlign Vertical() const;

private:
  TRadioGroup* FHorizontal = nullptr;
  TRadioGroup* FVertical = nullptr;
};

// rgWidth and rgHeight: items in the order of TDesignerSizing; edWidth and
// edHeight: the sizes for szValue. OK is refused (the dialog stays) while a
// size asked for is not a number from 1 to 10000.
class TDesignerSizeDialog : public TForm {
  KESR_CLASS(TDesignerSizeDialog, TForm)
public:
  explicit TDesignerSizeDialog(TComponent* AOwner);
  TDesignerSizing WidthSizing() const;
  TDesignerSizing HeightSizing() const;
  int WidthValue() const;
  int HeightValue() const;

private:
  void btnOKClick(TObject* Sender);
  TRadioGroup* FWidthSizing = nullptr;
  TRadioGroup* FHeightSizing = nullptr;
  TEdit* FWidth = nullptr;
  TEdit* FHeight = nullptr;
};

// edScale: the percentage (1 to 1000, 100 at start); OK is refused while it
// is not one.
class TDesignerScaleDialog : public TForm {
  KESR_CLASS(TDesignerScaleDialog, TForm)
public:
  explicit TDesignerScaleDialog(TComponent* AOwner);
  int Percent() const;

private:
  void btnOKClick(TObject* Sender);
  TEdit* FScale = nullptr;
};
