/*
 * Builds the mail-subject dialog. StaticClass names its click handler and fields for the
 * registered layout, and the constructor applies that layout. SetSubjectText pre-fills the edit
 * box. BitBtn1Click copies the edited text into Subject, which is the only place this code sets
 * it.
 */
#include "VREmailSubjectF.h"

#include "Buttons.h"
#include "FormLayouts.h"
#include "StdCtrls.h"
#include "VREmailSubjectFLayout.h"

const TClass& TfrmEmailSubject::StaticClass() {
  static const TClass Class = TClassBuilder<TfrmEmailSubject>("TfrmEmailSubject")
                                  .Method("BitBtn1Click", &TfrmEmailSubject::BitBtn1Click)
                                  .Field("Label1", &TfrmEmailSubject::Label1)
                                  .Field("edtSubject", &TfrmEmailSubject::edtSubject)
                                  .Field("BitBtn1", &TfrmEmailSubject::BitBtn1)
                                  .Build();
  return Class;
}

static const bool LayoutRegistered = RegisterFormLayout(TfrmEmailSubject::StaticClass(), VREmailSubjectFLayout);

TfrmEmailSubject::TfrmEmailSubject(TComponent* AOwner) : TZNForm(AOwner) { ApplyFormLayout(this, StaticClass()); }

void TfrmEmailSubject::SetSubjectText(const std::string& Text) { edtSubject->SetText(Text); }

// Only this button copies the text; closing the dialog any other way leaves Subject as it was.
void TfrmEmailSubject::BitBtn1Click(TObject*) { Subject = edtSubject->Text(); }
