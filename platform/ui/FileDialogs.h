#pragma once
// File dialogs as form components: the settings a form stores for them
// (default extension, filter, folder, file name). No caller here asks the
// user for a file through them yet, so they offer no Execute.
#include <string>

#include "Component.h"

class TSaveDialog : public TComponent {
  KESR_CLASS(TSaveDialog, TComponent)
public:
  explicit TSaveDialog(TComponent* AOwner) : TComponent(AOwner) {}
  const std::string& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const std::string& Value) { FDefaultExt = Value; }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }
  // "Description|*.ext|..." pairs.
  const std::string& Filter() const { return FFilter; }
  void SetFilter(const std::string& Value) { FFilter = Value; }
  const std::string& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const std::string& Value) { FInitialDir = Value; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }

private:
  std::string FDefaultExt;
  std::string FFileName;
  std::string FFilter;
  std::string FInitialDir;
  std::string FTitle;
};
