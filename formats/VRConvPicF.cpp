/*
 * Builds the page-export progress window. StaticClass names its cancel handler and control fields
 * so that the registered layout can wire them, and the constructor applies that layout. ShowFor
 * creates, converts and shows the window with the bar ranged 1..LastPage. During the export,
 * ShowPage moves the bar and label for each page, and the cancel button flags the owning format
 * form.
 */
#include "VRConvPicF.h"

#include "Format.h"
#include "FormLayouts.h"
#include "MessageQueue.h"
#include "Messages.h"
#include "StdCtrls.h"
#include "ToolBar.h"
#include "VRBaseFmtF.h"
#include "VRConvPicFLayout.h"

const TClass& TfrmVRConvPic::StaticClass() {
  static const TClass Class = TClassBuilder<TfrmVRConvPic>("TfrmVRConvPic")
                                  .Method("btnCancelClick", &TfrmVRConvPic::btnCancelClick)
                                  .Field("ProgressBar", &TfrmVRConvPic::ProgressBar)
                                  .Field("Label1", &TfrmVRConvPic::Label1)
                                  .Field("lblState", &TfrmVRConvPic::lblState)
                                  .Field("btnCancel", &TfrmVRConvPic::btnCancel)
                                  .Build();
  return Class;
}

// Registration runs during static initialisation; the flag itself is never read.
static const bool LayoutRegistered = RegisterFormLayout(TfrmVRConvPic::StaticClass(), VRConvPicFLayout);

TfrmVRConvPic::TfrmVRConvPic(TComponent* AOwner) : TZNForm(AOwner) { ApplyFormLayout(this, StaticClass()); }

TfrmVRConvPic::TOwned TfrmVRConvPic::ShowFor(TComponent* Owner, int LastPage) {
  // The deleter releases the window through Free, so it goes when the returned pointer does,
  // including when ConvertFormOnce or Show throws before the return.
  TOwned Window(CreateForm<TfrmVRConvPic>(Owner), [](TfrmVRConvPic* Form) { Form->Free(); });
  Window->ConvertFormOnce();
  Window->Show();
  Window->ProgressBar->SetMin(1);
  Window->ProgressBar->SetMax(LastPage);
  return Window;
}

void TfrmVRConvPic::ShowPage(int Page, int PageCount) {
  ProgressBar->SetPosition(Page);
  lblState->SetCaption(Format("%d/%d", {Page, PageCount}));
  // Posting the paint request queues it rather than painting at once; it is handled at the page
  // loop's next message turn.
  PostMessage(Handle(), WM_PAINT);
}

void TfrmVRConvPic::btnCancelClick(TObject*) {
  // Does nothing when the owner is not a format form, so a window owned by anything else cannot
  // cancel a run.
  if (auto* FormatForm = dynamic_cast<TfrmVRBaseFmt*>(Owner())) FormatForm->Cancelled = true;
}
