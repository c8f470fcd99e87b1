/*
 * Provides a group box with two alternative child panels. The range panel holds begin and end
 * labels, mask edits and look-up buttons. The list panel holds a report list view, a look-up
 * button and two delete buttons. A check box chooses between the panels in the user-choice style.
 * The Style, UserChoice and UseVertical setters decide which panel is visible and call LayOut,
 * which places every child from the current size and font heights. Resize, font and caption
 * changes rerun LayOut, and FArranging stops nested runs. The word, hint and column-caption string
 * lists push their changes back through OnChange hooks. The class tables at the end publish the
 * enumerations, properties and parts.
 */
#include "SelectPnl.h"

#include <algorithm>
#include <functional>

#include "F2Button.h"
#include "FontMetrics.h"
#include "GSpdBtn.h"
#include "TypInfo.h"

// Built once, on the first call, and given to the Style property in the class table.
const TTypeInfo& SelectStyleTypeInfo() {
  static const TTypeInfo type = TTypeInfo::Enumeration("TSelectStyle", {"sp_Range", "sp_Discrete", "sp_UserChoice"});
  return type;
}

const TTypeInfo& ValueTypeTypeInfo() {
  static const TTypeInfo type = TTypeInfo::Enumeration(
      "TValueType", {"vt_String", "vt_Number", "vt_Date", "vt_Time", "vt_Float", "vt_OtherMask"});
  return type;
}

const TTypeInfo& DateTypeTypeInfo() {
  static const TTypeInfo type = TTypeInfo::Enumeration(
      "TDateType", {"dt_NoneCare", "dt_YYYYMMDD", "dt_MMDDYYYY", "dt_DDMMYYYY", "dt_YYMMDD", "dt_YYYMMDD"});
  return type;
}

const TTypeInfo& CheckDuplicateTypeInfo() {
  static const TTypeInfo type =
      TTypeInfo::Enumeration("TCheckDuplicate", {"cd_None", "cd_CheckCase", "cd_CaseInsensitive"});
  return type;
}

namespace {

// MakeButton gives every button it creates this width and height.
constexpr int kButtonSize = 23;
constexpr int kDeleteOneGlyph = 47;
constexpr int kDeleteAllGlyph = 4;
// Room for the check box picture beside its caption.
constexpr int kCheckBoxAllowance = 24;

// Nine texts are taken by position, in the order ApplyChildHints lists the children.
const char* const kInitialHints[] = {
    "用户自定输入方式",     "区间选择-起始信息", "区间选择-起始信息开窗", "区间选择-截止信息",
    "区间选择-截止信息开窗", "多选-己选择的信息", "多选-信息开窗",         "多选-删除一笔信息",
    "多选-删除己选信息"};

// Entry Index of a word list, falling back to entry 0 when the list is short.
std::string WordAt(const TStrings& Words, int Index) {
  // For example a one-entry list returns entry 0 for index 1, and an empty list returns an empty
  // text.
  if (Index < Words.Count()) return Words[Index];
  return Words.Count() > 0 ? Words[0] : std::string();
}

TPanel* MakeSidePanel(TSelectPanel* Panel) {
  // The side panel is owned and parented by the select panel; ArrangeSides later gives both side
  // panels the same rectangle.
  auto* side = new TPanel(Panel);
  side->SetParent(Panel);
  side->SetBevelInner(bvNone);
  side->SetBevelOuter(bvNone);
  side->SetCaption(" ");
  return side;
}

template <class TButtonClass>
TButtonClass* MakeButton(TSelectPanel* Panel, TWinControl* Parent, int Glyph, int NumGlyphs) {
  // The select panel owns the button, so the button is destroyed with it even when Parent is a
  // side panel. SetBounds keeps the position and sets only the size.
  auto* button = new TButtonClass(Panel);
  button->SetParent(Parent);
  button->SetFlat(true);
  button->SetGlyphIndex(Glyph);
  button->SetNumGlyphs(NumGlyphs);
  button->SetBounds(button->Left(), button->Top(), kButtonSize, kButtonSize);
  return button;
}

TLabel* MakeLabel(TSelectPanel* Panel, TWinControl* Parent, const std::string& Caption) {
  auto* label = new TLabel(Panel);
  label->SetParent(Parent);
  label->SetAutoSize(true);
  label->SetCaption(Caption);
  return label;
}

TPimMaskEdit* MakeEdit(TSelectPanel* Panel, TWinControl* Parent, int Height) {
  auto* edit = new TPimMaskEdit(Panel);
  edit->SetParent(Parent);
  // The end edit is passed the begin edit's height, so both edits of a range match.
  edit->SetHeight(Height);
  return edit;
}

void ForEachControlInside(TWinControl& Parent, const std::function<void(TControl&)>& Visit) {
  // Walks the parent chain (Controls), not ownership, and visits each child before the children
  // inside it.
  for (int i = 0; i < Parent.ControlCount(); ++i) {
    TControl& child = *Parent.Controls(i);
    Visit(child);
    if (auto* inner = dynamic_cast<TWinControl*>(&child)) ForEachControlInside(*inner, Visit);
  }
}

}  // namespace

