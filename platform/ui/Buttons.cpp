/*
 * Implements bitmap buttons and speed buttons, along with the type info and class tables that let
 * their properties be stored and loaded. Both classes are registered during static initialization.
 * A TBitBtn's Kind fills in its caption, modal result and default or cancel role from a table
 * indexed by the enum value, and bkClose makes Click close the parent form. Speed buttons that
 * share a parent and a non-zero GroupIndex form a group, and SetDown, SetAllowAllUp and Click
 * reach the other members through ForEachInGroup.
 */
#include "Buttons.h"

#include "Bitmap.h"
#include "Forms.h"
#include "TypInfo.h"

const TTypeInfo& BitBtnKindTypeInfo() {
  // The names are listed in the same order as the members of TBitBtnKind.
  static const TTypeInfo type =
      TTypeInfo::Enumeration("TBitBtnKind", {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo",
                                             "bkClose", "bkAbort", "bkRetry", "bkIgnore", "bkAll"});
  return type;
}

const TTypeInfo& ButtonLayoutTypeInfo() {
  static const TTypeInfo type =
      TTypeInfo::Enumeration("TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"});
  return type;
}

// ------------------------------------------------------------------ TBitBtn

namespace {
// A null Value empties the owned bitmap to 0x0 rather than releasing it, which is why Glyph()
// never returns nullptr.
void CopyGlyph(TBitmap& Glyph, const TBitmap* Value) {
  if (Value) Glyph.Assign(*Value);
  else Glyph.SetSize(0, 0);
}
}  // namespace

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(std::make_unique<TBitmap>()) {}

TBitBtn::~TBitBtn() = default;

void TBitBtn::SetGlyph(const TBitmap* Value) { CopyGlyph(*FGlyph, Value); }

void TBitBtn::SetKind(TBitBtnKind Value) {
  FKind = Value;
  // bkCustom changes only FKind and leaves the caption, modal result and roles as they were.
  if (Value == bkCustom) return;
  struct TKindInfo {
    const char* Caption;
    TModalResult Result;
  };
  // The table is indexed by the enum value, so its rows must stay in TBitBtnKind order; for
  // example, bkYes (4) gives "&Yes" and mrYes. The bkCustom row is never read because of the early
  // return above.
  static const TKindInfo kinds[] = {{"", mrNone},        {"OK", mrOk},        {"Cancel", mrCancel},
                                    {"&Help", mrNone},   {"&Yes", mrYes},     {"&No", mrNo},
                                    {"&Close", mrNone},  {"Abort", mrAbort},  {"&Retry", mrRetry},
                                    {"&Ignore", mrIgnore}, {"&All", mrAll}};
  // A layout that sets Kind keeps the caption it gives.
  if (!ComponentState().Contains(csLoading) || Caption().empty()) SetCaption(kinds[Value].Caption);
  // Outside loading, setting a kind always overwrites the caption.
  SetModalResult(kinds[Value].Result);
  // These roles are only ever switched on here, so changing to another kind does not clear them.
  if (Value == bkOK || Value == bkYes) SetDefault(true);
  if (Value == bkCancel || Value == bkNo) SetCancel(true);
}

void TBitBtn::Click() {
  // With a parent form, bkClose closes it and calls TButtonControl::Click directly, skipping
  // TButton::Click. Without a parent form, it falls through to the normal click.
  if (FKind == bkClose)
    if (TCustomForm* form = GetParentForm(this)) {
      form->Close();
      TButtonControl::Click();
      return;
    }
  TButton::Click();
}

// ------------------------------------------------------------- TSpeedButton

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 23, 22);
  SetParentColor(true);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGlyph(const TBitmap* Value) { CopyGlyph(*FGlyph, Value); }

void TSpeedButton::ForEachInGroup(const std::function<void(TSpeedButton*)>& Proc) const {
  // With GroupIndex 0 or no parent, Proc is never called, and the button itself is always
  // excluded.
  if (FGroupIndex == 0 || !Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)); b && b != this && b->FGroupIndex == FGroupIndex)
      Proc(b);
}

void TSpeedButton::SetDown(bool Value) {
  // An ungrouped button can never stay down, because every request is turned into false.
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  // The release check is skipped while loading, so a stored Down value is accepted as it is.
  if (!Value && !FAllowAllUp && !ComponentState().Contains(csLoading)) {
    // The only down button of a group cannot be released by itself.
    bool otherDown = false;
    ForEachInGroup([&](TSpeedButton* b) { otherDown = otherDown || b->FDown; });
    if (!otherDown) return;
  }
  FDown = Value;
  // The other buttons' FDown is cleared directly rather than through SetDown, so their own release
  // check does not run.
  if (Value) ForEachInGroup([](TSpeedButton* b) { b->FDown = false; });
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  FAllowAllUp = Value;
  // The value is copied to every other member, so the whole group shares one setting.
  ForEachInGroup([Value](TSpeedButton* b) { b->FAllowAllUp = Value; });
}

void TSpeedButton::Click() {
  if (!Enabled()) return;
  // An up button goes down. A down button goes up only with AllowAllUp; otherwise SetDown(true)
  // meets the equality check and it stays down.
  if (FGroupIndex != 0) SetDown(!FDown || !FAllowAllUp);
  TGraphicControl::Click();
}

// ----------------------------------------------------------- class tables

const TClass& TBitBtn::StaticClass() {
  // These defaults match the field initializers in the header.
  static const TClass Class =
      TClassBuilder<TBitBtn>("TBitBtn")
          .Property("Kind", BitBtnKindTypeInfo(), &TBitBtn::Kind, &TBitBtn::SetKind).Default(bkCustom)
          .Property("Layout", ButtonLayoutTypeInfo(), &TBitBtn::Layout, &TBitBtn::SetLayout).Default(blGlyphLeft)
          .Property("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin).Default(-1)
          .Property("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs).Default(1)
          .Property("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing).Default(4)
          .Build();
  return Class;
}

const TClass& TSpeedButton::StaticClass() {
  static const TClass Class =
      TClassBuilder<TSpeedButton>("TSpeedButton")
          .Property("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(0)
          .Property("Caption", &TSpeedButton::Caption, &TSpeedButton::SetCaption)
          .Property("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0)
          .Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(0)
          .Property("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(0)
          .Property("Layout", ButtonLayoutTypeInfo(), &TSpeedButton::Layout, &TSpeedButton::SetLayout)
          .Default(blGlyphLeft)
          .Property("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin).Default(-1)
          .Property("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1)
          .Property("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing).Default(4)
          .Build();
  return Class;
}

namespace {
// The comma operator gives a bool whatever RegisterClasses returns, so registration runs when this
// file's statics are initialized.
const bool kRegistered = (RegisterClasses({&TBitBtn::StaticClass(), &TSpeedButton::StaticClass()}), true);
}  // namespace
