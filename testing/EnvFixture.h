#pragma once
// A scratch installation for the configuration and log tests: a temporary
// folder, the registry key of the suite pointing into it, and a fixed clock.
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DateTime.h"
#include "EnvGuard.h"
#include "FileText.h"
#include "Registry.h"
#include "TempDir.h"

// Installs the values of one registry key (KeyPath under its root name;
// none: the key is missing) for the life of the guard.
class TRegistryKeyGuard {
public:
  TRegistryKeyGuard(const std::string& keyPath, std::vector<std::pair<std::string, std::string>> values,
                    bool keyExists = true) {
    TRegistryData data;
    if (keyExists) data.AddKey(keyPath);
    for (const auto& [name, value] : values) data.AddValue(keyPath, name, value);
    FPrevious = SetRegistryStore(std::make_shared<TMemoryRegistryStore>(std::move(data)));
  }
  ~TRegistryKeyGuard() { SetRegistryStore(FPrevious); }
  TRegistryKeyGuard(const TRegistryKeyGuard&) = delete;
  TRegistryKeyGuard& operator=(const TRegistryKeyGuard&) = delete;

private:
  std::shared_ptr<IRegistryStore> FPrevious;
};

// The suite's key.
class TOrvaneRegistry : public TRegistryKeyGuard {
public:
  explicit TOrvaneRegistry(std::vector<std::pair<std::string, std::string>> values, bool keyExists = true)
      : TRegistryKeyGuard("HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane", std::move(values), keyExists) {}
};

// Now() answers 31 January 2024 14:05:09.007 while the guard lives.
class TFixedClock {
public:
  TFixedClock() : FPrevious(SetNowSource(&Fixed)) {}
  ~TFixedClock() { SetNowSource(FPrevious); }
  TFixedClock(const TFixedClock&) = delete;
  TFixedClock& operator=(const TFixedClock&) = delete;
  static TDateTime Fixed() { return EncodeDate(2024, 1, 31) + EncodeTime(14, 5, 9, 7); }

private:
  TNowSource FPrevious;
};
