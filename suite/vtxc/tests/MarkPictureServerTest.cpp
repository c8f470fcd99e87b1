/*
 * Drives the mark-picture server through its late-bound CheckOut against the in-process
 * application server and the demo data. Each test gets a temporary install folder with the client
 * profile, an in-memory registry, and an application-server configuration named by
 * KESR_APPSERVER_INI. SetUp registers the server class and finds, by a direct query, a mark that
 * has a picture along with its bytes; the tests compare these with what CheckOut writes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ComObj.h"
#include "EnvGuard.h"
#include "FileText.h"
#include "MarkPictureServer.h"
#include "MarkPictureSettings.h"
#include "Paths.h"
#include "Registry.h"
#include "TempDir.h"
#include "VarArray.h"

namespace {

// The suite's registry with the client profile, the application server's
// library and the mark-picture server's own key.
class TDemoRegistry {
public:
  TDemoRegistry(const TTempDir& Install, const std::string& Company) {
    // Two hosts separated by ";" check that only the first is used.
    Install.Write("OrvaneC.ini", "[Server Information]\r\nComputerName=127.0.0.1;backup\r\nServerPort=7300\r\n");
    TRegistryData data;
    const std::string orvane = "HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane", vtxc = "HKEY_LOCAL_MACHINE\\Software\\ZNT\\VtxC";
    data.AddKey(orvane);
    data.AddValue(orvane, "ClientPath", Install.Path());
    data.AddKey(vtxc);
    data.AddValue(vtxc, "Company", Company);
    data.AddValue(vtxc, "CacheFolder", Install.Path() + "cache");
    data.AddKey("HKEY_CLASSES_ROOT\\ZovizerE.Class1");
    data.AddValue("HKEY_CLASSES_ROOT\\ZovizerE.Class1", "InprocServer", KESR_OUTPUT_DIR "/ZovizerE.dll");
    // The previous store is kept and put back by the destructor, so the suite's other tests see
    // their own registry.
    FPrevious = SetRegistryStore(std::make_shared<TMemoryRegistryStore>(std::move(data)));
  }
  ~TDemoRegistry() { SetRegistryStore(FPrevious); }

private:
  std::shared_ptr<IRegistryStore> FPrevious;
};

class MarkPictureServerTest : public ::testing::Test {
protected:
  // A mark of the demo data that has a picture, and the picture's bytes.
  void FindPicturedMark() {
    const Variant server = CreateOleObject("ZovizerE.Class1");
    OleCall(server, "Connect", {VarArrayOf({"TEST", "DS", "DEMOA", "", ""})});
    // Element 1 of the answer holds the rows; the first row in MD001 order supplies the mark.
    const Variant rows = OleCall(server, "DataRequest", {Variant("Provider1"), Variant("SELECT MD002, MD004 FROM $$EPSMD ORDER BY MD001")})[1];
    Mark = VarToStr(rows[0][0]);
    for (int i = 0; i <= VarArrayHighBound(rows[0][1], 1); ++i) Picture += static_cast<char>(rows[0][1][i].AsInteger());
  }
  Variant NewServer() { return CreateOleObject(TMarkPictureServer::ProgId); }
  int CheckOut(const Variant& Server, const std::string& User, const std::string& MarkText, Variant& Out) {
    // "R" and "001" are the kind and version callers send; the server ignores both.
    return OleCall(Server, "CheckOut", {VarArrayOf({User, "R", MarkText, "001", ""}), VarRef(Out)}).AsInteger();
  }

  TTempDir Install;
  TTempDir ServerFolder;
  // Declared after ServerFolder, and Registry after Install, because members are initialised in
  // declaration order and each uses the folder before it.
  TEnvGuard ServerConfig{"KESR_APPSERVER_INI",
                         ServerFolder.Write("OrvaneS.ini", "[DBE Setting]\r\nMainDBType=SQLITE\r\nMainDBName=erp.db\r\n"
                                                           "DemoOrders=30\r\n").c_str()};
  TDemoRegistry Registry{Install, "DEMOA"};
  std::string Mark, Picture;

  void SetUp() override {
    // Each test registers the class anew because TearDown unregisters it.
    KesrRegisterOleServers();
    FindPicturedMark();
  }
  void TearDown() override { UnregisterOleClass(TMarkPictureServer::ProgId); }
};

TEST_F(MarkPictureServerTest, SettingsComeFromTheClientProfileAndTheServersKey) {
  const TMarkPictureSettings settings = TMarkPictureSettings::Read();
  EXPECT_EQ(settings.Server.ServerAddress, "127.0.0.1");
  EXPECT_EQ(settings.Server.ServerPort, 7300);
  EXPECT_EQ(settings.Server.CompanyCode, "DEMOA");
  EXPECT_EQ(settings.CacheFolder, Install.Path() + "cache/");
}

TEST_F(MarkPictureServerTest, APictureIsFetchedOnceAndThenReadFromTheUsersCache) {
  Variant out;
  ASSERT_EQ(CheckOut(NewServer(), "U001", Mark, out), 0);
  const std::string file = VarToStr(out[0]);
  EXPECT_EQ(file.rfind(Install.Path() + "cache/U001/", 0), 0u) << file;
  EXPECT_EQ(ExtractFileExt(file), ".bmp");
  EXPECT_EQ(ReadWholeFile(file), Picture);
  EXPECT_EQ(Picture.substr(0, 2), "BM");

  // Another object finds the file and does not fetch it again.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "kept";
  Variant again;
  ASSERT_EQ(CheckOut(NewServer(), "U001", Mark, again), 0);
  EXPECT_EQ(VarToStr(again[0]), file);
  EXPECT_EQ(ReadWholeFile(file), "kept");

  // Each user has a folder of his own.
  Variant other;
  ASSERT_EQ(CheckOut(NewServer(), "U002", Mark, other), 0);
  EXPECT_NE(VarToStr(other[0]), file);
  EXPECT_EQ(ReadWholeFile(VarToStr(other[0])), Picture);
}

TEST_F(MarkPictureServerTest, EmptyOrUnknownMarksHaveNoPicture) {
  const Variant server = NewServer();
  // One object serves all four marks, so FMissing is exercised; the test expects even a trailing
  // blank to find no picture.
  for (const std::string mark : {std::string(), std::string("  "), std::string("NO SUCH MARK"), Mark + " "}) {
    SCOPED_TRACE(mark);
    Variant out = Variant("unchanged");
    EXPECT_LT(CheckOut(server, "U001", mark, out), 0);
    EXPECT_TRUE(VarIsEmpty(out));
  }
  // No picture was fetched, so no user folder may exist.
  EXPECT_FALSE(std::filesystem::exists(Install.Path() + "cache/U001"));
}

TEST_F(MarkPictureServerTest, AUserCodeStaysInsideTheCache) {
  TMarkPictureServer server(TMarkPictureSettings::Read());
  for (const std::string user : {"../../etc", "a/b", "..", ""}) {
    const std::string stem = server.CacheStem(user, Mark);
    EXPECT_EQ(stem.rfind(Install.Path() + "cache/", 0), 0u) << stem;
    // No "/.." may appear after the install path, so no user code climbs out of the cache.
    EXPECT_EQ(stem.find("/..", Install.Path().size()), std::string::npos) << stem;
    // Six skips "cache/", leaving exactly one "/", the one between the user folder and the hash.
    EXPECT_EQ(std::count(stem.begin() + Install.Path().size() + 6, stem.end(), '/'), 1) << stem;
  }
}

TEST_F(MarkPictureServerTest, FailuresAreRaisedNotTakenForMissingPictures) {
  Variant out;
  // One element is short of the three CheckOut needs.
  EXPECT_THROW(OleCall(NewServer(), "CheckOut", {VarArrayOf({"U001"}), VarRef(out)}), EOleError);
  // A user the company does not know.
  EXPECT_THROW(CheckOut(NewServer(), "NOBODY", Mark, out), Exception);

  TMarkPictureSettings noCompany = TMarkPictureSettings::Read();
  noCompany.Server.CompanyCode.clear();
  TMarkPictureServer server(noCompany);
  std::string file;
  // An empty mark returns -1 before the company is checked; a real mark then raises.
  EXPECT_EQ(server.CheckOut("U001", "", file), -1);
  EXPECT_THROW(server.CheckOut("U001", Mark, file), EOleError);
}

}  // namespace
