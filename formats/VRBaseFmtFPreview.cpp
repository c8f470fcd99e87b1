// The format form's preview: the generated pages in the preview window,
// which prints, exports and sends through this form.
#include <memory>

#include "Bitmap.h"
#include "PageRenderer.h"
#include "Paths.h"
#include "Picture.h"
#include "QuickRep.h"
#include "VRBaseFmtF.h"
#include "VRPreviewF.h"
#include "libPDF.h"

namespace {

// The page export the preview window offers for the shown page.
bool ExportPreviewPage(TfrmVRBaseFmt& Form, std::string& Path, int Kind, int Page) {
  const TPageStore& pages = Form.QuickRep1->PageStore();
  if (Page < 1 || Page > pages.PageCount() || Kind < 0 || Kind > 3) return false;
  try {
    const std::unique_ptr<TBitmap> bitmap = RenderPage(pages.Page(Page), Form.Resolution);
    if (Kind == 3) {
      Path += ".pdf";
      TPrintPDF pdf(nullptr);
      pdf.SetFileName(Path);
      pdf.SetPageWidth(bitmap->Width());
      pdf.SetPageHeight(bitmap->Height());
      pdf.BeginDoc();
      pdf.DrawImage(0, 0, bitmap.get());
      pdf.EndDoc();
      return true;
    }
    static const char* const extensions[] = {".bmp", ".jpg", ".gif"};
    Path += extensions[Kind];
    TPicture picture;
    picture.AssignBitmap(*bitmap);
    picture.SaveToFile(Path);
    return true;
  } catch (const std::exception& E) {
    Form.ShowMessageDlg(E.what(), mtError, {mbOK});
    DeleteFile(Path);
    return false;
  }
}

class TPreviewLink : public IVRPreviewOwner {
public:
  explicit TPreviewLink(TfrmVRBaseFmt& Form) : FForm(Form) {}
  bool RenderPagePicture(std::string& Path, int Kind, int Page) override {
    return ExportPreviewPage(FForm, Path, Kind, Page);
  }
  void SendReport(int Kind, int PictureType, const std::string& FaxCaption) override {
    FForm.SendReport(Kind, PictureType, FaxCaption);
  }
  void SetPrintMode(int Mode) override { FForm.PrintMode = Mode; }
  std::string ProgramCode() const override { return FForm.ProgramCode; }
  std::string UserCode() const override { return FForm.UserCode; }
  int PageCount() const override { return FForm.PageCount; }

private:
  TfrmVRBaseFmt& FForm;
};

struct TFormFree {
  void operator()(TForm* Form) const { Form->Free(); }
};

}  // namespace

void TfrmVRBaseFmt::ShowPreview() {
  if (!RenderPages()) return;
  TPreviewLink link(*this);
  // Freed here once the modal display has returned, with the menu items it holds.
  const std::unique_ptr<TfrmVRPreview, TFormFree> preview(CreateForm<TfrmVRPreview>(this));
  preview->SetReport(QuickRep1, &link);
  preview->SetZoom(100);
  preview->GoToPage(1);
  preview->BringToFront();
  const bool sending = SendWays > 0;
  preview->OfferSending(sending && (SendWays & 1) != 0, sending && (SendWays & 2) != 0);
  preview->ConvertFormOnce();
  QuickRep1->SetReportTitle(VarToStr(ZnConverter->TextToScreen(QuickRep1->ReportTitle())));
  preview->ShowModal();
}

bool TfrmVRBaseFmt::SendReport(int, int, const std::string&) {
  SendFailed = false;
  PrintMode = 2;
  if (!QuickRep1->PageStore().Finished() && !RenderPages()) return false;
  if (!QuickRep1->PageStore().Finished() || Recipients->Count() == 0) return false;
  // The mail and fax runs for the recipients a format collects come with
  // the sending; until then nothing goes out.
  return false;
}
