/*
 * Drives the fax server object end to end through its OLE-style calls. The fixture installs an
 * in-memory registry store that points at a temporary install folder and at the built module, and
 * restores the previous store afterwards. Configure writes the client profile with two servers
 * plus a gateway section. The tests cover the server list and its refresh, and the spool's TIFF
 * pages and description for both codings. They also cover the scaling of wide pictures, the
 * connection rules, refused calls and abandoned jobs. The last test exercises the client-program
 * gateway, using a shell script that records what it was given.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "ComObj.h"
#include "Exceptions.h"
#include "FileText.h"
#include "Picture.h"
#include "PictureInfo.h"
#include "Registry.h"
#include "TempDir.h"
#include "TiffPages.h"

namespace {

namespace fs = std::filesystem;

// A white page picture of Width x Height with a black bar of 100 x 50 dots
// at its top-left corner (20, 30).
std::string WritePagePicture(const std::string& File, int Width, int Height) {
  // 24-bit page, painted white row by row; the bar then takes rows 30 to 79 and columns 20 to 119.
  TBitmap Bitmap(Width, Height, pf24bit);
  for (int Row = 0; Row < Height; ++Row) Bitmap.FillSpan(Row, 0, Width, 0xFFFFFF);
  for (int Row = 30; Row < 80; ++Row) Bitmap.FillSpan(Row, 20, 100, 0x000000);
  TPicture Picture;
  Picture.AssignBitmap(Bitmap);
  Picture.SaveToFile(File);
  return File;
}

// Sorted, so comparisons do not depend on directory order; a missing folder gives an empty list.
std::vector<std::string> FolderEntries(const std::string& Folder) {
  std::vector<std::string> Names;
  if (fs::exists(Folder))
    for (const auto& Entry : fs::directory_iterator(Folder)) Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

class FaxServerTest : public ::testing::Test {
protected:
  // The store is replaced for the lifetime of each test; FPrevious brings the old one back in the
  // destructor.
  FaxServerTest() {
    TRegistryData Data;
    Data.AddKey("HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane");
    Data.AddValue("HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane", "ClientPath", Install.Path());
    Data.AddKey("HKEY_CLASSES_ROOT\\ZNTFAX.APP");
    Data.AddValue("HKEY_CLASSES_ROOT\\ZNTFAX.APP", "InprocServer", KESR_OUTPUT_DIR "/ZNTFAX.dll");
    FPrevious = SetRegistryStore(std::make_shared<TMemoryRegistryStore>(std::move(Data)));
  }
  ~FaxServerTest() override { SetRegistryStore(FPrevious); }

  void Configure(const std::string& Gateway) {
    // CRLF lines with one non-ASCII server name and one entry padded with spaces, which must come
    // back trimmed; Gateway is appended under [Fax Gateway].
    Install.Write("OrvaneC.ini", "[Fax Servers]\r\n总机=127.0.0.1\r\nBranch = 10.1.2.3 \r\n\r\n[Fax Gateway]\r\n" + Gateway);
  }
  Variant NewJob() { return OleCall(CreateOleObject("ZNTFAX.APP"), "SendFax"); }
  bool Connect(const Variant& Job, const std::string& Server) {
    Variant Name = Variant(Server);
    // The server name goes by reference, as the method takes it.
    return OleCall(Job, "ConnectFaxServer", {VarRef(Name)}).AsBoolean();
  }
  Variant Send(const Variant& Job, const std::string& Number, const std::string& Receiver) {
    Variant N = Variant(Number), R = Variant(Receiver);
    return OleCall(Job, "SendFax", {VarRef(N), VarRef(R), Variant("U001"), Variant("")});
  }
  // The spool folder that the tests expect when the profile names none.
  std::string Spool() const { return Install.Path() + "FaxSpool/"; }

  TTempDir Install;
  TTempDir Pictures;
  std::shared_ptr<IRegistryStore> FPrevious;
};

TEST_F(FaxServerTest, TheServerListComesFromTheClientProfile) {
  Configure("");
  const Variant Server = CreateOleObject("ZNTFAX.APP");
  // The count follows the profile's entries; indexes are zero-based in file order.
  ASSERT_EQ(OleGetProperty(Server, "FaxServerCount").AsInteger(), 2);
  Variant Name, Address;
  OleCall(Server, "GetFaxServerInfo", {Variant(1), VarRef(Name), VarRef(Address)});
  EXPECT_EQ(VarToStr(Name), "Branch");
  EXPECT_EQ(VarToStr(Address), "10.1.2.3");
  OleCall(Server, "GetFaxServerInfo", {Variant(0), VarRef(Name), VarRef(Address)});
  EXPECT_EQ(VarToStr(Name), "总机");
  EXPECT_EQ(Name.Type(), varOleStr);
  // Index 2 (one past the end) and -1 both raise.
  EXPECT_THROW(OleCall(Server, "GetFaxServerInfo", {Variant(2), VarRef(Name), VarRef(Address)}), EOleError);
  EXPECT_THROW(OleCall(Server, "GetFaxServerInfo", {Variant(-1), VarRef(Name), VarRef(Address)}), EOleError);

  // Read again on refresh only.
  Install.Write("OrvaneC.ini", "[Fax Servers]\r\nOnly=192.168.0.9\r\n");
  // The rewritten profile is not seen until RefreshFaxServerInfo is called.
  EXPECT_EQ(OleGetProperty(Server, "FaxServerCount").AsInteger(), 2);
  OleCall(Server, "RefreshFaxServerInfo");
  EXPECT_EQ(OleGetProperty(Server, "FaxServerCount").AsInteger(), 1);
}

TEST_F(FaxServerTest, AJobIsOneTiffClassFileWithItsDescriptionInTheSpool) {
  // Both codings in one test; each pass empties the spool first, so the folder holds only that
  // pass's job.
  for (const auto& [Coding, Compression] : {std::pair{"G3", COMPRESSION_CCITTFAX3}, {"G4", COMPRESSION_CCITTFAX4}}) {
    SCOPED_TRACE(Coding);
    fs::remove_all(Spool());
    Configure(std::string("Compression=") + Coding + "\r\n");
    const Variant Job = NewJob();
    ASSERT_TRUE(Connect(Job, "10.1.2.3"));
    // Letter at 200 dpi in the three picture kinds a run writes.
    OleCall(Job, "AddFaxFile", {Variant(WritePagePicture(Pictures.Path() + "p1.jpg", 1700, 2200))});
    OleCall(Job, "AddFaxFile", {Variant(WritePagePicture(Pictures.Path() + "p2.gif", 1700, 2200))});
    OleCall(Job, "AddFaxFile", {Variant(WritePagePicture(Pictures.Path() + "p3.bmp", 1700, 2200))});
    // The spaces around the number are trimmed (see the description below); the answer is the
    // spool job name.
    const std::string Name = VarToStr(Send(Job, " +86 (21) 5555-0101 ", "上海 Trading"));
    OleCall(Job, "DisconnectFaxServer");

    // Exactly the two final files, so no ".part" file is left behind.
    EXPECT_EQ(FolderEntries(Spool()), (std::vector<std::string>{Name + ".job", Name + ".tif"}));
    const std::vector<TTiffPage> Pages = ReadTiffPages(Spool() + Name + ".tif");
    ASSERT_EQ(Pages.size(), 3u);
    // 1728 is the page width in dots: the 1700-dot pictures are padded to it, not scaled.
    EXPECT_EQ(PictureInfo(Spool() + Name + ".tif"), "TIFF 1728x2200");  // another reader agrees
    for (std::uint16_t i = 0; i < 3; ++i) {
      const TTiffPage& Page = Pages[i];
      EXPECT_EQ(Page.Width, 1728u);
      EXPECT_EQ(Page.Length, 2200u);
      EXPECT_EQ(Page.XResolution, 200);
      EXPECT_EQ(Page.YResolution, 200);
      EXPECT_EQ(Page.ResolutionUnit, RESUNIT_INCH);
      EXPECT_EQ(Page.Compression, Compression);
      EXPECT_EQ(Page.Photometric, PHOTOMETRIC_MINISWHITE);
      EXPECT_EQ(Page.BitsPerSample, 1);
      EXPECT_EQ(Page.PageNumber, i);
      EXPECT_EQ(Page.PageTotal, 3);
      // The bar, centred with the page: 14 dots of margin on either side.
      EXPECT_EQ(Page.BlackIn(50, 34, 134), 100);
      EXPECT_EQ(Page.BlackIn(50, 0, 34) + Page.BlackIn(50, 134, 1728) + Page.BlackIn(100, 0, 1728), 0);
      EXPECT_NEAR(Page.BlackDots, 100 * 50, 200);  // JPEG edges may add a few
    }
    // Compared up to "Submitted=", because the time written there differs from run to run.
    EXPECT_EQ(ReadWholeFile(Spool() + Name + ".job").substr(0, ReadWholeFile(Spool() + Name + ".job").find("Submitted=")),
              "[Fax Job]\nDocument=" + Name + ".tif\nPages=3\nNumber=+86 (21) 5555-0101\nReceiver=上海 Trading\n"
              "User=U001\nServer=Branch\nAddress=10.1.2.3\n");
  }
}

TEST_F(FaxServerTest, WidePicturesAreScaledToTheFaxWidth) {
  Configure("");
  const Variant Job = NewJob();
  // An empty server name picks the default server.
  ASSERT_TRUE(Connect(Job, ""));
  // 3456 is twice 1728, so everything halves: 1000 rows become 500, and the 100 x 50 bar becomes
  // 50 x 25 at (10, 15), which covers columns 10..59 on row 20.
  OleCall(Job, "AddFaxFile", {Variant(WritePagePicture(Pictures.Path() + "wide.bmp", 3456, 1000))});
  Send(Job, "5550101", "");
  const std::vector<std::string> Files = FolderEntries(Spool());
  ASSERT_EQ(Files.size(), 2u);
  // Sorted names put ".job" before ".tif", so Files[1] is the page file.
  const std::vector<TTiffPage> Pages = ReadTiffPages(Spool() + Files[1]);
  ASSERT_EQ(Pages.size(), 1u);
  EXPECT_EQ(Pages[0].Width, 1728u);
  EXPECT_EQ(Pages[0].Length, 500u);
  EXPECT_EQ(Pages[0].BlackIn(20, 10, 60), 50);  // the bar at half its size
  EXPECT_EQ(Pages[0].BlackDots, 50 * 25);
}

TEST_F(FaxServerTest, ConnectingNeedsAConfiguredServerAndAUsableSpool) {
  Configure("");
  const Variant Job = NewJob();
  // An address missing from the profile is refused, and LastError names it.
  EXPECT_FALSE(Connect(Job, "10.9.9.9"));
  EXPECT_NE(VarToStr(OleGetProperty(Job, "LastError")).find("10.9.9.9"), std::string::npos);
  EXPECT_TRUE(Connect(Job, " 127.0.0.1 "));
  EXPECT_TRUE(Connect(Job, ""));  // the default server
  EXPECT_TRUE(fs::is_directory(Spool()));

  // A spool that cannot be made.
  Configure("SpoolFolder=" + Install.Write("blocked", "a file") + "/spool\r\n");
  EXPECT_FALSE(Connect(NewJob(), ""));
  // Without servers the local spool is the default server.
  Install.Write("OrvaneC.ini", "");
  EXPECT_TRUE(Connect(NewJob(), ""));
  EXPECT_FALSE(Connect(NewJob(), "127.0.0.1"));
  // A configuration that cannot be used is an error, not a refusal.
  Configure("Gateway=Modem\r\n");
  // An unknown gateway or compression name raises instead of answering false.
  EXPECT_THROW(Connect(NewJob(), ""), EOleError);
  Configure("Compression=JBIG\r\n");
  EXPECT_THROW(Connect(NewJob(), ""), EOleError);
}

TEST_F(FaxServerTest, BadCallsRaiseAndAnAbandonedJobLeavesNothing) {
  Configure("");
  const std::string Page = WritePagePicture(Pictures.Path() + "p.gif", 1700, 2200);
  Variant Job = NewJob();
  EXPECT_THROW(OleCall(Job, "AddFaxFile", {Variant(Page)}), EOleError);  // not connected
  ASSERT_TRUE(Connect(Job, ""));
  // A connected job without pages cannot be sent.
  EXPECT_THROW(Send(Job, "5550101", "A"), EOleError);  // no pages
  EXPECT_THROW(OleCall(Job, "AddFaxFile", {Variant(Pictures.Path() + "missing.jpg")}), EOleError);
  EXPECT_THROW(OleCall(Job, "AddFaxFile", {Variant(Pictures.Write("text.jpg", "not a picture"))}), EOleError);
  OleCall(Job, "AddFaxFile", {Variant(Page)});
  // Blank numbers, a leading dash, a separator, letters, and punctuation without digits are all
  // refused.
  for (const std::string Number : {"", "   ", "-5550101", "555;rm", "call me", "+()"}) {
    SCOPED_TRACE(Number);
    EXPECT_THROW(Send(Job, Number, "A"), EOleError);
  }
  // Pages added and never sent, by disconnecting or by dropping the job.
  OleCall(Job, "DisconnectFaxServer");
  // Disconnecting drops the pages, so sending afterwards raises.
  EXPECT_THROW(Send(Job, "5550101", "A"), EOleError);
  ASSERT_TRUE(Connect(Job, ""));
  OleCall(Job, "AddFaxFile", {Variant(Page)});
  // Releasing the last reference drops the job; the spool must then be empty.
  Job = Variant();
  EXPECT_TRUE(FolderEntries(Spool()).empty());
}

TEST_F(FaxServerTest, AHylaFaxGatewayGetsTheJobThroughItsClientProgram) {
  // A sendfax that keeps its arguments and the document it was given.
  const std::string Program = Pictures.Write("sendfax",
                                             "#!/bin/sh\n"
                                             "printf '%s\\n' \"$@\" > \"$0.args\"\n"
                                             "for last; do :; done\n"
                                             "cp \"$last\" \"$0.tif\"\n"
                                             "echo 'request id is 42 (group id 42) for host fax (1 file)'\n");
  ::chmod(Program.c_str(), 0755);
  // The script path goes straight into the profile, so the gateway resolves it as a path and not
  // through a PATH search.
  Configure("Gateway=HylaFAX\r\nSendFax=" + Program + "\r\n");
  const Variant Job = NewJob();
  ASSERT_TRUE(Connect(Job, "10.1.2.3"));
  OleCall(Job, "AddFaxFile", {Variant(WritePagePicture(Pictures.Path() + "p1.jpg", 1700, 2200))});
  OleCall(Job, "AddFaxFile", {Variant(WritePagePicture(Pictures.Path() + "p2.jpg", 1700, 2200))});
  // "@" inside the receiver becomes a space; the answer is the request id parsed from the script's
  // output.
  EXPECT_EQ(VarToStr(Send(Job, "5550101", "Chen@Works")), "42");

  const std::string Args = ReadWholeFile(Program + ".args");
  // The last argument line is the temporary document path; searching back from size - 2 skips the
  // final newline.
  const std::string Document = Args.substr(Args.rfind('\n', Args.size() - 2) + 1);
  EXPECT_EQ(Args, "-n\n-h\n10.1.2.3\n-i\nU001\n-d\nChen Works@5550101\n" + Document);
  // Without its newline, that path must no longer exist once Send has returned.
  EXPECT_FALSE(fs::exists(Document.substr(0, Document.size() - 1)));  // the temporary document is gone
  EXPECT_EQ(ReadTiffPages(Program + ".tif").size(), 2u);
  // This gateway never creates the spool folder.
  EXPECT_FALSE(fs::exists(Spool()));

  // A refusal carries what the program said; a missing program refuses the connection.
  Pictures.Write("sendfax", "#!/bin/sh\necho 'sendfax: Unable to connect to server' >&2\nexit 1\n");
  // The script was rewritten in place to write to stderr and exit 1; the error must carry that
  // text.
  ASSERT_TRUE(Connect(Job, ""));
  OleCall(Job, "AddFaxFile", {Variant(WritePagePicture(Pictures.Path() + "p1.jpg", 1700, 2200))});
  try {
    Send(Job, "5550101", "Chen");
    ADD_FAILURE() << "no error";
  } catch (const EOleError& E) {
    EXPECT_NE(std::string(E.what()).find("Unable to connect to server"), std::string::npos) << E.what();
  }
  // A path that does not exist and a bare name not found on the search path both refuse the
  // connection.
  Configure("Gateway=HylaFAX\r\nSendFax=" + Pictures.Path() + "nosuchprogram\r\n");
  EXPECT_FALSE(Connect(NewJob(), ""));
  Configure("Gateway=HylaFAX\r\nSendFax=no-such-sendfax-program\r\n");
  EXPECT_FALSE(Connect(NewJob(), ""));
}

}  // namespace
