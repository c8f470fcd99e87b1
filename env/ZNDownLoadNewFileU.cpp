/*
 * Keeps a server-side module current. UpdateModuleFile takes the stamp and server path from the
 * host's file-list text and checks the registry switch. It then loads the download library into a
 * TZNDownLoad, which reports whether the local file is outdated, downloads the zipped file into
 * the temp folder and unpacks it into the local file's folder. TZNDownLoad resolves the exports in
 * its constructor, and each wrapper checks its address before calling. Download and unpacking
 * failures go through RunWithRetry; UpdateModuleFile catches any std::exception, logs it and
 * answers false.
 */
#include "ZNDownLoadNewFileU.h"

#include <memory>

#include "BrevmarkU.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "Format.h"
#include "Paths.h"
#include "Registry.h"
#include "StdCtrls.h"
#include "StrUtils.h"

namespace {

const char* const LibraryName = "ZNDownLoad.dll";
// Fixed arguments of the download: the product the transfer is made for and
// its time-out in seconds.
const char* const DownLoadProduct = "KRTN";
const char* const DownLoadTimeOut = "60";

template <class F>
F LookUp(HMODULE Handle, const char* Name) {
  // A failed load leaves Handle null, so every address stays null and GetProcAddress is not called
  // on it.
  return Handle ? reinterpret_cast<F>(GetProcAddress(Handle, Name)) : nullptr;
}

// The library's reason: up to the first zero, at most a buffer's worth.
std::string BufferText(const char* Buffer) {
  // The bound keeps the scan inside the buffer even when all 256 characters are filled without a
  // zero.
  std::size_t length = 0;
  while (length < DownLoadErrorBufferSize && Buffer[length] != '\0') ++length;
  return std::string(Buffer, length);
}

// The text between Open and the next Close; empty when either is missing.
std::string Between(const std::string& Text, const std::string& Open, const std::string& Close) {
  // For example, "<Path>a\\b</Path>" with "<Path>" and "</Path>" gives "a\\b"; only the first Open
  // counts.
  const std::size_t start = Text.find(Open);
  if (start == std::string::npos) return {};
  const std::size_t from = start + Open.size();
  const std::size_t end = Text.find(Close, from);
  return end == std::string::npos ? std::string() : Text.substr(from, end - from);
}

std::string FileListItem(const std::string& FileList, const std::string& Name) {
  // The tag form wins whenever its opening tag appears; otherwise "Path = 'x'" gives x.
  if (FileList.find("<" + Name + ">") != std::string::npos)
    return Between(FileList, "<" + Name + ">", "</" + Name + ">");
  return Between(FileList, Name + " = '", "'");
}

// Server folders are the server's own notation: "\" separated.
std::string ServerFolderText(const std::string& Folder) {
  std::string text = Trim(Folder);
  // " pkg" becomes "pkg\\", and a "/"-ended folder is left as it is. An empty folder stays empty,
  // so the server file is then the bare name.
  if (!text.empty() && !IsPathDelimiter(text.back())) text += '\\';
  return text;
}

bool IsNetworkPath(const std::string& Path) {
  // A "\\\\" anywhere, or a leading "//", counts as a network path.
  return Path.find("\\\\") != std::string::npos || Path.rfind("//", 0) == 0;
}

// Abort is the default answer, so a host without a user gives up instead
// of retrying for ever.
bool UserRetries(const std::string& Text) {
  // The dialog is freed on every exit, including an exception from ShowModal.
  std::unique_ptr<TForm, void (*)(TForm*)> dialog{CreateMessageDialog(Text, mtError, {mbAbort, mbRetry}),
                                                  [](TForm* Form) { Form->Free(); }};
  auto* abort = dialog->FindComponent<TButton>("Abort");
  // Retry loses its default flag, so Enter and Escape both choose Abort.
  dialog->FindComponent<TButton>("Retry")->SetDefault(false);
  abort->SetDefault(true);
  abort->SetCancel(true);
  dialog->SetActiveControl(abort);
  return dialog->ShowModal() == mrRetry;
}

// Runs Step until it succeeds; a failure raises Failure (with Subject and
// the reason) unless an interactive user asks to retry.
template <class TStep>
void RunWithRetry(const char* Failure, const std::string& Subject, bool Interactive, TStep Step) {
  for (;;) {
    std::string reason;
    if (Step(reason)) return;
    // Subject and the reason fill Failure's two %s, as in "DownLoad new file[x.so] failed.
    // timeout".
    const std::string text = Format(Failure, {Subject, reason});
    // A caller that isn't interactive raises on the first failure, with no retry.
    if (!Interactive || !UserRetries(text)) throw Exception(text);
  }
}

}  // namespace

