#pragma once
// TfrmEmailSubject: asks for the subject of the mails of one send run.
#include <string>

#include "ZNForm.h"

class TBitBtn;
class TEdit;
class TLabel;

class TfrmEmailSubject : public TZNForm {
  KESR_CLASS(TfrmEmailSubject, TZNForm)
public:
  explicit TfrmEmailSubject(TComponent* AOwner);

  TLabel* Label1 = nullptr;
  TEdit* edtSubject = nullptr;
  TBitBtn* BitBtn1 = nullptr;

  // The confirmed subject; empty until BitBtn1 is pressed.
  std::string Subject;

  void SetSubjectText(const std::string& Text);
  void BitBtn1Click(TObject* Sender);
};
