#pragma once
// TSelectPanel: the group box with which a user enters one report condition,
// either as a range (begin and end edits, each with an F2 look-up button) or
// as a list of picked values (a list view with an F2 button and buttons to
// delete the selected or all rows). The style fixes the side shown, or lets
// the user switch with a check box. The panel does no look-up itself: its F2
// buttons ask the owner form (LookupRequestMessage), which fills the edits
// or adds list rows. On leaving the panel a reversed range is put in order.
//
// The children carry no component name; a form reaches them through the
// members below (stored texts call them "<panel>.edBegin", ".edFinal" and
// ".ListBox").
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BtChkBox.h"
#include "Events.h"
#include "ExtCtrls.h"
#include "ListView.h"
#include "Mask.h"

class TF2Button;
class TGSpeedButton;
class TSelectPanel;

enum TSelectStyle { sp_Range, sp_Discrete, sp_UserChoice };
enum TValueType { vt_String, vt_Number, vt_Date, vt_Time, vt_Float, vt_OtherMask };
// The order of the parts of a date text; dt_YYMMDD and dt_YYYMMDD show the
// year of the ROC calendar (year - 1911).
enum TDateType { dt_NoneCare, dt_YYYYMMDD, dt_MMDDYYYY, dt_DDMMYYYY, dt_YYMMDD, dt_YYYMMDD };
enum TCheckDuplicate { cd_None, cd_CheckCase, cd_CaseInsensitive };

const TTypeInfo& SelectStyleTypeInfo();
const TTypeInfo& ValueTypeTypeInfo();
const TTypeInfo& DateTypeTypeInfo();
const TTypeInfo& CheckDuplicateTypeInfo();

// SenderParent (the panel), Sender (the control the look-up is for).
struct TOpenWinClickEvent : TEvent<TObject*, TObject*> {
  using TEvent::TEvent;
  static constexpr const char* TypeName = "TOpenWinClickEvent";
};
// Sender, var Accept.
struct TDeleteClickEvent : TEvent<TObject*, bool&> {
  using TEvent::TEvent;
  static constexpr const char* TypeName = "TDeleteClickEvent";
};
// Sender, NowStyle, var NewStyle, var Accept.
struct TStyleChangingEvent : TEvent<TObject*, TSelectStyle, TSelectStyle&, bool&> {
  using TEvent::TEvent;
  static constexpr const char* TypeName = "TStyleChangingEvent";
};
// Sender, OldStyle, NewStyle.
struct TStyleChangeEvent : TEvent<TObject*, TSelectStyle, TSelectStyle> {
  using TEvent::TEvent;
  static constexpr const char* TypeName = "TStyleChangeEvent";
};
// Sender, the row, its index, whether it became selected.
struct TListViewSelectItemEvent : TEvent<TObject*, TListItem*, int, bool> {
  using TEvent::TEvent;
  static constexpr const char* TypeName = "TListViewSelectItemEvent";
};
// Sender, Item, Change.
struct TListViewDataChangeEvent : TEvent<TObject*, TListItem*, TItemChange> {
  using TEvent::TEvent;
  static constexpr const char* TypeName = "TListViewDataChangeEvent";
};
// Sender, Item, Change, var AllowChange.
struct TListViewDataChangingEvent : TEvent<TObject*, TListItem*, TItemChange, bool&> {
  using TEvent::TEvent;
  static constexpr const char* TypeName = "TListViewDataChangingEvent";
};

// The selection panel's check box: a bitmap check box.
class TPimCheckBox : public TBitCheckBox {
  KESR_CLASS(TPimCheckBox, TBitCheckBox)
public:
  explicit TPimCheckBox(TComponent* AOwner) : TBitCheckBox(AOwner) {}
};

// A masked edit whose change event can be held back while the program
// rewrites its text.
class TPimMaskEdit : public TMaskEdit {
  KESR_CLASS(TPimMaskEdit, TMaskEdit)
public:
  explicit TPimMaskEdit(TComponent* AOwner) : TMaskEdit(AOwner) {}
  bool SuppressChange = false;

protected:
  void Change() override;
};

// The selection panel's list: rows of a first-column text and further
// column texts.
class TPimListView : public TListView {
  KESR_CLASS(TPimListView, TListView)
public:
  explicit TPimListView(TComponent* AOwner) : TListView(AOwner) {}

  // After each added row, size the columns to their longest text.
  bool ColumnsAutoSize = true;
  // How duplicate rows are removed after a row is added (the panel's
  // CheckDuplicate).
  TCheckDuplicate CheckDuplicate = cd_None;

