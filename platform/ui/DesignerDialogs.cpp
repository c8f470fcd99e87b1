/*
 * Builds the designer's alignment, size and scale dialogs in code as modal forms. Each constructor
 * calls SetUpDialog for the border, position, caption and client width, then adds its radio groups
 * and edits. It calls AddButtons last, which places OK and Cancel under that content and sets the
 * client height from their bottom. The size and scale dialogs pass an OK handler, so OK does not
 * close them by itself: btnOKClick checks the edits with InRange and only then sets mrOk. The
 * accessors read the controls after the showing, reading a missing radio choice as index 0 and
 * edit text that is not a number as 0.
 */
#include "DesignerDialogs.h"

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "TypInfo.h"

namespace {

// Layout sizes in pixels; kMaxSize is the largest width or height the size dialog accepts.
constexpr int kMargin = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kMaxSize = 10000;

// Sets only the width; the client height is set afterwards by AddButtons, once the bottom of the
// content is known.
void SetUpDialog(TForm& form, const std::string& caption, int clientWidth) {
  form.SetBorderStyle(bsDialog);
  form.SetPosition(poScreenCenter);
  form.SetCaption(caption);
  form.SetClientWidth(clientWidth);
}

// Adds a radio group owned and shown by the form, with one item per string in the given order, so
// an item's index is its position in the list. The first item is selected at start, and the group
// is returned for the dialog to read later.
TRadioGroup* AddChoices(TForm& form, const char* name, const std::string& caption,
                        std::initializer_list<const char*> items, const TRect& bounds) {
  auto* group = new TRadioGroup(&form);
  group->SetName(name);
  group->SetParent(&form);
  group->SetCaption(caption);
  group->SetBoundsRect(bounds);
  for (const char* item : items) group->Items()->Add(item);
  group->SetItemIndex(0);
  return group;
}

// Adds an edit at the given place and width but keeps the edit's own height, so callers can stack
// the next row beneath it.
TEdit* AddEdit(TForm& form, const char* name, const std::string& text, int left, int top, int width) {
  auto* edit = new TEdit(&form);
  edit->SetName(name);
  edit->SetParent(&form);
  edit->SetBounds(left, top, width, edit->Height());
  edit->SetText(text);
  return edit;
}

// OK and Cancel at the bottom right; answers the bottom of the dialog. OK
// checks the entries first when the dialog gives it a handler.
int AddButtons(TForm& form, int top, TNotifyEvent checkOk = {}) {
  // The pair is right-aligned with a margin on each side. For the alignment dialog, with client
  // width 324: x = 324 - 8 - 150 - 8 = 158, so OK spans 158 to 233 and Cancel spans 241 to 316.
  int x = form.ClientWidth() - kMargin - 2 * kButtonWidth - kMargin;
  for (auto [name, result] : {std::pair{"OK", mrOk}, std::pair{"Cancel", mrCancel}}) {
    auto* button = new TButton(&form);
    button->SetName(name);
    button->SetParent(&form);
    button->SetCaption(name);
    // With a handler, OK gets mrNone, so clicking it leaves the dialog open until the handler sets
    // the modal result; without one, OK closes with mrOk directly. Default and Cancel tie OK and
    // Cancel to Enter and Escape.
    bool checked = result == mrOk && checkOk.Assigned();
    button->SetModalResult(checked ? mrNone : result);
    if (checked) button->OnClick = checkOk;
    button->SetDefault(result == mrOk);
    button->SetCancel(result == mrCancel);
    button->SetBounds(x, top, kButtonWidth, kButtonHeight);
    x += kButtonWidth + kMargin;
  }
  // For the alignment dialog top is 8 + 130 + 8 = 146, so the returned bottom and the client
  // height are both 179.
  int bottom = top + kButtonHeight + kMargin;
  form.SetClientHeight(bottom);
  return bottom;
}

// Surrounding spaces are ignored, text that is not an integer fails, and both bounds are
// inclusive, so 1 and 10000 pass for the size dialog.
bool InRange(const TEdit& edit, int low, int high) {
  int value = 0;
  return TryStrToInt(Trim(edit.Text()), value) && value >= low && value <= high;
}

// Yields 0 for text that is not an integer, so the value means something only after btnOKClick has
// accepted the entry.
int EditValue(const TEdit* edit) { return StrToIntDef(Trim(edit->Text()), 0); }

}  // namespace

// ------------------------------------------------------------------ align

const TClass& TDesignerAlignDialog::StaticClass() {
  static const TClass Class = TClassBuilder<TDesignerAlignDialog>("TDesignerAlignDialog").Build();
  return Class;
}

TDesignerAlignDialog::TDesignerAlignDialog(TComponent* AOwner) : TForm(AOwner) {
  SetUpDialog(*this, "Alignment", 2 * 150 + 3 * kMargin);
  FHorizontal = AddChoices(*this, "rgHorizontal", "Horizontal",
                           {"No change", "Left sides", "Centers", "Right sides", "Space equally"},
                           Bounds(kMargin, kMargin, 150, 130));
  FVertical = AddChoices(*this, "rgVertical", "Vertical",
                         {"No change", "Tops", "Centers", "Bottoms", "Space equally"},
                         Bounds(2 * kMargin + 150, kMargin, 150, 130));
  // The buttons start one margin below the radio groups, which are 130 high at top 8.
  AddButtons(*this, kMargin + 130 + kMargin);
}

