#pragma once
// The test form of module "TESTGN" in a scratch installation whose registry
// key points at it and which knows the application server class, and the
// same form initialised against that server, in process or over TCP.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EnvFixture.h"
#include "EnvGuard.h"
#include "FakeHostObjects.h"
#include "Registry.h"
#include "RegistryValues.h"
#include "SocketConnection.h"
#include "TempDir.h"
#include "TestGeneForm.h"
#include "VarArray.h"

// A form of module "TESTGN" in a scratch installation whose registry key
// points at it and which knows the application server class.
class SessionTest : public ::testing::Test {
protected:
  SessionTest() {
    TRegistryData data;
    const std::string suite = "HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane";
    data.AddKey(suite);
    data.AddValue(suite, "ClientPath", Install.Path());
    data.AddValue(suite, "ServerPath", Install.Path());
    data.AddKey("HKEY_CLASSES_ROOT\\ZovizerE.Class1");
    data.AddValue("HKEY_CLASSES_ROOT\\ZovizerE.Class1", "InprocServer", "ZovizerE.dll");
    FPreviousRegistry = SetRegistryStore(std::make_shared<TMemoryRegistryStore>(std::move(data)));
    Form = CreateForm<TfrmTestGene>(nullptr);
  }
  ~SessionTest() override {
    if (!FormDestroyed) Form->Free();
    Application->ProcessMessages();
    SetRegistryStore(FPreviousRegistry);
  }
  void ClientServers(const std::string& ComputerName, int Port) {
    Install.Write("OrvaneC.ini", "[Server Information]\r\nComputerName=" + ComputerName +
                                     "\r\nServerPort=" + std::to_string(Port) + "\r\n");
  }

  TTempDir Install;
  TEnvGuard SystemCodePage{"KESR_CODEPAGE", "936"};
  TDialogRecorder Dialogs;
  TfrmTestGene* Form = nullptr;
  bool FormDestroyed = false;

private:
  std::shared_ptr<IRegistryStore> FPreviousRegistry;
};

// The demo database behind the application server class, created once per
// test process and small.
inline const std::string& ServerIni() {
  static TTempDir folder;
  static const std::string path = folder.Write(
      "OrvaneS.ini", "[DBE Setting]\r\nMainDBType=SQLITE\r\nMainDBName=erp.db\r\nMainSQLType=1\r\nDemoOrders=20\r\n");
  return path;
}

// Initialisation of the form against the application server, in process
// for "127.0.0.1" and through TCP for any other address.
class ServerSessionTest : public SessionTest {
protected:
  ServerSessionTest() { Form->MainMidas->SetServerName("ZovizerE.Class1"); }
  // The host's parameters of the test module, as the controller passes them.
  bool Initialise() {
    Form->Destroyed = &FormDestroyed;
    Form->SetModulePath("/opt/erp/TESTGNC.so");
    return Form->InitParams(VarArrayOf({"U003", "DEMOA", "DEMO", 0, "COPTC"}));
  }
  // What the report option form does next: the rights and the dialect.
  int ReadRightsAndDialect() {
    OleCall(Form->AppServer, "Connect", {VarArrayOf({"KESR52", "U003", "DEMOA", "DEMO", "COPTC"})});
    Form->LoadRights(OleCall(Form->AppServer, "PowerData"));
    return OleGetProperty(Form->AppServer, "SQLType").AsInteger();
  }

  TEnvGuard ServerConfig{"KESR_APPSERVER_INI", ServerIni().c_str()};
};

