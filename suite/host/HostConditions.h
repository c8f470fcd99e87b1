#pragma once
// The report conditions of erp-host's report commands (export, preview,
// print) as the command line gives them, and as the condition values the
// host hands the controller's runs.
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Variant.h"

struct THostConditions {
  enum TDocument { dkOrders, dkWorkOrders };
  TDocument Document = dkOrders;
  // Order or work-order numbers "2201-20240001": a range or a list.
  std::string NumberBegin, NumberEnd;
  std::vector<std::string> NumberList;
  std::string DateBegin, DateEnd;  // YYYYMMDD, empty for open
  std::string Approval = "all";    // approved, unapproved, void, all
  std::string WorkKind = "all";    // inhouse, outsourced, all
  std::string Format;              // print format name; empty keeps the form's
  bool Given = false;              // any of the options below was on the command line

  // Takes the condition option Line stands at (--document, --numbers,
  // --numbers-list, --from, --to, --approval, --work-kind, --format) with
  // its value; false when it is none of them. EUsageError names a wrong value.
  bool ParseOption(TCommandLine& Line);
  // After the last option: EUsageError for choices that do not go together.
  void Check() const;
  // [format name, condition value 1, ...] in the order of the report's
  // conditions for the document kind: orders (numbers, dates, approval),
  // work orders (kind, numbers, dates, approval).
  Variant Conditions() const;
};

// Value as one of the named choices: its fragment; EUsageError lists the
// names when it is none of them.
std::string HostChoice(const std::string& Value, const std::vector<std::pair<std::string, std::string>>& Choices,
                       const std::string& Option);
