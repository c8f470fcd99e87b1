/*
 * Describes the report component's page set-up and printer settings as streamable properties. It
 * converts paper sizes and lengths between millimetres, tenths of a millimetre, 96-dpi pixels and
 * the report's chosen units. Enumerations stream by name through type-info tables whose order must
 * match the enum declarations, since names are looked up by position. Prepare builds a fresh
 * TReportLayout over the report's bands and page store on each call. Preview and Print both go
 * through it, and PrintPreparedPages hands the stored pages to a file or a printer queue.
 */
#include "QuickRep.h"

#include <cmath>

#include "ColorIdents.h"
#include "DataSet.h"
#include "FontMetrics.h"
#include "Picture.h"
#include "PrinterSetupDialog.h"
#include "Printers.h"
#include "QRBands.h"
#include "ReportLayout.h"
#include "TypInfo.h"

namespace {

// Indexed by TQRPaperSize value, so an entry added or moved here must move the same way in the
// enum and in the table of PaperSizeTenths.
const std::vector<std::string>& PaperNames() {
  static const std::vector<std::string> names{
      "Default", "Letter", "LetterSmall", "Tabloid", "Ledger", "Legal",   "Statement", "Executive", "A3",    "A4",
      "A4Small", "A5",     "B4",          "B5",      "Folio",  "Quarto",  "qr10X14",   "qr11X17",   "Note",  "Env9",
      "Env10",   "Env11",  "Env12",       "Env14",   "CSheet", "DSheet",  "ESheet",    "Custom"};
  return names;
}

const std::vector<std::string>& UnitNames() {
  static const std::vector<std::string> names{"MM", "Inches", "Pixels", "Characters", "Native"};
  return names;
}

// Type info for TQRPage's Orientation property, so it streams by its names.
const TTypeInfo& OrientationTypeInfo() {
  static const TTypeInfo Type = TTypeInfo::Enumeration("TPrinterOrientation", {"poPortrait", "poLandscape"});
  return Type;
}

// 96 pixels per 25.4 mm is 96 per 254 tenths, rounded to nearest: 2794 tenths become 1056 pixels.
int TenthsToPixels(int tenths) { return static_cast<int>(std::lround(tenths / 254.0 * 96.0)); }

}  // namespace

const TTypeInfo& QRPaperSizeTypeInfo() {
  static const TTypeInfo Type = TTypeInfo::Enumeration("TQRPaperSize", PaperNames());
  return Type;
}

const TTypeInfo& QRUnitTypeInfo() {
  static const TTypeInfo Type = TTypeInfo::Enumeration("TQRUnit", UnitNames());
  return Type;
}

const TTypeInfo& QRPageStyleTypeInfo() {
  static const TTypeInfo Type = TTypeInfo::Enumeration("TQRPageStyle", {"qpsNone", "qpsFullPage", "qpsHalfPage"});
  return Type;
}

// Both are function statics built on first call; the set type is built from the element
// enumeration.
const TTypeInfo& QuickRepOptionsTypeInfo() {
  static const TTypeInfo Element =
      TTypeInfo::Enumeration("TQuickRepOption", {"FirstPageHeader", "LastPageFooter", "Compression"});
  static const TTypeInfo Type = TTypeInfo::Set("TQuickRepOptions", Element);
  return Type;
}

// GetEnumName finds the value's name by its position in PaperNames.
std::string PaperSizeName(TQRPaperSize Size) { return GetEnumName(QRPaperSizeTypeInfo(), Size); }

std::string UnitName(TQRUnit Unit) { return GetEnumName(QRUnitTypeInfo(), Unit); }

TSize PaperSizeTenths(TQRPaperSize Size) {
  // Portrait width x length in tenths of a millimetre, as the printer
  // drivers define the sizes.
  static const TSize sizes[] = {
      {2159, 2794}, {2159, 2794}, {2159, 2794}, {2794, 4318}, {4318, 2794}, {2159, 3556}, {1397, 2159},
      {1842, 2667}, {2970, 4200}, {2100, 2970}, {2100, 2970}, {1480, 2100}, {2570, 3640}, {1820, 2570},
      {2159, 3302}, {2150, 2750}, {2540, 3556}, {2794, 4318}, {2159, 2794}, {984, 2254},  {1048, 2413},
      {1143, 2635}, {1207, 2794}, {1270, 2921}, {4318, 5588}, {5588, 8636}, {8636, 11176}, {0, 0}};
  // The range check guards ints cast from stored or computed values; the Custom entry is 0, 0 as
  // well, and PaperWidth does not consult the table for Custom.
  const int index = static_cast<int>(Size);
  if (index < 0 || index >= static_cast<int>(std::size(sizes))) return {0, 0};
  return sizes[index];
}

