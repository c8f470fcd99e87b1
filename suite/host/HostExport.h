#pragma once
// erp-host export: the host's batch export. The options become the host's
// condition values for the sales-order report, and the controller's Execute
// action 11 (the option form's ExportToFiles) writes every page of the run
// as a picture or PDF file while the host follows the pages.
#include <string>
#include <vector>

#include "HostConditions.h"

class THostReport;
class THostShell;

struct THostExportOptions : THostConditions {
  int Kind = 0;                    // 0 bmp, 1 jpg, 2 gif, 3 pdf
  int Resolution = 96;
  std::string Folder;
  std::string Prefix = "page_";

  // The options after "export"; EUsageError names a wrong one.
  static THostExportOptions Parse(const std::vector<std::string>& Arguments);
};

// Runs the export on an initialised shell; 0 when every page was written,
// otherwise the reason has been told on standard error and the status is
// returned (5 the export failed).
int RunHostExport(const THostExportOptions& Options, THostShell& Shell, THostReport& Report, bool Json,
                  const std::vector<std::string>& DialogTexts);
