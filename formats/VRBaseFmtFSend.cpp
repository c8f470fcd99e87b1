// The format form's sending: the dispatch to the mail or fax run, the page
// files of one recipient and the audit row of every outcome.
#include <algorithm>
#include <cstdio>

#include "BrevmarkU.h"
#include "DateTime.h"
#include "Forms.h"
#include "LibStrs.h"
#include "QuickRep.h"
#include "StrUtils.h"
#include "VarArray.h"
#include "VRBaseFmtF.h"
#include "VRBaseOptF.h"
#include "VRConvPicF.h"

namespace {

// One group of a page list: the page and its three keys.
struct TPageGroup {
  int Page = 0;
  std::string Key1, Key2, Key3;
};

// "page,key 1;key 2;key 3;" groups until no page number is left. A page
// that is not a number becomes page 0, which no report has.
std::vector<TPageGroup> ParsePageList(std::string List) {
  std::vector<TPageGroup> Groups;
  for (;;) {
    std::string Page;
    CutFirstPiece(List, ",", Page);
    if (Page.empty()) break;
    TPageGroup Group;
    Group.Page = StrToIntDef(Trim(Page), 0);
    CutFirstPiece(List, ";", Group.Key1);
    CutFirstPiece(List, ";", Group.Key2);
    CutFirstPiece(List, ";", Group.Key3);
    Groups.push_back(std::move(Group));
  }
  return Groups;
}

}  // namespace

bool TfrmVRBaseFmt::SendReport(int Kind, int PictureKind, const std::string& FaxServerCaption) {
  SendFailed = false;
  PrintMode = 2;
  if (!QuickRep1->PageStore().Finished() && !RenderPages()) return false;
  if (!QuickRep1->PageStore().Finished() || Recipients->Count() == 0) return false;
  if (Kind == 1) {
    EmailRecipients(PictureKind);
  } else if (Kind == 2) {
    std::string Server = FaxServerCaption;
    if (const auto Open = Server.find('('); Open != std::string::npos) Server.erase(0, Open + 1);
    Server = Server.substr(0, Server.find(')'));
    FaxRecipients(PictureKind, Server);
  }
  return true;
}

void TfrmVRBaseFmt::DeleteSendFiles(std::vector<std::string>& Files) {
  for (const std::string& File : Files) std::remove(File.c_str());
  Files.clear();
}

bool TfrmVRBaseFmt::BuildAttachments(const std::string& PageList, const std::string& Prefix, int PictureKind,
                                     std::vector<std::string>& Files) {
  Files.clear();
  const std::vector<TPageGroup> Groups = ParsePageList(PageList);
  const bool WasEnabled = Enabled();
  SetEnabled(false);
  Cancelled = false;
  bool Result = true;
  try {
    const int Count = static_cast<int>(Groups.size());
    const TfrmVRConvPic::TOwned Progress = TfrmVRConvPic::ShowFor(this, std::max(1, Count));
    PictureProgressForm = Progress.get();
    for (int i = 0; i < Count; ++i) {
      const TPageGroup& Group = Groups[i];
      Progress->ShowPage(i + 1, Count);
      std::string Path = Prefix + IntToStr(Group.Page);
      Result = RenderPagePicture(Path, PictureKind, Group.Page);
      if (!Result) break;
      Files.push_back(Path);
      // The document of the page is named by the list's last keys and the page's own third key.
      const TPageGroup& Last = Groups.back();
      if (!Last.Key1.empty() && !Last.Key2.empty() && !Group.Key3.empty())
        UpdatePrintCount(VarArrayOf({Variant(Last.Key1), Variant(Last.Key2), Variant(Group.Key3)}));
      Application->ProcessMessages();
      if (Cancelled) {
        Result = false;
        break;
      }
    }
  } catch (...) {
    PictureProgressForm = nullptr;
    SetEnabled(WasEnabled);
    DeleteSendFiles(Files);
    throw;
  }
  PictureProgressForm = nullptr;
  SetEnabled(WasEnabled);
  if (!Result) DeleteSendFiles(Files);
  return Result;
}

void TfrmVRBaseFmt::WriteSendAudit(const std::string& OutcomeText) {
  const std::string Name = GetPiece(OutcomeText, "|", 1);
  const std::string Message = GetPiece(OutcomeText, "|", 2);
  const TfrmVRBaseOpt* Options = OptionForm();
  const TDateTime Moment = Now();
  const std::string Today = FormatDateTime("yyyymmdd", Moment);
  const std::string Values[] = {CompanyCode, UserCode, Options ? Options->UserGroup : std::string(), Today, "1",
                                ProgramCode, Name, SendFailed ? "N" : "Y", Message,
                                FormatDateTime("hh:nn:ss", Moment), Today};
  std::string SQL = "INSERT INTO $$ADMTA (COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG,TA001,TA002,TA003,TA004,TA005,"
                    "TA006) VALUES(";
  for (const std::string& Value : Values) SQL += (&Value == Values ? "" : ",") + QuotedStr(Value);
  SQL += ")";
  try {
    RunFreeSQL(SQL);
  } catch (const std::exception& E) {
    // The run goes on for the other recipients; the row is not lost to support.
    WriteAlertLog("VRBASE", "Send audit not written (" + OutcomeText + "): " + E.what(), "D");
  }
}
