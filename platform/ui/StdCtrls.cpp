/*
 * Builds the type information for the standard controls' enumerations and registers the concrete
 * control classes during static initialization. Each type info is a function-local static built on
 * its first call, with names in the order of its enum's enumerators.
 */
#include "StdCtrls.h"

#include "TypInfo.h"

// No type information is built here for TOwnerDrawStateFlag.
const TTypeInfo& TextLayoutTypeInfo() {
  static const TTypeInfo type = TTypeInfo::Enumeration("TTextLayout", {"tlTop", "tlCenter", "tlBottom"});
  return type;
}

const TTypeInfo& EditCharCaseTypeInfo() {
  static const TTypeInfo type =
      TTypeInfo::Enumeration("TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"});
  return type;
}

const TTypeInfo& ScrollStyleTypeInfo() {
  static const TTypeInfo type =
      TTypeInfo::Enumeration("TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
  return type;
}

const TTypeInfo& ComboBoxStyleTypeInfo() {
  static const TTypeInfo type = TTypeInfo::Enumeration(
      "TComboBoxStyle", {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"});
  return type;
}

const TTypeInfo& ListBoxStyleTypeInfo() {
  static const TTypeInfo type =
      TTypeInfo::Enumeration("TListBoxStyle", {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"});
  return type;
}

const TTypeInfo& CheckBoxStateTypeInfo() {
  static const TTypeInfo type =
      TTypeInfo::Enumeration("TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"});
  return type;
}

namespace {
// Only concrete classes are registered, not the TCustom bases. The comma expression runs the
// registration for its side effect.
const bool kRegistered =
    (RegisterClasses({&TLabel::StaticClass(), &TEdit::StaticClass(), &TMemo::StaticClass(),
                      &TComboBox::StaticClass(), &TListBox::StaticClass(), &TButton::StaticClass(),
                      &TCheckBox::StaticClass(), &TRadioButton::StaticClass(), &TGroupBox::StaticClass()}),
     true);
}  // namespace
