#pragma once
// A mail as the SMTP server receives it: RFC 5322 headers, a UTF-8 text
// part and one base64 part per attached file. Texts outside ASCII travel as
// UTF-8 encoded words (subject, attachment names) and as RFC 2231
// parameters (file names), so that Chinese names arrive readable.
#include <ctime>
#include <string>
#include <vector>

struct TMailAttachment {
  std::string FileName;  // without folder
  std::string ContentType;
  std::string Bytes;
};

struct TMailContent {
  std::string From;
  std::vector<std::string> To;
  std::string Subject;
  std::string Body;
  std::vector<TMailAttachment> Attachments;
};

// image/gif, image/jpeg, image/bmp, application/pdf by extension, else
// application/octet-stream.
std::string ContentTypeOf(const std::string& FileName);
std::string Base64Lines(const std::string& Bytes);
// "=?UTF-8?B?...?=" words of at most 75 characters, joined by folding
// whitespace; plain printable ASCII stays as it is.
std::string EncodedWords(const std::string& Text);
// Lines end in CR LF; Boundary must not occur in the parts.
std::string ComposeMail(const TMailContent& Mail, std::time_t Date, const std::string& MessageId,
                        const std::string& Boundary);
