/*
 * Builds a modal dialog at run time to pick one of the given printer names and a copy count. It
 * writes the choice back into Settings only when the dialog is confirmed. The combo box and edit
 * are created with the stack form as owner, and are read after ShowModal returns, while the form
 * still exists.
 */
#include "PrinterSetupDialog.h"

#include <algorithm>

#include "Forms.h"
#include "QuickRep.h"
#include "StdCtrls.h"
#include "StrUtils.h"

bool ExecutePrinterSetup(TQRPrinterSettings& Settings, const std::vector<std::string>& Printers,
                         const std::string& DefaultPrinter) {
  TForm form(nullptr);
  form.SetName("dlgPrinterSetup");
  form.SetCaption("打印机设置");
  form.SetBorderStyle(bsDialog);
  form.SetPosition(poScreenCenter);
  form.SetBounds(0, 0, 360, 150);

  auto* lblPrinter = new TLabel(&form);
  lblPrinter->SetName("lblPrinter");
  lblPrinter->SetCaption("打印机:");
  lblPrinter->SetBounds(12, 16, 60, 17);
  lblPrinter->SetParent(&form);
  auto* cboPrinter = new TComboBox(&form);
  cboPrinter->SetName("cboPrinter");
  cboPrinter->SetStyle(csDropDownList);
  cboPrinter->SetBounds(80, 12, 260, 21);
  cboPrinter->SetParent(&form);
  for (const std::string& name : Printers) cboPrinter->Items()->Add(name);
  // An index outside the list, including -1, falls back to DefaultPrinter's position, then to the
  // first printer, then to -1 for an empty list. Example: {"A","B"}, default "B" and index -1
  // preselect item 1.
  int selected = Settings.PrinterIndex;
  if (selected < 0 || selected >= static_cast<int>(Printers.size())) {
    auto it = std::find(Printers.begin(), Printers.end(), DefaultPrinter);
    selected = it != Printers.end() ? static_cast<int>(it - Printers.begin()) : (Printers.empty() ? -1 : 0);
  }
  cboPrinter->SetItemIndex(selected);

  auto* lblCopies = new TLabel(&form);
  lblCopies->SetName("lblCopies");
  lblCopies->SetCaption("份数:");
  lblCopies->SetBounds(12, 48, 60, 17);
  lblCopies->SetParent(&form);
  auto* edCopies = new TEdit(&form);
  edCopies->SetName("edCopies");
  // Stored counts below 1 are shown as 1.
  edCopies->SetText(std::to_string(std::max(1, Settings.Copies)));
  edCopies->SetBounds(80, 44, 60, 21);
  edCopies->SetParent(&form);

  auto* btnOk = new TButton(&form);
  btnOk->SetName("btnOk");
  btnOk->SetCaption("确定");
  btnOk->SetModalResult(mrOk);
  btnOk->SetDefault(true);
  btnOk->SetBounds(180, 84, 75, 25);
  btnOk->SetParent(&form);
  auto* btnCancel = new TButton(&form);
  btnCancel->SetName("btnCancel");
  btnCancel->SetCaption("取消");
  btnCancel->SetModalResult(mrCancel);
  btnCancel->SetCancel(true);
  btnCancel->SetBounds(265, 84, 75, 25);
  btnCancel->SetParent(&form);

  // Any result other than mrOk leaves Settings untouched.
  if (form.ShowModal() != mrOk) return false;
  // The default printer stays "the default" when it is what was chosen.
  const int chosen = cboPrinter->ItemIndex();
  // Example: with index -1 and "B" still chosen, -1 is kept, so the current default is used at
  // print time; picking "A" stores 0.
  const bool keepDefault = Settings.PrinterIndex < 0 && chosen >= 0 && Printers[chosen] == DefaultPrinter;
  if (!keepDefault) Settings.PrinterIndex = chosen;
  // Text that is not a number gives 1, and 0 or negative numbers are raised to 1.
  Settings.Copies = std::max(1, StrToIntDef(Trim(edCopies->Text()), 1));
  return true;
}