// ------------------------------------------------------------- TPimMaskEdit

void TPimMaskEdit::Change() {
  // SetEditMask sets the flag while it swaps the text, so that the temporary empty text raises no
  // change.
  if (!SuppressChange) TMaskEdit::Change();
}

// ------------------------------------------------------------- TSelectPanel

TSelectPanel::TSelectPanel(TComponent* AOwner)
    : TCustomGroupBox(AOwner),
      FBeginWords(std::make_unique<TStringList>()),
      FFinalWords(std::make_unique<TStringList>()),
      FChildHints(std::make_unique<TStringList>()),
      FColumnCaptions(std::make_unique<TStringList>()) {
  // Each list gets two entries. The horizontal layout uses index 0 and the vertical one index 1,
  // and CreateChildren reads index 1 for the first labels.
  FBeginWords->Add("起");
  FBeginWords->Add("起");
  FFinalWords->Add("止");
  FFinalWords->Add("止");
  for (const char* hint : kInitialHints) FChildHints->Add(hint);
  CreateChildren();
  WireChildEvents();
  // The hooks are added after the lists are filled and the children exist, so the initial filling
  // triggers no layout on missing children.
  FBeginWords->OnChange = [this](TStringList&) { WordsChanged(); };
  FFinalWords->OnChange = [this](TStringList&) { WordsChanged(); };
  FChildHints->OnChange = [this](TStringList&) { ApplyChildHints(); };
  // A layout fills the list the getter hands out.
  FColumnCaptions->OnChange = [this](TStringList& Captions) {
    // The getter sets this flag while it refills the list from the columns; without it the refill
    // would rebuild the very columns it reads.
    if (!FRefreshingCaptions) ReplaceColumns(Captions);
  };
  ApplyChildHints();
  // Default size of a new panel; SwapSize later exchanges it with OtherWidth and OtherHeight.
  SetBounds(Left(), Top(), 353, 45);
  // At design time neither side is hidden here.
  if (!Designing()) ApplySideVisibility(FStyle);
  Arrange();
}

TSelectPanel::~TSelectPanel() {
  // The children route their events here while they die; the layout stops
  // once they are gone.
  DestroyComponents();
  // With RangePanel null, any later LayOut returns at its first test.
  RangePanel = nullptr;
}

void TSelectPanel::CreateChildren() {
  StyleCheckBox = new TPimCheckBox(this);
  StyleCheckBox->SetParent(this);
  StyleCheckBox->SetBounds(16, 17, StyleCheckBox->Width(), StyleCheckBox->Height());
  StyleCheckBox->SetCaption(FHintWord);
  // The box starts checked only at design time.
  StyleCheckBox->SetChecked(Designing());

  RangePanel = MakeSidePanel(this);
  BeginLabel = MakeLabel(this, RangePanel, WordAt(*FBeginWords, 1));
  edBegin = MakeEdit(this, RangePanel, 24);
  BeginButton = MakeButton<TF2Button>(this, RangePanel, FGlyphIndex, 1);
  EndLabel = MakeLabel(this, RangePanel, WordAt(*FFinalWords, 1));
  edFinal = MakeEdit(this, RangePanel, edBegin->Height());
  EndButton = MakeButton<TF2Button>(this, RangePanel, FGlyphIndex, 1);

  ListPanel = MakeSidePanel(this);
  ListButton = MakeButton<TF2Button>(this, ListPanel, FGlyphIndex, 1);
  // LayOutList places this button itself, beside the list.
  ListButton->SetAutoAlign(false);
  DeleteOneButton = MakeButton<TGSpeedButton>(this, ListPanel, kDeleteOneGlyph, 1);
  DeleteAllButton = MakeButton<TGSpeedButton>(this, ListPanel, kDeleteAllGlyph, 2);
  // The list view is a read-only report with row, multi and kept selection, and it starts
  // unsorted; SetSortListBox and SetCheckDuplicate change the sorting later.
  ListBox = new TPimListView(this);
  ListBox->SetParent(ListPanel);
  ListBox->SetViewStyle(vsReport);
  ListBox->SetMultiSelect(true);
  ListBox->SetRowSelect(true);
  ListBox->SetReadOnly(true);
  ListBox->SetShowColumnHeaders(false);
  ListBox->SetSortType(stNone);
  ListBox->SetCursor(crHandPoint);
  ListBox->SetHideSelection(false);
}

