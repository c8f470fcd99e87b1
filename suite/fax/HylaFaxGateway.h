#pragma once
// The HylaFAX gateway: a job's pages are written to a temporary TIFF file
// and submitted with the HylaFAX client program,
//   sendfax -n -h <server address> -i <user> -d <receiver>@<number> <file>
// (no cover page; -h left out for a server without address, -i for an
// empty user). The program runs without a shell; a non-zero exit status
// becomes an error with what the program wrote.
#include "FaxGateway.h"

class THylaFaxGateway : public IFaxGateway {
public:
  THylaFaxGateway(std::string Program, TFaxServerInfo Server, TFaxCompression Compression);

  bool Usable(std::string& Problem) const override;
  // Answers the request id the server gave (the program's output when it
  // names none).
  std::string Submit(const TFaxDocument& Document, const TFaxJobInfo& Job) override;

private:
  // The program's file; empty when it cannot be run.
  std::string ProgramFile() const;

  std::string FProgram;
  TFaxServerInfo FServer;
  TFaxCompression FCompression;
};
