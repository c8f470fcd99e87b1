// The format form's mail run: one mail per collected recipient through the
// mail automation object, his pages attached as pictures.
#include <memory>

#include "ComObj.h"
#include "LibStrs.h"
#include "StrUtils.h"
#include "VRBaseFmtF.h"
#include "VRBaseOptF.h"
#include "VREmailSubjectF.h"

namespace {

// The subject the user confirms, empty when he closes the dialog otherwise.
std::string AskSubject(TfrmVRBaseFmt& Form) {
  // With no options form as owner, the caption part of the subject is empty.
  const TfrmVRBaseOpt* Options = dynamic_cast<TfrmVRBaseOpt*>(Form.Owner());
  // The dialog is freed through Free on every exit, including exceptions.
  const std::unique_ptr<TfrmEmailSubject, void (*)(TfrmEmailSubject*)> Dialog(
      CreateForm<TfrmEmailSubject>(&Form), [](TfrmEmailSubject* Shown) { Shown->Free(); });
  // While the dialog is modal, the form can reach it through SubjectDialog. The pointer is cleared
  // on both the normal and the exception path, before the dialog is freed.
  Form.SubjectDialog = Dialog.get();
  try {
    Dialog->ConvertFormOnce();
    Dialog->SetSubjectText(
        "Korvo-ERP " + VarToStr(Form.ZnConverter->TextToScreen(Options ? Options->CaptionText : std::string())));
    // Any modal result other than mrOk gives an empty subject, and the mail run still goes on with
    // it.
    const bool Confirmed = Dialog->ShowModal() == mrOk;
    Form.SubjectDialog = nullptr;
    return Confirmed ? Dialog->Subject : std::string();
  } catch (...) {
    Form.SubjectDialog = nullptr;
    throw;
  }
}

// The subject in the script the mail program of this system reads.
std::string SubjectForSystem(const TCodeConverter& Converter, const std::string& Subject) {
  // Only these two pairings of code page and convert mode change the script. Any other pairing
  // returns the subject unchanged.
  if (Converter.SysCodePage() == "950" && Converter.UIConvertMode() == 1) return Converter.GBToBig5(Subject);
  if (Converter.SysCodePage() == "936" && Converter.UIConvertMode() == 3) return Converter.Big5ToGB(Subject);
  return Subject;
}

}  // namespace

void TfrmVRBaseFmt::EmailRecipients(int PictureKind) {
  Variant Outlook;
  try {
    // If the mail object cannot be created, the run is marked failed and audited once, with no
    // recipient named.
    Outlook = CreateOleObject("Outlook.Application");
  } catch (const std::exception&) {
    SendFailed = true;
    WriteSendAudit("Email|Create Outlook error!");
    return;
  }
  std::string Name;
  std::vector<std::string> Files;
  try {
    const Variant Namespace = OleCall(Outlook, "GetNamespace", {Variant("MAPI")});
    const std::string Prefix = SendFilePrefix();
    // The subject is asked for once, before the loop, so every recipient gets the same subject.
    const std::string Subject = SubjectForSystem(*ZnConverter, AskSubject(*this));
    for (int i = 0; i < Recipients->Count(); ++i) {
      // Each value reads "address|fax|pages". The address and fax pieces are cut off, which leaves
      // the page list for BuildAttachments.
      Name = Recipients->Names(i);
      std::string Pages = Recipients->ValueFromIndex(i);
      std::string Address, FaxNumber;
      CutFirstPiece(Pages, "|", Address);
      Address = Trim(Address);
      // A recipient without an address is booked as failed, and the loop moves on to the next one.
      if (Address.empty()) {
        SendFailed = true;
        WriteSendAudit(Name + "|Not assign e-Mail address!");
      } else {
        CutFirstPiece(Pages, "|", FaxNumber);
        if (!BuildAttachments(Pages, Prefix, PictureKind, Files)) {
          SendFailed = true;
          WriteSendAudit(Name + "|Generate attach file error!");
          // A failure to build attachments ends the whole run, not just this recipient.
          break;
        }
        const Variant Inbox = OleCall(Namespace, "GetDefaultFolder", {Variant(6)});
        const Variant Mail = OleCall(OleGetProperty(Inbox, "Items"), "Add");
        OleSetProperty(Mail, "To", Variant(Address));
        OleSetProperty(Mail, "Subject", Variant(Subject));
        const Variant Attachments = OleGetProperty(Mail, "Attachments");
        for (const std::string& File : Files) OleCall(Attachments, "Add", {Variant(File)});
        OleCall(Mail, "Send");
        // Each recipient's page files are removed right after the mail is sent.
        DeleteSendFiles(Files);
      }
      // SendFailed is not cleared in the loop. After any recipient fails, later recipients get no
      // completion record.
      if (!SendFailed) WriteSendAudit(Name + "|Send e-Mail Complete !");
    }
  } catch (const std::exception&) {
    // The pages of a mail that did not go out are not left behind.
    DeleteSendFiles(Files);
    SendFailed = true;
    // Name holds the recipient in hand when the error came. It is empty if the error came before
    // the loop.
    WriteSendAudit(Name + "|Send e-Mail error!");
  }
}
