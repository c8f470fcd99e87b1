#pragma once
// TfrmVRPreview: the preview window of a report. It shows the pages the
// report's format form generated, one at a time, with zoom, paging, print,
// the export of the shown page and sending. Printing, page pictures and
// sending are the owner's work: the window only calls them.
//
// The operations are split by job: VRPreviewF.cpp (creation, paging, zoom,
// status texts, closing), VRPreviewFOutput.cpp (print, send, the export of
// the shown page), VRPreviewFGlyphs.cpp (the tool-bar pictures).
#include <string>

#include "ToolBar.h"
#include "ZNForm.h"

class TComboBox;
class TEdit;
class TLabel;
class TMemo;
class TMenuItem;
class TPopupMenu;
class TQRPreview;
class TQuickRep;
class TSaveDialog;
class TStatusBar;

// What the window asks of the form that owns it (the report's format form).
class IVRPreviewOwner {
public:
  virtual ~IVRPreviewOwner() = default;
  // Writes page Page as a picture of Kind (0 BMP, 1 JPG, 2 GIF, 3 PDF) to
  // Path plus the kind's extension; Path then names the file written.
  virtual bool RenderPagePicture(std::string& Path, int Kind, int Page) = 0;
  // Sends every page: Kind 1 e-mail, 2 fax (through the server named in
  // FaxCaption between "(" and ")"), as pictures of PictureType.
  virtual void SendReport(int Kind, int PictureType, const std::string& FaxCaption) = 0;
  // 0 preview, 1 print, 2 send.
  virtual void SetPrintMode(int Mode) = 0;
  // The run's program id and user id.
  virtual std::string ProgramCode() const = 0;
  virtual std::string UserCode() const = 0;
  // The pages the report generated.
  virtual int PageCount() const = 0;
};

// The tool-bar pictures of the preview, drawn at any size.
class TVRPreviewImages : public TImageList {
  KESR_CLASS(TVRPreviewImages, TImageList)
public:
  explicit TVRPreviewImages(TComponent* AOwner);
  static constexpr int ImageCount = 12;
};

class TfrmVRPreview : public TZNForm {
  KESR_CLASS(TfrmVRPreview, TZNForm)
public:
  explicit TfrmVRPreview(TComponent* AOwner);
  ~TfrmVRPreview() override;

  // Components, as the layout creates them.
  TQRPreview* QRPreview = nullptr;
  TMemo* moPaperSize = nullptr;
  TMemo* moUnits = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* btnZoomToPage = nullptr;
  TToolButton* btnZoomToWidth = nullptr;
  TLabel* lblScale = nullptr;
  TComboBox* cboZoom = nullptr;
  TToolButton* btnPrint = nullptr;
  TToolButton* btnFirstPage = nullptr;
  TToolButton* btnPreviousPage = nullptr;
  TLabel* lblPageNo = nullptr;
  TEdit* edtPageNo = nullptr;
  TToolButton* btnNextPage = nullptr;
  TToolButton* btnLastPage = nullptr;
  TToolButton* btnSaveBMP = nullptr;
  TToolButton* btnExit = nullptr;
  TToolButton* btnEmail = nullptr;
  TToolButton* btnFax = nullptr;
  TStatusBar* StatusBar = nullptr;
  TPopupMenu* pmuSaveBMP = nullptr;
  TMenuItem* pmBMP = nullptr;
  TMenuItem* pmGIF = nullptr;
  TMenuItem* pmJPG = nullptr;
  TMenuItem* pmPDF = nullptr;
  TPopupMenu* PopupmenuSendFax = nullptr;
  TVRPreviewImages* Images = nullptr;
  TSaveDialog* dlgSave = nullptr;

  // The hand-over from the format form: its report (whose page store the
  // window shows; nullptr: nothing to print) and the calls it answers.
  void SetReport(TQuickRep* Report, IVRPreviewOwner* Link);
  TQuickRep* Report() const { return FReport; }
  void SetZoom(int Zoom);
  void GoToPage(int PageNumber);
  // The send buttons offered: shown and enabled, or neither.
  void OfferSending(bool Email, bool Fax);

  // Published handlers.
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnZoomToPageClick(TObject* Sender);
  void btnZoomToWidthClick(TObject* Sender);
  void btnFirstPageClick(TObject* Sender);
  void btnPreviousPageClick(TObject* Sender);
  void btnNextPageClick(TObject* Sender);
  void btnLastPageClick(TObject* Sender);
  void btnExitClick(TObject* Sender);
  void cboZoomClick(TObject* Sender);
  void cboZoomExit(TObject* Sender);
  void cboZoomKeyPress(TObject* Sender, char& Key);
  void cboZoomKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
  void edtPageNoExit(TObject* Sender);
  void edtPageNoKeyPress(TObject* Sender, char& Key);
  void QRPreviewPageAvailable(TObject* Sender, int PageNumber);
  void btnPrintClick(TObject* Sender);
  void btnEmailClick(TObject* Sender);
  void btnFaxClick(TObject* Sender);
  // The click of each fax-server item the format form adds to PopupmenuSendFax.
  void FaxServerItemClick(TObject* Sender);
  void pmBMPClick(TObject* Sender);
  void pmGIFClick(TObject* Sender);
  void pmJPGClick(TObject* Sender);
  void pmPDFClick(TObject* Sender);

private:
  // After every page change and page-available event.
  void UpdateControls();
  // Selects the zoom list's item for Zoom, none when no item matches.
  void SelectZoomItem(int Zoom);
  // Enter in an edit moves on to the next control.
  void MoveOnWithEnter(char& Key);
  // The bar's controls side by side, as wide as each one is.
  void ArrangeToolBar();
  std::string PaperSizeText() const;
  void ExportShownPage(int Kind);

  TQuickRep* FReport = nullptr;
  IVRPreviewOwner* FLink = nullptr;
  std::string FPaperPanelText;  // status panel 1 as the layout starts it
};
