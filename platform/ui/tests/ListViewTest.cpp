/*
 * Exercises a report-style TListView that the fixture fills with two columns and three rows, added
 * out of order. The tests cover item and sub-item access, the OnChanging veto, single and multiple
 * selection, custom and text sorting, in-place caption editing, and keyboard moves. Captions
 * flattens the item captions into one vector, so order can be checked in a single assertion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Forms.h"
#include "ListView.h"
#include "ModalDriver.h"
#include "TypInfo.h"

namespace {

std::vector<std::string> Captions(const TListView& view) {
  std::vector<std::string> out;
  for (int i = 0; i < view.Items()->Count(); ++i) out.push_back(view.Items()->Item(i)->Caption());
  return out;
}

class ListViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = CreateForm<TForm>(nullptr);
    View = new TListView(Form);
    View->SetParent(Form);
    View->SetViewStyle(vsReport);
    View->Columns()->Add()->SetCaption("No");
    View->Columns()->Add()->SetCaption("Name");
    View->Items()->BeginUpdate();
    // Each row is "caption|sub-item": substr(0, 2) gives "B2" and substr(3) gives "beta". The rows
    // go in as B2, A1, C3, so each sort visibly reorders them.
    for (const char* row : {"B2|beta", "A1|alpha", "C3|gamma"}) {
      std::string text = row;
      TListItem* item = View->Items()->Add();
      item->SetCaption(text.substr(0, 2));
      item->SubItems()->Add(text.substr(3));
    }
    View->Items()->EndUpdate();
  }
  void TearDown() override { Form->Free(); }
  TForm* Form = nullptr;
  TListView* View = nullptr;
};

// Records every change kind that OnChanging is asked about, and answers each one with Allow.
struct TChangingGuard {
  std::vector<TItemChange> Asked;
  bool Allow = false;
  void Changing(TObject*, TListItem*, TItemChange Change, bool& AllowChange) {
    Asked.push_back(Change);
    AllowChange = Allow;
  }
};

TEST_F(ListViewTest, OnChangingMayKeepAnItemAsItIs) {
  TChangingGuard guard;
  View->OnChanging = TLVChangingEvent(&guard, &TChangingGuard::Changing);
  TListItem* item = View->Items()->Item(0);
  item->SetCaption("Z9");
  item->SetSelected(true);
  EXPECT_EQ(item->Caption(), "B2");
  EXPECT_FALSE(item->Selected());
  // Both refused attempts still reach the handler: the caption as ctText, then the selection as
  // ctState.
  EXPECT_EQ(guard.Asked, (std::vector<TItemChange>{ctText, ctState}));
  guard.Allow = true;
  item->SetCaption("Z9");
  EXPECT_EQ(item->Caption(), "Z9");
}

TEST_F(ListViewTest, ItemsColumnsAndSubItems) {
  EXPECT_EQ(View->Columns()->Count(), 2);
  EXPECT_EQ(GetPropInfo(View, "Columns")->TypeName(), "TListColumns");
  EXPECT_EQ(View->Items()->Item(1)->SubItems()->Get(0), "alpha");
  // Index 3 is one past the three rows.
  EXPECT_THROW(View->Items()->Item(3), EListError);
  View->Items()->Item(0)->Delete();
  EXPECT_EQ(Captions(*View), (std::vector<std::string>{"A1", "C3"}));
  View->Items()->Clear();
  EXPECT_EQ(View->Items()->Count(), 0);
}

TEST_F(ListViewTest, SingleAndMultiSelection) {
  View->SetItemIndex(1);
  EXPECT_EQ(View->Selected(), View->Items()->Item(1));
  View->Items()->Item(2)->SetSelected(true);  // single selection moves
  EXPECT_EQ(View->SelCount(), 1);
  View->SetMultiSelect(true);
  View->Items()->Item(0)->SetSelected(true);
  EXPECT_EQ(View->SelCount(), 2);
  View->SelectAll();
  EXPECT_EQ(View->SelCount(), 3);
  View->SetMultiSelect(false);  // only the first stays
  EXPECT_EQ(View->SelCount(), 1);
  // Item 0 was the first of the selected items, so it is the one kept and ItemIndex becomes 0.
  EXPECT_EQ(View->ItemIndex(), 0);
  // Deleting the focused item leaves no reference to it.
  View->SetItemFocused(View->Items()->Item(0));
  View->Items()->Delete(0);
  EXPECT_EQ(View->ItemFocused(), nullptr);
}

TEST_F(ListViewTest, CustomAndAutomaticSorting) {
  // By the second column, descending.
  View->CustomSort([](TListItem* a, TListItem* b, int descending) {
    // The 1 passed to CustomSort arrives as descending, so the result of compare is negated.
    // Sub-items beta, alpha, gamma then order as gamma, beta, alpha, which is C3, B2, A1.
    int c = a->SubItems()->Get(0).compare(b->SubItems()->Get(0));
    return descending ? -c : c;
  }, 1);
  EXPECT_EQ(Captions(*View), (std::vector<std::string>{"C3", "B2", "A1"}));
  // Sorting by caption stays in force after this call, so the A0 added next is placed first rather
  // than last.
  View->SetSortType(stText);
  EXPECT_EQ(Captions(*View), (std::vector<std::string>{"A1", "B2", "C3"}));
  View->Items()->Add()->SetCaption("A0");
  EXPECT_EQ(Captions(*View).front(), "A0");
}

TEST_F(ListViewTest, InPlaceCaptionEdit) {
  struct THandlers {
    bool Allow = true;
    void Editing(TObject*, TListItem*, bool& allow) { allow = Allow; }
    void Edited(TObject*, TListItem*, std::string& s) { s = Trim(s); }
    // Only spaces at either end are removed. An all-space string gives npos from find_first_not_of
    // and becomes empty.
    static std::string Trim(const std::string& s) {
      size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
      return a == std::string::npos ? "" : s.substr(a, b - a + 1);
    }
  } h;
  View->OnEditing = TLVEditingEvent(&h, &THandlers::Editing);
  View->OnEdited = TLVEditedEvent(&h, &THandlers::Edited);
  TListItem* item = View->Items()->Item(0);
  ASSERT_TRUE(item->EditCaption());
  View->EndEditing("  renamed ");
  EXPECT_EQ(item->Caption(), "renamed");  // as the handler left it
  ASSERT_TRUE(item->EditCaption());
  // The second argument true cancels the edit, so the text is dropped and the caption stays.
  View->EndEditing("ignored", true);
  EXPECT_EQ(item->Caption(), "renamed");
  h.Allow = false;
  EXPECT_FALSE(item->EditCaption());
  // With ReadOnly set, editing is refused even though the handler would allow it.
  View->SetReadOnly(true);
  h.Allow = true;
  EXPECT_FALSE(item->EditCaption());
}

TEST_F(ListViewTest, KeyboardMovesTheSelection) {
  // The form is shown and the view focused before keystrokes are sent to it.
  Form->Show();
  View->SetFocus();
  View->SetItemIndex(0);
  SendKeyStroke(*View, VK_DOWN);
  SendKeyStroke(*View, VK_DOWN);
  SendKeyStroke(*View, VK_DOWN);  // stays on the last
  EXPECT_EQ(View->ItemIndex(), 2);
  SendKeyStroke(*View, VK_HOME);
  EXPECT_EQ(View->ItemIndex(), 0);
}

}  // namespace
