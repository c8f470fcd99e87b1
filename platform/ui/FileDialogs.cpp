/*
 * Describes TSaveDialog's five string properties to the class type information, each read by its
 * getter and written by its setter, and registers that class while static objects are initialised.
 */
#include "FileDialogs.h"

#include "TypInfo.h"

const TClass& TSaveDialog::StaticClass() {
  static const TClass Class = TClassBuilder<TSaveDialog>("TSaveDialog")
                                  .Property("DefaultExt", &TSaveDialog::DefaultExt, &TSaveDialog::SetDefaultExt)
                                  .Property("FileName", &TSaveDialog::FileName, &TSaveDialog::SetFileName)
                                  .Property("Filter", &TSaveDialog::Filter, &TSaveDialog::SetFilter)
                                  .Property("InitialDir", &TSaveDialog::InitialDir, &TSaveDialog::SetInitialDir)
                                  .Property("Title", &TSaveDialog::Title, &TSaveDialog::SetTitle)
                                  .Build();
  return Class;
}

namespace {
// The comma expression exists only to run RegisterClass at start-up.
const bool kRegistered = (RegisterClass(TSaveDialog::StaticClass()), true);
}  // namespace
