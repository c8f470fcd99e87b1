// The relation wizard: chosen columns the database no longer has are dropped
// from the builder before the extended query runs.
#include <gtest/gtest.h>

#include <memory>

#include "ClientDataSet.h"
#include "DynLib.h"
#include "QRControls.h"
#include "RemoteFixture.h"
#include "SocketConnection.h"
#include "VRSQLBuilder.h"

namespace {

using TGetSQLFixed = void (*)(void*, void*, void*);

// Answers an empty packet to every SELECT that names none of the columns or
// tables in Gone; refuses every request when Down.
class TSchemaServer final : public TAutoObject {
public:
  // Records each request as provider and SQL, then refuses when Down or when the SQL names any
  // string in Gone; otherwise it answers a one-column packet with no rows.
  TSchemaServer(std::shared_ptr<TRequestLog> Log, std::vector<std::string> Gone, bool Down) {
    AddMethod("DataRequest", 2, [Log, Gone, Down](TVarArgs& a) {
      const std::string sql = VarToStr(a[1].Value());
      Log->Requests.push_back(VarToStr(a[0].Value()) + "|" + sql);
      if (Down) throw EOleError("no database");
      // Matching is by substring, so naming a table refuses every query on it, its key column
      // query included.
      for (const std::string& name : Gone)
        if (sql.find(name) != std::string::npos) throw EOleError("no such column: " + name);
      return VarArrayOf({VarArrayOf({VarArrayOf({"X", "CHAR", 1, 0, ""})}), VarArrayOf({})});
    });
  }
};

class RelationWizardTest : public ::testing::Test {
protected:
  RelationWizardTest() {
    Library = LoadLibrary(std::string(KESR_OUTPUT_DIR) + "/c_znbin/RelationWizard.dll");
    Fixed = Library ? reinterpret_cast<TGetSQLFixed>(GetProcAddress(Library, "GetSQLFixed")) : nullptr;
    // The base FROM names $$COPTC, so the first request is that FROM with the no-rows condition
    // appended.
    Builder->SetBaseQuery("SELECT TC001 ", "FROM $$COPTC AS COPTC ", false, "", "", "", "");
    // Customers is added per company and staff is not, which shows in the expected requests as
    // $$COPMA against CMSMV.
    TRelationTable& customers = Builder->RelationTables().Add({"COPMA", "TC004", "MA001"}, "客户", true);
    TRelationTable& staff = Builder->RelationTables().Add({"CMSMV", "TC006", "MV001"}, "员工", false);
    Place(customers.AddField("MA003", "地址", 0), "ExTxtRT0_MA0030");
    Place(customers.AddField("MA099", "旧栏位", 0), "ExTxtRT0_MA0991");
    Place(staff.AddField("MV002", "姓名", 0), "ExTxtRT1_MV0022");
    customers.AddField("MA004", "电话", 0);  // offered, not placed
  }
  ~RelationWizardTest() override {
    if (Library) FreeLibrary(Library);
  }

  // Marks the field used, records its control name and creates a text control of that name on
  // Form, so the library can find and disable it.
  void Place(TFieldProp& Field, const std::string& Name) {
    Field.SetUsed(true);
    Field.SetComName(Name);
    auto* Text = new TQRDBText(&Form);
    Text->SetName(Name);
  }

  void Fix(std::vector<std::string> Gone, bool Down = false) {
    ASSERT_NE(Fixed, nullptr) << GetLastErrorText();
    // Each call serves a fresh TSchemaServer that shares the fixture's log, so the requests of
    // every Fix add to the same list.
    TServedObjects server{[this, Gone, Down] { return std::make_shared<TSchemaServer>(Log, Gone, Down); }};
    auto* connection = new TSocketConnection(&Form);
    connection->SetAddress("localhost");
    connection->SetPort(server.Port());
    TClientDataSet data(nullptr);
    data.SetRemoteServer(connection);
    data.SetProviderName("pvdTemp");
    // The dataset is closed and belongs to this call, as the export expects.
    Fixed(&Form, Builder, &data);
  }

  TFieldProp& Field(int Table, const char* Name) { return *Builder->RelationTables().GetItem(Table)->Fields().Find(Name); }
  bool Enabled(const char* Name) { return Form.FindComponent<TControl>(Name)->Enabled(); }

  HMODULE Library = nullptr;
  TGetSQLFixed Fixed = nullptr;
  std::shared_ptr<TRequestLog> Log = std::make_shared<TRequestLog>();
  TComponent Form{nullptr};
  TVRSQLBuilder* Builder = new TVRSQLBuilder(&Form);
};

TEST_F(RelationWizardTest, AColumnTheTableNoLongerHasIsDropped) {
  // Only MA099 is refused, so only that field and its control are dropped, while MA003 and the
  // staff field stay.
  Fix({"MA099"});
  EXPECT_FALSE(Field(0, "MA099").Used());
  EXPECT_EQ(Field(0, "MA099").ComName(), "");
  EXPECT_FALSE(Enabled("ExTxtRT0_MA0991"));
  EXPECT_TRUE(Field(0, "MA003").Used());
  EXPECT_EQ(Field(0, "MA003").ComName(), "ExTxtRT0_MA0030");
  EXPECT_TRUE(Enabled("ExTxtRT0_MA0030"));
  EXPECT_TRUE(Field(1, "MV002").Used());
  // No rows are fetched, and only placed columns are asked.
  EXPECT_EQ(Log->Requests, (std::vector<std::string>{
                               "pvdTemp|SELECT * FROM $$COPTC AS COPTC  WHERE 1=0",
                               "pvdTemp|SELECT MA001 FROM $$COPMA WHERE 1=0",
                               "pvdTemp|SELECT MA003 FROM $$COPMA WHERE 1=0",
                               "pvdTemp|SELECT MA099 FROM $$COPMA WHERE 1=0",
                               "pvdTemp|SELECT MV001 FROM CMSMV WHERE 1=0",
                               "pvdTemp|SELECT MV002 FROM CMSMV WHERE 1=0",
                           }));
}

TEST_F(RelationWizardTest, ATableTheDatabaseNoLongerHasDropsAllItsColumns) {
  // Refusing CMSMV fails the staff key query, so MV002 is dropped without being asked on its own.
  Fix({"CMSMV"});
  EXPECT_FALSE(Field(1, "MV002").Used());
  EXPECT_FALSE(Enabled("ExTxtRT1_MV0022"));
  EXPECT_TRUE(Field(0, "MA003").Used());
  EXPECT_TRUE(Field(0, "MA099").Used());
}

TEST_F(RelationWizardTest, AServerThatDoesNotAnswerDropsNothing) {
  // The server is down, so the base query raises and is the only request made.
  EXPECT_THROW(Fix({}, true), EOleError);
  EXPECT_EQ(Log->Requests.size(), 1u);
  EXPECT_TRUE(Field(0, "MA003").Used());
  EXPECT_TRUE(Field(0, "MA099").Used());
  EXPECT_TRUE(Field(1, "MV002").Used());
}

TEST_F(RelationWizardTest, NothingPlacedAsksNothing) {
  for (int t = 0; t < 2; ++t)
    for (int f = 0; f < Builder->RelationTables().GetItem(t)->Fields().Count(); ++f)
      Builder->RelationTables().GetItem(t)->Fields().GetItem(f)->SetUsed(false);
  // Down is set here too, so any request would throw; none is made because no field is used.
  Fix({}, true);
  EXPECT_TRUE(Log->Requests.empty());
}

}  // namespace