bool TSelectPanel::Designing() const { return ComponentState().Contains(csDesigning); }

// Besides its own loading flag, the panel counts as loading while its parent is both loading and
// reading. The setters use this to skip SwapSize, so sizes read from a layout are not exchanged.
bool TSelectPanel::Loading() const {
  if (ComponentState().Contains(csLoading)) return true;
  if (!Parent()) return false;
  const TComponentState state = Parent()->ComponentState();
  return state.Contains(csLoading) && state.Contains(csReading);
}

// Published for scripts; Added carries the list view's answer.
void TSelectPanel::AddListRow(const std::vector<std::string>& Texts, bool& Added) { Added = ListBox->AddRow(Texts); }

bool TSelectPanel::IsRangeActive() const {
  // Unlike ApplySideVisibility, this ignores whether the box is visible and looks only at the
  // style and the box's check.
  return FStyle == sp_Range || (FStyle == sp_UserChoice && StyleCheckBox->Checked());
}

// --------------------------------------------------------------- properties

void TSelectPanel::SetWords(TStringList& Words, TStrings* Value, TLabel& Label) {
  TStringList given;
  // Value is copied before Words is cleared, so passing the list's own object keeps its entries. A
  // null Value empties the list and leaves the label unchanged.
  if (Value) given.Assign(*Value);
  Words.BeginUpdate();
  Words.Clear();
  // At most the first two entries are kept. One entry goes to the label; with two, the user-choice
  // style shows entry 1 and the others entry 0.
  const int n = std::min(given.Count(), 2);
  for (int i = 0; i < n; ++i) Words.Add(given[i]);
  if (n == 1) Label.SetCaption(given[0]);
  else if (n == 2) Label.SetCaption(given[FStyle == sp_UserChoice ? 1 : 0]);
  Words.EndUpdate();
  Arrange();
}

void TSelectPanel::SetBeginWords(TStrings* Value) { SetWords(*FBeginWords, Value, *BeginLabel); }

void TSelectPanel::SetFinalWords(TStrings* Value) { SetWords(*FFinalWords, Value, *EndLabel); }

void TSelectPanel::WordsChanged() {
  // No layout runs until both lists have two entries, for example while a layout fills them one
  // entry at a time.
  if (FBeginWords->Count() >= 2 && FFinalWords->Count() >= 2) Arrange();
}

void TSelectPanel::SetChildHints(TStrings* Value) {
  // Null and the panel's own list are ignored, which avoids assigning the list to itself.
  if (!Value || Value == FChildHints.get()) return;
  FChildHints->Assign(*Value);
  ApplyChildHints();
}

void TSelectPanel::ApplyChildHints() {
  TControl* const children[] = {StyleCheckBox, edBegin,    BeginButton,     edFinal,        EndButton,
                                ListBox,       ListButton, DeleteOneButton, DeleteAllButton};
  // Extra hints are ignored; with fewer hints the later children keep theirs.
  const int count = std::min<int>(FChildHints->Count(), std::size(children));
  for (int i = 0; i < count; ++i) children[i]->SetHint((*FChildHints)[i]);
}

bool TSelectPanel::ColumnsAutoSize() const { return ListBox->ColumnsAutoSize; }

void TSelectPanel::SetColumnsAutoSize(bool Value) { ListBox->ColumnsAutoSize = Value; }

