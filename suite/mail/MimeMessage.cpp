/*
 * Turns a TMailContent into the full text an SMTP server accepts: the headers, then one
 * multipart/mixed body. Its first part is the UTF-8 body and each further part is one attachment,
 * every part in base64 broken into 76-character lines. Non-ASCII text reaches the headers through
 * EncodedWords and FileNameParameter, which both step over whole UTF-8 sequences so no character
 * is split between two pieces.
 */
#include "MimeMessage.h"

#include <cctype>
#include <cstdio>

#include "Paths.h"
#include "StrUtils.h"

namespace {

constexpr const char* CRLF = "\r\n";

// Tab, CR and LF count as not plain, so text holding them is always encoded.
bool PlainAscii(const std::string& Text) {
  for (const unsigned char c : Text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// The length of the UTF-8 sequence that starts with Lead.
size_t SequenceLength(unsigned char Lead) {
  // Continuation bytes (0x80 to 0xBF) and ASCII count as one byte, so stray bytes still move the
  // loops forward by one.
  if (Lead >= 0xF0) return 4;
  if (Lead >= 0xE0) return 3;
  if (Lead >= 0xC0) return 2;
  return 1;
}

std::string Base64(const std::string& Bytes) {
  static const char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string Out;
  // Four output characters for each started group of three bytes, e.g. 4 bytes give (4+2)/3*4 = 8.
  Out.reserve((Bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < Bytes.size(); i += 3) {
    const size_t Left = Bytes.size() - i;
    const unsigned Group = static_cast<unsigned char>(Bytes[i]) << 16 |
                           (Left > 1 ? static_cast<unsigned char>(Bytes[i + 1]) << 8 : 0) |
                           (Left > 2 ? static_cast<unsigned char>(Bytes[i + 2]) : 0);
    Out += Digits[Group >> 18 & 63];
    Out += Digits[Group >> 12 & 63];
    // A missing second or third input byte becomes '=' padding, so a single trailing byte ends in
    // "==".
    Out += Left > 1 ? Digits[Group >> 6 & 63] : '=';
    Out += Left > 2 ? Digits[Group & 63] : '=';
  }
  return Out;
}

std::string QuotedText(const std::string& Text) {
  // Backslashes are doubled before quotes are escaped; in the other order, the backslash added for
  // each quote would be doubled too.
  return "\"" + StringReplace(StringReplace(Text, "\\", "\\\\", rfReplaceAll), "\"", "\\\"", rfReplaceAll) + "\"";
}

// A MIME parameter: quoted when plain, else RFC 2231 pieces that keep the
// header lines short and never split a character's "%XX" group.
std::string FileNameParameter(const std::string& Name) {
  if (PlainAscii(Name))
    return "filename=" + QuotedText(Name);
  std::vector<std::string> Pieces(1, "UTF-8''");
  for (size_t i = 0; i < Name.size();) {
    const size_t Length = std::min(SequenceLength(static_cast<unsigned char>(Name[i])), Name.size() - i);
    std::string Encoded;
    for (size_t k = 0; k < Length; ++k) {
      const unsigned char c = Name[i + k];
      if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
        Encoded += static_cast<char>(c);
      } else {
        char Hex[4];
        std::snprintf(Hex, sizeof Hex, "%%%02X", c);
        Encoded += Hex;
      }
    }
    // A new piece starts once this one would pass 60 characters; the first piece already holds the
    // charset prefix.
    if (Pieces.back().size() + Encoded.size() > 60) Pieces.emplace_back();
    Pieces.back() += Encoded;
    i += Length;
  }
  // Short names stay one extended parameter; longer ones become numbered continuations
  // filename*0*, filename*1*, ... each on its own folded line.
  if (Pieces.size() == 1) return "filename*=" + Pieces[0];
  std::string Parameter;
  for (size_t i = 0; i < Pieces.size(); ++i)
    Parameter += (i ? ";\r\n " : "") + std::string("filename*") + std::to_string(i) + "*=" + Pieces[i];
  return Parameter;
}

std::string DateHeader(std::time_t Date) {
  std::tm Utc{};
  gmtime_r(&Date, &Utc);
  static const char* const Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char Text[64];
  // Fixed English day and month names keep the header independent of the locale.
  std::snprintf(Text, sizeof Text, "%s, %02d %s %04d %02d:%02d:%02d +0000", Days[Utc.tm_wday], Utc.tm_mday,
                Months[Utc.tm_mon], Utc.tm_year + 1900, Utc.tm_hour, Utc.tm_min, Utc.tm_sec);
  return Text;
}

}  // namespace

std::string ContentTypeOf(const std::string& FileName) {
  const std::string Extension = LowerCase(ExtractFileExt(FileName));
  if (Extension == ".gif") return "image/gif";
  if (Extension == ".jpg" || Extension == ".jpeg") return "image/jpeg";
  if (Extension == ".bmp") return "image/bmp";
  if (Extension == ".pdf") return "application/pdf";
  return "application/octet-stream";
}

std::string Base64Lines(const std::string& Bytes) {
  const std::string Text = Base64(Bytes);
  std::string Lines;
  for (size_t i = 0; i < Text.size(); i += 76) Lines += Text.substr(i, 76) + CRLF;
  return Lines;
}

std::string EncodedWords(const std::string& Text) {
  // Plain ASCII up to 900 characters passes unchanged; longer or non-ASCII text is encoded.
  if (PlainAscii(Text) && Text.size() <= 900) return Text;
  // 45 bytes make 60 base64 characters, a word of 72.
  std::string Words;
  for (size_t i = 0; i < Text.size();) {
    size_t End = i;
    while (End < Text.size()) {
      const size_t Next = End + SequenceLength(static_cast<unsigned char>(Text[End]));
      // A word takes whole UTF-8 sequences while they fit in 45 bytes, e.g. 15 three-byte CJK
      // characters.
      if (Next - i > 45) break;
      End = Next;
    }
    if (End == i) End = std::min(Text.size(), i + SequenceLength(static_cast<unsigned char>(Text[i])));
    Words += (i ? "\r\n " : "") + std::string("=?UTF-8?B?") + Base64(Text.substr(i, End - i)) + "?=";
    i = End;
  }
  return Words;
}

std::string ComposeMail(const TMailContent& Mail, std::time_t Date, const std::string& MessageId,
                        const std::string& Boundary) {
  std::string To;
  // Recipients are joined by commas, and each one after the first is folded onto its own
  // continuation line.
  for (const std::string& Address : Mail.To) To += (To.empty() ? "" : ",\r\n ") + Address;
  std::string Text = "Date: " + DateHeader(Date) + CRLF + "From: " + Mail.From + CRLF + "To: " + To + CRLF +
                     "Subject: " + EncodedWords(Mail.Subject) + CRLF + "Message-ID: <" + MessageId + ">" + CRLF +
                     "MIME-Version: 1.0" + CRLF + "Content-Type: multipart/mixed; boundary=\"" + Boundary + "\"" +
                     CRLF + CRLF;
  Text += "--" + Boundary + CRLF + "Content-Type: text/plain; charset=UTF-8" + CRLF +
          "Content-Transfer-Encoding: base64" + CRLF + CRLF + Base64Lines(Mail.Body);
  for (const TMailAttachment& File : Mail.Attachments) {
    // The file name appears twice: as encoded words in the Content-Type name and in RFC 2231 form
    // in the disposition.
    Text += "--" + Boundary + CRLF + "Content-Type: " + File.ContentType + "; name=" +
            QuotedText(EncodedWords(File.FileName)) + CRLF + "Content-Disposition: attachment;\r\n " +
            FileNameParameter(File.FileName) + CRLF + "Content-Transfer-Encoding: base64" + CRLF + CRLF +
            Base64Lines(File.Bytes);
  }
  Text += "--" + Boundary + "--" + CRLF;
  return Text;
}
