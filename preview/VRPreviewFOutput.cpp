// The preview's output: print, send, and the export of the shown page.
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "DateTime.h"
#include "Format.h"
#include "LibStrs.h"
#include "Menus.h"
#include "OrvaneINI.h"
#include "Paths.h"
#include "Printers.h"
#include "QRPreview.h"
#include "QuickRep.h"
#include "Shell.h"
#include "VRPreviewF.h"

namespace {

// A user id that would lead the export folder out of c_data.
bool IsFolderName(const std::string& Name) {
  return Name.find('/') == std::string::npos && Name != "." && Name != "..";
}

}  // namespace

void TfrmVRPreview::btnPrintClick(TObject*) {
  if (!FReport) return;
  if (FLink) FLink->SetPrintMode(1);
  BringToFront();
  FReport->PrinterSetup();
  if (FReport->Tag() != 0) return;  // the set-up was cancelled
  try {
    FReport->PrintPreparedPages();
  } catch (const EPrinterError& E) {
    ShowMessageDlg(E.what(), mtError, {mbOK});
  }
}

void TfrmVRPreview::btnEmailClick(TObject*) {
  if (FLink) FLink->SendReport(1, 2, "");
}

void TfrmVRPreview::btnFaxClick(TObject*) {
  const TMenuItem& items = *PopupmenuSendFax->Items();
  if (FLink) FLink->SendReport(2, 1, items.Count() > 0 ? items.Items(0)->Caption() : std::string());
}

void TfrmVRPreview::FaxServerItemClick(TObject* Sender) {
  const auto* item = dynamic_cast<const TMenuItem*>(Sender);
  if (FLink && item) FLink->SendReport(2, 1, item->Caption());
}

void TfrmVRPreview::pmBMPClick(TObject*) { ExportShownPage(0); }
void TfrmVRPreview::pmJPGClick(TObject*) { ExportShownPage(1); }
void TfrmVRPreview::pmGIFClick(TObject*) { ExportShownPage(2); }
void TfrmVRPreview::pmPDFClick(TObject*) { ExportShownPage(3); }

// Files "<program>_<yyyymmddhhnnss><page>" in <client folder>/c_data/<user>/;
// a half-page sheet carries two pages.
void TfrmVRPreview::ExportShownPage(int Kind) {
  if (!FLink) return;
  const TOrvaneIniC config;
  const std::string user = FLink->UserCode();
  const std::string folder = IncludeTrailingPathDelimiter(config.ClientPath) + "c_data/" + user;
  // Only the last level is made: c_data itself belongs to the installation.
  if (!IsFolderName(user) || (!DirectoryExists(folder) && ::mkdir(folder.c_str(), 0777) != 0)) {
    std::string text;
    LangText("TdmSingle", "sCreateDirError", text, false, "创建目录失败：");
    ShowMessageDlg(VarToStr(ZnConverter->TextToScreen(text + folder)), mtError, {mbOK});
    return;
  }
  const std::string prefix = folder + "/" + FLink->ProgramCode() + "_" + FormatDateTime("yyyymmddhhnnss", Now());

  const int sheet = QRPreview->PageNumber();
  const bool halfPage = FReport && FReport->PageStyle() == qpsHalfPage;
  const int first = halfPage ? 2 * sheet - 1 : sheet;
  const int last = std::min(halfPage ? 2 * sheet : sheet, FLink->PageCount());
  std::vector<std::string> written;
  for (int page = first; page <= last; ++page) {
    // A page that fails is reported by the owner; the others still go out.
    std::string path = prefix + ZeroPadNumber(3, page);
    if (FLink->RenderPagePicture(path, Kind, page)) written.push_back(path);
  }

  const std::string defaultQuestion = "转出文件为：%s\r\r是否打开文件？";
  std::string question;
  LangText("TdmSingle", "sOpenDoc", question, false, defaultQuestion);
  try {
    question = Format(question, {TVarRec(prefix)});
  } catch (const std::exception&) {
    // A language file's text that does not take the file name.
    question = Format(defaultQuestion, {TVarRec(prefix)});
  }
  const std::string text = VarToStr(ZnConverter->TextToScreen(question));
  if (ShowMessageDlg(text, mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  for (const std::string& file : written) Shell().OpenDocument(file);
}
