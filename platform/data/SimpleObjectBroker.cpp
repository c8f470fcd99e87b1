/*
 * Keeps the server list and a rotation index that NextServer advances. SetConnectStatus sets the
 * failure marks that NextServer skips and later clears, and the class registers a description
 * exposing LoadBalanced.
 */
#include "SimpleObjectBroker.h"

#include "TypInfo.h"

// The returned reference lasts only until the next AddServer or ClearServers, since either may
// move or drop the vector's elements.
TServerItem& TSimpleObjectBroker::AddServer(const std::string& ComputerName, int Port) {
  FServers.push_back({ComputerName, Port, true, false});
  return FServers.back();
}

TServerItem& TSimpleObjectBroker::Servers(int Index) {
  return const_cast<TServerItem&>(std::as_const(*this).Servers(Index));
}

const TServerItem& TSimpleObjectBroker::Servers(int Index) const {
  if (Index < 0 || Index >= ServerCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FServers[Index];
}

const TServerItem* TSimpleObjectBroker::NextServer() {
  const int count = ServerCount();
  // The second pass runs only after the marks were cleared. Take servers a, b and a disabled c,
  // not balanced, with a and b failed: pass one finds nothing, pass two returns a, and FNext
  // becomes 1.
  for (int pass = 0; pass < 2; ++pass) {
    const int start = FLoadBalanced ? FNext : 0;
    for (int i = 0; i < count; ++i) {
      const int at = (start + i) % count;
      const TServerItem& item = FServers[at];
      if (!item.Enabled || item.HasFailed) continue;
      FNext = (at + 1) % count;
      return &item;
    }
    bool anyEnabled = false;
    for (auto& item : FServers) {
      anyEnabled = anyEnabled || item.Enabled;
      item.HasFailed = false;
    }
    // With no server enabled, or an empty list, clearing cannot help, so the search ends with
    // nullptr; the modulo above never runs when the count is zero.
    if (!anyEnabled) break;
  }
  return nullptr;
}

void TSimpleObjectBroker::SetConnectStatus(const std::string& ComputerName, int Port, bool Success) {
  // Every entry with that name and port is marked; a pair that matches none changes nothing.
  for (auto& item : FServers)
    if (item.ComputerName == ComputerName && item.Port == Port) item.HasFailed = !Success;
}

const TClass& TSimpleObjectBroker::StaticClass() {
  static const TClass Class = TClassBuilder<TSimpleObjectBroker>("TSimpleObjectBroker")
                                  .Property("LoadBalanced", &TSimpleObjectBroker::LoadBalanced,
                                            &TSimpleObjectBroker::SetLoadBalanced)
                                  .Build();
  return Class;
}

namespace {
const bool kRegistered = (RegisterClass(TSimpleObjectBroker::StaticClass()), true);
}
