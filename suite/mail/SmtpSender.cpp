/*
 * Sends one composed message through libcurl's SMTP support. SendThroughSmtp builds the envelope
 * recipients and the server URL from the settings, and ReadUpload feeds the message to libcurl
 * from a TUpload that remembers how much has gone. The handle and the recipient list are owned by
 * unique_ptrs, so both are released on every exit, the throws included.
 */
#include "SmtpSender.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "Automation.h"

namespace {

struct TUpload {
  // Refers to the caller's message, so a TUpload must not outlive the string passed to
  // SendThroughSmtp.
  const std::string& Text;
  size_t Sent = 0;
};

size_t ReadUpload(char* Buffer, size_t Size, size_t Count, void* Data) {
  auto& Upload = *static_cast<TUpload*>(Data);
  // libcurl offers Size*Count bytes of room; once everything is sent the length is 0, which ends
  // the upload.
  const size_t Length = std::min(Size * Count, Upload.Text.size() - Upload.Sent);
  std::memcpy(Buffer, Upload.Text.data() + Upload.Sent, Length);
  Upload.Sent += Length;
  return Length;
}

}  // namespace

void SendThroughSmtp(const TMailSettings& Settings, const std::vector<std::string>& Recipients,
                     const std::string& Message) {
  const std::unique_ptr<CURL, void (*)(CURL*)> Curl(curl_easy_init(), curl_easy_cleanup);
  if (!Curl) throw EOleError("Send e-Mail: the SMTP client cannot be set up");
  curl_slist* List = nullptr;
  for (const std::string& Address : Recipients) {
    curl_slist* Longer = curl_slist_append(List, ("<" + Address + ">").c_str());
    // On failure the previous list is still valid and is freed here, because the unique_ptr that
    // owns it is made only after the loop.
    if (!Longer) {
      curl_slist_free_all(List);
      throw EOleError("Send e-Mail: out of memory");
    }
    List = Longer;
  }
  const std::unique_ptr<curl_slist, void (*)(curl_slist*)> To(List, curl_slist_free_all);
  const bool Tls = Settings.Security == TMailSettings::TSecurity::Tls;
  const std::string Url = std::string(Tls ? "smtps://" : "smtp://") + Settings.Server + ":" + std::to_string(Settings.Port);
  const std::string From = "<" + Settings.Sender + ">";
  TUpload Upload{Message};
  char Error[CURL_ERROR_SIZE] = {};
  CURL* C = Curl.get();
  curl_easy_setopt(C, CURLOPT_URL, Url.c_str());
  curl_easy_setopt(C, CURLOPT_ERRORBUFFER, Error);
  curl_easy_setopt(C, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(C, CURLOPT_CONNECTTIMEOUT, 20L);
  curl_easy_setopt(C, CURLOPT_TIMEOUT, 300L);
  if (Settings.Security == TMailSettings::TSecurity::StartTls) curl_easy_setopt(C, CURLOPT_USE_SSL, CURLUSESSL_ALL);
  if (!Settings.CAFile.empty()) curl_easy_setopt(C, CURLOPT_CAINFO, Settings.CAFile.c_str());
  if (!Settings.User.empty()) {
    curl_easy_setopt(C, CURLOPT_USERNAME, Settings.User.c_str());
    curl_easy_setopt(C, CURLOPT_PASSWORD, Settings.Password.c_str());
  }
  curl_easy_setopt(C, CURLOPT_MAIL_FROM, From.c_str());
  curl_easy_setopt(C, CURLOPT_MAIL_RCPT, To.get());
  curl_easy_setopt(C, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(C, CURLOPT_READFUNCTION, ReadUpload);
  curl_easy_setopt(C, CURLOPT_READDATA, &Upload);
  curl_easy_setopt(C, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(Message.size()));
  const CURLcode Result = curl_easy_perform(C);
  if (Result != CURLE_OK)
    throw EOleError("Send e-Mail: " + Url + ": " + (Error[0] ? std::string(Error) : curl_easy_strerror(Result)));
}
