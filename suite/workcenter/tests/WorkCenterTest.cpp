/*
 * Checks the host configuration loader against the shipped demo file and against a missing file.
 * It also checks the session object through its late-bound methods: message catalogue coverage,
 * version values, the OnRequest hook, cached service objects, the [ServerFiles] answers, and
 * registration by class name.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "ComObj.h"
#include "Format.h"
#include "TempDir.h"
#include "VarArray.h"
#include "WorkCenter.h"

namespace {

const std::string ShippedConfiguration = std::string(KESR_SOURCE_DIR) + "/data/host/erp-host.ini";

TEST(HostConfiguration, ShippedDemoConfigurationAndDefaults) {
  const THostConfiguration config = THostConfiguration::Load(ShippedConfiguration);
  EXPECT_EQ(config.UserCode, "DS");
  EXPECT_EQ(config.CompanyCode, "DEMOA");
  EXPECT_EQ(config.DataSource, "ERPDB");
  ASSERT_EQ(config.HostTable.size(), 2u);
  // The shipped HostTable replaces the default with two entries, the second being (A02, N).
  EXPECT_EQ(config.HostTable[1], (std::pair<std::string, std::string>{"A02", "N"}));
  EXPECT_EQ(config.ServerAddress, "127.0.0.1");
  // The relative message file resolves beside the configuration file.
  EXPECT_EQ(config.MessageFile, std::string(KESR_SOURCE_DIR) + "/data/host/Messages.ini");

  // A missing file gives the defaults.
  const THostConfiguration defaults = THostConfiguration::Load("/nonexistent/erp-host.ini");
  EXPECT_EQ(defaults.CompanyCode, "DEMOA");
  EXPECT_EQ(defaults.ServerPort, 7211);
}

// Every code the module shows has a Simplified Chinese template that its
// arguments fill.
TEST(WorkCenterManager, CatalogueHoldsEveryCodeTheModuleShows) {
  auto session = std::make_shared<TWorkCenterManager>(THostConfiguration::Load(ShippedConfiguration));
  const Variant object(session);
  struct Case {
    const char* Type;
    const char* Number;
    int Arguments;
  };
  // Each case pairs a code with the number of arguments its template must accept.
  const Case cases[] = {{"E", "000003", 1}, {"E", "000005", 0}, {"E", "000006", 0}, {"E", "000015", 0},
                        {"E", "000016", 0}, {"E", "000025", 6}, {"E", "000030", 1}, {"E", "000036", 0},
                        {"E", "000037", 0}, {"E", "000038", 0}, {"E", "100319", 0}, {"I", "000003", 1},
                        {"I", "000011", 0}, {"I", "000012", 4}, {"R", "200235", 0}, {"W", "000002", 3},
                        {"W", "000003", 3}, {"W", "000006", 1}, {"W", "000014", 0}};
  for (const Case& c : cases) {
    const std::string text = OleCall(object, "GetMessage", {c.Type, c.Number}).AsString();
    EXPECT_EQ(text.find("未定义"), std::string::npos) << c.Type << c.Number;
    TVarRecs args;
    for (int i = 0; i < c.Arguments; ++i) args.push_back(MakeVarRec(Variant("x")));
    // Format must not throw with that many arguments, so the template's placeholders fit what the
    // module passes.
    EXPECT_NO_THROW(Format(text, args)) << c.Type << c.Number;
  }
  // Lower-case "e" still finds the E entry, because the key upper-cases the type.
  EXPECT_EQ(OleCall(object, "GetMessage", {"e", "000038"}).AsString(), "主程序传入的参数不完整, 无法执行!");
  // A missing code gives the fallback text naming its type and number.
  EXPECT_EQ(OleCall(object, "GetMessage", {"E", "999999"}).AsString(), "未定义的讯息 E;999999");
}

TEST(WorkCenterManager, VersionValuesHelpAndFormStyle) {
  THostConfiguration config;
  // Everything else keeps its default, so VersionType is 1.
  config.ProductID = 5;
  auto session = std::make_shared<TWorkCenterManager>(config);
  std::vector<std::string> requests;
  session->OnRequest = [&](const std::string& Member, const Variant& Args) {
    // An array argument is recorded by its element 1, so CallHelp records the help number.
    requests.push_back(Member + ":" + (VarIsArray(Args) ? Args[1].AsString() : Args.AsString()));
  };
  const Variant object(session);
  EXPECT_EQ(OleCall(object, "VersionType").AsInteger(), 1);
  EXPECT_EQ(OleCall(object, "ProductID").AsInteger(), 5);
  // A default configuration names no server files, so the answer is empty.
  EXPECT_EQ(OleCall(object, "GetFileList", {VarArrayOf({"kesr52s.dll"})}).AsString(), "");
  OleCall(object, "CallHelp", {VarArrayOf({"KES", "12520000"})});
  OleCall(object, "SetFormCreateStyle", {"A4"});
  EXPECT_EQ(requests, (std::vector<std::string>{"CallHelp:12520000", "SetFormCreateStyle:A4"}));
  // Service objects are made once and handed out again.
  const Variant counter = OleCall(object, "Com_Counter");
  EXPECT_TRUE(counter.IsObject());
  // The same object comes back twice, because the first call's service object is cached.
  EXPECT_TRUE(OleCall(object, "Com_Counter").AsObject() == counter.AsObject());
  EXPECT_TRUE(OleCall(object, "Com_Validator").IsObject());
  EXPECT_TRUE(OleCall(object, "Com_F2Window").IsObject());
}

// The updater's question for a module file is answered from the
// configuration's [ServerFiles], in the tag notation.
TEST(WorkCenterManager, FileListOfTheConfiguredServerFiles) {
  TTempDir folder;
  // Blanks around name, stamp and path are trimmed; the second path keeps its comma because only
  // the first comma splits; the third entry has no comma, so only a stamp and an empty path.
  const std::string ini = folder.Write("erp-host.ini",
                                       "[ServerFiles]\r\n"
                                       "; comments are no files\r\n"
                                       "kesr52s.dll = 2024/03/01 08:00:00 , S_PKG\\KESR52S.dll\r\n"
                                       "TESTGNS.DLL=2024/03/02 09:30:00,D:\\Erp,Server\\S_PKG\\TESTGNS.dll\r\n"
                                       "rootonly.dll=20240303\r\n");
  const Variant object(std::make_shared<TWorkCenterManager>(THostConfiguration::Load(ini)));
  const struct {
    const char* File;
    const char* Text;
  } cases[] = {
      {"kesr52s.dll", "<Modify>2024/03/01 08:00:00</Modify><Path>S_PKG\\KESR52S.dll</Path>"},
      {"testgns.dll", "<Modify>2024/03/02 09:30:00</Modify><Path>D:\\Erp,Server\\S_PKG\\TESTGNS.dll</Path>"},
      {"rootonly.dll", "<Modify>20240303</Modify><Path></Path>"},  // no path: the server's root
      {"kesr53s.dll", ""},
      {"; comments are no files", ""},
  };
  // The comment line is not an entry, so it answers empty like an unnamed file.
  for (const auto& c : cases)
    EXPECT_EQ(OleCall(object, "GetFileList", {VarArrayOf({c.File})}).AsString(), c.Text) << c.File;
  // The shipped configuration names no file, so nothing is ever updated.
  EXPECT_TRUE(THostConfiguration::Load(ShippedConfiguration).ServerFiles.empty());
}

TEST(WorkCenterManager, RegisteredAsTheStandAloneSessionClass) {
  // Registering makes the class creatable by name without a host.
  KesrRegisterOleServers();
  EXPECT_TRUE(OleClassRegistered(WorkCenterProgID));
  EXPECT_TRUE(CreateOleObject("TolvekWorkCenter.Manager").IsObject());
}

}  // namespace