// ------------------------------------------------------------------ TQRPage

void TQRPage::Assign(const TPersistent* Source) {
  // Only another TQRPage is copied field by field; any other source falls to TPersistent::Assign.
  if (auto* src = dynamic_cast<const TQRPage*>(Source)) {
    PaperSize = src->PaperSize;
    Orientation = src->Orientation;
    Width = src->Width;
    Length = src->Length;
    TopMargin = src->TopMargin;
    BottomMargin = src->BottomMargin;
    LeftMargin = src->LeftMargin;
    RightMargin = src->RightMargin;
    Columns = src->Columns;
    ColumnSpace = src->ColumnSpace;
    return;
  }
  TPersistent::Assign(Source);
}

// Enumerated properties pass their type info so they stream by name; Width through RightMargin and
// ColumnSpace are numeric properties with no Default given.
const TClass& TQRPage::StaticClass() {
  static const TClass Class =
      TClassBuilder<TQRPage>("TQRPage")
          .Property("PaperSize", QRPaperSizeTypeInfo(), &TQRPage::PaperSize, &TQRPage::PaperSize)
          .Default(qrpLetter)
          .Property("Orientation", OrientationTypeInfo(), &TQRPage::Orientation, &TQRPage::Orientation)
          .Default(poPortrait)
          .Property("Width", &TQRPage::Width, &TQRPage::Width)
          .Property("Length", &TQRPage::Length, &TQRPage::Length)
          .Property("TopMargin", &TQRPage::TopMargin, &TQRPage::TopMargin)
          .Property("BottomMargin", &TQRPage::BottomMargin, &TQRPage::BottomMargin)
          .Property("LeftMargin", &TQRPage::LeftMargin, &TQRPage::LeftMargin)
          .Property("RightMargin", &TQRPage::RightMargin, &TQRPage::RightMargin)
          .Property("Columns", &TQRPage::Columns, &TQRPage::Columns)
          .Default(1)
          .Property("ColumnSpace", &TQRPage::ColumnSpace, &TQRPage::ColumnSpace)
          .Build();
  return Class;
}

// ------------------------------------------------------- TQRPrinterSettings

void TQRPrinterSettings::Assign(const TPersistent* Source) {
  // Same pattern as TQRPage::Assign; any other source falls to the base class.
  if (auto* src = dynamic_cast<const TQRPrinterSettings*>(Source)) {
    PrinterIndex = src->PrinterIndex;
    Copies = src->Copies;
    FirstPage = src->FirstPage;
    LastPage = src->LastPage;
    OutputFile = src->OutputFile;
    return;
  }
  TPersistent::Assign(Source);
}

// The defaults match the field initialisers: -1 selects the default printer, and 0 for FirstPage
// and LastPage means from the first and to the last page.
const TClass& TQRPrinterSettings::StaticClass() {
  static const TClass Class =
      TClassBuilder<TQRPrinterSettings>("TQRPrinterSettings")
          .Property("PrinterIndex", &TQRPrinterSettings::PrinterIndex, &TQRPrinterSettings::PrinterIndex)
          .Default(-1)
          .Property("Copies", &TQRPrinterSettings::Copies, &TQRPrinterSettings::Copies)
          .Default(1)
          .Property("FirstPage", &TQRPrinterSettings::FirstPage, &TQRPrinterSettings::FirstPage)
          .Default(0)
          .Property("LastPage", &TQRPrinterSettings::LastPage, &TQRPrinterSettings::LastPage)
          .Default(0)
          .Property("OutputFile", &TQRPrinterSettings::OutputFile, &TQRPrinterSettings::OutputFile)
          .Build();
  return Class;
}

// ---------------------------------------------------------------- TQuickRep

