#pragma once
// TfrmVRConvPic: the progress window of the page export. It shows the page
// being written and lets the user stop the export between pages.
#include <memory>

#include "ZNForm.h"

class TButton;
class TLabel;
class TProgressBar;

class TfrmVRConvPic : public TZNForm {
  KESR_CLASS(TfrmVRConvPic, TZNForm)
public:
  explicit TfrmVRConvPic(TComponent* AOwner);

  // The window of Owner's page loop, converted and shown for pages 1 to
  // LastPage; freed with the pointer.
  using TOwned = std::unique_ptr<TfrmVRConvPic, void (*)(TfrmVRConvPic*)>;
  static TOwned ShowFor(TComponent* Owner, int LastPage);

  TProgressBar* ProgressBar = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* lblState = nullptr;
  TButton* btnCancel = nullptr;

  // Shows page Page of PageCount and asks for a repaint; the request waits
  // in the message queue like the system's, so that whoever follows the
  // export (the host's progress bar) sees every page there.
  void ShowPage(int Page, int PageCount);

  // Sets Cancelled of the owning format form; the page loop stops after
  // the page it is writing.
  void btnCancelClick(TObject* Sender);
};
