#pragma once
// Where the mark-picture server finds the pictures: the application server
// of the client installation (registry key Software\ZNT\Orvane, ClientPath,
// OrvaneC.ini [Server Information] ComputerName and ServerPort) and its own
// key Software\ZNT\VtxC:
//   Company=DEMOA        the company whose mark pictures (EPSMD) are served
//   DataSource=ERPDB     handed to the server session
//   CacheFolder=         pictures are kept below it per user (empty: the
//                        temporary folder's VtxC folder)
// Read anew for every server object, as the suite's configuration is.
#include <string>

#include "HostServices.h"

struct TMarkPictureSettings {
  // The server session's settings except the user, who comes with each call.
  THostServiceSettings Server;
  std::string CacheFolder;  // ends with "/"

  static TMarkPictureSettings Read();
};
