/*
 * Implements the automation job object. The constructor binds each script method name and its
 * argument count to a member function. Gateway() makes AddFaxFile and SendFax raise until
 * ConnectFaxServer has stored a usable gateway. Pages collect in FDocument and leave only through
 * SendFax's Submit; every disconnect or reconnect drops them.
 */
#include "FaxJob.h"

#include "Exceptions.h"
#include "StrUtils.h"

TFaxJob::TFaxJob(TFaxSettings Settings) : FSettings(std::move(Settings)) {
  AddMethod("ConnectFaxServer", 1, [this](TVarArgs& a) { return Variant(ConnectFaxServer(VarToStr(a[0].Value()))); });
  AddMethod("AddFaxFile", 1, [this](TVarArgs& a) {
    AddFaxFile(VarToStr(a[0].Value()));
    return Variant();
  });
  AddMethod("SendFax", 4, [this](TVarArgs& a) {
    return Variant::OleStr(SendFax(VarToStr(a[0].Value()), VarToStr(a[1].Value()), VarToStr(a[2].Value())));
  });
  AddMethod("DisconnectFaxServer", 0, [this](TVarArgs&) {
    DisconnectFaxServer();
    return Variant();
  });
  // LastError is set only by ConnectFaxServer, which clears it on each call.
  AddProperty("LastError", [this] { return Variant::OleStr(FLastError); });
}

TFaxJob::~TFaxJob() = default;

bool TFaxJob::ConnectFaxServer(const std::string& Server) {
  // Reconnecting first drops any previous gateway and any pages not yet sent.
  DisconnectFaxServer();
  FLastError.clear();
  // A broken configuration raises instead of returning false, because no server could be used with
  // it.
  if (!FSettings.Problem.empty()) throw EOleError("ZNTFAX: the fax configuration cannot be used: " + FSettings.Problem);
  const TFaxServerInfo* Found = FSettings.FindServer(Server);
  if (!Found) {
    FLastError = "no fax server with the address " + Trim(Server) + " is configured";
    return false;
  }
  std::unique_ptr<IFaxGateway> Gateway = MakeFaxGateway(FSettings, *Found);
  // Usable writes its reason straight into FLastError. Because of the early return, a failed
  // connect leaves the job disconnected.
  if (!Gateway->Usable(FLastError)) return false;
  FGateway = std::move(Gateway);
  return true;
}

IFaxGateway& TFaxJob::Gateway(const char* Call) const {
  if (!FGateway) throw EOleError(std::string("ZNTFAX: ") + Call + " before ConnectFaxServer");
  return *FGateway;
}

void TFaxJob::AddFaxFile(const std::string& FileName) {
  Gateway("AddFaxFile");
  FDocument.AddPicture(FileName);
}

std::string TFaxJob::SendFax(const std::string& Number, const std::string& Receiver, const std::string& User) {
  IFaxGateway& Target = Gateway("SendFax");
  // The page check runs before the number check, so an empty job raises about its pages even when
  // the number is also invalid.
  if (FDocument.PageCount() == 0) throw EOleError("ZNTFAX: a fax job needs at least one page");
  const std::string Dialled = Trim(Number);
  if (!IsDialableNumber(Dialled)) throw EOleError("ZNTFAX: \"" + Number + "\" is not a fax number");
  const std::string Name = Target.Submit(FDocument, {Dialled, Trim(Receiver), Trim(User)});
  // Pages are cleared only after Submit returns. If Submit throws, they stay and the send can be
  // retried.
  FDocument.Clear();
  return Name;
}

void TFaxJob::DisconnectFaxServer() {
  FGateway.reset();
  FDocument.Clear();
}
