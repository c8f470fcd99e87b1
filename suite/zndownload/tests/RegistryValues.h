#pragma once
// A registry of the given values for the life of the guard.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Registry.h"

inline const std::string OrvaneKeyPath = "HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane";
inline const std::string UpdaterKeyPath = "HKEY_LOCAL_MACHINE\\Software\\KRTN\\Mereth";

class TRegistryValues {
public:
  // Each value as {full key path, name, value}.
  explicit TRegistryValues(const std::vector<std::array<std::string, 3>>& Values) {
    TRegistryData data;
    for (const auto& [key, name, value] : Values) data.AddValue(key, name, value);
    FPrevious = SetRegistryStore(std::make_shared<TMemoryRegistryStore>(std::move(data)));
  }
  ~TRegistryValues() { SetRegistryStore(FPrevious); }
  TRegistryValues(const TRegistryValues&) = delete;
  TRegistryValues& operator=(const TRegistryValues&) = delete;

private:
  std::shared_ptr<IRegistryStore> FPrevious;
};
