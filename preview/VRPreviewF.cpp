/*
 * Implements the report preview window's creation, paging, zoom and status texts. StaticClass
 * publishes the handlers and component fields by name, and the layout registered against that
 * class is applied in the constructor. SetReport hands over a report's page store and owner link.
 * GoToPage, SetZoom and the tool-bar handlers then drive QRPreview, and UpdateControls refreshes
 * the counter, page box, zoom box and paging buttons. ArrangeToolBar re-lays the bar whenever a
 * control's visibility changes.
 */
#include "VRPreviewF.h"

#include <algorithm>

#include "ComCtrls.h"
#include "FileDialogs.h"
#include "FormLayouts.h"
#include "Menus.h"
#include "QRPreview.h"
#include "QuickRep.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "VRPreviewFLayout.h"

const TClass& TfrmVRPreview::StaticClass() {
  // Built once, on first call, as a function-local static. Each string pairs a handler or
  // component field with the name it is published under.
  static const TClass Class =
      TClassBuilder<TfrmVRPreview>("TfrmVRPreview")
          .Method("FormCreate", &TfrmVRPreview::FormCreate)
          .Method("FormDestroy", &TfrmVRPreview::FormDestroy)
          .Method("FormClose", &TfrmVRPreview::FormClose)
          .Method("btnZoomToPageClick", &TfrmVRPreview::btnZoomToPageClick)
          .Method("btnZoomToWidthClick", &TfrmVRPreview::btnZoomToWidthClick)
          .Method("btnFirstPageClick", &TfrmVRPreview::btnFirstPageClick)
          .Method("btnPreviousPageClick", &TfrmVRPreview::btnPreviousPageClick)
          .Method("btnNextPageClick", &TfrmVRPreview::btnNextPageClick)
          .Method("btnLastPageClick", &TfrmVRPreview::btnLastPageClick)
          .Method("btnExitClick", &TfrmVRPreview::btnExitClick)
          .Method("cboZoomClick", &TfrmVRPreview::cboZoomClick)
          .Method("cboZoomExit", &TfrmVRPreview::cboZoomExit)
          .Method("cboZoomKeyPress", &TfrmVRPreview::cboZoomKeyPress)
          .Method("cboZoomKeyDown", &TfrmVRPreview::cboZoomKeyDown)
          .Method("edtPageNoExit", &TfrmVRPreview::edtPageNoExit)
          .Method("edtPageNoKeyPress", &TfrmVRPreview::edtPageNoKeyPress)
          .Method("QRPreviewPageAvailable", &TfrmVRPreview::QRPreviewPageAvailable)
          .Method("btnPrintClick", &TfrmVRPreview::btnPrintClick)
          .Method("btnEmailClick", &TfrmVRPreview::btnEmailClick)
          .Method("btnFaxClick", &TfrmVRPreview::btnFaxClick)
          .Method("FaxServerItemClick", &TfrmVRPreview::FaxServerItemClick)
          .Method("pmBMPClick", &TfrmVRPreview::pmBMPClick)
          .Method("pmGIFClick", &TfrmVRPreview::pmGIFClick)
          .Method("pmJPGClick", &TfrmVRPreview::pmJPGClick)
          .Method("pmPDFClick", &TfrmVRPreview::pmPDFClick)
          .Field("QRPreview", &TfrmVRPreview::QRPreview)
          .Field("moPaperSize", &TfrmVRPreview::moPaperSize)
          .Field("moUnits", &TfrmVRPreview::moUnits)
          .Field("ToolBar1", &TfrmVRPreview::ToolBar1)
          .Field("btnZoomToPage", &TfrmVRPreview::btnZoomToPage)
          .Field("btnZoomToWidth", &TfrmVRPreview::btnZoomToWidth)
          .Field("lblScale", &TfrmVRPreview::lblScale)
          .Field("cboZoom", &TfrmVRPreview::cboZoom)
          .Field("btnPrint", &TfrmVRPreview::btnPrint)
          .Field("btnFirstPage", &TfrmVRPreview::btnFirstPage)
          .Field("btnPreviousPage", &TfrmVRPreview::btnPreviousPage)
          .Field("lblPageNo", &TfrmVRPreview::lblPageNo)
          .Field("edtPageNo", &TfrmVRPreview::edtPageNo)
          .Field("btnNextPage", &TfrmVRPreview::btnNextPage)
          .Field("btnLastPage", &TfrmVRPreview::btnLastPage)
          .Field("btnSaveBMP", &TfrmVRPreview::btnSaveBMP)
          .Field("btnExit", &TfrmVRPreview::btnExit)
          .Field("btnEmail", &TfrmVRPreview::btnEmail)
          .Field("btnFax", &TfrmVRPreview::btnFax)
          .Field("StatusBar", &TfrmVRPreview::StatusBar)
          .Field("pmuSaveBMP", &TfrmVRPreview::pmuSaveBMP)
          .Field("pmBMP", &TfrmVRPreview::pmBMP)
          .Field("pmGIF", &TfrmVRPreview::pmGIF)
          .Field("pmJPG", &TfrmVRPreview::pmJPG)
          .Field("pmPDF", &TfrmVRPreview::pmPDF)
          .Field("PopupmenuSendFax", &TfrmVRPreview::PopupmenuSendFax)
          .Field("Images", &TfrmVRPreview::Images)
          .Field("dlgSave", &TfrmVRPreview::dlgSave)
          .Build();
  return Class;
}

