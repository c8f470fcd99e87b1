/*
 * Implements the automation server object. It holds one snapshot of the fax settings, read at
 * construction and on RefreshFaxServerInfo. It hands a copy of that snapshot to each job it
 * creates, and exports KesrRegisterOleServers to register its factory under ProgId.
 */
#include "FaxServer.h"

#include <memory>

#include "ComObj.h"
#include "Exceptions.h"
#include "FaxJob.h"

TFaxServer::TFaxServer() : FSettings(TFaxSettings::Read()) {
  // TFaxJob takes its settings by value, so a later refresh does not change jobs that already
  // exist.
  AddMethod("SendFax", 0, [this](TVarArgs&) { return Variant(std::make_shared<TFaxJob>(FSettings)); });
  AddMethod("RefreshFaxServerInfo", 0, [this](TVarArgs&) {
    RefreshFaxServerInfo();
    return Variant();
  });
  AddProperty("FaxServerCount", [this] { return Variant(FaxServerCount()); });
  // Name and address are returned through the second and third arguments, which are var
  // parameters.
  AddMethod("GetFaxServerInfo", 3, [this](TVarArgs& a) {
    const TFaxServerInfo& Server = GetFaxServerInfo(a[0].Value().AsInteger());
    a[1].Value() = Variant::OleStr(Server.Name);
    a[2].Value() = Variant::OleStr(Server.Address);
    return Variant();
  });
}

void TFaxServer::RefreshFaxServerInfo() { FSettings = TFaxSettings::Read(); }

const TFaxServerInfo& TFaxServer::GetFaxServerInfo(int Index) const {
  // Both 0 and FaxServerCount() - 1 are valid; FaxServerCount() itself is not.
  if (Index < 0 || Index >= FaxServerCount())
    throw EOleError("ZNTFAX: no fax server " + std::to_string(Index) + " (" + std::to_string(FaxServerCount()) +
                    " configured)");
  return FSettings.Servers[Index];
}

extern "C" __attribute__((visibility("default"))) void KesrRegisterOleServers() {
  RegisterOleClass(TFaxServer::ProgId, [] { return std::make_shared<TFaxServer>(); });
}
