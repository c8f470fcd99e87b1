// Start-up code of the module library: names the option form the
// controller creates.
#include "DLLVRCtrller.h"
#include "Kesr52OptF.h"

static const bool OptionFormClassSet = (frmVRBaseOptClass = &TfrmKesr52::StaticClass(), true);
