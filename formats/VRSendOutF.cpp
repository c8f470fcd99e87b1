/*
 * Builds the fax-run progress window. StaticClass names the cancel handler and the label and bar
 * fields for the registered layout, and the constructor applies that layout. A run calls
 * ShowReceiver once per receiver and ShowFile once per file. The cancel button flags the owning
 * format form.
 */
#include "VRSendOutF.h"

#include "Format.h"
#include "FormLayouts.h"
#include "MessageQueue.h"
#include "Messages.h"
#include "StdCtrls.h"
#include "ToolBar.h"
#include "VRBaseFmtF.h"
#include "VRSendOutFLayout.h"

const TClass& TfrmVRSendOut::StaticClass() {
  static const TClass Class = TClassBuilder<TfrmVRSendOut>("TfrmVRSendOut")
                                  .Method("btnCancelClick", &TfrmVRSendOut::btnCancelClick)
                                  .Field("Label2", &TfrmVRSendOut::Label2)
                                  .Field("txtReceiver", &TfrmVRSendOut::txtReceiver)
                                  .Field("txtReceiveCnt", &TfrmVRSendOut::txtReceiveCnt)
                                  .Field("Label1", &TfrmVRSendOut::Label1)
                                  .Field("txtPageCnt", &TfrmVRSendOut::txtPageCnt)
                                  .Field("ProgressBar1", &TfrmVRSendOut::ProgressBar1)
                                  .Field("btnCancel", &TfrmVRSendOut::btnCancel)
                                  .Build();
  return Class;
}

static const bool LayoutRegistered = RegisterFormLayout(TfrmVRSendOut::StaticClass(), VRSendOutFLayout);

TfrmVRSendOut::TfrmVRSendOut(TComponent* AOwner) : TZNForm(AOwner) { ApplyFormLayout(this, StaticClass()); }

// Only the captions change here; the progress bar is moved by ShowFile alone.
void TfrmVRSendOut::ShowReceiver(const std::string& Name, int Index, int Count) {
  txtReceiver->SetCaption(Name);
  txtReceiveCnt->SetCaption(Format("%d/%d", {Index, Count}));
}

// The bar steps by one on each call whatever Index is, so its position counts calls; Index and
// Count appear only in the caption, e.g. 3 and 5 give "3/5".
void TfrmVRSendOut::ShowFile(int Index, int Count) {
  ProgressBar1->StepBy(1);
  txtPageCnt->SetCaption(Format("%d/%d", {Index, Count}));
  PostMessage(Handle(), WM_PAINT);
}

void TfrmVRSendOut::btnCancelClick(TObject*) {
  // Does nothing unless the owner is a format form.
  if (auto* FormatForm = dynamic_cast<TfrmVRBaseFmt*>(Owner())) FormatForm->Cancelled = true;
}