void TSelectPanel::SetCanOpenWin(bool Value) {
  if (Value == FCanOpenWin) return;
  FCanOpenWin = Value;
  // Only the three look-up buttons are hidden; the layouts give their room to the edits and the
  // list.
  for (TF2Button* button : {BeginButton, EndButton, ListButton}) button->SetVisible(Value);
  Arrange();
}

void TSelectPanel::SetCheckDuplicate(TCheckDuplicate Value) {
  // Any duplicate check turns sorting on; going back to cd_None leaves sorting as it is.
  if (Value != cd_None) SetSortListBox(true);
  FCheckDuplicate = Value;
  ListBox->CheckDuplicate = Value;
  // Duplicates already in the list are removed only while the list side is the active one.
  if (!IsRangeActive()) ListBox->RemoveDuplicates();
}

TStrings* TSelectPanel::ColumnCaptions() const {
  // Rebuilt from the columns on every call. A layout that then fills the returned list reaches
  // ReplaceColumns through the list's hook.
  FRefreshingCaptions = true;
  FColumnCaptions->BeginUpdate();
  FColumnCaptions->Clear();
  for (int i = 0; i < ListBox->Columns()->Count(); ++i) FColumnCaptions->Add(ListBox->Columns()->Items(i)->Caption());
  FColumnCaptions->EndUpdate();
  FRefreshingCaptions = false;
  return FColumnCaptions.get();
}

void TSelectPanel::SetColumnCaptions(TStrings* Value) {
  TStringList captions;
  // Value is copied first, so the list returned by the getter can be passed back in.
  if (Value) captions.Assign(*Value);
  ReplaceColumns(captions);
}

void TSelectPanel::ReplaceColumns(const TStrings& Captions) {
  ListBox->Columns()->Clear();
  for (int i = 0; i < Captions.Count(); ++i) {
    TListColumn* column = ListBox->Columns()->Add();
    column->SetCaption(Captions[i]);
    column->SetAutoSize(true);
  }
}

TListColumns* TSelectPanel::Columns() const { return ListBox->Columns(); }

void TSelectPanel::SetColumns(TListColumns* Value) { ListBox->SetColumns(Value); }

// The kept text is cleared with changes suppressed, and the mask goes to both edits. The empty
// text the mask then shows is stored as FBlankMaskText, and the kept text is restored. Only the
// begin edit has its text swapped.
void TSelectPanel::SetEditMask(const std::string& Value) {
  FEditMask = Value;
  const std::string kept = edBegin->Text();
  edBegin->SuppressChange = true;
  edBegin->SetText("");
  edBegin->SetEditMask(Value);
  edFinal->SetEditMask(Value);
  FBlankMaskText = edBegin->Text();
  edBegin->SetText(kept);
  edBegin->SuppressChange = false;
}

void TSelectPanel::SetGlyphIndex(int Value) {
  // The same index returns at once; otherwise each look-up button is reset to a single glyph.
  if (Value == FGlyphIndex) return;
  for (TF2Button* button : {BeginButton, EndButton, ListButton}) {
    button->SetGlyphIndex(Value);
    button->SetNumGlyphs(1);
  }
  FGlyphIndex = Value;
}

void TSelectPanel::SetHintWord(const std::string& Value) {
  // SizeCheckBox fits the box to the new caption before the caption is stored.
  StyleCheckBox->SetCaption(Value);
  SizeCheckBox();
  FHintWord = Value;
}

bool TSelectPanel::HideSelection() const { return ListBox->HideSelection(); }

void TSelectPanel::SetHideSelection(bool Value) { ListBox->SetHideSelection(Value); }

TListItems* TSelectPanel::Items() const { return ListBox->Items(); }

bool TSelectPanel::ShowColumnHeader() const { return ListBox->ShowColumnHeaders(); }

void TSelectPanel::SetShowColumnHeader(bool Value) { ListBox->SetShowColumnHeaders(Value); }

bool TSelectPanel::SortListBox() const { return ListBox->SortType() != stNone; }

void TSelectPanel::SetSortListBox(bool Value) { ListBox->SetSortType(Value ? stText : stNone); }

// ------------------------------------------------------------ style and side

