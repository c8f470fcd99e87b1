/*
 * Implements a tab strip whose tab names live in a TControlStrings and whose selection is
 * FTabIndex. The index is clamped when tabs change, and OnChange can veto a move. While a layout
 * loads, the index may arrive before the tabs, so the range checks wait for Loaded.
 */
#include "TabSet.h"

#include "TypInfo.h"

TTabSet::TTabSet(TComponent* AOwner)
    : TCustomControl(AOwner), FTabs(std::make_unique<TControlStrings>([this] { TabsChanged(); })) {
  SetBounds(0, 0, 185, 21);
}

TTabSet::~TTabSet() = default;

TStrings* TTabSet::Tabs() const { return FTabs.get(); }

void TTabSet::SetTabs(TStrings* Value) {
  if (Value) FTabs->Assign(*Value);
}

// A tab that went away takes the selection with it. A layout may name the
// index before the tabs, so it is checked once the layout is read.
void TTabSet::TabsChanged() {
  // Three tabs with index 2 and one removed give index 1; removing all of them gives -1.
  if (!ComponentState().Contains(csLoading) && FTabIndex >= FTabs->Count()) FTabIndex = FTabs->Count() - 1;
}

void TTabSet::Loaded() {
  TCustomControl::Loaded();
  // Here an index past the end becomes -1, not the last tab.
  if (FTabIndex >= FTabs->Count()) FTabIndex = -1;
}

void TTabSet::SetTabIndex(int Value) {
  // Values below -1 and the current value are ignored, and an index past the end is refused
  // outside loading. OnChange can clear allow to veto the move; it is not called while loading.
  if (Value == FTabIndex || Value < -1) return;
  bool loading = ComponentState().Contains(csLoading);
  if (Value >= FTabs->Count() && !loading) return;
  if (!loading) {
    bool allow = true;
    OnChange(this, Value, allow);
    if (!allow) return;
  }
  FTabIndex = Value;
}

void TTabSet::SelectNext(bool GoForward) {
  int count = FTabs->Count();
  if (count == 0) return;
  // Wraps both ways: forward from -1 gives 0, backward from 0 or -1 gives the last tab.
  int next = GoForward ? (FTabIndex + 1) % count : (FTabIndex <= 0 ? count - 1 : FTabIndex - 1);
  SetTabIndex(next);
}

const TClass& TTabSet::StaticClass() {
  static const TClass Class = TClassBuilder<TTabSet>("TTabSet")
                                  .Property("Tabs", &TTabSet::Tabs, &TTabSet::SetTabs)
                                  .Property("TabIndex", &TTabSet::TabIndex, &TTabSet::SetTabIndex).Default(-1)
                                  .Property("OnChange", &TTabSet::OnChange, &TTabSet::OnChange)
                                  .Build();
  return Class;
}

namespace {
// The comma expression runs RegisterClass when the file's statics are initialized.
const bool kRegistered = (RegisterClass(TTabSet::StaticClass()), true);
}  // namespace
