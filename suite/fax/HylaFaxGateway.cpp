/*
 * Submits a fax job by running an external client program directly, without a shell. Submit writes
 * the pages to a temporary TIFF and builds the arguments from the server address, the user, the
 * receiver and the number. It resolves the program file and runs it with posix_spawn, with its
 * output and errors captured in a second temporary file. A non-zero status raises an error
 * carrying that captured text; otherwise the digits after "request id is " are answered. Both
 * temporary files are removed when Submit returns or throws.
 */
#include "HylaFaxGateway.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "Exceptions.h"
#include "FaxDocument.h"
#include "Paths.h"
#include "Shell.h"
#include "StrUtils.h"

// Passed to posix_spawn so that the child gets the caller's environment.
extern char** environ;

namespace {

// A file of the temporary folder, removed with the object.
class TTemporaryFile {
public:
  // mkstemps replaces the six X's and keeps Suffix at the end, so the extension survives; its
  // length is passed so the suffix is not touched.
  explicit TTemporaryFile(const std::string& Suffix) {
    std::string Pattern = GetTempPath() + "ZNTFAX-XXXXXX" + Suffix;
    const int Handle = mkstemps(Pattern.data(), static_cast<int>(Suffix.size()));
    if (Handle < 0) throw EOleError("ZNTFAX: cannot create a temporary file in " + GetTempPath());
    // Only the name is needed; the file stays on disk for the writer and for the spawned program
    // to reopen.
    close(Handle);
    FName = Pattern;
  }
  ~TTemporaryFile() { std::remove(FName.c_str()); }
  // Not copyable, so exactly one object removes the file.
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;
  const std::string& Name() const { return FName; }

private:
  std::string FName;
};

// Runs the program with Arguments, its output and errors into Output;
// answers its exit status (-1 when it could not run or was killed).
int RunProgram(const std::string& Program, const std::vector<std::string>& Arguments, const std::string& Output) {
  // Argv holds pointers into Texts, so both must live until posix_spawn returns; they do, being
  // locals of this call.
  std::vector<char*> Argv;
  std::vector<std::string> Texts{Program};
  Texts.insert(Texts.end(), Arguments.begin(), Arguments.end());
  for (std::string& Text : Texts) Argv.push_back(Text.data());
  Argv.push_back(nullptr);

  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  // Input from /dev/null, so a program that asks for input reads end of file instead of waiting.
  posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Opened without O_CREAT, so Output must already exist, as a TTemporaryFile does.
  posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, Output.c_str(), O_WRONLY | O_TRUNC, 0);
  // File actions run in order, so stderr is duplicated from the redirected stdout and both go into
  // Output.
  posix_spawn_file_actions_adddup2(&Actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t Child = 0;
  // posix_spawn does not search PATH; Program must already be a path, which ProgramFile supplies.
  const int Started = posix_spawn(&Child, Program.c_str(), &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  if (Started != 0) return -1;
  int Status = 0;
  // A wait interrupted by a signal is retried; any other failure gives -1.
  while (waitpid(Child, &Status, 0) < 0)
    if (errno != EINTR) return -1;
  // A child ended by a signal also answers -1.
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

std::string FileText(const std::string& FileName) {
  std::ostringstream Text;
  // A file that cannot be read yields an empty text.
  Text << std::ifstream(FileName, std::ios::binary).rdbuf();
  return Trim(Text.str());
}

}  // namespace

THylaFaxGateway::THylaFaxGateway(std::string Program, TFaxServerInfo Server, TFaxCompression Compression)
    : FProgram(std::move(Program)), FServer(std::move(Server)), FCompression(Compression) {}

// A bare name is looked up with FindProgram; a name holding a path delimiter is used as given, but
// only when it is executable.
std::string THylaFaxGateway::ProgramFile() const {
  if (FProgram.find(PathDelim) == std::string::npos) return FindProgram(FProgram);
  return access(FProgram.c_str(), X_OK) == 0 ? FProgram : std::string();
}

bool THylaFaxGateway::Usable(std::string& Problem) const {
  if (!ProgramFile().empty()) return true;
  Problem = "the HylaFAX client program " + FProgram + " cannot be run";
  return false;
}

std::string THylaFaxGateway::Submit(const TFaxDocument& Document, const TFaxJobInfo& Job) {
  // Both are destroyed on every exit from Submit, including a throw.
  const TTemporaryFile Pages(".tif"), Output(".log");
  Document.SaveToFile(Pages.Name(), FCompression);

  std::vector<std::string> Arguments{"-n"};
  if (!FServer.Address.empty()) Arguments.insert(Arguments.end(), {"-h", FServer.Address});
  // A user that is blank after trimming adds no -i option.
  if (!Trim(Job.User).empty()) Arguments.insert(Arguments.end(), {"-i", Trim(Job.User)});
  // sendfax reads "name@number"; a name's own "@" would move the split.
  const std::string Receiver = StringReplace(Trim(Job.Receiver), "@", " ", rfReplaceAll);
  // Example: receiver "Chen@Works" and number "5550101" give "Chen Works@5550101"; an empty
  // receiver passes the number alone.
  Arguments.insert(Arguments.end(), {"-d", Receiver.empty() ? Job.Number : Receiver + "@" + Job.Number});
  Arguments.push_back(Pages.Name());

  const std::string Program = ProgramFile();
  // Resolved again here because the program may have gone since Usable; when it is missing, Status
  // is -1 and the error below is raised.
  const int Status = Program.empty() ? -1 : RunProgram(Program, Arguments, Output.Name());
  // Read before the status check, so that a refusal can quote what the program wrote.
  const std::string Said = FileText(Output.Name());
  if (Status != 0)
    throw EOleError("ZNTFAX: " + FProgram + " did not take the fax job (status " + std::to_string(Status) + ")" +
                    (Said.empty() ? "" : ": " + Said));
  const std::string Marker = "request id is ";
  const auto At = Said.find(Marker);
  // Output without the marker is answered whole.
  if (At == std::string::npos) return Said;
  const auto Start = At + Marker.size();
  // For "request id is 42 (group id 42)…", Start points at "4" and the search stops at the
  // following space, answering "42". If the digits run to the end, npos minus Start makes substr
  // take the rest.
  return Said.substr(Start, Said.find_first_not_of("0123456789", Start) - Start);
}
