#pragma once
// "Outlook.Application": the mail automation server that the report formats
// send their pages through. Only the calls of a send run are there:
//
//   GetNamespace("MAPI") -> namespace; namespace GetDefaultFolder(6) -> the
//   inbox; folder Items -> items; items Add -> a new mail item;
//   mail To, Subject, Body (texts, ";"-separated addresses in To);
//   mail Attachments -> attachments; attachments Add(file path), Count;
//   mail Send.
//
// Send composes the mail (MimeMessage.h) and hands it to the SMTP server
// of the client profile (MailSettings.h); a mail that cannot go out raises
// EOleError, so the caller's automation call fails.
#include <memory>
#include <string>
#include <vector>

#include "AutoObject.h"

class TMailApplication : public TAutoObject {
public:
  TMailApplication();
  static constexpr const char* ProgId = "Outlook.Application";
};

class TMailItem : public TAutoObject {
public:
  TMailItem();
  // The addresses of To, each checked; raises EOleError for none or one
  // that is not a plain address.
  std::vector<std::string> Recipients() const;
  void Send();

private:
  std::string FTo, FSubject, FBody;
  std::shared_ptr<std::vector<std::string>> FFiles = std::make_shared<std::vector<std::string>>();
  bool FSent = false;
};

extern "C" void KesrRegisterOleServers();
