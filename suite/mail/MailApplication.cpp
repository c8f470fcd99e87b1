/*
 * Provides a chain of automation objects for sending mail: GetNamespace("MAPI"), then
 * GetDefaultFolder(6), then Items.Add, which gives a mail item. The caller sets To, Subject, Body
 * and Attachments on the item, then calls Send. Each step hands out a new object through
 * shared_ptr. A mail item shares its file list with every Attachments object it returns, so files
 * added through any of them are sent. Send reads the mail settings, checks the sender and the
 * recipients, composes a message tagged with a random token and passes it to SMTP; each item can
 * be sent only once.
 */
#include "MailApplication.h"

#include <chrono>
#include <ctime>
#include <random>

#include "BinaryFile.h"
#include "ComObj.h"
#include "MailSettings.h"
#include "MimeMessage.h"
#include "Paths.h"
#include "SmtpSender.h"
#include "StrUtils.h"

namespace {

// The files a mail item will carry; each must be there when it is added.
class TMailAttachments : public TAutoObject {
public:
  // Files holds the item's own list through a shared pointer, not a copy, so Add changes what the
  // item will send.
  explicit TMailAttachments(std::shared_ptr<std::vector<std::string>> Files) : FFiles(std::move(Files)) {
    // Outlook's Add also takes type, position and display name; they are not used here.
    AddMethod("Add", AnyParamCount, [this](TVarArgs& a) {
      // At least one argument is required, and only the first one is used.
      if (a.empty()) throw EOleError("Attachments.Add expects a file path");
      const std::string Path = VarToStr(a[0].Value());
      if (!FileExists(Path)) throw EOleError("Attachments.Add: no file " + Path);
      FFiles->push_back(Path);
      return Variant();
    });
    // Count covers every file added to the item so far, through any Attachments object.
    AddProperty("Count", [this] { return Variant(static_cast<int>(FFiles->size())); });
  }

private:
  std::shared_ptr<std::vector<std::string>> FFiles;
};

class TMailItems : public TAutoObject {
public:
  TMailItems() {
    // The collection keeps nothing: each Add returns a new, empty item.
    AddMethod("Add", AnyParamCount, [](TVarArgs&) { return Variant(std::make_shared<TMailItem>()); });
  }
};

class TMailFolder : public TAutoObject {
public:
  TMailFolder() {
    // Each read of Items gives a new, empty collection.
    AddProperty("Items", [] { return Variant(std::make_shared<TMailItems>()); });
  }
};

constexpr int InboxFolder = 6;

class TMailNamespace : public TAutoObject {
public:
  TMailNamespace() {
    // Folder number 6 is the only one accepted; any other number throws.
    AddMethod("GetDefaultFolder", 1, [](TVarArgs& a) {
      if (a[0].Value().AsInteger() != InboxFolder)
        throw EOleError("GetDefaultFolder: only the inbox (6) is there");
      return Variant(std::make_shared<TMailFolder>());
    });
  }
};

// An address as SMTP takes it between "<" and ">": something before and
// after one "@", no spaces, controls, brackets, quotes or separators.
bool PlainAddress(const std::string& Address) {
  // "a@b" passes this check, while "@b", "a@", "b" and "a@b@c" fail.
  const auto At = Address.find('@');
  if (At == 0 || At == std::string::npos || At + 1 == Address.size() || Address.find('@', At + 1) != std::string::npos)
    return false;
  // Since c is unsigned, c <= ' ' rejects the space and every control byte, while bytes from 0x80
  // upward pass.
  for (const unsigned char c : Address)
    if (c <= ' ' || c == 0x7F || c == '<' || c == '>' || c == '"' || c == '(' || c == ')' || c == ',' || c == ';' ||
        c == '\\')
      return false;
  return true;
}

std::string RandomToken() {
  std::random_device Device;
  // Seeding with random_device XOR the steady clock differs from call to call even where
  // random_device repeats.
  std::mt19937_64 Random(Device() ^ static_cast<unsigned long long>(
                                        std::chrono::steady_clock::now().time_since_epoch().count()));
  // Two 64-bit draws give 16 hex digits each: 32 characters plus the terminator fit in 40.
  char Text[40];
  std::snprintf(Text, sizeof Text, "%016llx%016llx", static_cast<unsigned long long>(Random()),
                static_cast<unsigned long long>(Random()));
  return Text;
}

}  // namespace

