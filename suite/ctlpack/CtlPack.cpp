/*
 * Registers the package's three classes, TZNQRDBText, TZnQRDBBarcode and TVRSQLBuilder, with the
 * class registry in one call, and unregisters each one separately.
 */
#include "CtlPack.h"

#include "ClassRegistry.h"
#include "VRSQLBuilder.h"
#include "ZNQRDBText.h"
#include "ZnQRDBBarcode.h"

void RegisterCtlPackClasses() {
  RegisterClasses({&TZNQRDBText::StaticClass(), &TZnQRDBBarcode::StaticClass(), &TVRSQLBuilder::StaticClass()});
}

void UnregisterCtlPackClasses() {
  UnRegisterClass(TZNQRDBText::StaticClass());
  UnRegisterClass(TZnQRDBBarcode::StaticClass());
  UnRegisterClass(TVRSQLBuilder::StaticClass());
}
