#pragma once
// Hands a composed mail to the SMTP server of the settings (libcurl):
// plain, STARTTLS required, or TLS from the start; a login when a user is
// set. Any refusal or failure raises EOleError with the server's reason.
#include <string>
#include <vector>

#include "MailSettings.h"

void SendThroughSmtp(const TMailSettings& Settings, const std::vector<std::string>& Recipients,
                     const std::string& Message);
