/*
 * Serves a mark's picture through a late-bound CheckOut call. The constructor's CheckOut method
 * checks the argument array and hands the user and the mark text to CheckOut. CheckOut first looks
 * for a cached file under CacheStem, then consults FMissing, and only then asks the application
 * server through FetchPicture, over the session that Link keeps for one user at a time. A fetched
 * picture is written into the user's cache folder, so any later object finds it on disk; a mark
 * without a picture is remembered only in this object's FMissing.
 */
#include "MarkPictureServer.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "BinaryFile.h"
#include "ComObj.h"
#include "Paths.h"
#include "ServerLink.h"
#include "StrUtils.h"
#include "VarArray.h"

namespace {

// Order matters: CheckOut takes the first cached file found in this order, and FetchPicture
// accepts only these extensions.
const char* const PictureExtensions[] = {".bmp", ".jpg", ".png", ".gif"};

// A user code as one safe folder name: letters, digits, "-" and "_" stay,
// every other byte becomes "%XX", so no code reaches outside the cache.
std::string FolderName(const std::string& User) {
  // Because "%" itself is escaped as "%25", distinct codes give distinct names; e.g. "a/b" becomes
  // "a%2Fb" and ".." becomes "%2E%2E".
  std::string Name;
  for (const unsigned char c : User) {
    if (std::isalnum(c) || c == '-' || c == '_') {
      Name += static_cast<char>(c);
    } else {
      char Escaped[4];
      std::snprintf(Escaped, sizeof Escaped, "%%%02X", c);
      Name += Escaped;
    }
  }
  // An empty code gets "%", which no escaped code can equal, since every other "%" is followed by
  // two hex digits.
  return Name.empty() ? "%" : Name;
}

// FNV-1a: a stable file name for any mark text.
std::string TextHash(const std::string& Text) {
  std::uint64_t Hash = 14695981039346656037ull;
  for (const unsigned char c : Text) Hash = (Hash ^ c) * 1099511628211ull;
  char Hex[17];
  std::snprintf(Hex, sizeof Hex, "%016llx", static_cast<unsigned long long>(Hash));
  return Hex;
}

// Doubles each single quote for an SQL literal: O'Neil becomes 'O''Neil'.
std::string Quoted(const std::string& Text) { return "'" + StringReplace(Text, "'", "''", rfReplaceAll) + "'"; }

// A byte array of the server's answer (a BLOB cell) as bytes; a null cell
// has none.
std::string ByteArrayText(const Variant& Array) {
  if (VarArrayDimCount(Array) != 1) return {};
  std::string Bytes;
  for (int i = VarArrayLowBound(Array, 1); i <= VarArrayHighBound(Array, 1); ++i)
    Bytes += static_cast<char>(Array[i].AsInteger());
  return Bytes;
}

// Written under a temporary name of this process and renamed, so that a
// reader never sees half a picture, even while another process writes it too.
void WriteAtomically(const std::string& FileName, const std::string& Bytes) {
  const std::string Temporary = FileName + "." + std::to_string(getpid()) + ".part";
  WriteBinaryFile(Temporary, Bytes.data(), Bytes.size());
  std::filesystem::rename(Temporary, FileName);
}

}  // namespace

TMarkPictureServer::TMarkPictureServer(TMarkPictureSettings Settings) : FSettings(std::move(Settings)) {
  AddMethod("CheckOut", 2, [this](TVarArgs& a) {
    const Variant& Params = a[0].Value();
    // At least three elements are needed (user at Low, mark text at Low + 2); [user] alone has
    // high minus low 0 and raises.
    if (VarArrayDimCount(Params) != 1 || VarArrayHighBound(Params, 1) - VarArrayLowBound(Params, 1) < 2)
      throw EOleError("CheckOut expects [user, kind, mark text, version, extra]");
    const int Low = VarArrayLowBound(Params, 1);
    std::string File;
    const int Result = CheckOut(VarToStr(Params[Low]), VarToStr(Params[Low + 2]), File);
    // Out becomes an empty Variant on -1, replacing whatever the caller passed in.
    a[1].Value() = Result >= 0 ? VarArrayOf({Variant::OleStr(File)}) : Variant();
    return Variant(Result);
  });
}