  // Appends one row: Texts[0] as the first-column text, the rest as further
  // texts; adds columns "Data<n>" while there are fewer than texts and pads
  // every row to the longest. False for no texts or any failure (what was
  // done stays).
  bool AddRow(const std::vector<std::string>& Texts);
  void ClearAllRows();
  // Deletes a row whose first-column text equals that of the row above it
  // (cd_CaseInsensitive ignores letter case); the list is sorted, so this
  // removes every duplicate.
  void RemoveDuplicates();
  // Each column as wide as "W" times the byte length of its longest text.
  void AutoSizeColumns();

protected:
  void Dispatch(TMessage& Message) override;
};

class TSelectPanel : public TCustomGroupBox {
  KESR_CLASS(TSelectPanel, TCustomGroupBox)
public:
  explicit TSelectPanel(TComponent* AOwner);
  ~TSelectPanel() override;

  // The children, created by the constructor and owned by the panel.
  TPimCheckBox* StyleCheckBox = nullptr;
  TPanel* RangePanel = nullptr;
  TLabel* BeginLabel = nullptr;
  TPimMaskEdit* edBegin = nullptr;
  TF2Button* BeginButton = nullptr;
  TLabel* EndLabel = nullptr;
  TPimMaskEdit* edFinal = nullptr;
  TF2Button* EndButton = nullptr;
  TPanel* ListPanel = nullptr;
  TF2Button* ListButton = nullptr;
  TGSpeedButton* DeleteOneButton = nullptr;
  TGSpeedButton* DeleteAllButton = nullptr;
  TPimListView* ListBox = nullptr;

  // The condition is the pair of edit texts (true) or the list rows.
  bool IsRangeActive() const;
  // ListBox->AddRow, published by this name for scripts that drive a form
  // from outside the module.
  void AddListRow(const std::vector<std::string>& Texts, bool& Added);

  bool AutoChangeDateSite() const { return FAutoChangeDateSite; }
  void SetAutoChangeDateSite(bool Value) { FAutoChangeDateSite = Value; }
  // Entry 0: caption of BeginLabel in the horizontal range layout; entry 1
  // in the vertical one.
  TStrings* BeginWords() const { return FBeginWords.get(); }
  void SetBeginWords(TStrings* Value);
  bool ColumnsAutoSize() const;
  void SetColumnsAutoSize(bool Value);
  bool CanOpenWin() const { return FCanOpenWin; }
  void SetCanOpenWin(bool Value);
  TCheckDuplicate CheckDuplicate() const { return FCheckDuplicate; }
  void SetCheckDuplicate(TCheckDuplicate Value);
  // The hints of StyleCheckBox, edBegin, BeginButton, edFinal, EndButton,
  // ListBox, ListButton, DeleteOneButton, DeleteAllButton, by index.
  TStrings* ChildHints() const { return FChildHints.get(); }
  // Copies the list (nullptr is ignored).
  void SetChildHints(TStrings* Value);
  // Reading gives the captions of the current columns; writing replaces
  // the columns, one per text.
  TStrings* ColumnCaptions() const;
  void SetColumnCaptions(TStrings* Value);
  TListColumns* Columns() const;
  void SetColumns(TListColumns* Value);
  TDateType DateType() const { return FDateType; }
  void SetDateType(TDateType Value) { FDateType = Value; }
  const std::string& DateSign() const { return FDateSign; }
  void SetDateSign(const std::string& Value) { FDateSign = Value; }
  const std::string& Discard() const { return FDiscard; }
  void SetDiscard(const std::string& Value) { FDiscard = Value; }
  const std::string& EditMask() const { return FEditMask; }
  // Applies the mask to both range edits, keeping the begin edit's text.
  void SetEditMask(const std::string& Value);
  TStrings* FinalWords() const { return FFinalWords.get(); }
  void SetFinalWords(TStrings* Value);
  int GlyphIndex() const { return FGlyphIndex; }
  void SetGlyphIndex(int Value);
  const std::string& HintWord() const { return FHintWord; }
  void SetHintWord(const std::string& Value);
  bool HideSelection() const;
  void SetHideSelection(bool Value);
  TListItems* Items() const;
  int OtherHeight() const { return FOtherHeight; }
  void SetOtherHeight(int Value) { FOtherHeight = Value; }
  int OtherWidth() const { return FOtherWidth; }
  void SetOtherWidth(int Value) { FOtherWidth = Value; }
  bool ShowColumnHeader() const;
  void SetShowColumnHeader(bool Value);
  bool SortListBox() const;
  void SetSortListBox(bool Value);
  TSelectStyle Style() const { return FStyle; }
  void SetStyle(TSelectStyle Value);
  bool UseDiscard() const { return FUseDiscard; }
  void SetUseDiscard(bool Value) { FUseDiscard = Value; }
  bool UserChoice() const { return FUserChoice; }
  // Only in sp_UserChoice: checks or unchecks StyleCheckBox and switches
  // side as a click does.
  void SetUserChoice(bool Value);
  bool UseVertical() const { return FUseVertical; }
  // Only in sp_Range.
  void SetUseVertical(bool Value);
  TValueType ValueType() const { return FValueType; }
  void SetValueType(TValueType Value) { FValueType = Value; }

