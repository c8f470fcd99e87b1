// The selection panel's list side: rows, duplicates, column sizes, sorting
// and the delete buttons.
#include <algorithm>
#include <exception>

#include "CodePage.h"
#include "FontMetrics.h"
#include "Forms.h"
#include "Paths.h"
#include "SelectPnl.h"
#include "StrUtils.h"

namespace {

// Column 0 is the first-column text, column k the further text k - 1
// (empty when the row has fewer).
std::string ColumnText(const TListItem& Item, int Column) {
  if (Column == 0) return Item.Caption();
  const TStrings& further = *Item.SubItems();
  return Column - 1 < further.Count() ? further[Column - 1] : std::string();
}

// Holds the list's sorting and change notices until the scope ends.
class TItemsUpdate {
public:
  explicit TItemsUpdate(TListItems& Items) : FItems(Items) { FItems.BeginUpdate(); }
  ~TItemsUpdate() { FItems.EndUpdate(); }
  TItemsUpdate(const TItemsUpdate&) = delete;
  TItemsUpdate& operator=(const TItemsUpdate&) = delete;

private:
  TListItems& FItems;
};

}  // namespace

// ------------------------------------------------------------- TPimListView

bool TPimListView::AddRow(const std::vector<std::string>& Texts) {
  // An empty vector adds no column and no row and reports false.
  if (Texts.empty()) return false;
  try {
    const int count = static_cast<int>(Texts.size());
    // Columns are added until there is one per text, each captioned with the count after adding.
    // For example, three texts on an empty list give Data1, Data2 and Data3, and a later row of
    // four adds only Data4.
    while (Columns()->Count() < count) {
      TListColumn* column = Columns()->Add();
      column->SetCaption("Data" + std::to_string(Columns()->Count()));
    }
    {
      // The braces matter: TItemsUpdate ends the update before RemoveDuplicates runs, and
      // RemoveDuplicates compares only neighbouring captions, so it sees the rows in their settled
      // order. If EndUpdate throws or the scope unwinds through the catch, the destructor still
      // calls EndUpdate, so the list is not left inside an update.
      TItemsUpdate update(*Items());
      TListItem* row = Items()->Add();
      row->SetCaption(Texts[0]);
      for (int i = 1; i < count; ++i) row->SubItems()->Add(Texts[i]);
      // Every row is padded to the longest sub-item count, so each row holds the same number of
      // further texts. For example, "B2" added after a three-text row gets two empty sub-items.
      int longest = 0;
      for (int i = 0; i < Items()->Count(); ++i) longest = std::max(longest, Items()->Item(i)->SubItems()->Count());
      for (int i = 0; i < Items()->Count(); ++i) {
        TStrings& further = *Items()->Item(i)->SubItems();
        while (further.Count() < longest) further.Add("");
      }
    }
    RemoveDuplicates();
    if (ColumnsAutoSize) AutoSizeColumns();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TPimListView::ClearAllRows() { Items()->Clear(); }

void TPimListView::RemoveDuplicates() {
  if (CheckDuplicate == cd_None) return;
  // Only the first-column captions are compared. In case-insensitive mode both sides are
  // upper-cased, so "abc" and "ABC" match.
  const auto key = [this](int Index) {
    const std::string& text = Items()->Item(Index)->Caption();
    return CheckDuplicate == cd_CaseInsensitive ? AnsiUpperCase(text) : text;
  };
  // Walking from the end means a deletion never shifts a row not yet visited. In each run of equal
  // captions the first row stays: a, a, a loses index 2 and then index 1.
  for (int i = Items()->Count() - 1; i >= 1; --i)
    if (key(i) == key(i - 1)) Items()->Delete(i);
}

void TPimListView::AutoSizeColumns() {
  // A width is the width of "W" times the longest byte length in the system code page, so a
  // two-byte character counts as two. The header caption is measured too: "Data1" alone gives 5
  // widths of "W".
  const int charWidth = FontMetrics().TextWidth(*Font(), "W");
  const std::string codePage = SystemCodePage();
  for (int column = 0; column < Columns()->Count(); ++column) {
    TListColumn& header = *Columns()->Items(column);
    int longest = LegacyByteLength(header.Caption(), codePage);
    for (int i = 0; i < Items()->Count(); ++i)
      longest = std::max(longest, LegacyByteLength(ColumnText(*Items()->Item(i), column), codePage));
    header.SetWidth(charWidth * longest);
  }
}

void TPimListView::Dispatch(TMessage& Message) {
  // A press first takes the focus; it counts only when the list got it.
  if (Message.Msg == WM_LBUTTONDOWN) {
    // If the list cannot take the focus, the press is dropped and never reaches the base handler.
    if (CanFocus()) SetFocus();
    if (!Focused()) return;
  }
  TListView::Dispatch(Message);
}

// ------------------------------------------------------ panel, list side

void TSelectPanel::DeleteOneClick(TObject*) {
  bool accept = true;
  // At design time the event is skipped and accept stays true, so the delete goes ahead.
  if (!Designing()) OnDeleteClick(this, accept);
  if (!accept) return;
  TListItems& rows = *ListBox->Items();
  // The index moves on only when a row is kept, since Delete shifts the following rows up into
  // position i.
  for (int i = 0; i < rows.Count();) {
    if (rows.Item(i)->Selected()) rows.Delete(i);
    else ++i;
  }
}

void TSelectPanel::DeleteAllClick(TObject*) {
  ListBox->ClearAllRows();
  if (ListBox->CanFocus()) ListBox->SetFocus();
  if (!Designing()) OnClearClick(this);
}

void TSelectPanel::SortByColumn(int Column) {
  // Clicking the current column flips the direction, while a new column always starts ascending.
  if (Column == FSortColumn) {
    FSortAscending = !FSortAscending;
  } else {
    FSortColumn = Column;
    FSortAscending = true;
  }
  ListBox->AlphaSort();
}

void TSelectPanel::ListColumnClick(TObject*, TListColumn* Column) {
  if (Column) SortByColumn(Column->Index());
}

void TSelectPanel::ListCompare(TObject*, TListItem* Item1, TListItem* Item2, int, int& Compare) {
  // The sort column, then column 1 after column 0, column 0 after column 1,
  // and columns 0 and 1 after any other.
  std::vector<int> keys{FSortColumn};
  if (FSortColumn == 0) keys.push_back(1);
  else if (FSortColumn == 1) keys.push_back(0);
  else keys.insert(keys.end(), {0, 1});
  // Equal texts on every key column leave Compare at 0, a tie. AnsiCompareText ignores case, so
  // "A" and "a" tie on a column.
  Compare = 0;
  for (int key : keys) {
    Compare = AnsiCompareText(ColumnText(*Item1, key), ColumnText(*Item2, key));
    if (Compare != 0) break;
  }
  // The sign is flipped after the whole chain, so a descending sort reverses the tie-breaks too.
  if (!FSortAscending) Compare = -Compare;
}
