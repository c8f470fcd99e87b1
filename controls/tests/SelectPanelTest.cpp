/*
 * Exercises TSelectPanel and its list view on the fixture's Form: construction defaults and child
 * wiring, the range, vertical and user-choice layouts, style changes and their events, exit-time
 * ordering of the range texts, date conversion, edit masks, list rows, duplicates, sorting,
 * deleting, lookup requests, focus and enabling, forwarded child events and layout text. Most
 * tests add one panel named sp03 through AddPanel, then act with SendClick, SendKeyStroke or focus
 * moves and check the panel's public children. Leaving an edit is simulated by focusing it and
 * then handing the focus to the form itself. The fixture keeps the code page variable set for each
 * test, so byte lengths and byte comparisons follow that code page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "DateTime.h"
#include "EnvGuard.h"
#include "ExtCtrls.h"
#include "F2Button.h"
#include "FontMetrics.h"
#include "FormTextReader.h"
#include "FormTextWriter.h"
#include "GSpdBtn.h"
#include "ModalDriver.h"
#include "SelectPnl.h"
#include "StrUtils.h"

namespace {

class SelectPanelTest : public TControlsFixture {
protected:
  // The style is set after construction, so each panel starts from the range defaults before
  // switching.
  TSelectPanel* AddPanel(TSelectStyle Style = sp_Range) {
    auto* panel = Add<TSelectPanel>("sp03");
    panel->SetStyle(Style);
    return panel;
  }
  // The captions are the first-column texts in the list's current order, which the sort and
  // duplicate tests compare against.
  static std::vector<std::string> Captions(const TSelectPanel& Panel) {
    std::vector<std::string> captions;
    for (int i = 0; i < Panel.Items()->Count(); ++i) captions.push_back(Panel.Items()->Item(i)->Caption());
    return captions;
  }
  // Byte comparisons and lengths count in the simplified Chinese code page.
  TEnvGuard CodePage{"KESR_CODEPAGE", "936"};
};

// The recorder logs handler calls in order. LastSender, X and Y show which object and which
// coordinates a forwarded event carried, while Refuse and Changing can veto.
struct TRecorder {
  std::vector<std::string> Log;
  TObject* LastSender = nullptr;
  int X = -1, Y = -1;
  void Clicked(TObject* Sender) {
    LastSender = Sender;
    Log.push_back("click");
  }
  void MouseDown(TObject* Sender, TMouseButton, TShiftState, int AX, int AY) {
    LastSender = Sender;
    X = AX;
    Y = AY;
  }
  void KeyDown(TObject* Sender, std::uint16_t&, TShiftState) { LastSender = Sender; }
  void OpenWin(TObject*, TObject* Sender) {
    LastSender = Sender;
    Log.push_back("open");
  }
  void Refuse(TObject*, bool& Accept) { Accept = false; }
  void Cleared(TObject*) { Log.push_back("cleared"); }
  // The log shows the styles as numbers; StyleEventsMayRefuseTheChange proves sp_Range is 0,
  // sp_Discrete 1 and sp_UserChoice 2. Only a change to sp_UserChoice is vetoed.
  void Changing(TObject*, TSelectStyle Now, TSelectStyle& New, bool& Accept) {
    Log.push_back("changing " + std::to_string(Now) + ">" + std::to_string(New));
    if (New == sp_UserChoice) Accept = false;
  }
  void Changed(TObject*, TSelectStyle Old, TSelectStyle New) {
    Log.push_back("changed " + std::to_string(Old) + ">" + std::to_string(New));
  }
  void Typed(TObject*) { Log.push_back("type"); }
};

TEST_F(SelectPanelTest, ConstructionBuildsTheUnnamedChildrenWithTheirSettings) {
  TSelectPanel* panel = AddPanel();
  EXPECT_EQ(panel->Width(), 353);
  EXPECT_EQ(panel->Height(), 45);
  EXPECT_EQ(panel->Style(), sp_Range);
  EXPECT_TRUE(panel->UserChoice());
  EXPECT_EQ(panel->GlyphIndex(), 8);
  EXPECT_EQ(panel->HintWord(), "区间选择");
  EXPECT_EQ(panel->DateSign(), "/");
  EXPECT_EQ(panel->BeginWords()->Text(), "起\r\n起\r\n");
  EXPECT_EQ(panel->FinalWords()->Text(), "止\r\n止\r\n");
  EXPECT_EQ(panel->ChildHints()->Count(), 9);

  // Every child is owned by the panel, has no name and hangs from the panel, RangePanel or
  // ListPanel, so a form sees only the panel as its component.
  const struct {
    TControl* Child;
    TWinControl* Parent;
    const char* Class;
    const char* Hint;
  } children[] = {
      {panel->StyleCheckBox, panel, "TPimCheckBox", "用户自定输入方式"},
      {panel->RangePanel, panel, "TPanel", ""},
      {panel->BeginLabel, panel->RangePanel, "TLabel", ""},
      {panel->edBegin, panel->RangePanel, "TPimMaskEdit", "区间选择-起始信息"},
      {panel->BeginButton, panel->RangePanel, "TF2Button", "区间选择-起始信息开窗"},
      {panel->EndLabel, panel->RangePanel, "TLabel", ""},
      {panel->edFinal, panel->RangePanel, "TPimMaskEdit", "区间选择-截止信息"},
      {panel->EndButton, panel->RangePanel, "TF2Button", "区间选择-截止信息开窗"},
      {panel->ListPanel, panel, "TPanel", ""},
      {panel->ListButton, panel->ListPanel, "TF2Button", "多选-信息开窗"},
      {panel->DeleteOneButton, panel->ListPanel, "TGSpeedButton", "多选-删除一笔信息"},
      {panel->DeleteAllButton, panel->ListPanel, "TGSpeedButton", "多选-删除己选信息"},
      {panel->ListBox, panel->ListPanel, "TPimListView", "多选-己选择的信息"},
  };
  for (const auto& c : children) {
    EXPECT_EQ(c.Child->ClassName(), c.Class);
    EXPECT_EQ(c.Child->Parent(), c.Parent) << c.Class;
    EXPECT_EQ(c.Child->Owner(), panel) << c.Class;
    EXPECT_TRUE(c.Child->Name().empty()) << c.Class;
    EXPECT_EQ(c.Child->Hint(), c.Hint) << c.Class;
  }
  EXPECT_FALSE(panel->StyleCheckBox->Checked());
  EXPECT_EQ(panel->RangePanel->BevelOuter(), bvNone);
  EXPECT_EQ(panel->edBegin->Height(), 24);
  EXPECT_EQ(panel->edFinal->Height(), 24);
  EXPECT_EQ(panel->DeleteOneButton->GlyphIndex(), 47);
  EXPECT_EQ(panel->DeleteAllButton->NumGlyphs(), 2);
  EXPECT_TRUE(panel->BeginButton->AutoAlign());
  EXPECT_FALSE(panel->ListButton->AutoAlign());
  EXPECT_EQ(panel->ListBox->ViewStyle(), vsReport);
  EXPECT_TRUE(panel->ListBox->MultiSelect());
  EXPECT_TRUE(panel->ListBox->ReadOnly());
  EXPECT_FALSE(panel->ListBox->ShowColumnHeaders());
  EXPECT_FALSE(panel->ListBox->HideSelection());
  EXPECT_EQ(panel->ListBox->Cursor(), crHandPoint);
  EXPECT_TRUE(panel->RangePanel->Visible());
  EXPECT_FALSE(panel->ListPanel->Visible());
  EXPECT_TRUE(panel->IsRangeActive());

  TStringList hints;
  hints.Add("[F2]订单信息查询");
  hints.Add("订单");
  // Entry 0 becomes the style check box's hint and entry 1 edBegin's, while BeginButton keeps its
  // built-in hint. After a Put on the panel's own list the change shows at once, and passing
  // nullptr leaves the two entries in place.
  panel->SetChildHints(&hints);
  EXPECT_EQ(panel->StyleCheckBox->Hint(), "[F2]订单信息查询");
  EXPECT_EQ(panel->edBegin->Hint(), "订单");
  EXPECT_EQ(panel->BeginButton->Hint(), "区间选择-起始信息开窗");
  panel->ChildHints()->Put(0, "x");
  EXPECT_EQ(panel->StyleCheckBox->Hint(), "x");
  panel->SetChildHints(nullptr);
  EXPECT_EQ(panel->ChildHints()->Count(), 2);
}

TEST_F(SelectPanelTest, HorizontalRangeLayoutSharesTheRowBetweenTheEdits) {
  TSelectPanel* panel = AddPanel();
  panel->Font()->SetHeight(-12);  // "起" and "止" are 12 pixels wide
  panel->SetCanOpenWin(false);
  panel->SetWidth(305);  // RangePanel: 305 - 2 - 1 - 2
  ASSERT_EQ(panel->RangePanel->Width(), 300);
  ASSERT_EQ(panel->BeginLabel->Width(), 12);
  // The two 12-pixel labels and the gaps between the parts take the rest of the 300-pixel row,
  // leaving 134 pixels for each edit.
  EXPECT_EQ(panel->edBegin->Width(), 134);
  EXPECT_EQ(panel->edFinal->Width(), 134);
  EXPECT_EQ(panel->edBegin->Left(), 15);
  EXPECT_EQ(panel->EndLabel->Left(), 15 + 134 + 4);
  EXPECT_EQ(panel->edFinal->Left(), panel->EndLabel->Left() + 12 + 2);
  EXPECT_FALSE(panel->BeginButton->Visible());

  panel->SetCanOpenWin(true);
  // With the lookup buttons shown, each edit gets (300 - 2 - 12 - 23 - 12 - 23 - 8) / 2 - 1 = 220
  // / 2 - 1 = 109 pixels, and each button sits 2 pixels right of its edit.
  EXPECT_EQ(panel->edBegin->Width(), (300 - 2 - 12 - 23 - 12 - 23 - 8) / 2 - 1);
  EXPECT_EQ(panel->BeginButton->Left(), panel->edBegin->Left() + panel->edBegin->Width() + 2);
  EXPECT_EQ(panel->EndButton->Left(), panel->edFinal->Left() + panel->edFinal->Width() + 2);
  EXPECT_TRUE(panel->ListButton->Visible());
}

TEST_F(SelectPanelTest, VerticalAndUserChoiceLayoutsStackTheEditsWithEntryOneOfTheWords) {
  TSelectPanel* panel = AddPanel();
  TStringList words;
  words.Add("从");
  words.Add("自");
  panel->SetBeginWords(&words);
  panel->SetUseVertical(true);
  EXPECT_EQ(panel->Width(), 200);  // the size swap
  EXPECT_EQ(panel->Height(), 105);
  // The vertical layout captions the begin label with entry 1 of BeginWords, and the horizontal
  // one with entry 0.
  EXPECT_EQ(panel->BeginLabel->Caption(), "自");
  // The two 24-pixel edits split the RangePanel height into three equal gaps: above, between and
  // below.
  const int gap = (panel->RangePanel->Height() - 48) / 3;
  EXPECT_EQ(panel->edBegin->Top(), gap);
  EXPECT_EQ(panel->edFinal->Top(), gap + gap + 24);
  EXPECT_EQ(panel->edFinal->Left(), panel->edBegin->Left());
  EXPECT_EQ(panel->EndButton->Left(), panel->BeginButton->Left());

  panel->SetUseVertical(false);
  EXPECT_EQ(panel->BeginLabel->Caption(), "从");
  words.Clear();
  words.Add("由");
  panel->SetBeginWords(&words);
  EXPECT_EQ(panel->BeginWords()->Count(), 1);
  EXPECT_EQ(panel->BeginLabel->Caption(), "由");

  // In the user-choice style the check box sits at left 16 and is 24 pixels wider than its text.
  // Both side panels share one rectangle below it, and only one of them shows.
  panel->SetStyle(sp_UserChoice);
  EXPECT_TRUE(panel->StyleCheckBox->Visible());
  EXPECT_EQ(panel->StyleCheckBox->Left(), 16);
  EXPECT_EQ(panel->StyleCheckBox->Width(),
            FontMetrics().TextWidth(*panel->StyleCheckBox->Font(), "区间选择") + 24);
  EXPECT_GT(panel->RangePanel->Top(), panel->StyleCheckBox->Top());
  EXPECT_EQ(panel->RangePanel->BoundsRect(), panel->ListPanel->BoundsRect());
}

TEST_F(SelectPanelTest, StyleChangesSwapTheSizeOnlyToAndFromTheRange) {
  TSelectPanel* panel = AddPanel();
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(panel->Height(), 105);
  EXPECT_FALSE(panel->RangePanel->Visible());
  EXPECT_TRUE(panel->ListPanel->Visible());
  EXPECT_FALSE(panel->IsRangeActive());
  panel->SetUseVertical(true);  // only in the range style
  EXPECT_FALSE(panel->UseVertical());
  panel->SetUserChoice(true);  // only in the user-choice style
  EXPECT_FALSE(panel->StyleCheckBox->Checked());
  panel->SetStyle(sp_UserChoice);
  // Going from discrete to user choice keeps 200 by 105. Only the return to range restores 353 by
  // 45, and it keeps the other size in OtherWidth and OtherHeight.
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(panel->Height(), 105);
  panel->SetStyle(sp_Discrete);
  panel->SetStyle(sp_Range);
  EXPECT_EQ(panel->Width(), 353);
  EXPECT_EQ(panel->Height(), 45);
  EXPECT_EQ(panel->OtherWidth(), 200);
  EXPECT_EQ(panel->OtherHeight(), 105);
}

TEST_F(SelectPanelTest, StyleEventsMayRefuseTheChange) {
  TSelectPanel* panel = AddPanel();
  TRecorder recorder;
  panel->OnStyleChanging = TStyleChangingEvent(&recorder, &TRecorder::Changing);
  panel->OnStyleChange = TStyleChangeEvent(&recorder, &TRecorder::Changed);
  panel->SetStyle(sp_UserChoice);
  EXPECT_EQ(panel->Style(), sp_Range);
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(panel->Style(), sp_Discrete);
  // A refused change leaves the style as it was and fires no changed event. An accepted one fires
  // changing and then changed.
  EXPECT_EQ(recorder.Log, (std::vector<std::string>{"changing 0>2", "changing 0>1", "changed 0>1"}));
}

TEST_F(SelectPanelTest, UserChoiceSwitchesTheSideWithTheCheckBox) {
  TSelectPanel* panel = AddPanel(sp_UserChoice);
  TRecorder recorder;
  panel->OnTypeClick = TNotifyEvent(&recorder, &TRecorder::Typed);
  // The box starts as UserChoice says: the range side.
  EXPECT_TRUE(panel->StyleCheckBox->Checked());
  EXPECT_TRUE(panel->IsRangeActive());
  SendClick(*panel->StyleCheckBox);
  EXPECT_FALSE(panel->UserChoice());
  EXPECT_FALSE(panel->IsRangeActive());
  EXPECT_TRUE(panel->ListPanel->Visible());
  EXPECT_FALSE(panel->RangePanel->Visible());
  panel->SetUserChoice(true);
  EXPECT_TRUE(panel->IsRangeActive());
  EXPECT_TRUE(panel->RangePanel->Visible());
  EXPECT_EQ(recorder.Log, (std::vector<std::string>{"type", "type"}));
}

TEST_F(SelectPanelTest, ExitRulesPutTheRangeInOrder) {
  const struct {
    TValueType Type;
    TDateType DateType;
    const char* Begin;
    const char* End;
    bool Swapped;
  } cases[] = {
      {vt_String, dt_NoneCare, "B", "A", true},
      {vt_String, dt_NoneCare, "B", "", false},
      {vt_String, dt_NoneCare, " A ", "B", false},
      {vt_String, dt_NoneCare, "乙", "甲", true},  // D2D2 after BCD7, though U+4E59 is before U+7532
      {vt_Number, dt_NoneCare, "10", "9", true},
      {vt_Number, dt_NoneCare, "x", "9", false},
      {vt_Float, dt_NoneCare, "2.50", "2.05", true},
      {vt_Float, dt_NoneCare, "1.5", "abc", false},
      {vt_Date, dt_YYYYMMDD, "2004/05", "2004/04/30", true},
      {vt_Date, dt_YYYYMMDD, "2004/04/30", "2004/05", false},
      {vt_Date, dt_YYYYMMDD, "2004/04/30/1", "2004/01/01", false},
      {vt_Date, dt_YYYYMMDD, "2004/04/30", "2004/01/01/1", true},
      {vt_Date, dt_MMDDYYYY, "05/2004", "04/30/2004", true},
      {vt_Date, dt_DDMMYYYY, "30/04/2004", "05/2004", false},
      {vt_Date, dt_YYMMDD, "93/05/01", "93/04/30", true},
      {vt_Date, dt_NoneCare, "2004/05", "2004/04/30", true},
      {vt_OtherMask, dt_NoneCare, "B", "A", false},
  };
  TSelectPanel* panel = AddPanel();
  // Leaving edBegin trims both texts and, where Swapped is set, exchanges them. A date that does
  // not convert counts as 0, so an unreadable end such as 2004/01/01/1 is swapped ahead of a valid
  // begin, while an unreadable begin stays first. Numbers compare by value: 10 against 9 swaps.
  for (const auto& c : cases) {
    panel->SetValueType(c.Type);
    panel->SetDateType(c.DateType);
    panel->edBegin->SetText(c.Begin);
    panel->edFinal->SetText(c.End);
    const std::string begin = Trim(c.Begin), end = Trim(c.End);
    panel->edBegin->SetFocus();
    // Handing the focus to the form makes edBegin lose it, which is what runs the exit rules.
    Form->SetFocusedControl(Form);
    EXPECT_EQ(panel->edBegin->Text(), c.Swapped ? end : begin) << c.Begin << " " << c.End;
    EXPECT_EQ(panel->edFinal->Text(), c.Swapped ? begin : end) << c.Begin << " " << c.End;
  }
}

TEST_F(SelectPanelTest, DiscardAndAutoChangeDateSiteKeepTheOrder) {
  TSelectPanel* panel = AddPanel();
  TRecorder recorder;
  panel->OnExit = TNotifyEvent(&recorder, &TRecorder::Clicked);
  // With the discard text set to A, the B and A pair is not reordered, yet the panel's OnExit
  // still fires once.
  panel->SetUseDiscard(true);
  panel->SetDiscard("A");
  panel->edBegin->SetText("B");
  panel->edFinal->SetText("A");
  panel->edBegin->SetFocus();
  Form->SetFocusedControl(Form);
  EXPECT_EQ(panel->edBegin->Text(), "B");
  EXPECT_EQ(recorder.Log, (std::vector<std::string>{"click"}));

  panel->SetUseDiscard(false);
  panel->SetValueType(vt_Date);
  panel->SetDateType(dt_YYYYMMDD);
  // With AutoChangeDateSite off, the out-of-order dates stay as typed even when edFinal is left.
  panel->SetAutoChangeDateSite(false);
  panel->edBegin->SetText("2004/05/01");
  panel->edFinal->SetText("2004/04/30");
  panel->edFinal->SetFocus();
  Form->SetFocusedControl(Form);
  EXPECT_EQ(panel->edBegin->Text(), "2004/05/01");
}

TEST_F(SelectPanelTest, DateTextsConvertWithOneOrTwoSeparators) {
  TSelectPanel* panel = AddPanel();
  const struct {
    TDateType Type;
    const char* Sign;
    const char* Text;
    int Year, Month, Day;  // 0: the text does not convert
  } cases[] = {
      {dt_YYYYMMDD, "/", "2004/05", 2004, 5, 1},      {dt_YYYYMMDD, "/", " 2004/04/30 ", 2004, 4, 30},
      {dt_MMDDYYYY, "/", "05/2004", 2004, 5, 1},      {dt_DDMMYYYY, "-", "05-2004", 2004, 5, 1},
      {dt_DDMMYYYY, "-", "30-04-2004", 2004, 4, 30},  {dt_YYYMMDD, "/", "093/04", 2004, 4, 1},
      {dt_YYYYMMDD, "/", "2004/02/30", 0, 0, 0},      {dt_YYYYMMDD, "/", "2004", 0, 0, 0},
      {dt_YYYYMMDD, "/", "2004/1/2/3", 0, 0, 0},      {dt_YYYYMMDD, "/", "2004/ab/01", 0, 0, 0},
      {dt_YYYYMMDD, "/", "", 0, 0, 0},
  };
  // A missing day reads as the first of the month, and 093 in the three-digit-year form reads as
  // 2004. February 30, a lone year, three separators, letters and empty text do not convert.
  for (const auto& c : cases) {
    panel->SetDateType(c.Type);
    panel->SetDateSign(c.Sign);
    const double expected = c.Year ? EncodeDate(c.Year, c.Month, c.Day) : 0;
    EXPECT_EQ(panel->RangeTextToDate(c.Text), expected) << c.Text;
  }
}

TEST_F(SelectPanelTest, EditMaskKeepsTheTextAndRecordsTheBlankText) {
  TSelectPanel* panel = AddPanel();
  int changes = 0;
  struct TCount {
    int* Count;
    void Changed(TObject*) { ++*Count; }
  } counter{&changes};
  panel->edBegin->OnChange = TNotifyEvent(&counter, &TCount::Changed);
  panel->edBegin->SetText("2004/01/02");
  changes = 0;
  // The mask goes to both edits without raising OnChange, and the existing text is kept.
  // BlankMaskText is the mask's text with blanks for every digit place.
  panel->SetEditMask("9999/99/99;1; ");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(panel->edBegin->EditMask(), "9999/99/99;1; ");
  EXPECT_EQ(panel->edFinal->EditMask(), "9999/99/99;1; ");
  EXPECT_EQ(panel->BlankMaskText(), "    /  /  ");
  EXPECT_EQ(panel->edBegin->Text(), "2004/01/02");

  // Blank edits take no part in the ordering.
  panel->SetValueType(vt_Date);
  panel->SetDateType(dt_YYYYMMDD);
  // The mask turns the empty end into its blank text, and a blank edit takes no part in ordering,
  // so the begin date stays put.
  panel->edFinal->SetText("");
  panel->edBegin->SetFocus();
  Form->SetFocusedControl(Form);
  EXPECT_EQ(panel->edBegin->Text(), "2004/01/02");
}

TEST_F(SelectPanelTest, AddRowAddsColumnsAndPadsTheRows) {
  TSelectPanel* panel = AddPanel(sp_Discrete);
  TPimListView& list = *panel->ListBox;
  // An empty row is refused. The later four-text row adds only Data4 and pads the three earlier
  // rows to three sub-items each.
  EXPECT_FALSE(list.AddRow({}));
  ASSERT_TRUE(list.AddRow({"A1", "x", "y"}));
  ASSERT_EQ(list.Columns()->Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.Columns()->Items(i)->Caption(), "Data" + std::to_string(i + 1));
  ASSERT_TRUE(list.AddRow({"B2"}));
  EXPECT_EQ(list.Items()->Item(1)->SubItems()->Text(), "\r\n\r\n");
  ASSERT_TRUE(list.AddRow({"C3", "1", "2", "3"}));
  EXPECT_EQ(list.Columns()->Count(), 4);
  EXPECT_EQ(list.Columns()->Items(0)->Caption(), "Data1");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.Items()->Item(i)->SubItems()->Count(), 3);
  // Column widths: "W" times the longest byte length, a Chinese character
  // counting two.
  const int w = FontMetrics().TextWidth(*list.Font(), "W");
  EXPECT_EQ(list.Columns()->Items(0)->Width(), 5 * w);  // "Data1"
  ASSERT_TRUE(list.AddRow({"订单订单"}));
  // Four Chinese characters are 8 bytes in code page 936, so column 0 widens to 8 widths of "W".
  EXPECT_EQ(list.Columns()->Items(0)->Width(), 8 * w);
  list.ColumnsAutoSize = false;
  ASSERT_TRUE(list.AddRow({"订单订单订单"}));
  // With auto size off the width stays at 8 widths of "W", although the new caption is 12 bytes.
  EXPECT_EQ(list.Columns()->Items(0)->Width(), 8 * w);
  list.ClearAllRows();
  EXPECT_EQ(list.Items()->Count(), 0);
}

TEST_F(SelectPanelTest, CheckDuplicateSortsAndRemovesDuplicates) {
  const struct {
    TCheckDuplicate Mode;
    std::vector<std::string> Rows;
  } cases[] = {
      {cd_CaseInsensitive, {"abc"}},
      {cd_CheckCase, {"abc", "ABC"}},
  };
  for (const auto& c : cases) {
    TSelectPanel* panel = AddPanel(sp_Discrete);
    panel->SetCheckDuplicate(c.Mode);
    // With the list sorted, equal captions become neighbours, which lets the neighbour-only
    // duplicate check find them. Case-insensitive mode keeps only the earlier "abc".
    EXPECT_TRUE(panel->SortListBox());
    panel->ListBox->AddRow({"zz"});
    panel->ListBox->AddRow({"abc"});
    panel->ListBox->AddRow({"ABC"});
    std::vector<std::string> expected = c.Rows;
    expected.push_back("zz");
    EXPECT_EQ(Captions(*panel), expected) << c.Mode;
    // Each case's panel is deleted before the next AddPanel adds another sp03.
    delete panel;
  }
  // Switching the check on removes what is already there.
  TSelectPanel* panel = AddPanel(sp_Discrete);
  for (const char* row : {"b", "a", "b"}) panel->ListBox->AddRow({row});
  panel->SetCheckDuplicate(cd_CheckCase);
  EXPECT_EQ(Captions(*panel), (std::vector<std::string>{"a", "b"}));
}

TEST_F(SelectPanelTest, HeaderClicksSortByColumnWithTheTieBreakChain) {
  TSelectPanel* panel = AddPanel(sp_Discrete);
  TPimListView& list = *panel->ListBox;
  list.AddRow({"b", "1", "q"});
  list.AddRow({"A", "2", "p"});
  list.AddRow({"a", "1", "p"});
  // Column 0 is already the sort column, so the click flips it to descending. b comes first, and
  // the A and a tie on column 0 is broken by column 1, where 2 before 1 puts A first.
  list.ColumnClick(0);  // the initial sort column: descending
  EXPECT_FALSE(panel->SortAscending());
  EXPECT_EQ(Captions(*panel), (std::vector<std::string>{"b", "A", "a"}));
  list.ColumnClick(2);  // another column: ascending, ties by column 0
  EXPECT_TRUE(panel->SortAscending());
  EXPECT_EQ(panel->SortColumn(), 2);
  // On column 2 both p rows tie, tie again on column 0 since case is ignored, and are settled by
  // column 1: 1 before 2.
  EXPECT_EQ(Captions(*panel), (std::vector<std::string>{"a", "A", "b"}));
  list.ColumnClick(1);  // ties by column 0
  EXPECT_EQ(Captions(*panel), (std::vector<std::string>{"a", "b", "A"}));
  list.ColumnClick(1);  // descending reverses the tie-break as well
  EXPECT_EQ(Captions(*panel), (std::vector<std::string>{"A", "b", "a"}));
}

TEST_F(SelectPanelTest, DeleteButtonsAskAndClear) {
  TSelectPanel* panel = AddPanel(sp_Discrete);
  for (const char* row : {"a", "b", "c", "d"}) panel->ListBox->AddRow({row});
  panel->Items()->Item(1)->SetSelected(true);
  panel->Items()->Item(2)->SetSelected(true);
  TRecorder recorder;
  // Refuse vetoes the delete, so all four rows stay. Without a handler, the selected b and c go.
  panel->OnDeleteClick = TDeleteClickEvent(&recorder, &TRecorder::Refuse);
  SendClick(*panel->DeleteOneButton);
  EXPECT_EQ(panel->Items()->Count(), 4);
  panel->OnDeleteClick = nullptr;
  SendClick(*panel->DeleteOneButton);
  EXPECT_EQ(Captions(*panel), (std::vector<std::string>{"a", "d"}));
  panel->OnClearClick = TNotifyEvent(&recorder, &TRecorder::Cleared);
  // Clearing all asks nothing, moves the focus to the list and then fires OnClearClick.
  SendClick(*panel->DeleteAllButton);
  EXPECT_EQ(panel->Items()->Count(), 0);
  EXPECT_TRUE(panel->ListBox->Focused());
  EXPECT_EQ(recorder.Log, (std::vector<std::string>{"cleared"}));
}

TEST_F(SelectPanelTest, LookupButtonsAskTheFormBeforeOnOpenWinClick) {
  TSelectPanel* panel = AddPanel(sp_UserChoice);
  struct TOrder {
    TLookupForm* Form;
    size_t RequestsSeen = 0;
    TObject* Target = nullptr;
    void OpenWin(TObject*, TObject* Sender) {
      RequestsSeen = Form->Requests.size();
      Target = Sender;
    }
  } order{Form};
  panel->OnOpenWinClick = TOpenWinClickEvent(&order, &TOrder::OpenWin);
  const struct {
    TControl* Button;
    TWinControl* Target;
  } cases[] = {{panel->BeginButton, panel->edBegin}, {panel->EndButton, panel->edFinal}};
  for (const auto& c : cases) {
    // Each lookup button first sends its edit to the form's request list, then fires
    // OnOpenWinClick with that edit as sender, and leaves the focus on the edit.
    SendClick(*c.Button);
    ASSERT_FALSE(Form->Requests.empty());
    EXPECT_EQ(Form->Requests.back(), c.Target);
    EXPECT_EQ(order.RequestsSeen, Form->Requests.size());
    EXPECT_EQ(order.Target, c.Target);
    EXPECT_TRUE(c.Target->Focused());
  }
  panel->SetUserChoice(false);
  // On the list side the ListButton requests the list view itself, making three requests in all.
  SendClick(*panel->ListButton);
  EXPECT_EQ(Form->Requests.back(), panel->ListBox);
  EXPECT_EQ(Form->Requests.size(), 3u);
}

TEST_F(SelectPanelTest, FocusAndEnabledReachTheChildren) {
  TSelectPanel* panel = AddPanel(sp_Discrete);
  // In the discrete style, focusing the panel puts the focus on the list.
  panel->SetFocus();
  EXPECT_TRUE(panel->ListBox->Focused());
  // Disabling reaches nested children such as edBegin inside RangePanel, and takes the focus from
  // the list.
  panel->SetEnabled(false);
  for (TControl* child : std::initializer_list<TControl*>{panel->RangePanel, panel->edBegin, panel->BeginLabel,
                                                          panel->ListBox, panel->DeleteAllButton})
    EXPECT_FALSE(child->Enabled());
  EXPECT_FALSE(panel->ListBox->Focused());
  panel->SetEnabled(true);
  EXPECT_TRUE(panel->edFinal->Enabled());
  EXPECT_TRUE(panel->StyleCheckBox->Enabled());
}

TEST_F(SelectPanelTest, ChildEventsReachThePanel) {
  TSelectPanel* panel = AddPanel();
  TRecorder recorder;
  panel->OnClick = TNotifyEvent(&recorder, &TRecorder::Clicked);
  panel->OnMouseDown = TMouseEvent(&recorder, &TRecorder::MouseDown);
  panel->OnKeyDown = TKeyEvent(&recorder, &TRecorder::KeyDown);

  // A click on a label reaches the panel's handlers with the panel as sender. A click on an edit
  // keeps the edit as sender, with the edit's own coordinates, here the centre where SendClick
  // presses.
  SendClick(*panel->BeginLabel);
  EXPECT_EQ(recorder.LastSender, panel);
  SendClick(*panel->edBegin);
  EXPECT_EQ(recorder.LastSender, panel->edBegin);
  EXPECT_EQ(recorder.X, panel->edBegin->Width() / 2);

  SendClick(*panel->EndLabel);
  // The label's mouse coordinates are converted into the panel's client space before they reach
  // the handler.
  const TPoint inPanel = panel->ScreenToClient(panel->EndLabel->ClientToScreen(
      {panel->EndLabel->Width() / 2, panel->EndLabel->Height() / 2}));
  EXPECT_EQ(recorder.X, inPanel.X);
  EXPECT_EQ(recorder.Y, inPanel.Y);

  panel->edFinal->SetFocus();
  // Key events from an edit reach the panel's OnKeyDown with the edit as sender.
  SendKeyStroke(*panel->edFinal, VK_F2);
  EXPECT_EQ(recorder.LastSender, panel->edFinal);
}

TEST_F(SelectPanelTest, ListNotificationsReachThePanel) {
  TSelectPanel* panel = AddPanel(sp_Discrete);
  struct TItems {
    std::vector<int> Selected;
    int Changes = 0;
    bool Allow = true;
    void Select(TObject*, TListItem*, int Index, bool IsSelected) {
      if (IsSelected) Selected.push_back(Index);
    }
    void Change(TObject*, TListItem*, TItemChange) { ++Changes; }
    void Changing(TObject*, TListItem*, TItemChange, bool& AllowChange) { AllowChange = Allow; }
  } items;
  panel->OnItemSelect = TListViewSelectItemEvent(&items, &TItems::Select);
  panel->OnItemChange = TListViewDataChangeEvent(&items, &TItems::Change);
  panel->OnItemChanging = TListViewDataChangingEvent(&items, &TItems::Changing);
  panel->ListBox->AddRow({"a"});
  panel->ListBox->AddRow({"b"});
  panel->Items()->Item(1)->SetSelected(true);
  EXPECT_EQ(items.Selected, std::vector<int>{1});
  EXPECT_GT(items.Changes, 0);
  items.Allow = false;
  // The changing handler refuses, so the caption stays "a".
  panel->Items()->Item(0)->SetCaption("c");
  EXPECT_EQ(panel->Items()->Item(0)->Caption(), "a");
  // A press on the list moves the focus there first.
  SendClick(*panel->ListBox);
  EXPECT_TRUE(panel->ListBox->Focused());
}

TEST(SelectPanelAlone, APanelWithoutOwnerOrParentProcessesRows) {
  TSelectPanel panel(nullptr);
  panel.SetStyle(sp_Discrete);
  // Without an owner or a parent the panel still builds its children, adds rows and takes an edit
  // mask.
  ASSERT_TRUE(panel.ListBox->AddRow({"A1", "x"}));
  panel.SetEditMask("!aaaa\\-aaaaaaaaaaa;0; ");
  EXPECT_FALSE(panel.IsRangeActive());
  EXPECT_EQ(panel.Items()->Count(), 1);
}

TEST_F(SelectPanelTest, ALayoutTextHoldsAPanelAndLoadingSkipsTheSizeSwap) {
  ReadFormText(Form, R"(
object frmTest: TForm
  object sp04: TSelectPanel
    Left = 8
    Top = 8
    Width = 300
    Height = 80
    Caption = '选择订单日期'
    ChildHints.Strings = (
      '用户自定输入方式'
      '[F2]日期快手')
    ColumnCaptions.Strings = (
      '单号'
      '品名')
    GlyphIndex = 9
    Style = sp_UserChoice
    UserChoice = False
    ValueType = vt_Date
  end
end)");
  auto* panel = dynamic_cast<TSelectPanel*>(Form->FindComponent("sp04"));
  ASSERT_NE(panel, nullptr);
  // The loaded width and height are kept, with no swap to the other size, although the text sets a
  // non-range style.
  EXPECT_EQ(panel->Width(), 300);
  EXPECT_EQ(panel->Height(), 80);
  EXPECT_EQ(panel->Style(), sp_UserChoice);
  EXPECT_FALSE(panel->UserChoice());
  EXPECT_FALSE(panel->IsRangeActive());
  EXPECT_TRUE(panel->ListPanel->Visible());
  // ChildHints entry 1 goes to edBegin, GlyphIndex to BeginButton, and each ColumnCaptions entry
  // creates a list column.
  EXPECT_EQ(panel->edBegin->Hint(), "[F2]日期快手");
  EXPECT_EQ(panel->BeginButton->GlyphIndex(), 9);
  EXPECT_EQ(panel->ValueType(), vt_Date);
  EXPECT_EQ(panel->Columns()->Count(), 2);
  EXPECT_EQ(panel->Columns()->Items(1)->Caption(), "品名");
  EXPECT_EQ(panel->ColumnCaptions()->Text(), "单号\r\n品名\r\n");
}

TEST_F(SelectPanelTest, AWrittenLayoutReadsBackWithoutTheParts) {
  TSelectPanel* panel = AddPanel(sp_UserChoice);
  panel->SetUserChoice(false);
  panel->ChildHints()->Put(1, "[F2]订单信息查询");
  panel->SetGlyphIndex(9);
  const std::string text = WriteFormText(Form);
  // The unnamed children are not written out, yet reading the text back rebuilds them inside the
  // panel, with the panel's style, hints, glyph and bounds.
  EXPECT_EQ(text.find("edBegin"), std::string::npos) << text;
  EXPECT_EQ(text.find("TPimMaskEdit"), std::string::npos) << text;

  TForm* copy = CreateForm<TForm>(nullptr);
  ReadFormText(copy, text);
  auto* read = copy->FindComponent<TSelectPanel>("sp03");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Style(), sp_UserChoice);
  EXPECT_FALSE(read->IsRangeActive());
  EXPECT_EQ(read->edBegin->Hint(), "[F2]订单信息查询");
  EXPECT_EQ(read->GlyphIndex(), 9);
  EXPECT_EQ(read->BoundsRect(), panel->BoundsRect());
  // The copy was created without an owner, so it is freed here.
  copy->Free();
}

}  // namespace
