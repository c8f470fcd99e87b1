#pragma once
// The job object of "ZNTFAX.APP" (its SendFax answers one):
//
//   ConnectFaxServer(var Server) -> Boolean   the server by its address,
//                           empty for the default one; false when it is not
//                           configured or its gateway cannot take jobs now;
//                           raises when the configuration cannot be used
//   AddFaxFile(File)        one page picture, read at once
//   SendFax(var Number, var Receiver, User, Extra) -> job name
//                           all pages so far as one fax job
//   DisconnectFaxServer     drops pages not sent
//   LastError               why the last ConnectFaxServer was false
//
// Nothing reaches the gateway before SendFax, so a job abandoned half-way
// (a cancelled run) leaves nothing behind. Calls out of order, unreadable
// pages, numbers that cannot be dialled and gateway failures raise.
#include <memory>
#include <string>

#include "AutoObject.h"
#include "FaxDocument.h"
#include "FaxGateway.h"
#include "FaxSettings.h"

class TFaxJob : public TAutoObject {
public:
  explicit TFaxJob(TFaxSettings Settings);
  ~TFaxJob() override;

  bool ConnectFaxServer(const std::string& Server);
  void AddFaxFile(const std::string& FileName);
  std::string SendFax(const std::string& Number, const std::string& Receiver, const std::string& User);
  void DisconnectFaxServer();
  const std::string& LastError() const { return FLastError; }

private:
  IFaxGateway& Gateway(const char* Call) const;

  TFaxSettings FSettings;
  std::unique_ptr<IFaxGateway> FGateway;  // while connected
  TFaxDocument FDocument;
  std::string FLastError;
};