void TSelectPanel::SetStyle(TSelectStyle Value) {
  TSelectStyle newStyle = Value;
  if (!Designing()) {
    bool accept = true;
    // At run time the handler gets the current and the requested style and can refuse the change
    // through accept; at design time it is not called.
    OnStyleChanging(this, FStyle, newStyle, accept);
    if (!accept) return;
    // The box shows what UserChoice says, so that the side shown and the
    // side the form reads agree from the start.
    if (newStyle == sp_UserChoice) StyleCheckBox->SetChecked(FUserChoice);
    ApplySideVisibility(newStyle);
  }
  // The size is exchanged only when moving into or out of sp_Range, with the horizontal layout,
  // and not while loading. For example Discrete to UserChoice keeps the size, while Range to
  // Discrete exchanges it with OtherWidth and OtherHeight.
  if (newStyle != FStyle && (newStyle == sp_Range || FStyle == sp_Range) && !FUseVertical && !Loading()) SwapSize();
  // LayOut is given newStyle because FStyle still holds the old style, which OnStyleChange
  // receives next.
  LayOut(newStyle);
  if (!Designing()) OnStyleChange(this, FStyle, newStyle);
  FStyle = newStyle;
}

void TSelectPanel::SetUserChoice(bool Value) {
  // Outside the user-choice style the value is ignored. Otherwise it runs the click handler, which
  // stores the value, lays out again and raises OnTypeClick.
  if (FStyle != sp_UserChoice) return;
  StyleCheckBox->SetChecked(Value);
  StyleCheckBoxClick(StyleCheckBox);
}

void TSelectPanel::SetUseVertical(bool Value) {
  // Only the range style takes the value; the user-choice style always lays its range side out
  // vertically.
  if (FStyle != sp_Range || Value == FUseVertical) return;
  FUseVertical = Value;
  if (!Loading()) SwapSize();
  Arrange();
}

void TSelectPanel::StyleCheckBoxClick(TObject*) {
  if (FStyle != sp_UserChoice) return;
  // The box's check becomes FUserChoice; at design time only the layout follows.
  FUserChoice = StyleCheckBox->Checked();
  LayOut(sp_UserChoice);
  if (Designing()) return;
  ApplySideVisibility(FStyle);
  OnTypeClick(this);
}

void TSelectPanel::ApplySideVisibility(TSelectStyle NewStyle) {
  StyleCheckBox->SetVisible(NewStyle == sp_UserChoice);
  // The box's visibility is set first, so for sp_Discrete a checked box still shows the list side.
  const bool range = NewStyle == sp_Range || (StyleCheckBox->Visible() && StyleCheckBox->Checked());
  RangePanel->SetVisible(range);
  ListPanel->SetVisible(!range);
}

// For example a panel of 353 by 45 with other sizes of 200 by 105 becomes 200 by 105 and stores
// 353 by 45 for the next swap.
void TSelectPanel::SwapSize() {
  const int width = Width();
  const int height = Height();
  SetBounds(Left(), Top(), FOtherWidth, FOtherHeight);
  FOtherWidth = width;
  FOtherHeight = height;
}

void TSelectPanel::SetEnabled(bool Value) {
  TCustomGroupBox::SetEnabled(Value);
  // Every nested control follows, the inner panels and their children included.
  ForEachControlInside(*this, [Value](TControl& child) { child.SetEnabled(Value); });
}

void TSelectPanel::SetFocus() {
  TCustomGroupBox::SetFocus();
  // On the list side, focus moves on to the list view when it can take it.
  if (!IsRangeActive() && ListBox->CanFocus()) ListBox->SetFocus();
}

void TSelectPanel::Loaded() {
  TCustomGroupBox::Loaded();
  if (Designing()) {
    Arrange();
    return;
  }
  // After reading, the box is set from the stored choice and the matching side is shown.
  if (FStyle == sp_UserChoice) StyleCheckBox->SetChecked(FUserChoice);
  ApplySideVisibility(FStyle);
  Arrange();
}

// ------------------------------------------------------------------- layout

void TSelectPanel::Resize() {
  TCustomGroupBox::Resize();
  Arrange();
}

void TSelectPanel::FontChanged() {
  TCustomGroupBox::FontChanged();
  Arrange();
}

void TSelectPanel::TextChanged() {
  TCustomGroupBox::TextChanged();
  Arrange();
}

// Layout always runs for the current style; SetStyle calls LayOut directly for the new one.
void TSelectPanel::Arrange() { LayOut(FStyle); }

