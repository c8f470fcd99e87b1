/*
 * Tests TTreeView nodes. Add places a node after a given node's siblings and AddChild makes a last
 * child. Items lists the nodes depth first, and deleting a node removes its whole subtree. The
 * selection clears when the selected node is removed and ignores nodes of another tree. Changed
 * logs the text of each OnChange node, or "-" for none, and Texts lists every node in Items order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormTextReader.h"
#include "Forms.h"
#include "TreeView.h"

namespace {

class TreeViewTest : public ::testing::Test {
public:
  void Changed(TObject*, TTreeNode* Node) { Log.push_back(Node ? Node->Text() : "-"); }

protected:
  void SetUp() override {
    Form = CreateForm<TForm>(nullptr);
    Tree = new TTreeView(Form);
    Tree->SetParent(Form);
    Tree->OnChange = TTVChangedEvent(this, &TreeViewTest::Changed);
  }
  void TearDown() override { Form->Free(); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (int i = 0; i < Tree->Items()->Count(); ++i) out.push_back(Tree->Items()->Item(i)->Text());
    return out;
  }
  TForm* Form = nullptr;
  TTreeView* Tree = nullptr;
  std::vector<std::string> Log;
};

TEST_F(TreeViewTest, NodesAddInDepthFirstOrderAndDeleteWithTheirChildren) {
  TTreeNodes* items = Tree->Items();
  TTreeNode* a = items->Add(nullptr, "A");
  TTreeNode* b = items->Add(a, "B");
  TTreeNode* a1 = items->AddChild(a, "A1");
  items->AddChild(a1, "A1x");
  // Given A1, Add makes A2 a sibling of A1 after it, not a child of A1. The order becomes A, A1,
  // A1x, A2, B.
  items->Add(a1, "A2");
  int tag = 0;
  a1->SetData(&tag);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A", "A1", "A1x", "A2", "B"}));
  EXPECT_EQ(a1->Parent(), a);
  EXPECT_EQ(a1->Level(), 1);
  // a's children are A1 and A2, so Item(1) is A2 at index 1, and Item(2) is out of range.
  EXPECT_EQ(a->Item(1)->Index(), 1);
  EXPECT_EQ(b->Index(), 1);
  EXPECT_EQ(a1->Data(), &tag);
  EXPECT_THROW(a->Item(2), EListError);
  a1->Delete();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A", "A2", "B"}));
  items->Clear();
  EXPECT_EQ(items->Count(), 0);
  EXPECT_EQ(items->GetFirstNode(), nullptr);
}

TEST_F(TreeViewTest, SelectionFollowsRemovalAndRaisesOnChange) {
  TTreeNode* a = Tree->Items()->Add(nullptr, "A");
  TTreeNode* deep = Tree->Items()->AddChild(Tree->Items()->AddChild(a, "A1"), "A1x");
  Tree->SetSelected(deep);
  EXPECT_TRUE(deep->Selected());
  Tree->SetSelected(deep);  // no change, no event
  a->Item(0)->Delete();     // the selected node goes with its parent
  EXPECT_EQ(Tree->Selected(), nullptr);
  TTreeView other(Form);
  TTreeNode* foreign = other.Items()->Add(nullptr, "X");
  Tree->SetSelected(foreign);
  EXPECT_EQ(Tree->Selected(), nullptr);
  EXPECT_THROW(Tree->Items()->AddChild(foreign, "Y"), EListError);
  // Only two events are logged: selecting A1x and the selection clearing on deletion. The repeated
  // select and the foreign node add nothing.
  EXPECT_EQ(Log, (std::vector<std::string>{"A1x", "-"}));
}

TEST_F(TreeViewTest, ReadFromFormText) {
  ReadFormText(Form, R"(object Form: TForm
  object tv: TTreeView
    ReadOnly = True
  end
end)");
  auto* tv = Form->FindComponent<TTreeView>("tv");
  ASSERT_NE(tv, nullptr);
  EXPECT_TRUE(tv->ReadOnly());
  // TabStop is not in the text, so true is its default.
  EXPECT_TRUE(tv->TabStop());
}

}  // namespace
