/*
 * Gives the report band classes their streamed properties and registers the concrete ones with the
 * class registry during static initialisation. TQRChildBand and TQRGroup link to other bands
 * through component references, and their setters refuse a link to the band itself.
 */
#include "QRBands.h"

#include "TypInfo.h"

const TTypeInfo& QRBandTypeInfo() {
  // The names must stay in the order of TQRBandType, since an enumerator's position selects its
  // name.
  static const TTypeInfo Type =
      TTypeInfo::Enumeration("TQRBandType", {"rbTitle", "rbPageHeader", "rbDetail", "rbPageFooter", "rbSummary",
                                             "rbGroupHeader", "rbGroupFooter", "rbColumnHeader", "rbChild"});
  return Type;
}

// New bands are opaque white and 200 by 40 until the design sets their bounds.
TQRCustomBand::TQRCustomBand(TComponent* AOwner) : TCustomControl(AOwner) {
  SetParentColor(false);
  SetColor(0xFFFFFF);
  SetBounds(0, 0, 200, 40);
}

const TClass& TQRCustomBand::StaticClass() {
  // Each declared default equals the field's initial value: rbTitle, false and false.
  static const TClass Class =
      TClassBuilder<TQRCustomBand>("TQRCustomBand")
          .Property("BandType", QRBandTypeInfo(), &TQRCustomBand::BandType, &TQRCustomBand::SetBandType)
          .Default(rbTitle)
          .Property("ForceNewPage", &TQRCustomBand::ForceNewPage, &TQRCustomBand::SetForceNewPage)
          .Default(0)
          .Property("Transparent", &TQRCustomBand::Transparent, &TQRCustomBand::SetTransparent)
          .Default(0)
          .Property("BeforePrint", &TQRCustomBand::BeforePrint, &TQRCustomBand::BeforePrint)
          .Property("AfterPrint", &TQRCustomBand::AfterPrint, &TQRCustomBand::AfterPrint)
          .Build();
  return Class;
}

const TClass& TQRBand::StaticClass() {
  static const TClass Class = TClassBuilder<TQRBand>("TQRBand").Build();
  return Class;
}

// ------------------------------------------------------------- TQRChildBand

TQRChildBand::TQRChildBand(TComponent* AOwner) : TQRCustomBand(AOwner) { SetBandType(rbChild); }

void TQRChildBand::SetParentBand(TQRCustomBand* Value) {
  // A band cannot be its own parent, and setting the current parent again changes nothing.
  if (Value == this || Value == FParentBand) return;
  FParentBand = Value;
}

const TClass& TQRChildBand::StaticClass() {
  static const TClass Class = TClassBuilder<TQRChildBand>("TQRChildBand")
                                  .Property("ParentBand", &TQRChildBand::ParentBand, &TQRChildBand::SetParentBand)
                                  .Build();
  return Class;
}

// ----------------------------------------------------------------- TQRGroup

TQRGroup::TQRGroup(TComponent* AOwner) : TQRCustomBand(AOwner) { SetBandType(rbGroupHeader); }

void TQRGroup::SetFooterBand(TQRCustomBand* Value) {
  // A group cannot be its own footer, and setting the current footer again changes nothing.
  if (Value == this || Value == FFooterBand) return;
  FFooterBand = Value;
}

const TClass& TQRGroup::StaticClass() {
  static const TClass Class = TClassBuilder<TQRGroup>("TQRGroup")
                                  .Property("Expression", &TQRGroup::Expression, &TQRGroup::SetExpression)
                                  .Property("FooterBand", &TQRGroup::FooterBand, &TQRGroup::SetFooterBand)
                                  .Build();
  return Class;
}

namespace {
// The comma expression runs RegisterClasses during static initialisation; TQRCustomBand itself is
// not in the list.
const bool kRegistered = (RegisterClasses({&TQRBand::StaticClass(), &TQRChildBand::StaticClass(),
                                           &TQRGroup::StaticClass()}),
                          true);
}