// Runs at static initialisation, so the layout is tied to the class before any window is made.
static const bool LayoutRegistered = RegisterFormLayout(TfrmVRPreview::StaticClass(), VRPreviewFLayout);

// The component fields start as nullptr and the methods below dereference them, so the layout is
// applied here, before any handler can run.
TfrmVRPreview::TfrmVRPreview(TComponent* AOwner) : TZNForm(AOwner) { ApplyFormLayout(this, StaticClass()); }

TfrmVRPreview::~TfrmVRPreview() = default;

void TfrmVRPreview::FormCreate(TObject* Sender) {
  TZNForm::FormCreate(Sender);
  // Keeps panel 1's starting text, so SetReport appends the paper size to it each time rather than
  // to a previous paper text.
  FPaperPanelText = StatusBar->Panels()->Items(1)->Text();
  SetZoom(100);
  // With pages, 0 is clamped to page 1. With none, the paging buttons are disabled and the page
  // box shows 0.
  GoToPage(0);
  SetWindowState(wsMaximized);
  btnSaveBMP->SetVisible(true);
  ArrangeToolBar();
}

void TfrmVRPreview::FormDestroy(TObject*) {
  // The report's page store outlives the window; it must not be drawn from here on.
  QRPreview->SetPageStore(nullptr);
}

void TfrmVRPreview::FormClose(TObject*, TCloseAction& Action) {
  // The format form frees the window once its modal display has returned.
  Action = caHide;
}

void TfrmVRPreview::SetReport(TQuickRep* Report, IVRPreviewOwner* Link) {
  FReport = Report;
  FLink = Link;
  // A null report detaches the page store.
  QRPreview->SetPageStore(Report ? &Report->PageStore() : nullptr);
  StatusBar->Panels()->Items(1)->SetText(FPaperPanelText + PaperSizeText());
  UpdateControls();
}

// "Letter ( 279.4 x 215.9 / MM ) ": the paper's name, length by width in
// the report's units, and the unit's name.
std::string TfrmVRPreview::PaperSizeText() const {
  // With no report, panel 1 shows only its starting text.
  if (!FReport) return {};
  // A paper-size or unit index outside the memo's lines gives an empty name instead of failing.
  const auto line = [](const TMemo* Memo, int Index) {
    const TStrings& lines = *Memo->Lines();
    return Index >= 0 && Index < lines.Count() ? lines.Strings(Index) : std::string();
  };
  // The stored size is divided by 10 before conversion; for example, a PaperLength of 2794 is
  // passed as 279.4.
  const double length = FReport->ToUnits(FReport->PaperLength() / 10.0, false);
  const double width = FReport->ToUnits(FReport->PaperWidth() / 10.0, true);
  return line(moPaperSize, FReport->Page()->PaperSize) + " ( " + FloatToStr(length) + " x " + FloatToStr(width) +
         " / " + line(moUnits, FReport->Units()) + " ) ";
}

