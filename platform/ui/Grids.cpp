/*
 * Grid controls keep a rectangle of cells: column and row counts, fixed heading rows and columns,
 * per-column widths and per-row heights, and one current cell that is never fixed. Every count
 * change runs SizeChanged and then ClampCurrent, so derived storage resizes first and the current
 * cell is then pulled back inside the grid. Arrow keys, Tab and left clicks all move the current
 * cell through FocusCell, which lets OnSelectCell refuse the move. TStringGrid adds text and
 * object storage per cell on top of the same index checks, and the class tables register the two
 * concrete grids.
 */
#include "Grids.h"

#include <algorithm>

#include "KeyCodes.h"
#include "TypInfo.h"

const TTypeInfo& GridOptionsTypeInfo() {
  // The names are listed in the same order as the TGridOption enumerators, so each name lines up
  // with its enumerator's value.
  static const TTypeInfo element = TTypeInfo::Enumeration(
      "TGridOption", {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
                      "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving",
                      "goEditing", "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"});
  static const TTypeInfo type = TTypeInfo::Set("TGridOptions", element);
  return type;
}

namespace {
// Same set as the FOptions initializer in the header; the Options property's StoredIf compares
// against it.
const TGridOptions kDefaultOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
}  // namespace

// -------------------------------------------------------------- TCustomGrid

TCustomGrid::TCustomGrid(TComponent* AOwner)
    : TCustomControl(AOwner), FColWidths(FColCount, FDefaultColWidth), FRowHeights(FRowCount, FDefaultRowHeight) {
  // The vectors in the initializer list are built from FColCount and the default sizes, which
  // works only because those ints are declared before FColWidths and FRowHeights in the header.
  SetBounds(0, 0, 320, 120);
  SetTabStop(true);
}

void TCustomGrid::CheckIndex(int Index, int Count) {
  // Shared by every indexed accessor. Both negative and too-large indexes throw, so callers can
  // index the vectors right after this check.
  if (Index < 0 || Index >= Count) throw EInvalidGridOperation("Grid index out of range");
}

void TCustomGrid::CheckCell(int ACol, int ARow) const {
  CheckIndex(ACol, FColCount);
  CheckIndex(ARow, FRowCount);
}

void TCustomGrid::SetColCount(int Value) {
  // Zero or negative counts become 1, so the grid always has at least one column.
  Value = std::max(Value, 1);
  if (Value == FColCount) return;
  FColCount = Value;
  FColWidths.resize(Value, FDefaultColWidth);
  // Keeps FFixedCols below ColCount, the same rule SetFixedCols enforces. For example, shrinking
  // from 5 columns to 1 drops FFixedCols from 1 to 0.
  FFixedCols = std::min(FFixedCols, Value - 1);
  // SizeChanged runs before ClampCurrent so a string grid's cell storage already matches the new
  // size.
  SizeChanged();
  ClampCurrent();
}

void TCustomGrid::SetRowCount(int Value) {
  Value = std::max(Value, 1);
  if (Value == FRowCount) return;
  FRowCount = Value;
  FRowHeights.resize(Value, FDefaultRowHeight);
  // Same order as SetColCount: fixed rows are cut to Value - 1, storage is resized, and then the
  // current row is clamped.
  FFixedRows = std::min(FFixedRows, Value - 1);
  SizeChanged();
  ClampCurrent();
}

void TCustomGrid::SetFixedCols(int Value) {
  // Unlike SetColCount, out-of-range values throw instead of being clamped. Because the current
  // cell is clamped afterwards, raising the fixed count can move it.
  if (Value < 0) throw EInvalidGridOperation("Grid index out of range");
  if (Value >= FColCount) throw EInvalidGridOperation("Fixed column count must be less than column count");
  FFixedCols = Value;
  ClampCurrent();
}

void TCustomGrid::SetFixedRows(int Value) {
  if (Value < 0) throw EInvalidGridOperation("Grid index out of range");
  if (Value >= FRowCount) throw EInvalidGridOperation("Fixed row count must be less than row count");
  FFixedRows = Value;
  ClampCurrent();
}

// The current cell follows a size change without asking OnSelectCell: the
// old cell is gone, so there is nothing to refuse.
void TCustomGrid::ClampCurrent() {
  // Lower bound is the fixed count, so the current cell never lands on a heading. FFixedCols is
  // always below FColCount, so the range is never empty.
  FCol = std::clamp(FCol, FFixedCols, FColCount - 1);
  FRow = std::clamp(FRow, FFixedRows, FRowCount - 1);
}

bool TCustomGrid::FocusCell(int ACol, int ARow) {
  CheckCell(ACol, ARow);
  // Fixed cells are rejected outright, before OnSelectCell is asked.
  if (ACol < FFixedCols || ARow < FFixedRows) throw EInvalidGridOperation("Grid index out of range");
  // Re-focusing the current cell succeeds without raising OnSelectCell.
  if (ACol == FCol && ARow == FRow) return true;
  bool canSelect = true;
  // canSelect starts true, so a handler that leaves it alone allows the move.
  OnSelectCell(this, ACol, ARow, canSelect);
  if (!canSelect) return false;
  FCol = ACol;
  FRow = ARow;
  return true;
}