int TSelectPanel::CaptionHeight() const {
  const std::string caption = Caption();
  // An empty caption is measured with "W", so an empty caption still gets a line of height.
  return FontMetrics().TextHeight(*Font(), caption.empty() ? "W" : caption);
}

void TSelectPanel::SizeCheckBox() {
  const std::string caption = StyleCheckBox->Caption();
  const TFont& font = *StyleCheckBox->Font();
  // The width is the caption's text width plus 24 for the box picture; the height is the text
  // height plus 2.
  StyleCheckBox->SetBounds(StyleCheckBox->Left(), StyleCheckBox->Top(),
                           FontMetrics().TextWidth(font, caption) + kCheckBoxAllowance,
                           FontMetrics().TextHeight(font, caption.empty() ? "W" : caption) + 2);
}

void TSelectPanel::LayOut(TSelectStyle ForStyle) {
  // Children resize while they are placed; their events must not start
  // another layout half-way.
  if (!RangePanel || FArranging) return;
  FArranging = true;
  SizeCheckBox();
  const int h = CaptionHeight();
  const int bevel = RangePanel->BevelWidth();
  switch (ForStyle) {
    case sp_Range:
      StyleCheckBox->SetVisible(false);
      // The sides start 3 pixels below the caption line and leave the bevel width plus 2 at the
      // right and bottom.
      ArrangeSides(RangePanel, ListPanel, h + 3, bevel + 2);
      if (FUseVertical) LayOutRangeVertical();
      else LayOutRangeHorizontal();
      break;
    case sp_Discrete:
      StyleCheckBox->SetVisible(false);
      ArrangeSides(ListPanel, RangePanel, h + 3, bevel + 2);
      LayOutList();
      break;
    case sp_UserChoice: {
      StyleCheckBox->SetVisible(true);
      StyleCheckBox->BringToFront();
      // In the user-choice style the box sits at 16, one pixel below the caption height. Both side
      // layouts run, since a click can show either side without a new layout.
      StyleCheckBox->SetBounds(16, h + 1, StyleCheckBox->Width(), StyleCheckBox->Height());
      const std::string caption = StyleCheckBox->Caption();
      const int top = StyleCheckBox->Top() +
                      FontMetrics().TextHeight(*StyleCheckBox->Font(), caption.empty() ? "W" : caption) + 2;
      if (FUserChoice) ArrangeSides(RangePanel, ListPanel, top, 2);
      else ArrangeSides(ListPanel, RangePanel, top, 2);
      LayOutRangeVertical();
      LayOutList();
      break;
    }
  }
  FArranging = false;
}

void TSelectPanel::ArrangeSides(TPanel* Front, TPanel* Back, int Top, int Margin) {
  constexpr int left = 2;
  Front->BringToFront();
  Back->SendToBack();
  // Example: a panel of 353 by 45 with Top 17 and Margin 3 gives both sides left 2, top 17, width
  // 348 and height 25.
  const TRect bounds = Bounds(left, Top, Width() - left - Margin, Height() - Top - Margin);
  Front->SetBoundsRect(bounds);
  Back->SetBoundsRect(bounds);
}

void TSelectPanel::LayOutRangeHorizontal() {
  TPanel& p = *RangePanel;
  BeginLabel->SetCaption(WordAt(*FBeginWords, 0));
  EndLabel->SetCaption(WordAt(*FFinalWords, 0));
  const int top = (p.Height() - edBegin->Height()) / 2;
  BeginLabel->SetBounds(2, top, BeginLabel->Width(), BeginLabel->Height());
  const int labelRight = BeginLabel->Left() + BeginLabel->Width();
  int width;
  // Example with buttons: panel width 348, labels 12 wide and buttons 23 give labelRight 14 and
  // (348 - 14 - 23 - 12 - 23 - 8) / 2 - 1 = 133 for each edit.
  if (FCanOpenWin)
    width = (p.Width() - labelRight - BeginButton->Width() - EndLabel->Width() - EndButton->Width() - 8) / 2 - 1;
  else
    width = (p.Width() - labelRight - EndLabel->Width() - 4) / 2 - 1;
  edBegin->SetBounds(labelRight + 1, top, width, edBegin->Height());
  const int beginRight = edBegin->Left() + edBegin->Width();
  int endLabelLeft = beginRight + 4;
  if (FCanOpenWin) {
    BeginButton->SetBounds(beginRight + 2, top, BeginButton->Width(), BeginButton->Height());
    endLabelLeft = BeginButton->Left() + BeginButton->Width() + 2;
  }
  EndLabel->SetBounds(endLabelLeft, top, EndLabel->Width(), EndLabel->Height());
  edFinal->SetBounds(EndLabel->Left() + EndLabel->Width() + 2, top, width, edFinal->Height());
  if (FCanOpenWin)
    EndButton->SetBounds(edFinal->Left() + edFinal->Width() + 2, top, EndButton->Width(), EndButton->Height());
}

