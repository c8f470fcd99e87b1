#pragma once
// TFormStoreLibrary: the suite's form-store package TkFormStore.dll, loaded
// by name for one use and unloaded with the object: the selection of the
// lines a stored layout keeps and the local copy file of a form.
#include <string>

#include "DynLib.h"
#include "Exceptions.h"

class TComponent;
class TStrings;

KESR_DECLARE_EXCEPTION(EFormStoreError, Exception);

class TFormStoreLibrary {
public:
  static constexpr const char* LibraryName = "TkFormStore.dll";

  // EFormStoreError when the library or one of its exports is missing.
  TFormStoreLibrary();
  ~TFormStoreLibrary();
  TFormStoreLibrary(const TFormStoreLibrary&) = delete;
  TFormStoreLibrary& operator=(const TFormStoreLibrary&) = delete;

  void GetMyNeedProp(const TStrings& Source, TStrings& Kept) const;
  // EFormStoreError with the package's reason when the file cannot be
  // written or read; a refused file leaves Component unchanged.
  void SaveMyFormToFile(const TComponent& Component, const std::string& FileName) const;
  void LoadMyFormFromFile(TComponent& Component, const std::string& FileName) const;

private:
  using TNeedPropFunc = void (*)(const TStrings*, TStrings*);
  using TSaveFunc = int (*)(const TComponent*, const char*, char*, std::size_t);
  using TLoadFunc = int (*)(TComponent*, const char*, char*, std::size_t);

  HMODULE FHandle = nullptr;
  TNeedPropFunc FGetMyNeedProp = nullptr;
  TSaveFunc FSaveMyFormToFile = nullptr;
  TLoadFunc FLoadMyFormFromFile = nullptr;
};