void TfrmVRPreview::UpdateControls() {
  QRPreview->ScrollToTopLeft();
  const int total = QRPreview->PageCount();
  // With no pages, the four paging buttons are disabled and the counter is blanked. The page box
  // and the zoom box are left as they are.
  if (total < 1) {
    for (TToolButton* button : {btnFirstPage, btnPreviousPage, btnNextPage, btnLastPage}) button->SetEnabled(false);
    StatusBar->Panels()->Items(0)->SetText("");
    return;
  }
  const int current = QRPreview->PageNumber();
  StatusBar->Panels()->Items(0)->SetText(std::to_string(current) + " / " + std::to_string(total));
  edtPageNo->SetText(std::to_string(current));
  SelectZoomItem(QRPreview->Zoom());
  // Page 1 of 1 disables all four buttons. Page 2 of 3 enables them all.
  btnFirstPage->SetEnabled(current > 1);
  btnPreviousPage->SetEnabled(current > 1);
  btnNextPage->SetEnabled(current < total);
  btnLastPage->SetEnabled(current < total);
}

void TfrmVRPreview::GoToPage(int PageNumber) {
  const int total = QRPreview->PageCount();
  // The target is clamped: with 5 pages, 0 becomes 1 and 9 becomes 5. With no pages, the page
  // number is not touched, and the page box is set to "0" here because UpdateControls returns
  // before setting it.
  if (total > 0) QRPreview->SetPageNumber(std::clamp(PageNumber, 1, total));
  UpdateControls();
  if (total < 1) edtPageNo->SetText("0");
}

void TfrmVRPreview::OfferSending(bool Email, bool Fax) {
  btnEmail->SetEnabled(Email);
  btnEmail->SetVisible(Email);
  btnFax->SetEnabled(Fax);
  btnFax->SetVisible(Fax);
  ArrangeToolBar();
}

void TfrmVRPreview::SelectZoomItem(int Zoom) {
  // The zoom is matched to an item's text exactly, so 75 selects the item "75" and 80 selects
  // none.
  const int index = cboZoom->Items()->IndexOf(std::to_string(Zoom));
  cboZoom->SetItemIndex(index);
  // The box still shows the zoom in use when no item matches it.
  if (index < 0) cboZoom->SetText(std::to_string(Zoom));
}

void TfrmVRPreview::SetZoom(int Zoom) {
  // The box is updated first, so it is right even when the zoom is unchanged and the early return
  // is taken.
  SelectZoomItem(Zoom);
  if (Zoom == QRPreview->Zoom()) return;
  QRPreview->ScrollToTopLeft();
  QRPreview->SetZoom(Zoom);
}

void TfrmVRPreview::btnZoomToPageClick(TObject*) {
  Application->ProcessMessages();
  QRPreview->ZoomToFit();
  // The fitted zoom is read back, and it may match no item, in which case the box shows the number
  // itself.
  SelectZoomItem(QRPreview->Zoom());
}

void TfrmVRPreview::btnZoomToWidthClick(TObject*) {
  Application->ProcessMessages();
  QRPreview->ZoomToWidth();
  SelectZoomItem(QRPreview->Zoom());
}

void TfrmVRPreview::btnFirstPageClick(TObject*) { GoToPage(1); }
// From page 1 this asks for page 0, which GoToPage clamps back to 1.
void TfrmVRPreview::btnPreviousPageClick(TObject*) { GoToPage(QRPreview->PageNumber() - 1); }
void TfrmVRPreview::btnNextPageClick(TObject*) { GoToPage(QRPreview->PageNumber() + 1); }
void TfrmVRPreview::btnLastPageClick(TObject*) { GoToPage(QRPreview->PageCount()); }

