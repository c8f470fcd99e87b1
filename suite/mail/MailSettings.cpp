/*
 * Builds the outgoing mail settings from the [Mail] section of the client profile on each call to
 * Read. It fails early with an EOleError that names the missing or bad key, so a send never
 * reaches the network with a half-read configuration.
 */
#include "MailSettings.h"

#include "Automation.h"
#include "BrevmarkU.h"
#include "IniFile.h"
#include "OrvaneINI.h"
#include "StrUtils.h"

namespace {

constexpr const char* Section = "Mail";

}  // namespace

TMailSettings TMailSettings::Read() {
  TOrvaneIniC Profile;
  if (!Profile.ReadConfig()) throw EOleError("Mail: the client profile OrvaneC.ini cannot be read");
  const TIniFile Ini(Profile.IniFileName);
  TMailSettings Settings;
  Settings.Server = Trim(Ini.ReadString(Section, "SmtpServer", ""));
  if (Settings.Server.empty()) throw EOleError("Mail: no SmtpServer in the [Mail] section of " + Profile.IniFileName);
  Settings.Sender = Trim(Ini.ReadString(Section, "Sender", ""));
  if (Settings.Sender.empty()) throw EOleError("Mail: no Sender in the [Mail] section of " + Profile.IniFileName);
  // An absent key and an empty value both mean no encryption; the mode then picks the default
  // port, e.g. tls with no SmtpPort gives 465.
  const std::string Security = LowerCase(Trim(Ini.ReadString(Section, "Security", "none")));
  int DefaultPort = 25;
  if (Security == "starttls") {
    Settings.Security = TSecurity::StartTls;
    DefaultPort = 587;
  } else if (Security == "tls") {
    Settings.Security = TSecurity::Tls;
    DefaultPort = 465;
  } else if (Security != "none" && !Security.empty()) {
    throw EOleError("Mail: Security must be none, starttls or tls, not " + Security);
  }
  const std::string Port = Trim(Ini.ReadString(Section, "SmtpPort", ""));
  // A non-numeric port turns into -1, so the range check below rejects it and quotes the text as
  // written.
  Settings.Port = Port.empty() ? DefaultPort : StrToIntDef(Port, -1);
  if (Settings.Port < 1 || Settings.Port > 65535) throw EOleError("Mail: SmtpPort " + Port + " is not a port");
  Settings.User = Trim(Ini.ReadString(Section, "User", ""));
  Settings.Password = DecodeSQLSa(Trim(Ini.ReadString(Section, "Password", "")));
  Settings.CAFile = Trim(Ini.ReadString(Section, "CAFile", ""));
  return Settings;
}
