// The format form's preview: the generated pages in the preview window,
// which prints, exports and sends through this form, with the fax server's
// list of servers in its fax menu.
#include <memory>

#include "ComObj.h"
#include "Menus.h"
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

// Fills the preview's fax menu with the fax server's list of servers, names
// in display form; false when the fax server cannot be created.
bool ListFaxServers(const TfrmVRBaseFmt& Form, TfrmVRPreview& Preview) {
  Variant FaxServer;
  try {
    FaxServer = CreateOleObject("ZNTFAX.APP");
  } catch (const std::exception&) {
    return false;
  }
  OleCall(FaxServer, "RefreshFaxServerInfo");
  const int Count = OleGetProperty(FaxServer, "FaxServerCount").AsInteger();
  for (int i = 0; i < Count; ++i) {
    Variant Name, Address;
    OleCall(FaxServer, "GetFaxServerInfo", {Variant(i), VarRef(Name), VarRef(Address)});
    // Owned by the menu, not the window, so that converting the window's
    // texts does not convert the name a second time.
    auto* Item = new TMenuItem(nullptr);
    Item->SetCaption(VarToStr(Form.ZnConverter->ConvertByMode(Form.UIConvertMode, Name)) + "(" + VarToStr(Address) + ")");
    Item->OnClick = TNotifyEvent(&Preview, &TfrmVRPreview::FaxServerItemClick);
    Preview.PopupmenuSendFax->Items()->Add(Item);
  }
  return true;
}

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
  if (preview->btnFax->Enabled() && !ListFaxServers(*this, *preview)) return;
  preview->ConvertFormOnce();
  QuickRep1->SetReportTitle(VarToStr(ZnConverter->TextToScreen(QuickRep1->ReportTitle())));
  preview->ShowModal();
}
