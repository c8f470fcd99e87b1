// Start-up code of the export test module: its controller creates the export test form.
#include "DLLVRCtrller.h"
#include "ExportOptionForm.h"

static const bool OptionFormClassSet = (frmVRBaseOptClass = &TfrmExportTestOpt::StaticClass(), true);
