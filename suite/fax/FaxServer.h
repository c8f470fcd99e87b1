#pragma once
// "ZNTFAX.APP": the fax server a format form sends faxes through.
//
//   SendFax -> a new job object (FaxJob.h)
//   RefreshFaxServerInfo                     reads the configured servers again
//   FaxServerCount -> number
//   GetFaxServerInfo(Index, var Name, var Address)   Index 0..count-1
//
// The servers and the gateway come from the client profile (FaxSettings.h);
// a job keeps the configuration its server object had when it was made.
#include <string>

#include "AutoObject.h"
#include "FaxSettings.h"

class TFaxServer : public TAutoObject {
public:
  TFaxServer();

  static constexpr const char* ProgId = "ZNTFAX.APP";

  void RefreshFaxServerInfo();
  int FaxServerCount() const { return static_cast<int>(FSettings.Servers.size()); }
  // Raises EOleError for an index outside the list.
  const TFaxServerInfo& GetFaxServerInfo(int Index) const;

private:
  TFaxSettings FSettings;
};

extern "C" void KesrRegisterOleServers();