TDesignerHorzAlign TDesignerAlignDialog::Horizontal() const {
  // ItemIndex is -1 when no item is chosen; max turns that into 0, the first item. Any other index
  // is cast straight to the enum, so the items must stay in the enum's order.
  return static_cast<TDesignerHorzAlign>(std::max(0, FHorizontal->ItemIndex()));
}

TDesignerVertAlign TDesignerAlignDialog::Vertical() const {
  return static_cast<TDesignerVertAlign>(std::max(0, FVertical->ItemIndex()));
}

// ------------------------------------------------------------------- size

const TClass& TDesignerSizeDialog::StaticClass() {
  static const TClass Class = TClassBuilder<TDesignerSizeDialog>("TDesignerSizeDialog").Build();
  return Class;
}

TDesignerSizeDialog::TDesignerSizeDialog(TComponent* AOwner) : TForm(AOwner) {
  SetUpDialog(*this, "Size", 2 * 150 + 3 * kMargin);
  // Width and height share the first three choices; the fourth, which asks for an entered value,
  // differs only in its label.
  std::initializer_list<const char*> choices{"No change", "Shrink to smallest", "Grow to largest", "Width:"};
  FWidthSizing = AddChoices(*this, "rgWidth", "Width", choices, Bounds(kMargin, kMargin, 150, 110));
  FHeightSizing = AddChoices(*this, "rgHeight", "Height",
                             {"No change", "Shrink to smallest", "Grow to largest", "Height:"},
                             Bounds(2 * kMargin + 150, kMargin, 150, 110));
  // The edits sit 4 pixels under the groups, at top 8 + 110 + 4 = 122, each under the group it
  // serves.
  int top = kMargin + 110 + 4;
  FWidth = AddEdit(*this, "edWidth", "", kMargin, top, 150);
  FHeight = AddEdit(*this, "edHeight", "", 2 * kMargin + 150, top, 150);
  AddButtons(*this, top + FWidth->Height() + kMargin, TNotifyEvent(this, &TDesignerSizeDialog::btnOKClick));
}

void TDesignerSizeDialog::btnOKClick(TObject*) {
  // Checks only the axes set to szValue, so an axis with another choice may leave its edit empty
  // or invalid. The first failing axis shows an error and returns without setting a modal result,
  // which keeps the dialog open.
  for (auto [sizing, edit] : {std::pair{WidthSizing(), FWidth}, std::pair{HeightSizing(), FHeight}})
    if (sizing == szValue && !InRange(*edit, 1, kMaxSize)) {
      MessageDlg("Enter a size from 1 to " + std::to_string(kMaxSize) + ".", mtError, {mbOK});
      return;
    }
  // Setting the modal result ends the showing with mrOk.
  SetModalResult(mrOk);
}

TDesignerSizing TDesignerSizeDialog::WidthSizing() const {
  // As in Horizontal, no selection reads as the first item.
  return static_cast<TDesignerSizing>(std::max(0, FWidthSizing->ItemIndex()));
}

TDesignerSizing TDesignerSizeDialog::HeightSizing() const {
  return static_cast<TDesignerSizing>(std::max(0, FHeightSizing->ItemIndex()));
}

// Meaningful only when the matching sizing is szValue; otherwise the edit may hold any text.
int TDesignerSizeDialog::WidthValue() const { return EditValue(FWidth); }
int TDesignerSizeDialog::HeightValue() const { return EditValue(FHeight); }

// ------------------------------------------------------------------ scale

const TClass& TDesignerScaleDialog::StaticClass() {
  static const TClass Class = TClassBuilder<TDesignerScaleDialog>("TDesignerScaleDialog").Build();
  return Class;
}

TDesignerScaleDialog::TDesignerScaleDialog(TComponent* AOwner) : TForm(AOwner) {
  // The client width is 2 * 75 + 3 * 8 + 40 = 214; the edit below spans it less two margins, 198
  // pixels.
  SetUpDialog(*this, "Scale", 2 * kButtonWidth + 3 * kMargin + 40);
  auto* prompt = new TLabel(this);
  prompt->SetName("lblScale");
  prompt->SetParent(this);
  prompt->SetCaption("Scaling factor (%):");
  // Keeps the label's own size, so the edit starts 4 pixels under the label's bottom.
  prompt->SetBounds(kMargin, kMargin, prompt->Width(), prompt->Height());
  FScale = AddEdit(*this, "edScale", "100", kMargin, prompt->Top() + prompt->Height() + 4,
                   ClientWidth() - 2 * kMargin);
  AddButtons(*this, FScale->Top() + FScale->Height() + kMargin,
             TNotifyEvent(this, &TDesignerScaleDialog::btnOKClick));
  // The edit, preset to 100, has the focus when the dialog opens.
  SetActiveControl(FScale);
}

void TDesignerScaleDialog::btnOKClick(TObject*) {
  // Same rule as in the size dialog: refuse and stay open unless the trimmed text is an integer
  // from 1 to 1000.
  if (!InRange(*FScale, 1, 1000)) {
    MessageDlg("Enter a scaling factor from 1 to 1000.", mtError, {mbOK});
    return;
  }
  SetModalResult(mrOk);
}

// 0 for text that is not a number; the value is valid only after OK was accepted.
int TDesignerScaleDialog::Percent() const { return EditValue(FScale); }
