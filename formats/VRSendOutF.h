#pragma once
// TfrmVRSendOut: the progress window of a fax run. It shows the receiver
// being faxed, how far the run is through its receivers and pages, and
// lets the user stop the run.
#include "ZNForm.h"

class TButton;
class TLabel;
class TProgressBar;

class TfrmVRSendOut : public TZNForm {
  KESR_CLASS(TfrmVRSendOut, TZNForm)
public:
  explicit TfrmVRSendOut(TComponent* AOwner);

  TLabel* Label2 = nullptr;
  TLabel* txtReceiver = nullptr;
  TLabel* txtReceiveCnt = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* txtPageCnt = nullptr;
  TProgressBar* ProgressBar1 = nullptr;
  TButton* btnCancel = nullptr;

  // Receiver Name, the Index-th (from 1) of Count.
  void ShowReceiver(const std::string& Name, int Index, int Count);
  // Advances the bar by one page for file Index (from 1) of Count and asks
  // for a repaint; the request waits in the message queue like the
  // system's, so that the page loop's message turn paints it.
  void ShowFile(int Index, int Count);

  // Sets Cancelled of the owning format form; the run stops after the page
  // it is adding.
  void btnCancelClick(TObject* Sender);
};
