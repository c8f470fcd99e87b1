/*
 * Checks CreateOleObject for two kinds of class. Some are registered in this process through
 * TOleClassRegistration or RegisterOleClass. Others are found through an InprocServer value in the
 * registry, whose library is loaded and must export KesrRegisterOleServers to register them. The
 * fixture installs an in-memory registry store and restores the previous store afterwards. Error
 * texts are compared exactly, except that the load failure is checked by its prefix only.
 */
#include "ComObj.h"

#include <gtest/gtest.h>

#include "ErrorText.h"

#include <functional>
#include <memory>
#include <string>

#include "AutoObject.h"
#include "Registry.h"

namespace {

class TPictureServer : public TAutoObject {
public:
  TPictureServer() {
    // Builds the path from element 2 of the parameter array and returns 0.
    AddMethod("CheckOut", 2, [](TVarArgs& args) {
      args[1].Value() = VarArrayOf({"/tmp/" + args[0].Value()[2].AsString() + ".bmp"});
      return Variant(0);
    });
  }
};

// A namespace-scope object, so the class is registered before any test runs.
// CreatesBuiltInClassesByName finds it by a lower-case ProgId too.
const TOleClassRegistration PictureServer("VtxC.VTXClass1",
                                          [] { return std::make_shared<TPictureServer>(); });

std::string OleErrorOf(const std::function<void()>& action) { return ErrorTextOf<EOleError>(action); }

// Classes of server libraries are listed in a registry held in memory.
class ComObjTest : public testing::Test {
protected:
  // Echo and Other both name the test library, which registers only Echo. Missing names a library
  // that does not exist. NoExport names a library that lacks the export.
  void SetUp() override {
    TRegistryData data;
    data.AddValue("HKEY_CLASSES_ROOT\\KesrTest.Echo", "InprocServer", "KesrTestServer.dll");
    data.AddValue("HKEY_CLASSES_ROOT\\KesrTest.Missing", "InprocServer", "NoSuchServer.dll");
    data.AddValue("HKEY_CLASSES_ROOT\\KesrTest.NoExport", "InprocServer", "libkplatform.so");
    data.AddValue("HKEY_CLASSES_ROOT\\KesrTest.Other", "InprocServer", "KesrTestServer.dll");
    // SetRegistryStore hands back the store it replaces. Keeping it lets TearDown put it back, so
    // other tests see the registry they expect.
    FPrevious = SetRegistryStore(std::make_shared<TMemoryRegistryStore>(data));
  }
  void TearDown() override { SetRegistryStore(FPrevious); }

private:
  std::shared_ptr<IRegistryStore> FPrevious;
};

TEST_F(ComObjTest, CreatesBuiltInClassesByName) {
  // The lower-case ProgId still finds the class registered as "VtxC.VTXClass1".
  const Variant server = CreateOleObject("vtxc.vtxclass1");
  Variant out;
  const Variant params = VarArrayOf({"U01", "R", "MARK-7", "001", ""});
  EXPECT_EQ(OleCall(server, "CheckOut", {params, VarRef(out)}).AsInteger(), 0);
  EXPECT_EQ(out[0].AsString(), "/tmp/MARK-7.bmp");
  EXPECT_TRUE(OleClassRegistered("VtxC.VTXClass1"));
}

TEST_F(ComObjTest, CreatesClassesOfServerLibrariesListedInTheRegistry) {
  // The first creation loads KesrTestServer.dll and lets its export register KesrTest.Echo.
  const Variant echo = CreateOleObject("KesrTest.Echo");
  Variant left = "left", right = 2;
  EXPECT_TRUE(OleCall(echo, "Swap", {VarRef(left), VarRef(right)}).AsBoolean());
  EXPECT_EQ(left.AsInteger(), 2);
  EXPECT_EQ(right.AsString(), "left");
  EXPECT_EQ(OleGetProperty(echo, "Name").AsString(), "echo");
  // Each call makes a new object.
  OleSetProperty(echo, "Name", "first");
  // A second CreateOleObject still reads "echo" after the first object was renamed, so the two
  // objects are separate.
  EXPECT_EQ(OleGetProperty(CreateOleObject("KesrTest.Echo"), "Name").AsString(), "echo");
}

TEST_F(ComObjTest, ReportsClassesThatCannotBeCreated) {
  struct Case {
    const char* ProgId;
    const char* Message;
  };
  const Case cases[] = {
      {"Nobody.Knows", "Invalid class string: Nobody.Knows"},
      {"", "Invalid class string: "},
      {"KesrTest.Other",
       "Class KesrTest.Other is not registered by its server library \"KesrTestServer.dll\""},
      {"KesrTest.NoExport", "Server library \"libkplatform.so\" of class KesrTest.NoExport "
                            "does not export KesrRegisterOleServers"},
  };
  for (const Case& c : cases) EXPECT_EQ(OleErrorOf([&] { CreateOleObject(c.ProgId); }), c.Message);
  // The load failure text ends with the loader's own message, so only the prefix is compared;
  // rfind(..., 0) == 0 means "starts with".
  EXPECT_EQ(OleErrorOf([] { CreateOleObject("KesrTest.Missing"); })
                .rfind("Cannot load server library \"NoSuchServer.dll\" of class KesrTest.Missing: ", 0),
            0u);
}

TEST_F(ComObjTest, FactoriesCanBeReplacedAndRemoved) {
  RegisterOleClass("KesrTest.Temporary", [] { return std::make_shared<TPictureServer>(); });
  EXPECT_TRUE(VarIsArray(VarArrayOf({CreateOleObject("KesrTest.Temporary")})));
  // Registering the same ProgId again replaces the factory. A factory that returns a null object
  // gives "created no object" rather than a null varDispatch.
  RegisterOleClass("KesrTest.Temporary", [] { return std::shared_ptr<IDispatch>(); });
  EXPECT_EQ(OleErrorOf([] { CreateOleObject("KesrTest.Temporary"); }),
            "Server of class KesrTest.Temporary created no object");
  // After this the ProgId is unknown again and gives the same text as a name that was never
  // registered.
  UnregisterOleClass("KesrTest.Temporary");
  EXPECT_EQ(OleErrorOf([] { CreateOleObject("KesrTest.Temporary"); }),
            "Invalid class string: KesrTest.Temporary");
}

}  // namespace
