/*
 * Lays a report out onto pages in the page store. The constructor sorts the report's enabled bands
 * into one slot per band kind plus a list of groups. Run drives Generate, which walks the data set
 * and prints the title, group headers and footers, detail and summary bands through PrintBand.
 * PrintBand breaks pages through EndPage and StartPage, places the band with PlaceBand, then
 * prints its child bands. FCursor is the next free line, FTop the first line below the page's
 * headers, and FBottom the line where the page footer starts.
 */
#include "ReportLayout.h"

#include <cmath>

#include "Bitmap.h"
#include "Colors.h"
#include "DataSet.h"
#include "Picture.h"
#include "QRBands.h"
#include "QRControls.h"
#include "QuickRep.h"

namespace {

// 96 pixels per 25.4 mm: a 10 mm margin gives 37.8, rounded to 38.
int MMToPixels(double mm) { return static_cast<int>(std::lround(mm / 25.4 * 96.0)); }

}  // namespace

TReportLayout::TReportLayout(TQuickRep& Report, TPageStore& Store, const IFontMetrics& Metrics)
    : FReport(Report), FStore(Store), FMetrics(Metrics) {
  for (TQRCustomBand* band : Report.Bands()) {
    if (!band->Enabled()) continue;
    FBands.push_back(band);
    // The first band of each kind is the one that prints.
    auto take = [band](TQRCustomBand*& slot) {
      // Later bands of the same kind are not printed by their kind.
      if (!slot) slot = band;
    };
    switch (band->BandType()) {
      case rbTitle: take(FTitle); break;
      case rbPageHeader: take(FPageHeader); break;
      case rbColumnHeader: take(FColumnHeader); break;
      case rbDetail: take(FDetail); break;
      case rbSummary: take(FSummary); break;
      case rbPageFooter: take(FPageFooter); break;
      // Groups are kept in child order, which is their nesting order from outermost; a group
      // header that is not a TQRGroup is dropped.
      case rbGroupHeader:
        if (auto* group = dynamic_cast<TQRGroup*>(band)) FGroups.push_back(group);
        break;
      case rbGroupFooter:
      case rbChild: break;
    }
  }
}

int TReportLayout::RecordNumber() const { return FRecord; }

int TReportLayout::FooterHeight() const { return FPageFooter ? FPageFooter->Height() : 0; }

std::string TReportLayout::GroupValue(const TQRGroup& Group) const {
  const TDataSet* data = FReport.DataSet();
  // No data set, end of data or a missing field all give an empty string, so such a group never
  // detects a change of its own.
  if (!data || data->Eof()) return {};
  const TField* field = data->FindField(Group.Expression());
  return field ? field->AsString() : std::string();
}

void TReportLayout::Run() {
  try {
    Generate();
  } catch (...) {
    // A handler that fails (a picture that cannot be loaded) ends the run:
    // the store must not stay busy, and the pages so far are kept.
    FStore.EndGeneration(true);
    throw;
  }
}

void TReportLayout::Generate() {
  const TQRPage& page = *FReport.Page();
  FStore.BeginGeneration(FReport.PaperWidth(), FReport.PaperLength(), page.LeftMargin, page.TopMargin);
  FLeft = MMToPixels(page.LeftMargin);
  FTop = MMToPixels(page.TopMargin);
  // Body bands end where the footer starts: 1056 pixels of paper less 38 for a 10 mm margin less a
  // 40-pixel footer leaves 978.
  FBottom = FReport.PageLengthPixels() - MMToPixels(page.BottomMargin) - FooterHeight();

  bool printReport = true;
  FReport.BeforePrint(&FReport, printReport);
  // A veto ends generation as cancelled, with no page and no AfterPrint.
  if (!printReport) {
    FStore.EndGeneration(true);
    return;
  }

  if (const TPicture* background = FReport.Background(); background && !background->Empty()) {
    // The background is copied once; every page refers to this shared bitmap.
    auto bitmap = std::make_shared<TBitmap>();
    bitmap->Assign(*background->Bitmap());
    FBackground = std::move(bitmap);
  }
  TDataSet* data = FReport.DataSet();
  if (data) data->First();
  const bool empty = data && data->Eof();
  // An empty data set without PrintIfEmpty ends with no page but still fires AfterPrint.
  if (empty && !FReport.PrintIfEmpty()) {
    FStore.EndGeneration(false);
    FReport.AfterPrint(&FReport);
    return;
  }

  StartPage();
  if (FTitle && !FCancelled) PrintBand(*FTitle);
  FGroupValues.assign(FGroups.size(), std::string());
  bool firstRecord = true;
  if (!data) {
    // Without a data set the detail band prints once.
    if (FDetail && !FCancelled) PrintBand(*FDetail);
  } else {
    while (!data->Eof() && !FCancelled) {
      // A 1-based count of records started, reported to the progress callback.
      ++FRecord;
      // The first group whose value changed closes the groups inside it
      // and opens them again.
      std::size_t changed = FGroups.size();
      // With groups on region and city, a record with the same region but a new city stops at
      // index 1, so only the city footer closes and only the city header opens. On the first
      // record index 0 is taken, so every header prints.
      for (std::size_t i = 0; i < FGroups.size(); ++i) {
        if (firstRecord || GroupValue(*FGroups[i]) != FGroupValues[i]) {
          changed = i;
          break;
        }
      }
      // No footers before the first record, since no group is open yet.
      if (!firstRecord && changed < FGroups.size()) PrintGroupFooters(changed);
      for (std::size_t i = changed; i < FGroups.size() && !FCancelled; ++i) {
        FGroupValues[i] = GroupValue(*FGroups[i]);
        PrintBand(*FGroups[i]);
      }
      if (FDetail && !FCancelled) PrintBand(*FDetail);
      firstRecord = false;
      data->Next();
    }
    if (!firstRecord && !FCancelled) {
      // The footers of the last group print with the last record still current.
      PrintGroupFooters(0);
    }
  }
  if (FSummary && !FCancelled) PrintBand(*FSummary);
  if (!FCancelled) EndPage(true);
  FStore.EndGeneration(FCancelled);
  if (!FCancelled) FReport.AfterPrint(&FReport);
}

