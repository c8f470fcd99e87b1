#pragma once
// TUserDefIni: the host's voucher-format defaults in UserDef.ini of the
// client folder, section VoucherFormatDef. An entry maps
// "<PROGRAM>_<host key>" to a format name; "=" cannot stand in an entry
// name, so the host key writes it as "$EQUAL$" (KESR52_A$EQUAL$1 for the
// host key A=1 of KESR52).
#include <string>
#include <utility>
#include <vector>

class TUserDefIni {
public:
  // Reads UserDef.ini of the configured client folder; a missing file (or
  // configuration) is an empty map.
  TUserDefIni();
  explicit TUserDefIni(const std::string& FileName);

  // The format name mapped for the host key, else "<New>"; entry names are
  // compared without regard to case.
  std::string LookupUserDefFormat(const std::string& ProgramCode, const std::string& HostKey) const;

private:
  void Read(const std::string& FileName);

  std::vector<std::pair<std::string, std::string>> FEntries;
};
