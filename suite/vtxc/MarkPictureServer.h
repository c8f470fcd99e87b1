#pragma once
// "VtxC.VTXClass1": the mark-picture server a format form asks for the
// picture of a shipping mark.
//
//   CheckOut([user, kind, mark text, version, extra], var Out) -> number
//
// 0 with Out = [path of a local picture file] when the company's mark
// pictures (table EPSMD, looked up by the mark's text through the
// application server) hold one for the mark; -1 for an empty mark or one
// without a picture. A picture is fetched once and kept in the user's cache
// folder, so later calls for the same mark (from any object) read the file
// alone. Kind and version are what the callers send ("R", "001"); this
// server has one kind of picture and ignores them. A server that cannot be
// reached, or a user the company does not know, raises.
#include <memory>
#include <set>
#include <string>

#include "AutoObject.h"
#include "MarkPictureSettings.h"

class THostServerLink;

class TMarkPictureServer : public TAutoObject {
public:
  explicit TMarkPictureServer(TMarkPictureSettings Settings);
  ~TMarkPictureServer() override;

  static constexpr const char* ProgId = "VtxC.VTXClass1";

  int CheckOut(const std::string& User, const std::string& Mark, std::string& PictureFile);
  // The file a mark's picture is kept in for User, without its extension.
  std::string CacheStem(const std::string& User, const std::string& Mark) const;

private:
  // The session for User, opened on the first look-up.
  THostServerLink& Link(const std::string& User);
  // The picture's bytes and file extension; false when the mark has none.
  bool FetchPicture(const std::string& User, const std::string& Mark, std::string& Bytes, std::string& Extension);

  TMarkPictureSettings FSettings;
  std::unique_ptr<THostServerLink> FLink;
  std::string FLinkUser;
  // Marks known to have no picture, so that each is asked for once.
  std::set<std::string> FMissing;
};

extern "C" void KesrRegisterOleServers();
