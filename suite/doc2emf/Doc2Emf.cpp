/*
 * Turns a user's PDF or picture into a report background file. ConvertBackgrounds scans a folder
 * for sources whose background is missing or older and calls ConvertToBackground for each,
 * gathering every outcome instead of stopping at the first failure. ConvertToBackground renders a
 * PDF's first page through pdftoppm, or reads a picture's bytes, and checks that the result
 * decodes. It writes the bytes into a scratch folder and then renames them over the target, so a
 * failure never touches the old background.
 */
#include "Doc2Emf.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>

#include "BinaryFile.h"
#include "Exceptions.h"
#include "Paths.h"
#include "Picture.h"
#include "StrUtils.h"

// Passed to posix_spawnp so that pdftoppm inherits this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Upper case because every caller upper-cases the extension first, so ".png", ".Png" and ".PNG"
// all match.
const std::vector<std::string> kPictureExtensions = {".PNG", ".JPG", ".JPEG", ".BMP", ".GIF"};

bool IsPdf(const std::string& Path) { return UpperCase(ExtractFileExt(Path)) == ".PDF"; }

bool IsPicture(const std::string& Path) {
  const std::string Ext = UpperCase(ExtractFileExt(Path));
  return std::find(kPictureExtensions.begin(), kPictureExtensions.end(), Ext) != kPictureExtensions.end();
}

// The first page of the PDF as PNG bytes, through pdftoppm (no shell, so any
// file name is safe).
std::vector<std::uint8_t> RenderFirstPdfPage(const std::string& Source, const fs::path& Work) {
  const std::string Prefix = (Work / "page").string();
  // "-f 1 -l 1" limits the output to page one. "-singlefile" makes pdftoppm write exactly Prefix +
  // ".png", with no page-number suffix, which is the name read back below.
  std::vector<std::string> Args = {"pdftoppm", "-png", "-r", "96", "-f", "1", "-l", "1", "-singlefile", Source, Prefix};
  std::vector<char*> Argv;
  // Argv holds pointers into the strings in Args, so Args must stay alive and unchanged until the
  // spawn returns.
  for (std::string& Arg : Args) Argv.push_back(Arg.data());
  Argv.push_back(nullptr);
  pid_t Child = 0;
  if (posix_spawnp(&Child, "pdftoppm", nullptr, nullptr, Argv.data(), environ) != 0)
    throw Exception("pdftoppm cannot be started (package poppler-utils)");
  int Status = 0;
  waitpid(Child, &Status, 0);
  // A nonzero exit, a signal, or a missing output file all count as failure, because pdftoppm can
  // exit without having written the page.
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0 || !fs::exists(Prefix + ".png"))
    throw Exception("pdftoppm could not read " + Source);
  return ReadBinaryFile(Prefix + ".png");
}

// A scratch folder beside the target, gone on every path.
struct TWorkFolder {
  // The folder is named after the target, so it lies in the target's directory and the final
  // rename stays within one filesystem.
  explicit TWorkFolder(const fs::path& Target) : Path(Target.string() + ".work") { fs::create_directories(Path); }
  // Errors are swallowed so the destructor cannot throw while an exception is already unwinding
  // the stack.
  ~TWorkFolder() {
    std::error_code Ignored;
    fs::remove_all(Path, Ignored);
  }
  fs::path Path;
};

}  // namespace

void ConvertToBackground(const std::string& Source, const std::string& Target) {
  if (!fs::is_regular_file(Source)) throw Exception("No such file: " + Source);
  // The folder is created before rendering because pdftoppm writes its page into it. It is removed
  // again both on return and when any later step throws.
  const TWorkFolder Work{fs::path(Target)};
  std::vector<std::uint8_t> Data;
  if (IsPdf(Source)) Data = RenderFirstPdfPage(Source, Work.Path);
  else if (IsPicture(Source)) Data = ReadBinaryFile(Source);
  else throw Exception("Neither a PDF nor a picture: " + Source);
  try {
    // The decoded picture is thrown away; this only proves the bytes are readable. The original
    // bytes are what get written.
    TPicture().LoadFromData(Data);
  } catch (const std::exception& E) {
    throw Exception("Not a readable picture: " + Source + " (" + E.what() + ")");
  }
  const fs::path Written = Work.Path / "background";
  WriteBinaryFile(Written.string(), Data);
  // The old target is replaced only by a complete file, and only after every check above has
  // passed.
  fs::rename(Written, Target);
}

std::vector<TBackgroundConversion> ConvertBackgrounds(const std::string& DataFolder) {
  std::vector<fs::path> Sources;
  for (const fs::directory_entry& Entry : fs::directory_iterator(DataFolder)) {
    const std::string Name = Entry.path().filename().string();
    // substr clamps at the end of the name, so a name shorter than four characters simply yields a
    // shorter prefix and never matches.
    const std::string Prefix = UpperCase(Name.substr(0, 4));
    if (Entry.is_regular_file() && (Prefix == "CHS_" || Prefix == "CHT_") && (IsPdf(Name) || IsPicture(Name)))
      Sources.push_back(Entry.path());
  }
  // Sorting the full paths of one folder gives the results in file-name order.
  std::sort(Sources.begin(), Sources.end());
  std::vector<TBackgroundConversion> Results;
  for (const fs::path& Source : Sources) {
    fs::path Target = Source;
    Target.replace_extension(".emf");
    // A target at least as new as its source is up to date and produces no result entry at all.
    if (fs::exists(Target) && fs::last_write_time(Target) >= fs::last_write_time(Source)) continue;
    // Error starts empty and stays empty when the conversion succeeds.
    TBackgroundConversion& Result = Results.emplace_back(TBackgroundConversion{Source.string(), Target.string(), {}});
    try {
      ConvertToBackground(Result.Source, Result.Target);
    } catch (const std::exception& E) {
      Result.Error = E.what();
    }
  }
  return Results;
}
