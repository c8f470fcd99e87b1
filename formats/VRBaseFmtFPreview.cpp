// The format form's preview: the generated pages in the preview window,
// which prints, exports and sends through this form.
#include <memory>

#include "QuickRep.h"
#include "VRBaseFmtF.h"
#include "VRPreviewF.h"

namespace {

class TPreviewLink : public IVRPreviewOwner {
public:
  explicit TPreviewLink(TfrmVRBaseFmt& Form) : FForm(Form) {}
  bool RenderPagePicture(std::string& Path, int Kind, int Page) override {
    return FForm.RenderPagePicture(Path, Kind, Page);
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
