/*
 * Implements the page control with its tab sheets, and the status bar with its panels, together
 * with their class tables and registration. A TPageControl keeps its sheets in FPages in page
 * order. A sheet's FPageControl back pointer and its place in FPages are kept in step by
 * InsertPage and RemovePage, and each side unlinks the other when it is destroyed. ShowPage swaps
 * the shown sheet and fires OnShow and OnHide; SetActivePage guards it, and SelectPage adds the
 * OnChanging veto and OnChange. FindNextPage walks the pages in a circle and both drives
 * navigation and picks a replacement when the active sheet goes away.
 */
#include "ComCtrls.h"

#include <algorithm>

#include "Forms.h"
#include "TypInfo.h"

// ---------------------------------------------------------------- TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  // Sheets start hidden, and it is ShowPage that makes one visible.
  TControl::SetVisible(false);
  SetAlign(alClient);
}

TTabSheet::~TTabSheet() {
  // Unlinking here keeps the control from holding a dangling pointer in FPages or FActivePage.
  if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (FPageControl == Value) return;
  // The sheet leaves its old control first, which may change that control's active page, then is
  // reparented and appended at the end of the new list. A null Value just detaches it.
  if (FPageControl) FPageControl->RemovePage(this);
  SetParent(Value);
  if (Value) Value->InsertPage(this);
}

void TTabSheet::SetParentComponent(TComponent* Value) {
  // When a sheet is loaded under a page control, it joins through SetPageControl and so enters
  // FPages, not just the child list.
  if (auto* pages = dynamic_cast<TPageControl*>(Value)) SetPageControl(pages);
  else TWinControl::SetParentComponent(Value);
}

int TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  const auto& pages = FPageControl->FPages;
  // The sheet is always found while FPageControl is set, because InsertPage links both sides.
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int Value) {
  if (!FPageControl) return;
  auto& pages = FPageControl->FPages;
  pages.erase(std::find(pages.begin(), pages.end(), this));
  // The clamp runs against the shortened list, so out-of-range values go to an end. With 3 pages,
  // SetPageIndex(10) leaves 2 after the erase, clamps to 2, and puts the sheet last; a negative
  // value puts it first.
  Value = std::clamp(Value, 0, static_cast<int>(pages.size()));
  pages.insert(pages.begin() + Value, this);
}

int TTabSheet::TabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  // Only visible tabs are counted. For pages A (hidden), B and C, C has tab index 1 but page index
  // 2.
  int index = 0;
  for (TTabSheet* page : FPageControl->FPages) {
    if (page == this) return index;
    if (page->FTabVisible) ++index;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  // A page whose tab goes away stops being the shown one.
  if (!Value && FPageControl && FPageControl->FActivePage == this)
    FPageControl->SetActivePage(FPageControl->FindNextPage(this, true, true));
}

// ------------------------------------------------------------- TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
}

TPageControl::~TPageControl() {
  // The pages are not deleted here; clearing their back pointers stops their destructors from
  // calling RemovePage on this control.
  for (TTabSheet* page : FPages) page->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(int Index) const {
  if (Index < 0 || Index >= PageCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FPages[Index];
}

void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  Page->FPageControl = this;
  // The first page inserted becomes active, except while loading, when no page is picked
  // automatically.
  if (!FActivePage && !ComponentState().Contains(csLoading)) SetActivePage(Page);
}

void TPageControl::RemovePage(TTabSheet* Page) {
  if (FActivePage == Page) {
    // This runs before the erase so that FindNextPage can still find Page's position. If Page is
    // the only visible tab, nothing is shown.
    TTabSheet* next = FindNextPage(Page, true, true);
    ShowPage(next != Page ? next : nullptr);
  }
  FPages.erase(std::remove(FPages.begin(), FPages.end(), Page), FPages.end());
  Page->FPageControl = nullptr;
}

void TPageControl::ShowPage(TTabSheet* Page) {
  TTabSheet* old = FActivePage;
  // Nothing happens, and no events fire, when Page is already shown.
  if (old == Page) return;
  // FActivePage is updated before OnShow and OnHide run, and the new page is shown before the old
  // one is hidden.
  FActivePage = Page;
  if (Page) {
    Page->TControl::SetVisible(true);
    Page->BringToFront();
    Page->OnShow(Page);
  }
  if (old) {
    old->TControl::SetVisible(false);
    old->OnHide(old);
  }
}

void TPageControl::SetActivePage(TTabSheet* Page) {
  // A page belonging to another control is treated as null, which hides the current page.
  if (Page && Page->FPageControl != this) Page = nullptr;
  ShowPage(Page);
}

int TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int Value) {
  // An out-of-range index shows no page.
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[Value] : nullptr);
}

bool TPageControl::SelectPage(TTabSheet* Page) {
  // Returns false without firing any events for a null, foreign or already active page. OnChanging
  // can veto the change by clearing allow.
  if (!Page || Page->FPageControl != this || Page == FActivePage) return false;
  bool allow = true;
  OnChanging(this, allow);
  if (!allow) return false;
  SetActivePage(Page);
  OnChange(this);
  return true;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
  int count = PageCount();
  if (count == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), CurPage);
  // A CurPage that is not in the list, such as null, makes the first step land on the first page
  // going forward or the last page going back; with 3 pages going forward, start is 2 and i
  // becomes 0.
  int start = it != FPages.end() ? static_cast<int>(it - FPages.begin()) : GoForward ? count - 1 : 0;
  int i = start;
  do {
    i = GoForward ? (i + 1) % count : (i + count - 1) % count;
    // The loop reaches the start page last, so CurPage is returned only when no other page
    // qualifies.
    if (!CheckTabVisible || FPages[i]->FTabVisible) return FPages[i];
  } while (i != start);
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TTabSheet* next = FindNextPage(FActivePage, GoForward, CheckTabVisible);
  // The selection goes through SelectPage so that OnChanging can veto it.
  if (next && next != FActivePage) SelectPage(next);
}

