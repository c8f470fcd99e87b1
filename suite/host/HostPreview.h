#pragma once
// erp-host preview and print: the report run as the form's Preview and
// Print buttons run it, through the controller's Execute. With condition
// options the host hands the conditions over (action 6, the option form's
// RunWithParams); without any, the form runs its own (action 5, RunReport).
#include <string>
#include <vector>

#include "HostConditions.h"

class THostDialogDriver;
class THostReport;
class THostShell;

struct THostPrintOptions : THostConditions {
  bool Preview = true;   // false: print
  std::string Snapshot;  // preview: a PNG of the preview window as it shows the first page
  std::string Printer;   // print: the CUPS queue; empty: the default one
  int Copies = 1;        // print: one job per copy

  // The options after "preview" or "print"; EUsageError names a wrong one.
  static THostPrintOptions Parse(bool Preview, const std::vector<std::string>& Arguments);
};

// Runs the preview or print on an initialised shell; 0 when it ran, otherwise
// the reason has been told on standard error and the status is returned
// (5 the run failed, the module's last message says why).
int RunHostPrint(const THostPrintOptions& Options, THostShell& Shell, THostReport& Report, bool Json,
                 THostDialogDriver& Dialogs);
