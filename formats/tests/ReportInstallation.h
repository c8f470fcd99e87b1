#pragma once
// What the report forms' tests run in: a scratch installation that the
// registry store names, whose client profile makes the forms create the
// application server class in process and which knows the fax server, and
// the host's session with its counter, validator and look-up window.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FakeHostObjects.h"
#include "Registry.h"
#include "TempDir.h"
#include "VarArray.h"

class TReportInstallation : public TTempDir {
public:
  TReportInstallation() {
    TRegistryData data;
    const std::string suite = "HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane";
    data.AddKey(suite);
    data.AddValue(suite, "ClientPath", Path());
    data.AddKey("HKEY_CLASSES_ROOT\\ZovizerE.Class1");
    data.AddValue("HKEY_CLASSES_ROOT\\ZovizerE.Class1", "InprocServer", "ZovizerE.dll");
    data.AddKey("HKEY_CLASSES_ROOT\\ZNTFAX.APP");
    data.AddValue("HKEY_CLASSES_ROOT\\ZNTFAX.APP", "InprocServer", "ZNTFAX.dll");
    FPreviousRegistry = SetRegistryStore(std::make_shared<TMemoryRegistryStore>(std::move(data)));
    ClientProfile("");
  }
  ~TReportInstallation() { SetRegistryStore(FPreviousRegistry); }

  // OrvaneC.ini with the in-process server, the given lines of its
  // "Client Components" section and further sections.
  void ClientProfile(const std::string& ClientComponents, const std::string& Sections = "") const {
    Write("OrvaneC.ini", "[Server Information]\r\nComputerName=127.0.0.1\r\nServerPort=211\r\n"
                         "[Client Components]\r\n" + ClientComponents + "\r\n" + Sections);
  }

private:
  std::shared_ptr<IRegistryStore> FPreviousRegistry;
};

// The counter object's GetSysInfo answer: [0, i] names, [1, i] values.
inline Variant SysInfoAnswer(const std::vector<std::pair<std::string, std::string>>& Settings) {
  Variant info = VarArrayCreate({0, 1, 0, static_cast<int>(Settings.size()) - 1}, varVariant);
  for (int i = 0; i < static_cast<int>(Settings.size()); ++i) {
    info(0, i) = Variant::OleStr(Settings[i].first);
    info(1, i) = Variant::OleStr(Settings[i].second);
  }
  return info;
}

// Messages read "<type><number>:<arguments>"; the counter answers Settings;
// the validator and the look-up window answer what a test tells them.
struct TReportHost {
  TReportHost() {
    Session->On("GetMessage", [](TVarArgs& a) {
      return Variant(VarToStr(a[0].Value()) + VarToStr(a[1].Value()) + ":%s");
    });
    Session->On("Com_Counter", [this](TVarArgs&) { return Variant(Counter); });
    Session->On("Com_Validator", [this](TVarArgs&) { return Variant(Validator); });
    Session->On("Com_F2Window", [this](TVarArgs&) { return Variant(Window); });
    Counter->On("GetSysInfo", [this](TVarArgs&) { return SysInfoAnswer(Settings); });
    Validator->Settable("ProductID").Settable("BaseLimited");
  }
  std::shared_ptr<TFakeHostObject> Session = std::make_shared<TFakeHostObject>();
  std::shared_ptr<TFakeHostObject> Counter = std::make_shared<TFakeHostObject>();
  std::shared_ptr<TFakeHostObject> Validator = std::make_shared<TFakeHostObject>();
  std::shared_ptr<TFakeHostObject> Window = std::make_shared<TFakeHostObject>();
  std::vector<std::pair<std::string, std::string>> Settings{{"Sys001", "1"}, {"Sys002", "/"}};
};