TMarkPictureServer::~TMarkPictureServer() = default;

std::string TMarkPictureServer::CacheStem(const std::string& User, const std::string& Mark) const {
  // The company is hashed with the mark, separated by byte 1, so company "AB" with mark "C" and
  // "A" with "BC" get different files; the user is trimmed but the mark is not.
  return FSettings.CacheFolder + FolderName(Trim(User)) + "/" +
         TextHash(FSettings.Server.CompanyCode + '\x01' + Mark);
}

int TMarkPictureServer::CheckOut(const std::string& User, const std::string& Mark, std::string& PictureFile) {
  PictureFile.clear();
  // A blank mark returns before Link, so it never needs a company or a server.
  if (Trim(Mark).empty()) return -1;
  const std::string Stem = CacheStem(User, Mark);
  for (const char* Extension : PictureExtensions)
    if (FileExists(Stem + Extension)) {
      PictureFile = Stem + Extension;
      return 0;
    }
  const std::string MissingKey = Trim(User) + '\x01' + Mark;
  // Keyed by trimmed user like the cache, but held per object: a new object asks the server again.
  if (FMissing.count(MissingKey)) return -1;

  std::string Bytes, Extension;
  // A server error propagates as an exception and is not recorded in FMissing; only an answer
  // without a usable picture is.
  if (!FetchPicture(User, Mark, Bytes, Extension)) {
    FMissing.insert(MissingKey);
    return -1;
  }
  // The folder is created only when a picture arrives, so marks without pictures leave no folder
  // behind.
  if (!ForceDirectories(ExtractFileDir(Stem)))
    throw EOleError("VtxC: cannot create the cache folder " + ExtractFileDir(Stem));
  WriteAtomically(Stem + Extension, Bytes);
  PictureFile = Stem + Extension;
  return 0;
}

THostServerLink& TMarkPictureServer::Link(const std::string& User) {
  // One session at a time: a call for another user replaces the link, and a missing company raises
  // before any connection is attempted.
  if (!FLink || FLinkUser != User) {
    if (FSettings.Server.CompanyCode.empty())
      throw EOleError("VtxC: no company set (registry key Software\\ZNT\\VtxC, value Company)");
    THostServiceSettings Settings = FSettings.Server;
    Settings.UserCode = User;
    FLink = std::make_unique<THostServerLink>(Settings);
    FLinkUser = User;
  }
  return *FLink;
}

bool TMarkPictureServer::FetchPicture(const std::string& User, const std::string& Mark, std::string& Bytes,
                                      std::string& Extension) {
  const Variant Packet = OleCall(Link(Trim(User)).Server(), "DataRequest",
                                 {Variant("Provider1"),
                                  Variant("SELECT MD003, MD004 FROM $$EPSMD WHERE MD002 = " + Quoted(Mark) +
                                          " ORDER BY MD001")});
  const Variant& Rows = Packet[1];
  if (VarArrayDimCount(Rows) != 1) return false;
  for (int i = VarArrayLowBound(Rows, 1); i <= VarArrayHighBound(Rows, 1); ++i) {
    // For example, " JPG" becomes ".jpg"; the first row in MD001 order whose extension is listed
    // and whose bytes are non-empty wins.
    Extension = "." + LowerCase(Trim(VarToStr(Rows[i][0])));
    Bytes = ByteArrayText(Rows[i][1]);
    const auto Known = std::find(std::begin(PictureExtensions), std::end(PictureExtensions), Extension);
    if (!Bytes.empty() && Known != std::end(PictureExtensions)) return true;
  }
  return false;
}

extern "C" __attribute__((visibility("default"))) void KesrRegisterOleServers() {
  // Settings are read anew for each created object.
  RegisterOleClass(TMarkPictureServer::ProgId,
                   [] { return std::make_shared<TMarkPictureServer>(TMarkPictureSettings::Read()); });
}