void TSelectPanel::LayOutRangeVertical() {
  TPanel& p = *RangePanel;
  BeginLabel->SetCaption(WordAt(*FBeginWords, 1));
  EndLabel->SetCaption(WordAt(*FFinalWords, 1));
  // The free height is split into three equal gaps. For example a height of 84 with two 24-pixel
  // edits gives a gap of 12, the begin row at 12 and the end row at 48.
  const int gap = (p.Height() - edBegin->Height() - edFinal->Height()) / 3;
  BeginLabel->SetBounds(2, gap, BeginLabel->Width(), BeginLabel->Height());
  const int labelRight = BeginLabel->Left() + BeginLabel->Width();
  const int width = FCanOpenWin ? p.Width() - labelRight - BeginButton->Width() - 4 : p.Width() - labelRight - 2;
  edBegin->SetBounds(labelRight + 2, gap, width, edBegin->Height());
  if (FCanOpenWin)
    BeginButton->SetBounds(edBegin->Left() + edBegin->Width() + 1, gap, BeginButton->Width(), BeginButton->Height());
  const int endTop = gap + BeginLabel->Top() + edBegin->Height();
  EndLabel->SetBounds(BeginLabel->Left(), endTop, EndLabel->Width(), EndLabel->Height());
  edFinal->SetBounds(edBegin->Left(), endTop, width, edFinal->Height());
  if (FCanOpenWin) EndButton->SetBounds(BeginButton->Left(), endTop, EndButton->Width(), EndButton->Height());
}

void TSelectPanel::LayOutList() {
  TPanel& p = *ListPanel;
  // The list fills the panel's height and leaves room at the right for the button column, 3 pixels
  // apart.
  ListBox->SetBounds(ListBox->Left(), 0, p.Width() - ListBox->Left() - ListButton->Width() - 3, p.Height());
  const int left = ListBox->Width() + 2;
  ListButton->SetBounds(left, ListBox->Top(), ListButton->Width(), ListButton->Height());
  // The delete buttons stack directly under the look-up button, all at the same left edge.
  DeleteOneButton->SetBounds(left, ListButton->Top() + ListButton->Height(), DeleteOneButton->Width(),
                             DeleteOneButton->Height());
  DeleteAllButton->SetBounds(left, DeleteOneButton->Top() + DeleteOneButton->Height(), DeleteAllButton->Width(),
                             DeleteAllButton->Height());
}

// ------------------------------------------------------------ class tables

const TClass& TPimCheckBox::StaticClass() {
  // The builder gets only the class name; no properties or methods of its own are listed.
  static const TClass Class = TClassBuilder<TPimCheckBox>("TPimCheckBox").Build();
  return Class;
}

const TClass& TPimMaskEdit::StaticClass() {
  static const TClass Class = TClassBuilder<TPimMaskEdit>("TPimMaskEdit").Build();
  return Class;
}

const TClass& TPimListView::StaticClass() {
  static const TClass Class = TClassBuilder<TPimListView>("TPimListView").Build();
  return Class;
}

