/*
 * Emulates the Windows loader calls with dlopen, dlsym and dlclose. LoadLibrary passes its
 * caller's return address to Load. Load turns the Windows name into a .so name, searches a named
 * folder, or else the caller's module folder and the executable folder, before handing a bare name
 * to the system loader. LoadLibrary, GetProcAddress and FreeLibrary record every outcome in a
 * per-thread error code and text, which GetLastError and GetLastErrorText read back. Module paths
 * come from the loader's link map, with /proc/self/exe standing in for the main program.
 */
#include "DynLib.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "Paths.h"
#include "StrUtils.h"

namespace fs = std::filesystem;

namespace {

// thread_local, so each thread sees only the result of its own last call.
thread_local DWORD LastError = ERROR_SUCCESS;
thread_local std::string LastErrorText;

void Fail(DWORD code, std::string text) {
  LastError = code;
  LastErrorText = std::move(text);
}

std::string DlError() {
  const char* text = dlerror();
  return text ? text : "";
}

// The file in folder named fileName, exactly or else without regard to case.
fs::path FindInFolder(const fs::path& folder, const std::string& fileName) {
  std::error_code error;
  if (folder.empty()) return {};
  const fs::path exact = folder / fileName;
  if (fs::is_regular_file(exact, error)) return exact;
  // Follows the directory's own order, so when several names differ only in case, the first one
  // listed wins. Any directory error ends the search with an empty result.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (SameText(it->path().filename().string(), fileName) && it->is_regular_file(error))
      return it->path();
  return {};
}

HMODULE Open(const std::string& path) {
  // Clears any stale message so that DlError reports only this dlopen.
  dlerror();
  // RTLD_NOW resolves every symbol at load, so unresolved symbols fail here with 193. RTLD_LOCAL
  // keeps the library's symbols from serving later loads.
  HMODULE module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) Fail(ERROR_BAD_EXE_FORMAT, DlError());
  else Fail(ERROR_SUCCESS, {});
  return module;
}

HMODULE Load(const std::string& fileName, const void* caller) {
  const std::string name = NativeLibraryName(NativePath(fileName));
  const fs::path given(name);
  // A name with a folder is looked for in that folder only; nothing else is tried when the file is
  // missing there.
  if (given.has_parent_path()) {
    const fs::path found = FindInFolder(given.parent_path(), given.filename().string());
    if (found.empty()) {
      Fail(ERROR_MOD_NOT_FOUND, name + ": no such file");
      return nullptr;
    }
    std::error_code error;
    return Open(fs::absolute(found, error).string());
  }
  // The caller's folder comes first. Either entry may be empty when its path is unknown, and
  // FindInFolder returns nothing for an empty folder.
  const std::vector<fs::path> folders = {fs::path(ModuleFileNameOf(caller)).parent_path(),
                                         fs::path(ExeFolder())};
  for (const fs::path& folder : folders) {
    const fs::path found = FindInFolder(folder, name);
    if (!found.empty()) return Open(found.string());
  }
  dlerror();
  // Not found in either folder, so the bare name goes to the system loader's own search.
  if (HMODULE module = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    Fail(ERROR_SUCCESS, {});
    return module;
  }
  // Any failure to open a bare name is reported as 126, with the loader's text.
  Fail(ERROR_MOD_NOT_FOUND, DlError());
  return nullptr;
}

}  // namespace

HMODULE LoadLibrary(const std::string& fileName) {
  // The return address lies in the code that called LoadLibrary, so the search starts from that
  // module's folder.
  return Load(fileName, __builtin_extract_return_addr(__builtin_return_address(0)));
}

void* GetProcAddress(HMODULE module, const std::string& procName) {
  if (!module) {
    Fail(ERROR_INVALID_HANDLE, "invalid module handle");
    return nullptr;
  }
  dlerror();
  // dlerror was cleared first, so any message belongs to this lookup.
  void* address = dlsym(module, procName.c_str());
  if (!address) {
    Fail(ERROR_PROC_NOT_FOUND, DlError());
    return nullptr;
  }
  Fail(ERROR_SUCCESS, {});
  return address;
}

bool FreeLibrary(HMODULE module) {
  if (!module) {
    Fail(ERROR_INVALID_HANDLE, "invalid module handle");
    return false;
  }
  if (dlclose(module) != 0) {
    Fail(ERROR_INVALID_HANDLE, DlError());
    return false;
  }
  Fail(ERROR_SUCCESS, {});
  return true;
}

DWORD GetLastError() noexcept { return LastError; }

void SetLastError(DWORD code) noexcept {
  LastError = code;
  // Clears the text so it cannot describe a different code.
  LastErrorText.clear();
}

std::string GetLastErrorText() { return LastErrorText; }

std::string NativeLibraryName(const std::string& fileName) {
  const std::string extension = ".dll";
  // Compares without regard to case, so "Foo.DLL" gives "Foo.so", while ".dll" alone, with nothing
  // before the extension, is kept.
  if (fileName.size() > extension.size() &&
      SameText(std::string_view(fileName).substr(fileName.size() - extension.size()), extension))
    return fileName.substr(0, fileName.size() - extension.size()) + ".so";
  return fileName;
}

std::string ModuleFileNameOf(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  // RTLD_DL_LINKMAP also returns the module's link_map, whose l_name is the path it was loaded
  // from.
  if (!address || dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
    return {};
  // The main program has no name in the loader's list.
  if (!map || !map->l_name || !*map->l_name) return ExeFileName();
  return map->l_name;
}

std::string GetModuleFileName(HMODULE module) {
  link_map* map = nullptr;
  // A bad handle makes dlinfo fail or return no map, so the result is "".
  if (!module || dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map) return {};
  if (map->l_name && *map->l_name) return map->l_name;
  return ExeFileName();
}

std::string ExeFileName() {
  std::error_code error;
  // On Linux this symlink names the running executable; on error the result is empty, and
  // ExeFolder then returns "" as well.
  const fs::path path = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

std::string ExeFolder() {
  const std::string exe = ExeFileName();
  // The trailing "/" lets callers append a file name directly.
  return exe.empty() ? std::string() : fs::path(exe).parent_path().string() + "/";
}
