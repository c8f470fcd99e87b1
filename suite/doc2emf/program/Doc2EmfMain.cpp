// doc2emf: started without arguments, converts the backgrounds waiting in
// the client installation's C_DATA folder (see Doc2Emf.h). The installation
// is the registry's ClientPath, else the parent of the working folder (the
// designer starts the program in C_ZNBIN). A folder given as the only
// argument is used in place of C_DATA. Exit status 0 when every conversion
// succeeded, 1 when one failed, 2 when there is no such folder.
#include <filesystem>
#include <iostream>

#include "Doc2Emf.h"
#include "Paths.h"
#include "Registry.h"

namespace {

std::filesystem::path ClientFolder() {
  TRegistry Registry;
  Registry.RootKey = HKEY_LOCAL_MACHINE;
  if (Registry.OpenKeyReadOnly("Software\\ZNT\\Orvane")) {
    const std::string Folder = Registry.ReadString("ClientPath");
    if (!Folder.empty()) return NativePath(Folder);
  }
  return std::filesystem::current_path().parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path Data = argc > 1 ? fs::path(argv[1]) : ClientFolder() / "C_DATA";
  if (!fs::is_directory(Data)) {
    std::cerr << "doc2emf: no folder " << Data.string() << "\n";
    return 2;
  }
  int Status = 0;
  const std::vector<TBackgroundConversion> Results = ConvertBackgrounds(Data.string());
  for (const TBackgroundConversion& Result : Results) {
    if (Result.Error.empty()) {
      std::cout << Result.Source << " -> " << Result.Target << "\n";
    } else {
      std::cerr << "doc2emf: " << Result.Error << "\n";
      Status = 1;
    }
  }
  if (Results.empty()) std::cout << "doc2emf: no new background in " << Data.string() << "\n";
  return Status;
}