const TClass& TSelectPanel::StaticClass() {
  using P = TSelectPanel;
  // ColumnCaptions is not stored because Columns carries the same captions. The event properties
  // use one member for both reading and writing.
  static const TClass Class =
      TClassBuilder<P>("TSelectPanel")
          .Property("AutoChangeDateSite", &P::AutoChangeDateSite, &P::SetAutoChangeDateSite).Default(1)
          .Property("BeginWords", &P::BeginWords, &P::SetBeginWords)
          .Property("ColumnsAutoSize", &P::ColumnsAutoSize, &P::SetColumnsAutoSize).Default(1)
          .Property("CanOpenWin", &P::CanOpenWin, &P::SetCanOpenWin).Default(1)
          .Property("CheckDuplicate", CheckDuplicateTypeInfo(), &P::CheckDuplicate, &P::SetCheckDuplicate)
          .Default(cd_None)
          .Property("ChildHints", &P::ChildHints, &P::SetChildHints)
          .Property("ColumnCaptions", &P::ColumnCaptions, &P::SetColumnCaptions).Stored(false)
          .Property("Columns", &P::Columns, &P::SetColumns)
          .Property("DateType", DateTypeTypeInfo(), &P::DateType, &P::SetDateType).Default(dt_NoneCare)
          .Property("DateSign", &P::DateSign, &P::SetDateSign)
          .Property("Discard", &P::Discard, &P::SetDiscard)
          .Property("EditMask", &P::EditMask, &P::SetEditMask)
          .Property("FinalWords", &P::FinalWords, &P::SetFinalWords)
          .Property("GlyphIndex", &P::GlyphIndex, &P::SetGlyphIndex).Default(8)
          .Property("HintWord", &P::HintWord, &P::SetHintWord)
          .Property("HideSelection", &P::HideSelection, &P::SetHideSelection).Default(0)
          .Property("OtherHeight", &P::OtherHeight, &P::SetOtherHeight).Default(105)
          .Property("OtherWidth", &P::OtherWidth, &P::SetOtherWidth).Default(200)
          .Property("ShowColumnHeader", &P::ShowColumnHeader, &P::SetShowColumnHeader).Default(0)
          .Property("SortListBox", &P::SortListBox, &P::SetSortListBox).Default(0)
          .Property("Style", SelectStyleTypeInfo(), &P::Style, &P::SetStyle).Default(sp_Range)
          .Property("UseDiscard", &P::UseDiscard, &P::SetUseDiscard).Default(0)
          .Property("UserChoice", &P::UserChoice, &P::SetUserChoice).Default(1)
          .Property("UseVertical", &P::UseVertical, &P::SetUseVertical).Default(0)
          .Property("ValueType", ValueTypeTypeInfo(), &P::ValueType, &P::SetValueType).Default(vt_String)
          .Property("OnOpenWinClick", &P::OnOpenWinClick, &P::OnOpenWinClick)
          .Property("OnClearClick", &P::OnClearClick, &P::OnClearClick)
          .Property("OnDeleteClick", &P::OnDeleteClick, &P::OnDeleteClick)
          .Property("OnTypeClick", &P::OnTypeClick, &P::OnTypeClick)
          .Property("OnStyleChanging", &P::OnStyleChanging, &P::OnStyleChanging)
          .Property("OnStyleChange", &P::OnStyleChange, &P::OnStyleChange)
          .Property("OnItemSelect", &P::OnItemSelect, &P::OnItemSelect)
          .Property("OnItemChange", &P::OnItemChange, &P::OnItemChange)
          .Property("OnItemChanging", &P::OnItemChanging, &P::OnItemChanging)
          // The parts, for scripts and tools that address "sp03.edBegin".
          .Property("StyleCheckBox", &P::StyleCheckBox, nullptr).Stored(false)
          .Property("edBegin", &P::edBegin, nullptr).Stored(false)
          .Property("BeginButton", &P::BeginButton, nullptr).Stored(false)
          .Property("edFinal", &P::edFinal, nullptr).Stored(false)
          .Property("EndButton", &P::EndButton, nullptr).Stored(false)
          .Property("ListBox", &P::ListBox, nullptr).Stored(false)
          .Property("ListButton", &P::ListButton, nullptr).Stored(false)
          .Property("DeleteOneButton", &P::DeleteOneButton, nullptr).Stored(false)
          .Property("DeleteAllButton", &P::DeleteAllButton, nullptr).Stored(false)
          .Method("AddListRow", &P::AddListRow)
          .Build();
  return Class;
}

namespace {
// Registration runs during static initialisation, together with that of the three part classes.
const bool kRegistered =
    (RegisterClasses({&TSelectPanel::StaticClass(), &TPimCheckBox::StaticClass(), &TPimMaskEdit::StaticClass(),
                      &TPimListView::StaticClass()}),
     true);
}  // namespace
