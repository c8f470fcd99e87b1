#pragma once
// The outgoing mail server of the client profile (OrvaneC.ini), read anew
// for every mail:
//
//   [Mail]
//   SmtpServer=mail.example.com
//   SmtpPort=            (empty: 25, 587 with starttls, 465 with tls)
//   Security=none        none, starttls or tls
//   User=                empty: no login
//   Password=            scrambled as the database password is
//   Sender=erp@example.com
//   CAFile=              PEM certificates to trust with TLS (empty: the system's)
#include <string>

struct TMailSettings {
  enum class TSecurity { None, StartTls, Tls };

  std::string Server;
  int Port = 25;
  TSecurity Security = TSecurity::None;
  std::string User;
  std::string Password;
  std::string Sender;
  std::string CAFile;

  // Raises EOleError naming what is missing or wrong: no client profile, no
  // server or sender, an unknown security mode or a port out of range.
  static TMailSettings Read();
};