TQuickRep::TQuickRep(TComponent* AOwner)
    : TCustomControl(AOwner),
      FPage(std::make_unique<TQRPage>()),
      FPrinterSettings(std::make_unique<TQRPrinterSettings>()),
      FBackground(std::make_unique<TPicture>()),
      FPageStore(std::make_unique<TPageStore>()) {
  // With parent colour and font turned off, the colour and font set here are not replaced by the
  // parent's.
  SetParentColor(false);
  SetColor(0xFFFFFF);
  SetParentFont(false);
  Font()->SetName("Arial");
  Font()->SetHeight(-13);
  // FPage is built in the initialiser list, so the control starts at the default paper's pixel
  // size: Letter portrait, 2159 by 2794 tenths, which is 816 by 1056 pixels.
  SetBounds(0, 0, PageWidthPixels(), PageLengthPixels());
}

TQuickRep::~TQuickRep() {
  // The bands and their controls go first: they may still refer to the
  // data set and the page set-up while they leave.
  DestroyComponents();
  // The data-set reference is cleared only after the children are gone.
  SetDataSet(nullptr);
}

// Values below 1 become 1; there is no upper limit.
void TQuickRep::SetZoom(int Value) { FZoom = Value < 1 ? 1 : Value; }

void TQuickRep::SetDataSet(TDataSet* Value) {
  // Assigning the current data set again changes nothing.
  if (Value == FDataSet) return;
  FDataSet = Value;
}

// Value is not stored; the owned picture takes its content through Assign.
void TQuickRep::SetBackground(TPicture* Value) { FBackground->Assign(Value); }

int TQuickRep::PaperWidth() const {
  // Custom paper uses TQRPage's millimetre Width and Length times 10, so 215.9 mm becomes 2159
  // tenths.
  const TSize size = FPage->PaperSize == qrpCustom
                         ? TSize{static_cast<int>(std::lround(FPage->Width * 10)),
                                 static_cast<int>(std::lround(FPage->Length * 10))}
                         : PaperSizeTenths(FPage->PaperSize);
  // Landscape swaps the portrait pair: PaperWidth returns the length and PaperLength the width.
  return FPage->Orientation == poLandscape ? size.cy : size.cx;
}

int TQuickRep::PaperLength() const {
  const TSize size = FPage->PaperSize == qrpCustom
                         ? TSize{static_cast<int>(std::lround(FPage->Width * 10)),
                                 static_cast<int>(std::lround(FPage->Length * 10))}
                         : PaperSizeTenths(FPage->PaperSize);
  return FPage->Orientation == poLandscape ? size.cx : size.cy;
}

int TQuickRep::PageWidthPixels() const { return TenthsToPixels(PaperWidth()); }

int TQuickRep::PageLengthPixels() const { return TenthsToPixels(PaperLength()); }

// Horizontal matters only for Characters, where it picks the width or the height of a "0" in the
// report font.
double TQuickRep::ToUnits(double Millimetres, bool Horizontal) const {
  switch (FUnits) {
    case quMM: return Millimetres;
    case quInches: return Millimetres / 25.4;
    // 96 pixels per 25.4 mm: 10 mm gives 37.8.
    case quPixels: return Millimetres / 25.4 * 96.0;
    case quNative: return Millimetres * 10.0;
    case quCharacters: {
      const IFontMetrics& metrics = FontMetrics();
      const int cell = Horizontal ? metrics.TextWidth(*Font(), "0") : metrics.TextHeight(*Font(), "0");
      // Pixels divided by the cell size: 25.4 mm is 96 pixels, which is 12 characters for an
      // 8-pixel cell. A font that measures 0 gives 0 instead of a division by zero.
      return cell > 0 ? Millimetres / 25.4 * 96.0 / cell : 0.0;
    }
  }
  // Reached only for a value outside the enum, which is then treated as millimetres.
  return Millimetres;
}

double TQuickRep::FromUnits(double Value, bool Horizontal) const {
  // Divides by what one millimetre is worth: in Inches that is 1/25.4, so 2 inches give 50.8 mm.
  // When it is 0 (Characters with a zero cell) the result is 0.
  const double one = ToUnits(1.0, Horizontal);
  return one != 0 ? Value / one : 0.0;
}

std::vector<TQRCustomBand*> TQuickRep::Bands() const {
  std::vector<TQRCustomBand*> bands;
  // Children that are not bands are skipped.
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* band = dynamic_cast<TQRCustomBand*>(Controls(i))) bands.push_back(band);
  return bands;
}

