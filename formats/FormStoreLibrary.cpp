/*
 * Loads the form-store package by name when constructed, resolves its three exports and unloads it
 * in the destructor. Each member call forwards to one export. The save and load calls turn a zero
 * result into EFormStoreError, carrying the text the package wrote into an error buffer.
 */
#include "FormStoreLibrary.h"

#include <array>

namespace {

constexpr std::size_t ErrorBufferSize = 512;

}  // namespace

TFormStoreLibrary::TFormStoreLibrary() : FHandle(LoadLibrary(LibraryName)) {
  if (!FHandle) throw EFormStoreError(std::string("Load Library ") + LibraryName + " Error!");
  FGetMyNeedProp = reinterpret_cast<TNeedPropFunc>(GetProcAddress(FHandle, "GetMyNeedProp"));
  FSaveMyFormToFile = reinterpret_cast<TSaveFunc>(GetProcAddress(FHandle, "SaveMyFormToFile"));
  FLoadMyFormFromFile = reinterpret_cast<TLoadFunc>(GetProcAddress(FHandle, "LoadMyFormFromFile"));
  // A constructor that throws runs no destructor, so the handle is freed here before throwing.
  if (!FGetMyNeedProp || !FSaveMyFormToFile || !FLoadMyFormFromFile) {
    FreeLibrary(FHandle);
    throw EFormStoreError(std::string("Get Library Procedure Address Error! (") + LibraryName + ")");
  }
}

TFormStoreLibrary::~TFormStoreLibrary() { FreeLibrary(FHandle); }

void TFormStoreLibrary::GetMyNeedProp(const TStrings& Source, TStrings& Kept) const { FGetMyNeedProp(&Source, &Kept); }

void TFormStoreLibrary::SaveMyFormToFile(const TComponent& Component, const std::string& FileName) const {
  // Zero-filled, so the message is terminated even when the package writes nothing into it.
  std::array<char, ErrorBufferSize> Error{};
  if (!FSaveMyFormToFile(&Component, FileName.c_str(), Error.data(), Error.size()))
    throw EFormStoreError(Error.data());
}

void TFormStoreLibrary::LoadMyFormFromFile(TComponent& Component, const std::string& FileName) const {
  std::array<char, ErrorBufferSize> Error{};
  if (!FLoadMyFormFromFile(&Component, FileName.c_str(), Error.data(), Error.size()))
    throw EFormStoreError(Error.data());
}