void TPageControl::SetImages(TComponent* Value) {
  if (FImages == Value) return;
  FImages = Value;
}

void TPageControl::DrawTabs() {
  if (!FOwnerDraw) return;
  int x = 0;
  for (TTabSheet* page : FPages) {
    if (!page->FTabVisible) continue;
    // Each visible tab gets a fixed 80x20 rectangle, laid out from left to right.
    TRect r = Bounds(x, 0, 80, 20);
    OnDrawTab(this, page->TabIndex(), r, page == FActivePage);
    x += r.Width();
  }
}

void TPageControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const {
  // Only pages owned by Root are reported, in page order.
  for (TTabSheet* page : FPages)
    if (page->Owner() == Root) Proc(page);
}

// --------------------------------------------------------------- status bar

void TStatusPanel::SetText(const std::string& Value) {
  FText = Value;
  // Of the panel setters, only SetWidth passes true to Changed.
  Changed(false);
}

void TStatusPanel::SetWidth(int Value) {
  FWidth = Value;
  Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
  FStyle = Value;
  Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
  FBevel = Value;
  Changed(false);
}

TStatusBar::TStatusBar(TComponent* AOwner)
    : TWinControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)) {
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetPanels(TStatusPanels* Value) {
  // The contents are copied into the bar's own collection, and a null Value is ignored.
  if (Value) FPanels->Assign(Value);
}

// ----------------------------------------------------------- class tables

namespace {
const TTypeInfo& StatusPanelStyleType() {
  static const TTypeInfo type = TTypeInfo::Enumeration("TStatusPanelStyle", {"psText", "psOwnerDraw"});
  return type;
}
const TTypeInfo& StatusPanelBevelType() {
  static const TTypeInfo type = TTypeInfo::Enumeration("TStatusPanelBevel", {"pbNone", "pbLowered", "pbRaised"});
  return type;
}
}  // namespace

const TClass& TTabSheet::StaticClass() {
  static const TClass Class =
      TClassBuilder<TTabSheet>("TTabSheet")
          .Property("Caption", &TTabSheet::Caption, &TTabSheet::SetCaption)
          .Property("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex).Default(-1)
          .Property("PageControl", &TTabSheet::PageControl, &TTabSheet::SetPageControl).Stored(false)
          .Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).Stored(false)
          .Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(1)
          .Property("OnShow", &TTabSheet::OnShow, &TTabSheet::OnShow)
          .Property("OnHide", &TTabSheet::OnHide, &TTabSheet::OnHide)
          .Build();
  return Class;
}

const TClass& TPageControl::StaticClass() {
  static const TClass Class =
      TClassBuilder<TPageControl>("TPageControl")
          .Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage)
          .Property("ActivePageIndex", &TPageControl::ActivePageIndex, &TPageControl::SetActivePageIndex)
          .Stored(false)
          .Property("Images", &TPageControl::Images, &TPageControl::SetImages)
          .Property("MultiLine", &TPageControl::MultiLine, &TPageControl::SetMultiLine).Default(0)
          .Property("OwnerDraw", &TPageControl::OwnerDraw, &TPageControl::SetOwnerDraw).Default(0)
          .Property("OnChange", &TPageControl::OnChange, &TPageControl::OnChange)
          .Property("OnChanging", &TPageControl::OnChanging, &TPageControl::OnChanging)
          .Property("OnDrawTab", &TPageControl::OnDrawTab, &TPageControl::OnDrawTab)
          .Build();
  return Class;
}

const TClass& TStatusPanel::StaticClass() {
  static const TClass Class =
      TClassBuilder<TStatusPanel>("TStatusPanel")
          .Property("Alignment", AlignmentTypeInfo(), &TStatusPanel::Alignment, &TStatusPanel::SetAlignment)
          .Default(taLeftJustify)
          .Property("Bevel", StatusPanelBevelType(), &TStatusPanel::Bevel, &TStatusPanel::SetBevel).Default(pbLowered)
          .Property("Style", StatusPanelStyleType(), &TStatusPanel::Style, &TStatusPanel::SetStyle).Default(psText)
          .Property("Text", &TStatusPanel::Text, &TStatusPanel::SetText)
          .Property("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth).Default(50)
          .Build();
  return Class;
}

const TClass& TStatusPanels::StaticClass() {
  static const TClass Class = TClassBuilder<TStatusPanels>("TStatusPanels").Abstract().Build();
  return Class;
}

const TClass& TStatusBar::StaticClass() {
  static const TClass Class =
      TClassBuilder<TStatusBar>("TStatusBar")
          .Property("Panels", &TStatusBar::Panels, &TStatusBar::SetPanels)
          .Property("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(0)
          .Property("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText)
          .Property("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(1)
          .Build();
  return Class;
}

namespace {
const bool kRegistered = (RegisterClasses({&TTabSheet::StaticClass(), &TPageControl::StaticClass(),
                                           &TStatusBar::StaticClass()}),
                          true);
}  // namespace