TMailApplication::TMailApplication() {
  AddMethod("GetNamespace", 1, [](TVarArgs& a) {
    // The name is trimmed and upper-cased before the comparison, so " mapi " is accepted.
    if (UpperCase(Trim(VarToStr(a[0].Value()))) != "MAPI") throw EOleError("GetNamespace: only \"MAPI\" is there");
    return Variant(std::make_shared<TMailNamespace>());
  });
}

TMailItem::TMailItem() {
  AddProperty("To", [this] { return Variant(FTo); }, [this](const Variant& v) { FTo = VarToStr(v); });
  AddProperty("Subject", [this] { return Variant(FSubject); }, [this](const Variant& v) { FSubject = VarToStr(v); });
  AddProperty("Body", [this] { return Variant(FBody); }, [this](const Variant& v) { FBody = VarToStr(v); });
  // Each read creates a new wrapper, but every wrapper shares FFiles.
  AddProperty("Attachments", [this] { return Variant(std::make_shared<TMailAttachments>(FFiles)); });
  AddMethod("Send", 0, [this](TVarArgs&) {
    Send();
    return Variant();
  });
}

std::vector<std::string> TMailItem::Recipients() const {
  std::vector<std::string> Addresses;
  // Commas become semicolons, so either one separates addresses. "a@x, ;b@y" gives "a@x" and
  // "b@y", since empty parts are skipped. One bad address makes the whole call throw.
  for (std::string Rest = StringReplace(FTo, ",", ";", rfReplaceAll); !Rest.empty();) {
    const auto End = Rest.find(';');
    const std::string Address = Trim(Rest.substr(0, End));
    Rest = End == std::string::npos ? std::string() : Rest.substr(End + 1);
    if (Address.empty()) continue;
    if (!PlainAddress(Address)) throw EOleError("Send e-Mail: \"" + Address + "\" is not a mail address");
    Addresses.push_back(Address);
  }
  // A To made only of separators or spaces ends here.
  if (Addresses.empty()) throw EOleError("Send e-Mail: no recipient in To");
  return Addresses;
}

void TMailItem::Send() {
  // FSent is set only after SendThroughSmtp returns, so if composing or sending throws, the item
  // stays unsent and Send may be called again.
  if (FSent) throw EOleError("Send e-Mail: the mail has been sent");
  const TMailSettings Settings = TMailSettings::Read();
  if (!PlainAddress(Settings.Sender)) throw EOleError("Send e-Mail: the Sender \"" + Settings.Sender + "\" is not a mail address");
  TMailContent Mail;
  Mail.From = Settings.Sender;
  Mail.To = Recipients();
  Mail.Subject = FSubject;
  Mail.Body = FBody;
  for (const std::string& File : *FFiles) {
    // Files are read at send time, so the mail carries their contents as they are at Send, not as
    // they were at Add.
    const std::vector<std::uint8_t> Bytes = ReadBinaryFile(File);
    Mail.Attachments.push_back({ExtractFileName(File), ContentTypeOf(File), std::string(Bytes.begin(), Bytes.end())});
  }
  const std::string Token = RandomToken();
  // The same token goes into both the id argument and the boundary argument.
  const std::string Message = ComposeMail(Mail, std::time(nullptr), Token + "@kesr", "=_kesr_" + Token);
  SendThroughSmtp(Settings, Mail.To, Message);
  FSent = true;
}

// C linkage and default visibility export this function under its plain, unmangled name, so a
// loader can find the module's registration by that name.
extern "C" __attribute__((visibility("default"))) void KesrRegisterOleServers() {
  RegisterOleClass(TMailApplication::ProgId, [] { return std::make_shared<TMailApplication>(); });
}