void TCustomGrid::SetDefaultColWidth(int Value) {
  FDefaultColWidth = std::max(Value, 0);
  // Discards every custom column width, not just those still at the old default.
  std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
}

void TCustomGrid::SetDefaultRowHeight(int Value) {
  FDefaultRowHeight = std::max(Value, 0);
  std::fill(FRowHeights.begin(), FRowHeights.end(), FDefaultRowHeight);
}

int TCustomGrid::ColWidths(int Index) const {
  CheckIndex(Index, FColCount);
  return FColWidths[Index];
}

void TCustomGrid::SetColWidths(int Index, int Value) {
  CheckIndex(Index, FColCount);
  // Negative widths are stored as 0. Columns added later by SetColCount get FDefaultColWidth, not
  // this value.
  FColWidths[Index] = std::max(Value, 0);
}

int TCustomGrid::RowHeights(int Index) const {
  CheckIndex(Index, FRowCount);
  return FRowHeights[Index];
}

void TCustomGrid::SetRowHeights(int Index, int Value) {
  CheckIndex(Index, FRowCount);
  FRowHeights[Index] = std::max(Value, 0);
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const {
  CheckCell(ACol, ARow);
  int left = 0, top = 0;
  // Each earlier column adds its width plus one grid line. With widths of 64 and a line width of
  // 1, column 2 starts at 130 and ends at 194.
  for (int i = 0; i < ACol; ++i) left += FColWidths[i] + FGridLineWidth;
  for (int i = 0; i < ARow; ++i) top += FRowHeights[i] + FGridLineWidth;
  return Rect(left, top, left + FColWidths[ACol], top + FRowHeights[ARow]);
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
  // Walks the sizes, taking off each cell plus its trailing grid line. With widths of 64 and a
  // line width of 1, X = 70 gives 5 and then -60, so column 1. X = 64 gives -1, so a point on a
  // line belongs to the cell on its left.
  auto find = [this](int pos, const std::vector<int>& sizes) {
    if (pos < 0) return -1;
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
      pos -= sizes[i] + FGridLineWidth;
      if (pos < 0) return i;
    }
    return -1;
  };
  // Either part can be -1 independently, for a point left of or above the grid or past its last
  // cell.
  return {find(X, FColWidths), find(Y, FRowHeights)};
}

void TCustomGrid::DrawCell(int ACol, int ARow) {
  TRect rect = CellRect(ACol, ARow);
  TGridDrawState state;
  // Fixed cells get only gdFixed, even when the current cell's row or column passes through them.
  if (ACol < FFixedCols || ARow < FFixedRows) state.Include(gdFixed);
  else if (ACol == FCol && ARow == FRow) state = TGridDrawState{gdSelected, gdFocused};
  else if (FOptions.Contains(goRowSelect) && ARow == FRow) state.Include(gdSelected);
  // Nothing is painted here; OnDrawCell does all the drawing.
  OnDrawCell(this, ACol, ARow, rect, state);
}

std::string TCustomGrid::GetEditText(int ACol, int ARow) {
  std::string value;
  // The base grid starts the editor from an empty string, so the text comes only from
  // OnGetEditText.
  OnGetEditText(this, ACol, ARow, value);
  return value;
}

void TCustomGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
  OnSetEditText(this, ACol, ARow, Value);
}

bool TCustomGrid::WantsKey(std::uint16_t Key, TShiftState) const {
  switch (Key) {
    // These keys are claimed whatever the options, and DefaultKeyDown handles each of them.
    case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END:
      return true;
    case VK_TAB:
      return FOptions.Contains(goTabs);
    default:
      return false;
  }
}

void TCustomGrid::DefaultKeyDown(std::uint16_t Key, TShiftState Shift) {
  // Works on copies, so a move refused by OnSelectCell leaves FCol and FRow untouched.
  int col = FCol, row = FRow;
  switch (Key) {
    case VK_UP: row = std::max(row - 1, FFixedRows); break;
    case VK_DOWN: row = std::min(row + 1, FRowCount - 1); break;
    case VK_LEFT: col = std::max(col - 1, FFixedCols); break;
    case VK_RIGHT: col = std::min(col + 1, FColCount - 1); break;
    case VK_HOME: col = FFixedCols; break;
    case VK_END: col = FColCount - 1; break;
    case VK_TAB:
      if (!FOptions.Contains(goTabs)) return;
      if (Shift.Contains(ssShift)) {
        // Shift+Tab goes back one cell, wrapping to the last column of the row above. At the first
        // non-fixed cell it stays put.
        if (col > FFixedCols) --col;
        else if (row > FFixedRows) col = FColCount - 1, --row;
      } else {
        // Tab goes forward one cell, wrapping to the first non-fixed column of the next row. At
        // the last cell col and row are unchanged, and FocusCell returns true without an event.
        if (col < FColCount - 1) ++col;
        else if (row < FRowCount - 1) col = FFixedCols, ++row;
      }
      break;
    default:
      return;
  }
  // Every target is kept inside the non-fixed range, so FocusCell's range checks do not throw
  // here.
  FocusCell(col, row);
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  TGridCoord cell = MouseCoord(X, Y);
  // The comparisons also filter out MouseCoord's -1 for clicks outside the cells, because the
  // fixed counts are never negative.
  if (Button == mbLeft && cell.X >= FFixedCols && cell.Y >= FFixedRows) FocusCell(cell.X, cell.Y);
}