  // The text an empty range edit shows under EditMask ("" without mask).
  const std::string& BlankMaskText() const { return FBlankMaskText; }
  int SortColumn() const { return FSortColumn; }
  bool SortAscending() const { return FSortAscending; }

  // Lays the panel out for its style.
  void Arrange();
  // The enabled state of the panel and of every control inside it.
  void SetEnabled(bool Value) override;
  // The list takes the focus when the list side is active.
  void SetFocus() override;
  void Loaded() override;

  // A date text of the range as a date for the exit rule: DateSign splits
  // it, one separator means the day is missing (day 1); 0 for a text that
  // does not convert.
  double RangeTextToDate(const std::string& Text) const;
  // As the user clicks a column header of the list.
  void SortByColumn(int Column);

  TOpenWinClickEvent OnOpenWinClick;
  TNotifyEvent OnClearClick;
  TDeleteClickEvent OnDeleteClick;
  TNotifyEvent OnTypeClick;
  TStyleChangingEvent OnStyleChanging;
  TStyleChangeEvent OnStyleChange;
  TListViewSelectItemEvent OnItemSelect;
  TListViewDataChangeEvent OnItemChange;
  TListViewDataChangingEvent OnItemChanging;

protected:
  // The exit rules, then OnExit.
  void DoExit() override;
  void Resize() override;
  void FontChanged() override;
  void TextChanged() override;

private:
  void CreateChildren();
  void WireChildEvents();
  bool Designing() const;
  bool Loading() const;
  void ApplySideVisibility(TSelectStyle NewStyle);
  void SwapSize();
  void LayOut(TSelectStyle ForStyle);
  void SizeCheckBox();
  void ArrangeSides(TPanel* Front, TPanel* Back, int Top, int Margin);
  void LayOutRangeHorizontal();
  void LayOutRangeVertical();
  void LayOutList();
  void ApplyChildHints();
  void ReplaceColumns(const TStrings& Captions);
  void WordsChanged();
  void SetWords(TStringList& Words, TStrings* Value, TLabel& Label);
  int CaptionHeight() const;
  void ApplyExitRules();
  bool InOrder(const std::string& Begin, const std::string& End) const;
  bool TakesPartInOrdering(const std::string& Text) const;

  // Child events routed to the panel.
  void StyleCheckBoxClick(TObject* Sender);
  void LookupButtonClick(TObject* Sender);
  void DeleteOneClick(TObject* Sender);
  void DeleteAllClick(TObject* Sender);
  void ChildClick(TObject* Sender);
  void ChildDblClick(TObject* Sender);
  void ChildMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ChildMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ChildMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void ChildDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void ChildDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void ChildStartDrag(TObject* Sender, TObject*& DragObject);
  void ChildEndDrag(TObject* Sender, TObject* Target, int X, int Y);
  void ChildKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
  void ChildKeyUp(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
  void ChildKeyPress(TObject* Sender, char& Key);
  void ListSelectItem(TObject* Sender, TListItem* Item, bool Selected);
  void ListChange(TObject* Sender, TListItem* Item, TItemChange Change);
  void ListChanging(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange);
  void ListColumnClick(TObject* Sender, TListColumn* Column);
  void ListCompare(TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare);
  TObject* RoutedSender(TObject* Sender) const;
  TPoint ToPanel(TObject* Sender, int X, int Y) const;

  bool FAutoChangeDateSite = true;
  std::unique_ptr<TStringList> FBeginWords;
  std::unique_ptr<TStringList> FFinalWords;
  std::unique_ptr<TStringList> FChildHints;
  mutable std::unique_ptr<TStringList> FColumnCaptions;
  bool FCanOpenWin = true;
  TCheckDuplicate FCheckDuplicate = cd_None;
  TDateType FDateType = dt_NoneCare;
  std::string FDateSign = "/";
  std::string FDiscard;
  std::string FEditMask;
  int FGlyphIndex = 8;
  std::string FHintWord = "区间选择";
  int FOtherHeight = 105;
  int FOtherWidth = 200;
  TSelectStyle FStyle = sp_Range;
  bool FUseDiscard = false;
  bool FUserChoice = true;
  bool FUseVertical = false;
  TValueType FValueType = vt_String;
  std::string FBlankMaskText;
  int FSortColumn = 0;
  bool FSortAscending = true;
  bool FArranging = false;
  mutable bool FRefreshingCaptions = false;
};
