/*
 * Builds a tree in which each node owns its children through a vector of unique_ptr. TTreeNodes
 * owns the roots and performs every insertion and removal. TTreeView owns the TTreeNodes and keeps
 * the selected node only as a raw pointer. For that reason, removing a node first clears any
 * selection inside the doomed subtree. The whole-tree Count and Item flatten the tree depth first
 * on every call, so each one is linear in the number of nodes.
 */
#include "TreeView.h"

#include <algorithm>

#include "Colors.h"
#include "TypInfo.h"

// ---------------------------------------------------------------- TTreeNode

TTreeNode::TTreeNode(TTreeNodes* Owner, TTreeNode* Parent, std::string Text)
    : FOwner(Owner), FParent(Parent), FText(std::move(Text)) {}

TTreeNode* TTreeNode::Item(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FChildren[Index].get();
}

// This is a linear scan of the sibling list: the parent's children, or the roots when there is no
// parent.
int TTreeNode::Index() const {
  const auto& siblings = FOwner->SiblingsOf(FParent);
  for (int i = 0; i < static_cast<int>(siblings.size()); ++i)
    if (siblings[i].get() == this) return i;
  return -1;
}

// This is false once the view is gone, because the destructor sets FOwner's view to nullptr.
bool TTreeNode::Selected() const { return FOwner->Owner() && FOwner->Owner()->Selected() == this; }

void TTreeNode::Delete() { FOwner->Delete(this); }

// --------------------------------------------------------------- TTreeNodes

std::vector<std::unique_ptr<TTreeNode>>& TTreeNodes::SiblingsOf(TTreeNode* Parent) {
  // A null parent means the list of roots.
  return Parent ? Parent->FChildren : FRoots;
}

namespace {
// Collects in pre-order, each node before its children. For example, roots A (with children A1 and
// A2) and B give A, A1, A2, B, so Item(3) is B.
void Collect(TTreeNode* node, std::vector<TTreeNode*>& out) {
  out.push_back(node);
  for (int i = 0; i < node->Count(); ++i) Collect(node->Item(i), out);
}
}  // namespace

int TTreeNodes::Count() const {
  std::vector<TTreeNode*> all;
  for (const auto& root : FRoots) Collect(root.get(), all);
  return static_cast<int>(all.size());
}

TTreeNode* TTreeNodes::Item(int Index) const {
  std::vector<TTreeNode*> all;
  for (const auto& root : FRoots) Collect(root.get(), all);
  if (Index < 0 || Index >= static_cast<int>(all.size()))
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return all[Index];
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const std::string& Text) {
  // The new node goes after all of Sibling's siblings, not right after Sibling.
  return AddChild(Sibling ? Sibling->Parent() : nullptr, Text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const std::string& Text) {
  // A parent from another tree throws; a root insertion needs no check.
  if (Parent && Parent->FOwner != this) throw EListError("The node belongs to another tree");
  auto& siblings = SiblingsOf(Parent);
  siblings.push_back(std::make_unique<TTreeNode>(this, Parent, Text));
  return siblings.back().get();
}

// A selection inside the removed subtree goes before the nodes do, so the
// view never points at a freed node.
void TTreeNodes::Forget(TTreeNode* Node) {
  // Walks up from the selection. If Node is the selected node or one of its ancestors, the
  // selection goes through SetSelected, so OnChange fires with nullptr.
  if (!FOwner || !FOwner->FSelected) return;
  for (TTreeNode* n = FOwner->FSelected; n; n = n->Parent())
    if (n == Node) {
      FOwner->SetSelected(nullptr);
      return;
    }
}

void TTreeNodes::Delete(TTreeNode* Node) {
  // A null node or a node of another tree is ignored without error.
  if (!Node || Node->FOwner != this) return;
  // Forget must run before the erase, because erasing destroys the node and its whole subtree.
  Forget(Node);
  auto& siblings = SiblingsOf(Node->Parent());
  siblings.erase(std::find_if(siblings.begin(), siblings.end(), [Node](const auto& n) { return n.get() == Node; }));
}

void TTreeNodes::Clear() {
  // The selection is cleared, with its OnChange, before the roots and all their nodes are
  // destroyed.
  if (FOwner && FOwner->FSelected) FOwner->SetSelected(nullptr);
  FRoots.clear();
}

// ---------------------------------------------------------------- TTreeView

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TTreeNodes>(this)) {
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TTreeView::~TTreeView() {
  // Nodes go without change events.
  FSelected = nullptr;
  // With no owner view, Forget and Clear skip the selection during node destruction, so they never
  // call into this half-destroyed view.
  FItems->FOwner = nullptr;
  FItems.reset();
}

void TTreeView::SetSelected(TTreeNode* Node) {
  // A foreign node counts as nullptr. An unchanged selection raises no event. Otherwise FSelected
  // is stored before OnChange, so handlers already see the new selection.
  if (Node && Node->FOwner != FItems.get()) Node = nullptr;
  if (Node == FSelected) return;
  FSelected = Node;
  OnChange(this, Node);
}

const TClass& TTreeView::StaticClass() {
  static const TClass Class = TClassBuilder<TTreeView>("TTreeView")
                                  .Property("ReadOnly", &TTreeView::ReadOnly, &TTreeView::SetReadOnly).Default(0)
                                  .Property("OnChange", &TTreeView::OnChange, &TTreeView::OnChange)
                                  .Build();
  return Class;
}

namespace {
// The class is registered during static initialisation; kRegistered is never read.
const bool kRegistered = (RegisterClass(TTreeView::StaticClass()), true);
}  // namespace