void TfrmVRPreview::btnExitClick(TObject*) { Close(); }

// Text that is not a number falls back to 100.
void TfrmVRPreview::cboZoomClick(TObject*) { SetZoom(StrToIntDef(Trim(cboZoom->Text()), 100)); }

void TfrmVRPreview::cboZoomExit(TObject*) {
  const TStrings& items = *cboZoom->Items();
  // The first item is taken as the largest zoom and the last as the smallest, with 200 and 20 if
  // they do not parse. For example, with items 200 down to 20, typing 500 gives 200, and typing
  // abc gives 100.
  const int smallest = StrToIntDef(items.Strings(items.Count() - 1), 20);
  const int largest = StrToIntDef(items.Strings(0), 200);
  int zoom = 100;
  if (TryStrToInt(Trim(cboZoom->Text()), zoom)) zoom = std::clamp(zoom, smallest, largest);
  else zoom = 100;
  SetZoom(zoom);
}

void TfrmVRPreview::MoveOnWithEnter(char& Key) {
  // Only Enter is handled. Clearing Key stops the control from acting on it, and focus moves to
  // the next control.
  if (Key != '\r') return;
  Key = 0;
  if (auto* current = ActiveControl()) SelectNext(current, true, true);
}

void TfrmVRPreview::cboZoomKeyPress(TObject*, char& Key) { MoveOnWithEnter(Key); }

void TfrmVRPreview::cboZoomKeyDown(TObject*, std::uint16_t& Key, TShiftState Shift) {
  // A hidden switch for the export button.
  if (Key != VK_F11 || Shift != TShiftState{ssCtrl}) return;
  btnSaveBMP->SetVisible(!btnSaveBMP->Visible());
  ArrangeToolBar();
}

void TfrmVRPreview::edtPageNoExit(TObject*) {
  // Text that does not parse keeps the current page.
  GoToPage(StrToIntDef(Trim(edtPageNo->Text()), QRPreview->PageNumber()));
}

void TfrmVRPreview::edtPageNoKeyPress(TObject*, char& Key) { MoveOnWithEnter(Key); }

// Runs as each page becomes available, so the counter and the paging buttons follow the growing
// page count.
void TfrmVRPreview::QRPreviewPageAvailable(TObject*, int) { UpdateControls(); }

void TfrmVRPreview::ArrangeToolBar() {
  // Buttons take the bar's button size, 12 wider for drop-down buttons. Other controls keep their
  // own size, with a gap of 4 before and after. For example, with ButtonWidth 23, two buttons sit
  // at 0 and 23 and a 60-wide combo follows at 50; the next control starts at 114.
  constexpr int gap = 4;
  int x = 0;
  for (int i = 0; i < ToolBar1->ControlCount(); ++i) {
    TControl* control = ToolBar1->Controls(i);
    if (!control->Visible()) continue;
    int width = control->Width(), height = control->Height();
    if (auto* button = dynamic_cast<TToolButton*>(control)) {
      width = ToolBar1->ButtonWidth() + (button->Style() == tbsDropDown ? 12 : 0);
      height = ToolBar1->ButtonHeight();
    } else {
      x += gap;
    }
    // Each control is centered vertically: a bar 30 high places a 22-high button at top 4. A
    // control taller than the bar is placed at top 0.
    control->SetBounds(x, std::max(0, (ToolBar1->ClientHeight() - height) / 2), width, height);
    x += width + (dynamic_cast<TToolButton*>(control) ? 0 : gap);
  }
}

const TClass& TVRPreviewImages::StaticClass() {
  // Publishes the class name only, with no methods or fields.
  static const TClass Class = TClassBuilder<TVRPreviewImages>("TVRPreviewImages").Build();
  return Class;
}

// Registered at static initialisation, so the class can be found by name before any window is
// created.
static const bool ClassesRegistered = (RegisterClass(TVRPreviewImages::StaticClass()), true);
