// The client data set: rows from the application server as a local copy,
// browsed in index order, searched, edited, and walked by the report engine.
#include <gtest/gtest.h>

#include "ClientDataSet.h"
#include "ErrorText.h"
#include "FontMetrics.h"
#include "QRBands.h"
#include "QRControls.h"
#include "QuickRep.h"
#include "RemoteFixture.h"
#include "SocketConnection.h"

namespace {

// Each test gets its own server, request log, connection and data set; the data set reads through
// the connection, which points at the fixture's server on localhost.
class ClientDataSetTest : public ::testing::Test {
protected:
  ClientDataSetTest() {
    Connection->SetAddress("localhost");
    Connection->SetPort(Server.Port());
    Data->SetName("cdsMain");
    Data->SetRemoteServer(Connection);
    Data->SetProviderName("Provider1");
    Data->SetCommandText("SELECT TC001, TC002, TC029 FROM $$COPTC");
  }

  // The values of one field in visiting order.
  std::vector<std::string> Column(const char* Field) {
    std::vector<std::string> values;
    // The walk leaves the cursor at Eof, so a test that reads a record afterwards moves it first.
    for (Data->First(); !Data->Eof(); Data->Next()) values.push_back(Data->FieldByName(Field).AsString());
    return values;
  }

  // Declared before Server because the server's factory copies Log, and members are built in
  // declaration order; Root likewise precedes the two components created with it as owner.
  std::shared_ptr<TRequestLog> Log = std::make_shared<TRequestLog>();
  TServedObjects Server{[log = Log] { return std::make_shared<TOrderServer>(log); }};
  TComponent Root{nullptr};
  TSocketConnection* Connection = new TSocketConnection(&Root);
  TClientDataSet* Data = new TClientDataSet(&Root);
};

TEST_F(ClientDataSetTest, OpenAsksTheProviderAndKeepsFieldsAndRows) {
  Data->Open();
  EXPECT_TRUE(Connection->Connected());  // opened on demand
  // The provider sees one request: the provider name and the command text joined by a bar.
  EXPECT_EQ(Log->Requests, std::vector<std::string>{"Provider1|SELECT TC001, TC002, TC029 FROM $$COPTC"});
  ASSERT_EQ(Data->FieldCount(), 3);
  EXPECT_EQ(Data->RecordCount(), 4);
  // Field names are matched regardless of case.
  const TClientField& type = Data->FieldByName("tc001");
  EXPECT_EQ(type.DisplayLabel(), "单别");
  EXPECT_EQ(type.DataType(), "CHAR");
  EXPECT_EQ(type.Size(), 4);
  EXPECT_EQ(Data->Fields(2).DisplayLabel(), "TC029");  // no caption: the name
  EXPECT_EQ(Data->Fields(2).Scale(), 2);
  EXPECT_EQ(Column("TC002"), (std::vector<std::string>{"20240301001", "20240302001", "20240301000", "20240301009"}));
  Data->First();
  EXPECT_DOUBLE_EQ(Data->FieldByName("TC029").AsFloat(), 100.5);
  Data->Next();
  Data->Next();
  // The third row in the server's order has a null TC029, which reads as 0 as an integer.
  EXPECT_TRUE(Data->FieldByName("TC029").IsNull());
  EXPECT_EQ(Data->FieldByName("TC029").AsInteger(), 0);
  EXPECT_THROW(Data->FieldByName("NOPE"), EDatabaseError);
  EXPECT_EQ(Data->FindField("NOPE"), nullptr);

  // Closing drops the fields and rows as well, not only the active flag.
  Data->Close();
  EXPECT_FALSE(Data->Active());
  EXPECT_TRUE(Data->Eof());
  EXPECT_EQ(Data->RecordCount(), 0);
  EXPECT_EQ(Data->FieldCount(), 0);
}

TEST_F(ClientDataSetTest, CursorStopsAtBothEnds) {
  Data->Open();
  Data->Last();
  // RecNo counts from 1. Off the end it reports 0, and Prior on the first record stays there with
  // Bof set.
  EXPECT_EQ(Data->RecNo(), 4);
  Data->Next();
  EXPECT_TRUE(Data->Eof());
  EXPECT_EQ(Data->RecNo(), 0);
  EXPECT_EQ(Data->FieldByName("TC002").AsString(), "");  // past the end: blank
  Data->First();
  Data->Prior();
  EXPECT_TRUE(Data->Bof());
  EXPECT_EQ(Data->RecNo(), 1);
}

TEST_F(ClientDataSetTest, OpenFailuresLeaveTheDataSetClosed) {
  const auto opened = [&] { return Data->Active(); };
  struct TCase {
    const char* Name;
    std::function<void(TClientDataSet&)> Setup;
    const char* Expected;
  } cases[] = {
      {"no connection", [](TClientDataSet& d) { d.SetRemoteServer(nullptr); }, "cdsMain: Missing RemoteServer"},
      {"no provider", [](TClientDataSet& d) { d.SetProviderName(""); }, "cdsMain: Missing ProviderName"},
      {"index on an unknown field", [](TClientDataSet& d) { d.SetIndexFieldNames("TC001;NOPE"); },
       "cdsMain: Field 'NOPE' not found"},
  };
  for (const auto& c : cases) {
    // A fresh data set per case with no owner, set up like the fixture's and destroyed at the end
    // of each iteration; its messages start with its name.
    TClientDataSet data(nullptr);
    data.SetName("cdsMain");
    data.SetRemoteServer(Connection);
    data.SetProviderName("Provider1");
    c.Setup(data);
    EXPECT_EQ(ErrorTextOf<EDatabaseError>([&] { data.Open(); }), c.Expected) << c.Name;
    EXPECT_FALSE(data.Active()) << c.Name;
    EXPECT_EQ(data.FieldCount(), 0) << c.Name;
  }
  // A server error passes through as it was raised.
  Data->SetProviderName("Provider9");
  // The server's EOleError is not wrapped in EDatabaseError and keeps its text.
  EXPECT_EQ(ErrorTextOf<EOleError>([&] { Data->Open(); }), "unknown provider Provider9");
  EXPECT_FALSE(opened());
  // No server to reach.
  Connection->SetAddress("");
  // With neither an address nor a broker, the connection's own error comes out of the data set's
  // Open.
  EXPECT_THROW(Data->Open(), ESocketConnectionError);
  EXPECT_FALSE(opened());
}

TEST_F(ClientDataSetTest, ForgetsAFreedConnection) {
  Data->Open();
  // Deleting the connection clears the data set's reference to it; reopening then fails as Missing
  // RemoteServer.
  delete Connection;
  EXPECT_EQ(Data->RemoteServer(), nullptr);
  EXPECT_EQ(Data->RecordCount(), 4);  // the local copy stays
  Data->Close();
  EXPECT_THROW(Data->Open(), EDatabaseError);
}

TEST_F(ClientDataSetTest, MalformedPacketsAreRefusedWithoutLosingTheOldState) {
  // A packet is a two-element array of field descriptors, then rows. Each row needs a value per
  // field, and field names compare regardless of case, which is why A and a clash.
  const Variant field = VarArrayOf({"A", "CHAR", 1, 0, ""});
  struct TCase {
    const char* Name;
    Variant Packet;
  } cases[] = {
      {"not an array", Variant("rows")},
      {"one element", VarArrayOf({VarArrayOf({field})})},
      {"rows not a list", VarArrayOf({VarArrayOf({field}), Variant(5)})},
      {"short row", VarArrayOf({VarArrayOf({field, VarArrayOf({"B"})}), VarArrayOf({VarArrayOf({"x"})})})},
      {"field without a name", VarArrayOf({VarArrayOf({Variant(1)}), Null()})},
      {"duplicate field", VarArrayOf({VarArrayOf({field, VarArrayOf({"a"})}), Null()})},
  };
  for (const auto& c : cases) {
    // Data was never opened, so each refused packet leaves it closed.
    EXPECT_THROW(Data->SetData(c.Packet), EDatabaseError) << c.Name;
    EXPECT_FALSE(Data->Active()) << c.Name;
  }
  // Null rows: an open, empty data set.
  Data->SetData(VarArrayOf({VarArrayOf({field}), Null()}));
  EXPECT_TRUE(Data->Active());
  EXPECT_TRUE(Data->Eof());
  EXPECT_EQ(Data->RecordCount(), 0);
}

TEST_F(ClientDataSetTest, IndexOverSeveralFieldsAndFindKey) {
  // The blank after the semicolon is tolerated. Sorted by TC001 then TC002, the two 220 rows,
  // 20240301000 and 20240301001, come last.
  Data->SetIndexFieldNames("TC001; TC002");  // set before opening, applied on open
  Data->Open();
  EXPECT_EQ(Column("TC002"), (std::vector<std::string>{"20240301009", "20240302001", "20240301000", "20240301001"}));
  // A key may give fewer values than the index has fields, and CHAR values compare without
  // trailing blanks, so 220 finds the first 220 row, 20240301000.
  struct TCase {
    std::vector<Variant> Key;
    bool Found;
    const char* Number;  // where the cursor stands afterwards
  } cases[] = {
      {{"220"}, true, "20240301000"},  // padded CHAR values match without their blanks
      {{"220", "20240301001"}, true, "20240301001"},
      {{"210 ", "20240302001"}, true, "20240302001"},
      {{"230"}, false, "20240302001"},  // not found: the cursor stays
      {{"210", "2024"}, false, "20240302001"},
  };
  // A failed search leaves the cursor where the last hit put it, and a partial value such as 2024
  // does not match a longer one.
  for (const auto& c : cases) {
    EXPECT_EQ(Data->FindKey(c.Key), c.Found) << VarToStr(c.Key.back());
    EXPECT_EQ(Data->FieldByName("TC002").AsString(), c.Number) << VarToStr(c.Key.back());
  }
  // Three values for a two-field index, or none at all, are refused.
  EXPECT_THROW(Data->FindKey({"1", "2", "3"}), EDatabaseError);
  EXPECT_THROW(Data->FindKey({}), EDatabaseError);

  // Changing the index keeps the current record; nulls sort first.
  Data->SetIndexFieldNames("TC029");
  // 20240302001 stays current across the index change. In TC029 order the null sorts first, then
  // 7, 20 and 100.5, and the numeric key 20 finds that same record.
  EXPECT_EQ(Data->FieldByName("TC002").AsString(), "20240302001");
  EXPECT_EQ(Column("TC029"), (std::vector<std::string>{"", "7", "20", "100.5"}));
  EXPECT_TRUE(Data->FindKey({20}));
  EXPECT_EQ(Data->FieldByName("TC002").AsString(), "20240302001");
  // An unknown field is refused and the old index stays.
  EXPECT_THROW(Data->SetIndexFieldNames("NOPE"), EDatabaseError);
  EXPECT_EQ(Data->IndexFieldNames(), "TC029");
  Data->SetIndexFieldNames("");
  // Without an index FindKey has nothing to search and raises.
  EXPECT_THROW(Data->FindKey({"220"}), EDatabaseError);
  EXPECT_EQ(Column("TC002").front(), "20240301001");  // the server's order again
}

TEST_F(ClientDataSetTest, EditAndPostChangeOnlyTheLocalCopy) {
  Data->SetIndexFieldNames("TC002");
  Data->Open();
  TClientField& number = Data->FieldByName("TC002");
  // Values can only be set while editing.
  EXPECT_THROW(number.SetAsString("x"), EDatabaseError);  // browsing
  ASSERT_TRUE(Data->FindKey({"20240301000"}));
  Data->Edit();
  EXPECT_EQ(Data->State(), dsEdit);
  number.SetAsString("20249999999");
  EXPECT_EQ(number.AsString(), "20249999999");
  // Cancel restores the value from before Edit.
  Data->Cancel();
  EXPECT_EQ(number.AsString(), "20240301000");

  Data->Edit();
  number.SetAsString("20249999999");
  Data->Post();
  EXPECT_EQ(Data->State(), dsBrowse);
  // The posted record moves to its place in the index, and the cursor with it.
  EXPECT_EQ(Data->RecNo(), 4);
  EXPECT_EQ(Data->FieldByName("TC001").AsString(), "220 ");
  // Moving while editing posts first.
  Data->First();
  Data->Edit();
  Data->FieldByName("TC029").SetValue(Variant(1.25));
  Data->Next();
  EXPECT_EQ(Data->State(), dsBrowse);
  // After the rename, the first record in TC002 order is 20240301001, the one edited here.
  Data->First();
  EXPECT_DOUBLE_EQ(Data->FieldByName("TC029").AsFloat(), 1.25);
  // Nothing went back to the server; a new open reads its rows again.
  EXPECT_EQ(Log->Requests.size(), 1u);
  Data->Close();
  Data->Open();
  EXPECT_TRUE(Data->FindKey({"20240301000"}));

  Data->Last();
  Data->Next();
  EXPECT_THROW(Data->Edit(), EDatabaseError);  // no current record
}

TEST_F(ClientDataSetTest, GetTextAndSetTextHandlers) {
  struct THandlers {
    std::vector<bool> Calls;
    // Records each call's Display flag: DisplayText passes true, Text passes false.
    void GetText(TClientField*, std::string& Text, bool Display) {
      Calls.push_back(Display);
      if (Display) Text = "[" + Text + "]";
    }
    void SetText(TClientField* Sender, const std::string& Text) { Sender->SetAsString(Text + "!"); }
  } h;
  Data->Open();
  TClientField& type = Data->FieldByName("TC001");
  // The CHAR padding stays in the displayed text.
  EXPECT_EQ(type.DisplayText(), "220 ");  // no handler: the value
  EXPECT_THROW(type.SetText("999"), EDatabaseError);  // not editing
  type.OnGetText = TFieldGetTextEvent(&h, &THandlers::GetText);
  type.OnSetText = TFieldSetTextEvent(&h, &THandlers::SetText);
  EXPECT_EQ(type.DisplayText(), "[220 ]");
  EXPECT_EQ(type.Text(), "220 ");
  EXPECT_EQ(h.Calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(type.AsString(), "220 ");  // the value itself is untouched
  Data->Edit();
  type.SetText("230");
  // SetText hands the text to OnSetText, whose own SetAsString does not call the handler again, so
  // the suffix appears once.
  EXPECT_EQ(type.AsString(), "230!");
}

TEST_F(ClientDataSetTest, TheReportEngineWalksItLikeAnyDataSetAndPrintsTheDisplayText) {
  struct TMarker {
    void GetText(TClientField*, std::string& Text, bool Display) {
      if (Display) Text = "#" + Text;
    }
  } marker;
  Data->SetIndexFieldNames("TC001;TC002");
  Data->Open();
  Data->FieldByName("TC002").OnGetText = TFieldGetTextEvent(&marker, &TMarker::GetText);
  auto* report = new TQuickRep(&Root);
  report->SetDataSet(Data);
  auto* band = new TQRBand(&Root);
  band->SetBandType(rbDetail);
  band->SetHeight(30);
  band->SetParent(report);
  auto* text = new TQRDBText(&Root);
  text->SetBounds(0, 0, 200, 20);
  text->SetParent(band);
  text->SetDataSet(Data);
  text->SetDataField("TC002");
  TStandInFontMetrics metrics;
  ASSERT_TRUE(report->Prepare(&metrics));
  std::vector<std::string> printed;
  // Collects the text lines of every page text item on page 1. All four records are expected
  // there, in TC001;TC002 order and marked by the handler.
  for (const TPageItem& item : report->PageStore().Page(1).Items)
    if (auto* t = std::get_if<TPageText>(&item))
      for (const TPageTextLine& line : t->Lines) printed.push_back(line.Text);
  EXPECT_EQ(printed, (std::vector<std::string>{"#20240301009", "#20240302001", "#20240301000", "#20240301001"}));
}

}  // namespace
