#pragma once
// The spool gateway: every job becomes two files in the spool folder,
//   <name>.tif   the pages, TIFF Class F
//   <name>.job   its description: [Fax Job] Document, Pages, Number,
//                Receiver, User, Server, Address, Submitted (UTF-8)
// where <name> is yyyymmdd-hhnnss-<process>-<sequence of six digits>, so
// that the names of one process sort in submission order. Both are written
// under hidden ".part" names first and renamed when complete, the
// description last, so a gateway that picks up "*.job" files only ever sees
// whole jobs.
#include "FaxGateway.h"

class TFaxSpool : public IFaxGateway {
public:
  TFaxSpool(std::string Folder, TFaxServerInfo Server, TFaxCompression Compression);

  bool Usable(std::string& Problem) const override;
  std::string Submit(const TFaxDocument& Document, const TFaxJobInfo& Job) override;

private:
  std::string NewJobName() const;

  std::string FFolder;  // ends with "/"
  TFaxServerInfo FServer;
  TFaxCompression FCompression;
};
