/*
 * Writes each fax job into a spool folder as a TIFF page file plus a plain-text description, for a
 * gateway that collects the "*.job" files. Submit takes a unique name from NewJobName and writes
 * both files under hidden ".part" names. It then renames the pages and, last, the description into
 * place. A TPartialFiles guard removes whatever it still lists if any step throws before Keep.
 * Usable makes the folder when it is missing and checks that it can be written before any
 * submission. The job sequence counter is process-wide and shared by every spool object.
 */
#include "FaxSpool.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "DateTime.h"
#include "Exceptions.h"
#include "FaxDocument.h"
#include "Paths.h"

namespace {

// Shared by every TFaxSpool in the process; atomic so that concurrent submissions draw distinct
// numbers.
std::atomic<int> JobSequence{0};

// One line of the description per value, whatever the value holds.
std::string OneLine(std::string Text) {
  // Turns every byte below space (CR, LF, tab, other controls) into a space, so a value cannot
  // start a new "Key=" line; the unsigned cast lets UTF-8 bytes of 0x80 and above pass unchanged.
  // For example "A\nB" becomes "A B".
  for (char& c : Text)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  return Text;
}

// Removes the files it names unless the submission got through.
class TPartialFiles {
public:
  // Errors of std::remove are ignored, so files that were never created cost nothing.
  ~TPartialFiles() {
    for (const std::string& File : FFiles) std::remove(File.c_str());
  }
  void Add(const std::string& File) { FFiles.push_back(File); }
  // Called only after the last rename has succeeded; the destructor then deletes nothing.
  void Keep() { FFiles.clear(); }

private:
  std::vector<std::string> FFiles;
};

void Rename(const std::string& From, const std::string& To) {
  if (std::rename(From.c_str(), To.c_str()) != 0)
    throw EOleError("ZNTFAX: cannot move the fax job to " + To);
}

}  // namespace

// Folder must end with "/", because every path is built by plain concatenation.
TFaxSpool::TFaxSpool(std::string Folder, TFaxServerInfo Server, TFaxCompression Compression)
    : FFolder(std::move(Folder)), FServer(std::move(Server)), FCompression(Compression) {}

bool TFaxSpool::Usable(std::string& Problem) const {
  // ForceDirectories creates a missing folder; W_OK and X_OK are both needed to create and rename
  // entries inside it.
  if (!ForceDirectories(FFolder) || access(FFolder.c_str(), W_OK | X_OK) != 0) {
    Problem = "the spool folder " + FFolder + " cannot be written";
    return false;
  }
  return true;
}

std::string TFaxSpool::NewJobName() const {
  // Local time to the second, then the process id, so that two processes writing the same folder
  // in the same second stay apart.
  const std::string Stamp = FormatDateTime("yyyymmdd-hhnnss", Now()) + "-" + std::to_string(getpid()) + "-";
  for (;;) {
    char Sequence[16];
    // Each pass draws a fresh number, so a clash with an existing file moves on rather than
    // repeating. %06d pads to six digits, and a number past 999999 simply grows longer.
    std::snprintf(Sequence, sizeof Sequence, "%06d", ++JobSequence);
    const std::string Name = Stamp + Sequence;
    if (!FileExists(FFolder + Name + ".tif") && !FileExists(FFolder + Name + ".job")) return Name;
  }
}

std::string TFaxSpool::Submit(const TFaxDocument& Document, const TFaxJobInfo& Job) {
  const std::string Name = NewJobName();
  const std::string Pages = FFolder + Name + ".tif", Description = FFolder + Name + ".job";
  // The leading dot hides these names from a "*.job" or "*.tif" pickup while they are being
  // written.
  const std::string PagesPart = FFolder + "." + Name + ".tif.part", DescriptionPart = FFolder + "." + Name + ".job.part";
  TPartialFiles Partial;
  Partial.Add(PagesPart);
  Partial.Add(DescriptionPart);
  // If SaveToFile throws, the guard removes whatever part of the page file was written.
  Document.SaveToFile(PagesPart, FCompression);
  {
    std::ofstream Out(DescriptionPart, std::ios::binary | std::ios::trunc);
    Out << "[Fax Job]\n"
        << "Document=" << Name << ".tif\n"
        << "Pages=" << Document.PageCount() << "\n"
        << "Number=" << OneLine(Job.Number) << "\n"
        << "Receiver=" << OneLine(Job.Receiver) << "\n"
        << "User=" << OneLine(Job.User) << "\n"
        << "Server=" << OneLine(FServer.Name) << "\n"
        << "Address=" << OneLine(FServer.Address) << "\n"
        << "Submitted=" << FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()) << "\n";
    // The explicit close flushes now, so that a failed write shows in the stream state checked on
    // the next line.
    Out.close();
    if (!Out) throw EOleError("ZNTFAX: cannot write the fax job description " + DescriptionPart);
  }
  // Pages go first, so that when the .job name appears its document is already complete.
  Rename(PagesPart, Pages);
  // Listed only after its rename, so that a failure of the description rename also removes the
  // now-final .tif and leaves no pages without a description.
  Partial.Add(Pages);
  Rename(DescriptionPart, Description);
  Partial.Keep();
  return Name;
}
