/*
 * Keeps one process-wide module file check and sends every server-library check through it. When
 * no check is installed, it falls back to UpdateModuleFile.
 */
#include "ServerModule.h"

#include <utility>

#include "ZNDownLoadNewFileU.h"

namespace {

TModuleFileCheck& InstalledCheck() {
  static TModuleFileCheck Check;
  return Check;
}

}  // namespace

void SetModuleFileCheck(TModuleFileCheck Check) { InstalledCheck() = std::move(Check); }

bool CheckModuleFile(const std::string& FileList, const std::string& LocalPath, std::string& ErrorText,
                     bool Interactive) {
  // Cleared first, so an accepted file never carries an earlier reason.
  ErrorText.clear();
  const TModuleFileCheck& Check = InstalledCheck();
  return Check ? Check(FileList, LocalPath, ErrorText, Interactive)
               : UpdateModuleFile(FileList, LocalPath, ErrorText, Interactive);
}