// -------------------------------------------------------------- TStringGrid

TStringGrid::TStringGrid(TComponent* AOwner)
    : TDrawGrid(AOwner), FCells(RowCount(), std::vector<TCell>(ColCount())) {}

// Called from SetColCount and SetRowCount after the new count is stored and before ClampCurrent.
void TStringGrid::SizeChanged() {
  // Cells inside the new size stay; those outside go, so they cannot come
  // back stale when the grid grows again.
  FCells.resize(RowCount());
  // Rows added by the outer resize start empty and are filled out to ColCount here. Cells added
  // this way hold an empty text and a null object.
  for (auto& row : FCells) row.resize(ColCount());
}

TStringGrid::TCell& TStringGrid::CellAt(int ACol, int ARow) {
  CheckCell(ACol, ARow);
  // FCells is indexed [row][col], the reverse of the (ACol, ARow) argument order.
  return FCells[ARow][ACol];
}

const TStringGrid::TCell& TStringGrid::CellAt(int ACol, int ARow) const {
  CheckCell(ACol, ARow);
  return FCells[ARow][ACol];
}

const std::string& TStringGrid::Cells(int ACol, int ARow) const { return CellAt(ACol, ARow).Text; }

void TStringGrid::SetCells(int ACol, int ARow, const std::string& Value) { CellAt(ACol, ARow).Text = Value; }

TObject* TStringGrid::Objects(int ACol, int ARow) const { return CellAt(ACol, ARow).Object; }

void TStringGrid::SetObjects(int ACol, int ARow, TObject* Value) { CellAt(ACol, ARow).Object = Value; }

std::string TStringGrid::GetEditText(int ACol, int ARow) {
  // The handler receives the stored text and may replace it before the editor starts.
  std::string value = Cells(ACol, ARow);
  OnGetEditText(this, ACol, ARow, value);
  return value;
}

void TStringGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
  // The cell is written before OnSetEditText fires, so the handler already sees the new text
  // through Cells.
  SetCells(ACol, ARow, Value);
  TDrawGrid::SetEditText(ACol, ARow, Value);
}

// ----------------------------------------------------------- class tables

const TClass& TCustomGrid::StaticClass() {
  // Abstract, and left out of RegisterClasses below; only the concrete grids get registered. The
  // Default values match the header's field initializers.
  static const TClass Class =
      TClassBuilder<TCustomGrid>("TCustomGrid")
          .Abstract()
          .Property("ColCount", &TCustomGrid::ColCount, &TCustomGrid::SetColCount).Default(5)
          .Property("RowCount", &TCustomGrid::RowCount, &TCustomGrid::SetRowCount).Default(5)
          .Property("DefaultColWidth", &TCustomGrid::DefaultColWidth, &TCustomGrid::SetDefaultColWidth).Default(64)
          .Property("DefaultRowHeight", &TCustomGrid::DefaultRowHeight, &TCustomGrid::SetDefaultRowHeight)
          .Default(24)
          .Property("FixedCols", &TCustomGrid::FixedCols, &TCustomGrid::SetFixedCols).Default(1)
          .Property("FixedRows", &TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows).Default(1)
          .Property("GridLineWidth", &TCustomGrid::GridLineWidth, &TCustomGrid::SetGridLineWidth).Default(1)
          .Property("Options", GridOptionsTypeInfo(), &TCustomGrid::Options, &TCustomGrid::SetOptions)
          .StoredIf([](const TCustomGrid& g) { return g.Options() != kDefaultOptions; })
          .Property("OnDrawCell", &TCustomGrid::OnDrawCell, &TCustomGrid::OnDrawCell)
          .Property("OnGetEditText", &TCustomGrid::OnGetEditText, &TCustomGrid::OnGetEditText)
          .Property("OnSelectCell", &TCustomGrid::OnSelectCell, &TCustomGrid::OnSelectCell)
          .Property("OnSetEditText", &TCustomGrid::OnSetEditText, &TCustomGrid::OnSetEditText)
          .Build();
  return Class;
}

const TClass& TDrawGrid::StaticClass() {
  // Both concrete grids add no properties of their own and reuse those of TCustomGrid.
  static const TClass Class = TClassBuilder<TDrawGrid>("TDrawGrid").Build();
  return Class;
}

const TClass& TStringGrid::StaticClass() {
  static const TClass Class = TClassBuilder<TStringGrid>("TStringGrid").Build();
  return Class;
}

namespace {
// The comma expression runs RegisterClasses during static initialization. The bool only exists to
// give that call a place to run.
const bool kRegistered = (RegisterClasses({&TDrawGrid::StaticClass(), &TStringGrid::StaticClass()}), true);
}  // namespace
