// The format form's fax run: one fax job per recipient through the fax
// server "ZNTFAX.APP", its pages made at fax resolution, behind the send
// progress window whose Cancel ends the run.
#include <memory>
#include <vector>

#include "ComObj.h"
#include "Forms.h"
#include "LibStrs.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "ToolBar.h"
#include "VRBaseFmtF.h"
#include "VRSendOutF.h"

namespace {

// The page list of a recipient's value: what follows its fax number.
std::string PageListOf(std::string Value) {
  std::string Piece;
  CutFirstPiece(Value, "|", Piece);
  CutFirstPiece(Value, "|", Piece);
  return Value;
}

}  // namespace

void TfrmVRBaseFmt::FaxRecipients(int PictureKind, const std::string& Server) {
  if (Recipients->Count() == 0) return;
  Cancelled = false;
  Resolution = 200;
  const bool WasEnabled = Enabled();
  std::vector<std::string> Files;
  std::string Name;
  try {
    const std::string Prefix = SendFilePrefix();
    SetEnabled(false);
    const std::unique_ptr<TfrmVRSendOut, void (*)(TfrmVRSendOut*)> Progress(
        CreateForm<TfrmVRSendOut>(this), [](TfrmVRSendOut* Form) { Form->Free(); });
    SendProgressForm = Progress.get();
    Progress->ConvertFormOnce();
    Progress->Show();
    Progress->ProgressBar1->SetMin(1);
    Progress->ProgressBar1->SetMax(PageCount);
    Progress->ProgressBar1->SetPosition(0);
    // The local machine is the fax server's default server.
    const std::string ServerName = Trim(Server) == "127.0.0.1" ? std::string() : Server;
    const int Count = Recipients->Count();
    for (int i = 0; i < Count; ++i) {
      // Named first, so that a failure to reach the fax server is booked
      // on this recipient.
      Name = Recipients->Names(i);
      const std::string Value = Recipients->ValueFromIndex(i);
      const Variant Job = OleCall(CreateOleObject("ZNTFAX.APP"), "SendFax");
      const std::string FaxNo = Trim(GetPiece(Value, "|", 2));
      if (FaxNo.empty()) {
        SendFailed = true;
        WriteSendAudit(Name + "|Not assign fax number!");
      } else {
        Progress->ShowReceiver(Name, i + 1, Count);
        if (!BuildAttachments(PageListOf(Value), Prefix, PictureKind, Files)) {
          SendFailed = true;
          WriteSendAudit(Name + "|Generate attach file error!");
          break;
        }
        Variant ServerArg = ServerName;
        if (OleCall(Job, "ConnectFaxServer", {VarRef(ServerArg)}).AsBoolean()) {
          const int FileCount = static_cast<int>(Files.size());
          for (int j = 0; j < FileCount && !Cancelled; ++j) {
            Progress->ShowFile(j + 1, FileCount);
            OleCall(Job, "AddFaxFile", {Variant(Files[j])});
            Application->ProcessMessages();
          }
          // A cancelled job is dropped unsent, with its pages.
          if (Cancelled) break;
          Variant Number = FaxNo, Receiver = Name;
          OleCall(Job, "SendFax", {VarRef(Number), VarRef(Receiver), Variant(UserCode), Variant("")});
        }
        DeleteSendFiles(Files);
        OleCall(Job, "DisconnectFaxServer");
      }
      if (!SendFailed) WriteSendAudit(Name + "|Send Fax Complete !");
    }
  } catch (const std::exception&) {
    SendFailed = true;
    WriteSendAudit(Name + "|Send Fax error!");
  }
  DeleteSendFiles(Files);
  SendProgressForm = nullptr;
  SetEnabled(WasEnabled);
  Resolution = 96;
}
