/*
 * Extracts a zip archive with libzip in three passes, so that no target is replaced until every
 * entry has been written. The first pass checks every name and sorts the entries into folders and
 * files, and a name that is absolute, carries a drive or contains ".." stops the unpack before
 * anything is created. The second pass creates folders and writes each file to its own temporary
 * beside its target. The third renames the temporaries into place. TUnpackPlan removes any
 * temporary still unrenamed when the function returns.
 */
#include "ZipUnpack.h"

#include <zip.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Paths.h"

namespace {

struct TArchiveClose {
  void operator()(zip_t* Archive) const { zip_discard(Archive); }
};
struct TEntryClose {
  void operator()(zip_file_t* Entry) const { zip_fclose(Entry); }
};

// The entry name as a relative path with "/" separators; empty when it
// would leave the target folder.
std::string SafeRelativeName(const std::string& Name) {
  // A leading separator or a drive letter would make the path absolute.
  if (Name.empty() || IsPathDelimiter(Name[0])) return {};
  if (Name.size() >= 2 && std::isalpha(static_cast<unsigned char>(Name[0])) && Name[1] == ':') return {};
  std::string relative, segment;
  // The pass at i == size acts as a final separator that flushes the last segment; "a/./b//c"
  // gives "a/b/c", while "a/../b", ".", or "./" give an empty result and are refused.
  for (std::size_t i = 0; i <= Name.size(); ++i) {
    if (i < Name.size() && !IsPathDelimiter(Name[i])) {
      segment += Name[i];
      continue;
    }
    if (segment == "..") return {};
    if (!segment.empty() && segment != ".") relative += (relative.empty() ? "" : "/") + segment;
    segment.clear();
  }
  return relative;
}

// The permission bits an entry made on a Unix system carries, else 0644.
mode_t EntryMode(zip_t* Archive, zip_uint64_t Index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(Archive, Index, 0, &system, &attributes) == 0 &&
      system == ZIP_OPSYS_UNIX && (attributes >> 16) != 0)
    return static_cast<mode_t>((attributes >> 16) & 0755);
  return 0644;
}

struct TPlannedFile {
  zip_uint64_t Index;
  std::string Target;
  std::string Temporary;
};

// The written temporary files; those not renamed are removed.
class TUnpackPlan {
public:
  ~TUnpackPlan() {
    for (const TPlannedFile& file : Files)
      if (!file.Temporary.empty()) std::remove(file.Temporary.c_str());
  }
  std::vector<TPlannedFile> Files;
};

std::string ArchiveErrorText(int Code) {
  zip_error_t error;
  zip_error_init_with_code(&error, Code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Writes one entry into a new temporary file beside its target.
bool WriteEntry(zip_t* Archive, TPlannedFile& File, std::string& Error) {
  std::string name = File.Target + ".unzip-XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    Error = "Cannot create a file beside " + File.Target;
    return false;
  }
  File.Temporary = name;
  std::unique_ptr<zip_file_t, TEntryClose> entry{zip_fopen_index(Archive, File.Index, 0)};
  // The mode is set on the open descriptor before any content is written; if opening the entry or
  // setting the mode fails, the read loop is skipped.
  bool ok = entry != nullptr && fchmod(fd, EntryMode(Archive, File.Index)) == 0;
  char buffer[65536];
  while (ok) {
    const zip_int64_t read = zip_fread(entry.get(), buffer, sizeof buffer);
    if (read <= 0) {
      // zip_fread answers 0 at the end of the entry and a negative value on error.
      ok = read == 0;
      break;
    }
    // A short write counts as failure.
    ok = ::write(fd, buffer, static_cast<size_t>(read)) == read;
  }
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    // The entry's own error is used when the entry opened, and the archive's error otherwise.
    const char* reason = entry ? zip_file_strerror(entry.get()) : zip_strerror(Archive);
    Error = "Cannot unpack " + std::string(zip_get_name(Archive, File.Index, 0)) + ": " + reason;
  }
  return ok;
}

}  // namespace

TUnpackResult UnpackArchive(const std::string& Archive, const std::string& Folder) {
  TUnpackResult result;
  int openError = 0;
  std::unique_ptr<zip_t, TArchiveClose> zip{zip_open(Archive.c_str(), ZIP_RDONLY, &openError)};
  if (!zip) {
    result.Error = "Cannot open " + Archive + ": " + ArchiveErrorText(openError);
    return result;
  }
  const std::string root = IncludeTrailingPathDelimiter(Folder);
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  TUnpackPlan plan;
  std::vector<std::string> folders;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* entryName = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0);
    if (!entryName) {
      result.Error = "Cannot read " + Archive + ": " + zip_strerror(zip.get());
      return result;
    }
    const std::string name = entryName;
    const std::string relative = SafeRelativeName(name);
    if (relative.empty()) {
      result.Error = "Entry \"" + name + "\" lies outside the target folder";
      return result;
    }
    // A name ending in a separator is a folder entry and produces no file.
    if (IsPathDelimiter(name.back())) folders.push_back(root + relative);
    else plan.Files.push_back({static_cast<zip_uint64_t>(i), root + relative, {}});
  }
  for (const std::string& folder : folders) {
    if (!DirectoryExists(folder) && !ForceDirectories(folder)) {
      result.Error = "Cannot create the folder " + folder;
      return result;
    }
  }
  for (TPlannedFile& file : plan.Files) {
    const std::string folder = ExtractFilePath(file.Target);
    if (!DirectoryExists(folder) && !ForceDirectories(folder)) {
      result.Error = "Cannot create the folder " + folder;
      return result;
    }
    if (!WriteEntry(zip.get(), file, result.Error)) return result;
  }
  for (TPlannedFile& file : plan.Files) {
    // Targets renamed before a failure stay replaced; the remaining temporaries are removed by the
    // plan.
    if (std::rename(file.Temporary.c_str(), file.Target.c_str()) != 0) {
      result.Error = "Cannot replace " + file.Target;
      return result;
    }
    // Clearing the name keeps the plan's destructor from touching a file that has already been
    // renamed.
    file.Temporary.clear();
    ++result.Files;
  }
  result.Done = true;
  return result;
}