TZNDownLoad::TZNDownLoad() : FHandle(LoadLibrary(LibraryName)) {
  FZNDownLoadFileEx = LookUp<TZNDownLoadFileExFunc>(FHandle, "ZNDownLoadFileEx");
  FUnZipFilesOrDir = LookUp<TUnZipFilesOrDirFunc>(FHandle, "UnZipFilesOrDir");
  FCompareFileToDown = LookUp<TCompareFileToDownFunc>(FHandle, "CompareFileToDown");
  FCompareFileToDownEx = LookUp<TLookedUpOnlyFunc>(FHandle, "CompareFileToDownEx");
  FNeedDownLoad = LookUp<TLookedUpOnlyFunc>(FHandle, "NeedDownLoad");
  FUnZipFilesList = LookUp<TLookedUpOnlyFunc>(FHandle, "UnZipFilesList");
  FUnZipFilesXML = LookUp<TLookedUpOnlyFunc>(FHandle, "UnZipFilesXML");
  FGetFileList = LookUp<TLookedUpOnlyFunc>(FHandle, "GetFileList");
}

// The function addresses are only valid while the library is loaded, so none may be used after the
// object is gone.
TZNDownLoad::~TZNDownLoad() {
  if (FHandle) FreeLibrary(FHandle);
}

bool TZNDownLoad::CompareFileToDown(const std::string& Stamp, const std::string& LocalFile) const {
  if (!FCompareFileToDown) throw Exception("function ZnDownLoad.CompareFileToDown not found!");
  // The comparison's byte is non-zero when the local file needs the newer one.
  return FCompareFileToDown(Stamp.c_str(), LocalFile.c_str()) != 0;
}

bool TZNDownLoad::DownLoadFile(const std::string& ServerFile, const std::string& LocalFile,
                               std::string& ErrorText) const {
  if (!FZNDownLoadFileEx) {
    ErrorText = "function ZnDownLoad.ZNDownLoadFile not found!";
    return false;
  }
  // The buffer is zeroed so that a library writing no reason leaves ErrorText empty.
  char buffer[DownLoadErrorBufferSize] = {};
  std::uint32_t bytes = 0, status = 0;
  // The first and last arguments are passed as 0; the time-out and product are the fixed texts
  // above.
  if (FZNDownLoadFileEx(0, FBaseURL.c_str(), DownLoadProduct, DownLoadTimeOut, ServerFile.c_str(),
                        LocalFile.c_str(), &bytes, buffer, &status, 0) != 0)
    return true;
  ErrorText = BufferText(buffer);
  return false;
}

bool TZNDownLoad::UnZipFile(const std::string& Archive, const std::string& Folder, std::string& ErrorText) const {
  if (!FUnZipFilesOrDir) {
    ErrorText = "function ZnDownLoad.UnZipFilesOrDir not found!";
    return false;
  }
  char buffer[DownLoadErrorBufferSize] = {};
  std::uint32_t count = 0;
  if (FUnZipFilesOrDir(Archive.c_str(), Folder.c_str(), buffer, &count) != 0) return true;
  ErrorText = BufferText(buffer);
  return false;
}

TServerFileInfo ParseFileList(const std::string& FileList) {
  return {FileListItem(FileList, "Modify"), FileListItem(FileList, "Path")};
}

bool UpdaterGoAhead() {
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  if (!registry.OpenKeyReadOnly(UpdaterRegistryKey)) {
    WriteUpdaterLog(UpdaterLogName, "Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH", "D");
    return false;
  }
  const bool goAhead = Trim(registry.ReadString("GoAhead")) == "1";
  registry.CloseKey();
  return goAhead;
}

bool UpdateModuleFile(const std::string& FileList, const std::string& LocalFile, std::string& ErrorText,
                      bool Interactive) {
  // Only the folder part of Path is used; the file name comes from LocalFile.
  const TServerFileInfo info = ParseFileList(FileList);
  const std::string serverFolder = ServerFolderText(ExtractFilePath(info.Path));
  // Updating off counts as success, so the caller uses the present copy.
  if (!UpdaterGoAhead()) return true;
  try {
    const TZNDownLoad loader;
    // An up-to-date file returns before the network-path check, so a current copy on a share is
    // accepted.
    if (!loader.CompareFileToDown(info.Stamp, LocalFile)) return true;
    if (IsNetworkPath(LocalFile)) throw Exception(Format("Net File can't update![%s]", {LocalFile}));

    const std::string name = ExtractFileName(LocalFile);
    // The whole server path is lower-cased: "Pkg\\" with "Mod.so" asks for "pkg\\mod.so.zip".
    const std::string serverFile = LowerCase(serverFolder + name);
    // The archive keeps the local file's case and sits in the temp folder as, for example,
    // "Mod.so.zip".
    const std::string archive = GetTempPath() + name + ".zip";
    RunWithRetry("DownLoad new file[%s] failed. %s", LocalFile, Interactive, [&](std::string& Reason) {
      return loader.DownLoadFile(serverFile + ".zip", archive, Reason);
    });
    RunWithRetry("Unzip new file[%s] failed. %s", LocalFile, Interactive, [&](std::string& Reason) {
      // Unpacks into LocalFile's folder, so the archive's entry replaces the outdated file there.
      return loader.UnZipFile(archive, ExtractFilePath(LocalFile), Reason);
    });
    return true;
  } catch (const std::exception& E) {
    ErrorText = E.what();
    WriteUpdaterLog(UpdaterLogName, ErrorText, "D");
    return false;
  }
}
