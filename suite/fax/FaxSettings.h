#pragma once
// The fax server's configuration, read from the client profile (registry key
// Software\ZNT\Orvane, ClientPath, OrvaneC.ini):
//
//   [Fax Servers]          one server per line, name=address, in menu order;
//   总机=127.0.0.1          the first is the default server
//   [Fax Gateway]
//   Gateway=Spool          Spool: jobs are written into SpoolFolder for a
//                          fax gateway to pick up; HylaFAX: jobs are handed
//                          to the HylaFAX server at the chosen server's
//                          address through its client program
//   SpoolFolder=FaxSpool   relative folders lie below ClientPath (empty:
//                          FaxSpool; without ClientPath the temporary folder)
//   SendFax=sendfax        the HylaFAX client program (a path, or found on PATH)
//   Compression=G4         G3 (one-dimensional, byte-aligned lines) or G4
//
// Read anew for every server object and refresh, as the suite's
// configuration is. Values that cannot be used are named in Problem.
#include <string>
#include <vector>

struct TFaxServerInfo {
  std::string Name;
  std::string Address;
};

enum class TFaxGatewayKind { Spool, HylaFax };
enum class TFaxCompression { G3, G4 };

struct TFaxSettings {
  std::vector<TFaxServerInfo> Servers;
  TFaxGatewayKind Gateway = TFaxGatewayKind::Spool;
  std::string SpoolFolder;  // ends with "/"
  std::string SendFaxProgram = "sendfax";
  TFaxCompression Compression = TFaxCompression::G4;
  // Empty when every setting could be used; otherwise the setting and why.
  std::string Problem;

  static TFaxSettings Read();

  // The server a send names by its address: empty names the default server,
  // the first configured one (a local server without address when none is
  // configured); nullptr when no configured server has that address.
  const TFaxServerInfo* FindServer(const std::string& Address) const;

private:
  TFaxServerInfo FLocalServer;
};
