/*
 * Drives the mail automation server end to end. Each test registers the server library in an
 * in-memory registry and writes a client profile whose [Mail] section points at a local SMTP sink.
 * It then builds a mail item through the same automation calls a send run makes and checks what
 * the sink received. MailProfile can be called again inside a test to point the profile at another
 * sink or to add keys.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BrevmarkU.h"
#include "ComObj.h"
#include "ErrorText.h"
#include "FreePort.h"
#include "Registry.h"
#include "RunProgram.h"
#include "SmtpSink.h"
#include "TempDir.h"

namespace {

// A client installation whose registry names the mail server library and
// whose profile points the [Mail] section at the test's SMTP server.
class MailApplicationTest : public ::testing::Test {
protected:
  MailApplicationTest() {
    const std::string registry = "[HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane]\nClientPath=" + Install.Path() +
                                 "\n[HKEY_CLASSES_ROOT\\Outlook.Application]\nInprocServer=" KESR_OUTPUT_DIR
                                 "/ZNMail.dll\n";
    // The previous store is kept so the destructor can restore it for later tests.
    FPreviousRegistry = SetRegistryStore(std::make_shared<TMemoryRegistryStore>(TRegistryData::Parse(registry)));
    // Each fixture starts with a profile aimed at its own sink; tests that need other keys call
    // MailProfile again.
    MailProfile(Sink.Port());
  }
  ~MailApplicationTest() override { SetRegistryStore(FPreviousRegistry); }

  void MailProfile(int Port, const std::string& Extra = "") const {
    Install.Write("OrvaneC.ini", "[Server Information]\r\nComputerName=127.0.0.1\r\n[Mail]\r\nSmtpServer=127.0.0.1\r\n"
                                 "SmtpPort=" + std::to_string(Port) + "\r\nSender=erp@example.com\r\n" + Extra);
  }

  // A picture of the given size written by an independent encoder.
  std::string Picture(const std::string& Name, int Width, int Height) const {
    const std::string Path = Files.Path() + Name;
    // The extension of Name picks the format the image library writes.
    const TProgramRun Run = RunProgram("/usr/bin/python3 -c 'import sys; from PIL import Image; "
                                       "Image.new(\"RGB\", (" + std::to_string(Width) + ", " + std::to_string(Height) +
                                       ")).save(sys.argv[1])' '" + Path + "'");
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    return Path;
  }

  // A new mail item, as a send run makes it.
  static Variant NewMail() {
    const Variant Outlook = CreateOleObject("Outlook.Application");
    const Variant Namespace = OleCall(Outlook, "GetNamespace", {Variant("MAPI")});
    // The MAPI name and the folder index 6 are passed exactly as a send run passes them.
    return OleCall(OleGetProperty(OleCall(Namespace, "GetDefaultFolder", {Variant(6)}), "Items"), "Add");
  }

  static void Address(const Variant& Mail, const std::string& To, const std::string& Subject,
                      const std::vector<std::string>& Attached) {
    OleSetProperty(Mail, "To", Variant(To));
    OleSetProperty(Mail, "Subject", Variant(Subject));
    const Variant Attachments = OleGetProperty(Mail, "Attachments");
    for (const std::string& File : Attached) OleCall(Attachments, "Add", {Variant(File)});
  }

  TTempDir Install, Files;
  TSmtpSink Sink;

private:
  std::shared_ptr<IRegistryStore> FPreviousRegistry;
};

TEST_F(MailApplicationTest, AMailArrivesWithItsRecipientsSubjectAndEveryPictureKindReadable) {
  // Long and mostly non-ASCII, so it must come back whole after being split into several encoded
  // words.
  const std::string Subject = "Korvo-ERP 销货单 出货唛头 " + std::string(30, 'x') + " 第二行的中文主题也要完整";
  // Long enough that its RFC 2231 form is split into numbered continuation pieces.
  const std::string LongName = "出货唛头的页面图档名称相当长需要分成几段传送才不会超过信头行的长度_1.gif";
  const std::vector<std::string> Attached = {Picture("KESR52_1.gif", 31, 17), Picture("页2.jpg", 40, 20),
                                             Picture("页3.bmp", 8, 9), Picture(LongName, 5, 6)};
  const std::string Pdf = Files.Write("页4.pdf", "%PDF-1.4\n%%EOF\n");
  const Variant Mail = NewMail();
  // Two addresses separated by "; " must reach the envelope as two recipients.
  Address(Mail, "buyer@example.com; boss@example.com", Subject, Attached);
  OleCall(OleGetProperty(Mail, "Attachments"), "Add", {Variant(Pdf)});
  // The PDF added separately brings the count to five.
  EXPECT_EQ(OleGetProperty(OleGetProperty(Mail, "Attachments"), "Count").AsInteger(), 5);
  OleCall(Mail, "Send");
  // The first sink line holds the recipients, subject and attachment count; each file then gets
  // one line with its name, content type and what a reader found in it.
  EXPECT_EQ(Sink.Mails(), (std::vector<std::string>{
                              "mail buyer@example.com,boss@example.com|" + Subject + "|5",
                              "file KESR52_1.gif|image/gif|GIF 31x17",
                              "file 页2.jpg|image/jpeg|JPEG 40x20",
                              "file 页3.bmp|image/bmp|BMP 8x9",
                              "file " + LongName + "|image/gif|GIF 5x6",
                              "file 页4.pdf|application/pdf|pdf",
                          }));
  // A mail goes out once.
  EXPECT_THROW(OleCall(Mail, "Send"), EOleError);
}

TEST_F(MailApplicationTest, TheLoginUsesTheUnscrambledPassword) {
  // The sink accepts only this user and password, so the send succeeds only if the scrambled
  // password in the profile is decoded before login.
  TSmtpSink Guarded({"--login", "erp", "s3cret 密码"});
  MailProfile(Guarded.Port(), "User=erp\r\nPassword=" + EncodeSQLSa("s3cret 密码") + "\r\n");
  const Variant Mail = NewMail();
  Address(Mail, "buyer@example.com", "", {});
  OleCall(Mail, "Send");
  EXPECT_EQ(Guarded.Mails(), (std::vector<std::string>{"mail buyer@example.com||0"}));

  // A wrong password must raise and must not add a mail to the sink.
  MailProfile(Guarded.Port(), "User=erp\r\nPassword=" + EncodeSQLSa("wrong") + "\r\n");
  const Variant Refused = NewMail();
  Address(Refused, "buyer@example.com", "", {});
  EXPECT_THROW(OleCall(Refused, "Send"), EOleError);
  EXPECT_EQ(Guarded.Mails().size(), 1u);
}

// The TLS modes verify the server against the system's authorities or the
// configured ones; a server without STARTTLS is refused when it is required.
TEST_F(MailApplicationTest, TlsModesSendOnlyToAServerTheyTrust) {
  const std::string Certificate = Files.Path() + "server.pem", Key = Files.Path() + "server.key";
  const TProgramRun Made = RunProgram("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                                      "-addext subjectAltName=IP:127.0.0.1 -keyout '" + Key + "' -out '" +
                                      Certificate + "' 2>/dev/null");
  ASSERT_EQ(Made.Status, 0) << Made.Err;
  const struct {
    const char* Case;
    std::vector<std::string> Server;
    std::string Profile;
    bool Arrives;
  } cases[] = {
      {"starttls", {"--starttls", Certificate, Key}, "Security=starttls\r\nCAFile=" + Certificate, true},
      {"tls", {"--tls", Certificate, Key}, "Security=tls\r\nCAFile=" + Certificate, true},
      {"tls, not trusted", {"--tls", Certificate, Key}, "Security=tls\r\n", false},
      {"starttls, not offered", {}, "Security=starttls\r\nCAFile=" + Certificate, false},
  };
  // Each case starts its own sink with the matching options and points the profile at it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TSmtpSink Secured(c.Server);
    MailProfile(Secured.Port(), c.Profile);
    const Variant Mail = NewMail();
    Address(Mail, "buyer@example.com", "加密", {});
    if (c.Arrives) {
      OleCall(Mail, "Send");
      EXPECT_EQ(Secured.Mails(), (std::vector<std::string>{"mail buyer@example.com|加密|0"}));
    } else {
      // A refused connection must leave the sink with no mail at all.
      EXPECT_THROW(OleCall(Mail, "Send"), EOleError);
      EXPECT_TRUE(Secured.Mails().empty());
    }
  }
}

// Every failure raises from the automation call and sends nothing.
TEST_F(MailApplicationTest, FailuresRaiseFromTheCallThatMeetsThem) {
  const std::string Gif = Picture("p.gif", 2, 2);
  const struct {
    const char* Case;
    std::string Profile;
    std::string To;
    const char* Expected;
  } cases[] = {
      {"server down", "", "a@example.com", "Send e-Mail: smtp://127.0.0.1:"},
      {"no server", "[Mail]\r\nSender=erp@example.com\r\n", "a@example.com", "no SmtpServer"},
      {"no sender", "[Mail]\r\nSmtpServer=127.0.0.1\r\n", "a@example.com", "no Sender"},
      {"unknown security", "[Mail]\r\nSmtpServer=127.0.0.1\r\nSender=e@x.com\r\nSecurity=ssl3\r\n", "a@example.com",
       "Security must be none, starttls or tls"},
      {"no recipient", "", " ; ", "no recipient"},
      {"a header in the address", "", "a@example.com\r\nBcc: b@example.com", "is not a mail address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    // An empty Profile means the usual profile; for "server down" it points at a free port where
    // nothing listens.
    if (c.Profile.empty()) MailProfile(std::string(c.Case) == "server down" ? FreePort() : Sink.Port());
    else Install.Write("OrvaneC.ini", c.Profile);
    const Variant Mail = NewMail();
    Address(Mail, c.To, "s", {Gif});
    // Only the presence of the expected text in the error message is checked, not the whole
    // message.
    EXPECT_NE(ErrorTextOf<EOleError>([&] { OleCall(Mail, "Send"); }).find(c.Expected), std::string::npos);
  }
  // Adding a file that does not exist already fails at Add, before any send.
  EXPECT_THROW(OleCall(OleGetProperty(NewMail(), "Attachments"), "Add", {Variant(Files.Path() + "none.gif")}),
               EOleError);
  // None of the cases above may have delivered a mail to the fixture's sink.
  EXPECT_TRUE(Sink.Mails().empty());
}

}  // namespace