bool TQuickRep::Prepare(const IFontMetrics* Metrics) {
  // A new layout on each call, so no layout state carries from one run to the next; without
  // Metrics the platform's FontMetrics measures the text.
  TReportLayout layout(*this, *FPageStore, Metrics ? *Metrics : FontMetrics());
  layout.Run();
  // The result is the store's Finished flag after the layout has ended generation.
  return FPageStore->Finished();
}

bool TQuickRep::Preview() {
  // OnPreview runs before any page exists, so a handler sees the store before generation starts.
  OnPreview(this);
  return Prepare();
}

bool TQuickRep::Print() {
  // Nothing reaches the printer when generation did not finish.
  if (!Prepare()) return false;
  PrintPreparedPages();
  return true;
}

void TQuickRep::PrintPreparedPages() {
  TPrintJobOptions options;
  // An empty ReportTitle falls back to the component's Name as the job title.
  options.Title = FReportTitle.empty() ? Name() : FReportTitle;
  options.Copies = FPrinterSettings->Copies;
  options.FirstPage = FPrinterSettings->FirstPage;
  options.LastPage = FPrinterSettings->LastPage;
  // A non-empty OutputFile takes precedence; the printer index is then not consulted.
  if (!FPrinterSettings->OutputFile.empty()) PrintToFile(*FPageStore, FPrinterSettings->OutputFile, options);
  else PrintToQueue(*FPageStore, PrinterNameOf(FPrinterSettings->PrinterIndex), options);
}

bool TQuickRep::PrinterSetup() {
  // The dialog edits FPrinterSettings in place, offered the platform's printer names and default
  // printer.
  const bool confirmed = ExecutePrinterSetup(*FPrinterSettings, PrinterNames(), DefaultPrinterName());
  // Tag records the outcome: 0 confirmed, 1 cancelled.
  SetTag(confirmed ? 0 : 1);
  return confirmed;
}

// Boolean properties give Default(1) for true; Page, PrinterSettings and Background stream through
// setters that copy into the owned objects.
const TClass& TQuickRep::StaticClass() {
  static const TClass Class =
      TClassBuilder<TQuickRep>("TQuickRep")
          .Property("Page", &TQuickRep::Page, &TQuickRep::SetPage)
          .Property("PrinterSettings", &TQuickRep::PrinterSettings, &TQuickRep::SetPrinterSettings)
          .Property("Units", QRUnitTypeInfo(), &TQuickRep::Units, &TQuickRep::SetUnits)
          .Default(quMM)
          .Property("Zoom", &TQuickRep::Zoom, &TQuickRep::SetZoom)
          .Default(100)
          .Property("PageStyle", QRPageStyleTypeInfo(), &TQuickRep::PageStyle, &TQuickRep::SetPageStyle)
          .Default(qpsNone)
          .Property("Options", QuickRepOptionsTypeInfo(), &TQuickRep::Options, &TQuickRep::SetOptions)
          .Property("PrintIfEmpty", &TQuickRep::PrintIfEmpty, &TQuickRep::SetPrintIfEmpty)
          .Default(1)
          .Property("SnapToGrid", &TQuickRep::SnapToGrid, &TQuickRep::SetSnapToGrid)
          .Default(1)
          .Property("ReportTitle", &TQuickRep::ReportTitle, &TQuickRep::SetReportTitle)
          .Property("DataSet", &TQuickRep::DataSet, &TQuickRep::SetDataSet)
          .Property("Background", &TQuickRep::Background, &TQuickRep::SetBackground)
          .Property("BeforePrint", &TQuickRep::BeforePrint, &TQuickRep::BeforePrint)
          .Property("AfterPrint", &TQuickRep::AfterPrint, &TQuickRep::AfterPrint)
          .Property("OnStartPage", &TQuickRep::OnStartPage, &TQuickRep::OnStartPage)
          .Property("OnEndPage", &TQuickRep::OnEndPage, &TQuickRep::OnEndPage)
          .Property("OnPreview", &TQuickRep::OnPreview, &TQuickRep::OnPreview)
          .Build();
  return Class;
}

namespace {
// Registers TQuickRep for streaming during static initialisation.
const bool kRegistered = (RegisterClass(TQuickRep::StaticClass()), true);
}