void TReportLayout::PrintGroupFooters(std::size_t From) {
  // Runs from the innermost group outwards down to From, the reverse of header order.
  for (std::size_t i = FGroups.size(); i-- > From && !FCancelled;)
    if (TQRCustomBand* footer = FGroups[i]->FooterBand(); footer && footer->Enabled()) PrintBand(*footer);
}

void TReportLayout::StartPage() {
  ++FPageNumber;
  FPage = &FStore.NewPage(FReport.PageWidthPixels(), FReport.PageLengthPixels());
  FCursor = FTop;
  FReport.OnStartPage(&FReport);
  // Added before any band so it lies beneath them, covering the whole page, margins included.
  if (FBackground) FPage->Add(TPagePicture{Rect(0, 0, FPage->Width, FPage->Height), FBackground, true, false});
  // Page 1 gets the page header only with FirstPageHeader in Options.
  if (FPageHeader && (FPageNumber > 1 || FReport.Options().Contains(qoFirstPageHeader)))
    PrintBand(*FPageHeader, true);
  if (FColumnHeader) PrintBand(*FColumnHeader, true);
  // Body bands start here, and PrintBand treats a cursor still at FTop as an empty page.
  FTop = FCursor;
}

void TReportLayout::EndPage(bool Last) {
  // The footer is placed at FBottom however full the page is; on the last page only with
  // LastPageFooter.
  if (FPageFooter && (!Last || FReport.Options().Contains(qoLastPageFooter))) {
    bool printBand = true;
    FPageFooter->BeforePrint(FPageFooter, printBand);
    if (printBand) {
      PlaceBand(*FPageFooter, FBottom);
      FPageFooter->AfterPrint(FPageFooter);
    }
  }
  FReport.OnEndPage(&FReport);
  // Resets FTop to the margin so the next StartPage lays its headers from there.
  FTop = MMToPixels(FReport.Page()->TopMargin);
  const TDataSet* data = FReport.DataSet();
  IPageProgress* progress = FStore.Progress();
  // The callback gets the pages so far, the records started and the data set's record count;
  // answering false cancels the store.
  if (progress && !progress->PageGenerated(FStore.PageCount(), RecordNumber(), data ? data->RecordCount() : 0))
    FStore.Cancel();
  // A cancel from the callback, or one requested on the store by other code, stops the run after
  // this page.
  if (FStore.CancelRequested()) FCancelled = true;
}

bool TReportLayout::PrintBand(TQRCustomBand& Band, bool AtPageTop) {
  bool printBand = true;
  Band.BeforePrint(&Band, printBand);
  // A vetoed band takes no space and its children do not print.
  if (!printBand) return !FCancelled;
  if (!AtPageTop) {
    // A page that holds only its headers counts as empty: breaking there
    // would leave a blank page behind.
    const bool pageHasBody = FCursor > FTop;
    // With the cursor at 950, a band 40 high and the bottom at 978, 990 > 978, so the page ends
    // first. A band taller than an empty page is placed anyway and runs past FBottom.
    if (pageHasBody && (Band.ForceNewPage() || FCursor + Band.Height() > FBottom)) {
      EndPage(false);
      if (FCancelled) return false;
      StartPage();
    }
  }
  PlaceBand(Band, FCursor);
  FCursor += Band.Height();
  Band.AfterPrint(&Band);
  // Children follow their parent and can break the page themselves.
  PrintChildren(Band);
  return !FCancelled;
}

void TReportLayout::PlaceBand(TQRCustomBand& Band, int Top) {
  // Bands span the page between its left and right margins.
  const int width = FReport.PageWidthPixels() - FLeft - MMToPixels(FReport.Page()->RightMargin);
  if (!Band.Transparent()) FPage->Add(TPageFill{Bounds(FLeft, Top, width, Band.Height()), ColorToRGB(Band.Color())});
  TQRPrintContext ctx{*FPage, FMetrics, {FLeft, Top}, FPageNumber, &FReport};
  for (int i = 0; i < Band.ControlCount(); ++i) {
    auto* control = dynamic_cast<TQRPrintable*>(Band.Controls(i));
    // Only enabled printable controls draw, with the band's top-left as their origin.
    if (control && control->Enabled()) control->Print(ctx);
  }
}

void TReportLayout::PrintChildren(TQRCustomBand& Parent) {
  // Scans all enabled bands in child order, so the children of one parent print in that order.
  for (TQRCustomBand* band : FBands) {
    auto* child = dynamic_cast<TQRChildBand*>(band);
    if (child && child->ParentBand() == &Parent && !FCancelled) PrintBand(*child);
  }
}
