/*
 * Runs the module's report as a preview or a print from the command line. Parse reads the
 * condition options shared with THostConditions, plus the preview or print options. RunHostPrint
 * checks the printer, calls the controller's Execute once per copy and reports the outcome through
 * THostReport. For the run, a TPreviewSnapshot is installed as modal driver: it saves the preview
 * window's picture, then passes each modal form on to the host's dialog driver.
 */
#include "HostPreview.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "Forms.h"
#include "FormPainter.h"
#include "HostDialogs.h"
#include "HostReport.h"
#include "HostShell.h"
#include "Printers.h"
#include "StrUtils.h"
#include "VarArray.h"

namespace {

// Takes the picture of the preview window when it shows, then lets the
// host's user close it.
class TPreviewSnapshot : public TModalDriver {
public:
  TPreviewSnapshot(THostDialogDriver& Dialogs, std::string File) : FDialogs(Dialogs), FFile(std::move(File)) {}
  bool Act(TCustomForm& Form, int Round) override {
    // Only the first round of the first TfrmVRPreview form is pictured; other forms and later
    // rounds go straight to the dialog driver.
    if (Round == 0 && !FFile.empty() && !FTaken && Form.ClassName() == "TfrmVRPreview") {
      SaveFormPicture(Form, FFile);
      FTaken = true;
    }
    return FDialogs.Act(Form, Round);
  }
  bool Taken() const { return FTaken; }

private:
  THostDialogDriver& FDialogs;
  std::string FFile;
  bool FTaken = false;
};

}  // namespace

THostPrintOptions THostPrintOptions::Parse(bool Preview, const std::vector<std::string>& Arguments) {
  THostPrintOptions Options;
  Options.Preview = Preview;
  const std::string Command = Preview ? "preview" : "print";
  for (TCommandLine Line(Arguments); Line.Next();) {
    const std::string& Arg = Line.Current();
    // ParseOption consumes the shared condition options first; anything else must be one of this
    // command's own, so --copies given to preview or --snapshot given to print is refused as
    // unexpected.
    if (Options.ParseOption(Line)) continue;
    if (Preview && Arg == "--snapshot") Options.Snapshot = Line.Value("a PNG file");
    else if (!Preview && Arg == "--printer") Options.Printer = Line.Value("a printer name");
    else if (!Preview && Arg == "--copies") {
      const std::string Copies = Line.Value("a number of copies");
      if (!TryStrToInt(Copies, Options.Copies) || Options.Copies < 1 || Options.Copies > 999)
        throw EUsageError("--copies " + Copies + " is not a number of copies from 1 to 999");
    } else Line.Unknown("unexpected argument for " + Command);
  }
  Options.Check();
  return Options;
}

int RunHostPrint(const THostPrintOptions& Options, THostShell& Shell, THostReport& Report, bool Json,
                 THostDialogDriver& Dialogs) {
  const std::string Operation = Options.Preview ? "preview" : "print";
  // Every failure leaves through this lambda with status 5; the reason always goes to standard
  // error, and also as an error event in JSON mode.
  const auto Fail = [&](const std::string& Reason) {
    if (Json) Report.Write("error", {{"message", Reason}});
    std::cerr << "erp-host: " << Reason << '\n';
    return 5;
  };
  if (!Options.Printer.empty()) {
    const std::vector<std::string> Names = PrinterNames();
    if (std::find(Names.begin(), Names.end(), Options.Printer) == Names.end()) {
      std::string Known;
      for (const std::string& Name : Names) Known += (Known.empty() ? "" : ", ") + Name;
      return Fail("there is no printer " + Options.Printer + " (printers: " + (Known.empty() ? "none" : Known) + ")");
    }
    // The form prints to the default printer unless its user chose another.
    setenv("PRINTER", Options.Printer.c_str(), 1);
  }
  // Action 6 takes the host's conditions; action 5 runs the form's own.
  const int Action = Options.Given ? 6 : 5;
  const Variant Params = Options.Given ? VarArrayOf({Options.Preview, Options.Conditions()}) : VarArrayOf({Options.Preview});
  TPreviewSnapshot Snapshot(Dialogs, Options.Snapshot);
  const TModalDriverScope Scope(Snapshot);
  // A preview runs once whatever Copies holds; printing with --copies 3 calls Execute three times.
  for (int Copy = 1; Copy <= (Options.Preview ? 1 : Options.Copies); ++Copy) {
    // Counting first makes the reason a message from this Execute call: with 4 texts before and 5
    // after, the fifth is used, and with none new the fixed text is.
    const std::size_t DialogsBefore = Dialogs.Texts().size();
    const int Result = Shell.Controller().Execute(Action, 0, Params);
    Report.Write("result", {{"operation", std::string("Execute")}, {"action", Action}, {"value", Result}});
    if (Result != 0) {
      // The module has told the user why; the last thing it said is the reason.
      const std::string Reason =
          Dialogs.Texts().size() > DialogsBefore ? Dialogs.Texts().back() : "the report did not run";
      return Fail("the " + Operation + " failed: " + StringReplace(Reason, "\n", " ", rfReplaceAll));
    }
  }
  // Checked after all runs, so a preview whose window never showed still fails even though Execute
  // returned 0.
  if (!Options.Snapshot.empty() && !Snapshot.Taken()) return Fail("the preview window did not show; no snapshot");
  if (Options.Preview)
    Report.Write("previewed", {{"snapshot", Options.Snapshot}});
  else
    Report.Write("printed", {{"printer", Options.Printer.empty() ? DefaultPrinterName() : Options.Printer},
                             {"copies", Options.Copies}});
  return 0;
}
