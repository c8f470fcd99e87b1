/*
 * Converts the texts, fonts and drawing styles of forms, components, variants and message dialogs
 * through a translator that is created only when the UI conversion mode read from the settings is
 * non-zero. The constructor loads the code pages and modes from the server or client settings,
 * chosen by DesignType. ConvertForm passes each component the form owns to ConvertComponent, which
 * works on published properties by name, and in mode 2 also on known kinds and on per-class
 * handlers kept in a registry. Variant values, including one- and two-dimensional arrays, go
 * through ConvertByMode; the ScreenTo methods apply the reverse of the configured mode.
 */
#include "CodeConverter.h"

#include <map>
#include <vector>

#include "ComCtrls.h"
#include "Font.h"
#include "Forms.h"
#include "Grids.h"
#include "ListView.h"
#include "Menus.h"
#include "OrvaneINI.h"
#include "SelectPnl.h"
#include "StdCtrls.h"
#include "TabSet.h"
#include "TranslatorU.h"
#include "TreeView.h"
#include "TypInfo.h"
#include "VarArray.h"

// Type info for the published DesignType property, listing the enumeration's names in the order of
// its values.
const TTypeInfo& DesignTypeTypeInfo() {
  static const TTypeInfo type = TTypeInfo::Enumeration("TDesignType", {"dtClient", "dtServer"});
  return type;
}

namespace {

// A function-local static, so that registrations made from other units' static initialisers, such
// as kSelectPanelRegistered below, find the map already constructed whatever the initialisation
// order.
std::map<const TClass*, TCodeConverter::TKindConverter>& KindConverters() {
  static std::map<const TClass*, TCodeConverter::TKindConverter> converters;
  return converters;
}

// The property's type is the enumeration of that name.
bool PropHasType(const TObject* Instance, const char* Name, const char* TypeName) {
  // False when the property does not exist or has no type info.
  const TPropInfo* info = GetPropInfo(Instance, Name);
  return info && info->PropType && info->PropType->Name() == TypeName;
}

template <class T>
T* ObjectPropOf(const TObject* Instance, const char* Name) {
  // nullptr when the property is missing, is not of class kind, or holds an object that is not a
  // T.
  return PropIsType(Instance, Name, tkClass) ? dynamic_cast<T*>(GetObjectProp(Instance, Name)) : nullptr;
}

// The first column shows the item caption, so sub-item j belongs to column j+1 and only Count()-1
// sub-items are converted: with 3 columns and 5 sub-items, sub-items 0 and 1 change and the rest
// are left as they are; with no columns, none change.
void ConvertListView(TListView& View, const TCodeConverter& Converter) {
  TListColumns& columns = *View.Columns();
  for (int i = 0; i < columns.Count(); ++i)
    columns.Items(i)->SetCaption(Converter.GBToBig5(columns.Items(i)->Caption()));
  TListItems& items = *View.Items();
  for (int i = 0; i < items.Count(); ++i) {
    TListItem& item = *items.Item(i);
    item.SetCaption(Converter.GBToBig5(item.Caption()));
    TStrings& sub = *item.SubItems();
    for (int j = 0; j < sub.Count() && j < columns.Count() - 1; ++j) sub.Put(j, Converter.GBToBig5(sub[j]));
  }
}

void ConvertEach(TStrings& Texts, const TCodeConverter& Converter) {
  for (int i = 0; i < Texts.Count(); ++i) Texts.Put(i, Converter.GBToBig5(Texts[i]));
}

// A selection panel's children are its own components, which the form walk
// does not visit: their texts come through the panel.
void ConvertSelectPanel(TComponent& Component, const TCodeConverter& Converter) {
  // The registry finds this handler only through TSelectPanel's class or a class derived from it,
  // which is what makes this cast hold.
  auto& panel = static_cast<TSelectPanel&>(Component);
  // Each list is copied, converted and handed back through its setter rather than edited in place;
  // Assign replaces the scratch list's contents on each reuse.
  TStringList texts;
  texts.Assign(*panel.ChildHints());
  ConvertEach(texts, Converter);
  panel.SetChildHints(&texts);
  texts.Assign(*panel.BeginWords());
  ConvertEach(texts, Converter);
  panel.SetBeginWords(&texts);
  texts.Assign(*panel.FinalWords());
  ConvertEach(texts, Converter);
  panel.SetFinalWords(&texts);
  panel.SetHintWord(Converter.GBToBig5(panel.HintWord()));
  ConvertListView(*panel.ListBox, Converter);
}

// The comma expression registers the handler during static initialisation; the stored flag is only
// there to hold the call.
const bool kSelectPanelRegistered =
    (TCodeConverter::RegisterKindConverter(TSelectPanel::StaticClass(), ConvertSelectPanel), true);

// The texts of the kinds this unit knows, for mode 2.
void ConvertKindTexts(TComponent& Component, const TCodeConverter& Converter) {
  // The kind branches and the registry lookup are independent, so a component matched by a branch
  // still gets its registered handler as well.
  if (auto* tabs = dynamic_cast<TTabSet*>(&Component)) {
    // Replacing all tabs through Text rebuilds the list, so the selected tab is saved first and
    // restored afterwards.
    const int index = tabs->TabIndex();
    tabs->Tabs()->SetText(Converter.GBToBig5(tabs->Tabs()->Text()));
    tabs->SetTabIndex(index);
  } else if (auto* view = dynamic_cast<TListView*>(&Component)) {
    ConvertListView(*view, Converter);
  } else if (auto* combo = dynamic_cast<TComboBox*>(&Component)) {
    // Texts of combo boxes are converted in ConvertComponent; here every non-simple style becomes
    // owner-draw fixed, overriding the variable style ConvertComponent may just have set for a
    // drop-down, and the first item is selected when none is.
    if (combo->Style() != csSimple) combo->SetStyle(csOwnerDrawFixed);
    if (combo->Items()->Count() > 0 && combo->ItemIndex() < 0) combo->SetItemIndex(0);
  } else if (auto* tree = dynamic_cast<TTreeView*>(&Component)) {
    TTreeNodes& nodes = *tree->Items();
    for (int i = 0; i < nodes.Count(); ++i) nodes.Item(i)->SetText(Converter.GBToBig5(nodes.Item(i)->Text()));
  } else if (auto* grid = dynamic_cast<TStringGrid*>(&Component)) {
    for (int row = 0; row < grid->RowCount(); ++row)
      for (int col = 0; col < grid->ColCount(); ++col)
        grid->SetCells(col, row, Converter.GBToBig5(grid->Cells(col, row)));
  }
  // Walks from the component's own class up through its ancestors; only the handler of the nearest
  // registered class runs.
  for (const TClass* cls = &Component.ClassType(); cls; cls = cls->ClassParent()) {
    const auto found = KindConverters().find(cls);
    if (found != KindConverters().end()) {
      found->second(Component, Converter);
      return;
    }
  }
}

}  // namespace

TCodeConverter::TCodeConverter(TComponent* AOwner) : TComponent(AOwner) {
  // Runs before the translator check because it sets FUIConvertMode.
  LoadCodePages();
  if (FUIConvertMode != 0) FTranslator = std::make_unique<TTranslator>();
}

TCodeConverter::~TCodeConverter() = default;

void TCodeConverter::LoadCodePages() {
  const auto copy = [this](const TOrvaneIniBase& ini) {
    FSysCodePage = ini.SysCodePage;
    FUICodePage = ini.UICodePage;
    FDBCodePage = ini.DBCodePage;
    FUIConvertMode = ini.UIConvertMode;
    FDBConvertMode = ini.DBConvertMode;
  };
  // The server settings are read when DesignType is dtServer, the client settings otherwise.
  if (FDesignType == dtServer) copy(TOrvaneIniS());
  else copy(TOrvaneIniC());
}

std::string TCodeConverter::Convert(std::uint8_t Mode, const std::string& Text) const {
  // Empty text, no translator and any mode other than 1 or 2 return the text unchanged.
  if (!FTranslator || Text.empty()) return Text;
  if (Mode == 1) return FTranslator->Big5ToGBText(Text);
  if (Mode == 2) return FTranslator->GBToBig5Text(Text);
  return Text;
}

Variant TCodeConverter::ConvertByMode(std::uint8_t Mode, const Variant& Value) const {
  // With no translator or mode 0 nothing changes, and empty and null variants are passed through.
  if (Mode == 0 || !FTranslator || Value.IsEmpty() || Value.IsNull()) return Value;
  // Arrays are rebuilt with the same bounds and each element is converted recursively, so arrays
  // nested in elements are converted too; an array with bounds 1..3 gives a new 1..3 array. Arrays
  // of three or more dimensions are returned as they are.
  if (Value.IsArray()) {
    const int dims = VarArrayDimCount(Value);
    if (dims == 1) {
      const int low = VarArrayLowBound(Value, 1), high = VarArrayHighBound(Value, 1);
      Variant result = VarArrayCreate({low, high}, varVariant);
      for (int i = low; i <= high; ++i) result[i] = ConvertByMode(Mode, Value.GetElement({i}));
      return result;
    }
    if (dims == 2) {
      const int low1 = VarArrayLowBound(Value, 1), high1 = VarArrayHighBound(Value, 1);
      const int low2 = VarArrayLowBound(Value, 2), high2 = VarArrayHighBound(Value, 2);
      Variant result = VarArrayCreate({low1, high1, low2, high2}, varVariant);
      for (int i = low1; i <= high1; ++i)
        for (int j = low2; j <= high2; ++j) result(i, j) = ConvertByMode(Mode, Value.GetElement({i, j}));
      return result;
    }
    return Value;
  }
  // Reached by scalars and by array elements; for modes such as 3 or 4 an array is still copied,
  // but its elements come back unchanged.
  if (Mode != 1 && Mode != 2) return Value;
  // The scalar is read through AsString, so the result is a string variant.
  return Variant(Convert(Mode, Value.AsString()));
}

// Field values use the DB mode, texts the UI mode.
Variant TCodeConverter::DBToScreen(const Variant& Value) const { return ConvertByMode(FDBConvertMode, Value); }

Variant TCodeConverter::TextToScreen(const Variant& Value) const { return ConvertByMode(FUIConvertMode, Value); }

namespace {
// The mode that undoes a conversion mode; 0 for the modes that change no text.
std::uint8_t ReverseMode(std::uint8_t Mode) { return Mode == 1 ? 2 : Mode == 2 ? 1 : 0; }
}  // namespace

Variant TCodeConverter::ScreenToDB(const Variant& Value) const {
  const std::uint8_t mode = ReverseMode(FDBConvertMode);
  // A zero reverse mode (modes 0, 3, 4 and others) leaves the value as it is; a conversion that
  // throws also returns the value unconverted.
  if (mode == 0) return Value;
  try {
    return ConvertByMode(mode, Value);
  } catch (const std::exception&) {
    return Value;
  }
}

Variant TCodeConverter::ScreenToText(const Variant& Value) const {
  const std::uint8_t mode = ReverseMode(FUIConvertMode);
  if (mode == 0) return Value;
  try {
    return ConvertByMode(mode, Value);
  } catch (const std::exception&) {
    return Value;
  }
}

std::string TCodeConverter::Big5ToGB(const std::string& Text) const {
  if (Text.empty() || !FTranslator) return Text;
  return FTranslator->Big5ToGBText(Text);
}

std::string TCodeConverter::GBToBig5(const std::string& Text) const {
  if (Text.empty() || !FTranslator) return Text;
  return FTranslator->GBToBig5Text(Text);
}

// A null font is ignored; the font name is set for every mode, and modes 2 and 3 pick the
// CHINESEBIG5 charset, any other the GB2312 charset.
void TCodeConverter::SetConvertFont(std::uint8_t Mode, TFont* Font) {
  if (!Font) return;
  Font->SetName("SimSun");
  Font->SetCharset(Mode == 2 || Mode == 3 ? CHINESEBIG5_CHARSET : GB2312_CHARSET);
}

void TCodeConverter::RegisterKindConverter(const TClass& Class, TKindConverter Converter) {
  // Registering the same class again replaces its handler.
  KindConverters()[&Class] = std::move(Converter);
}

void TCodeConverter::ConvertComponent(TComponent& Component, std::uint8_t Mode) const {
  for (const char* name : {"Font", "TitleFont"})
    SetConvertFont(Mode, ObjectPropOf<TFont>(&Component, name));

  // Empty strings are skipped, so an unset caption or hint stays empty.
  for (const char* name : {"Caption", "Hint", "ButtonHint"})
    if (PropIsType(&Component, name, tkString)) {
      const std::string text = GetStrProp(&Component, name);
      if (!text.empty()) SetStrProp(&Component, name, Convert(Mode, text));
    }

  auto* combo = dynamic_cast<TCustomComboBox*>(&Component);
  for (const char* name : {"Items", "Lines"})
    if (TStrings* list = ObjectPropOf<TStrings>(&Component, name)) {
      // Rewriting Text rebuilds the list and can lose the combo box's selection, so it is saved
      // and restored when the box has items.
      const int index = combo ? combo->ItemIndex() : -1;
      list->SetText(Convert(Mode, list->Text()));
      if (combo && combo->Items()->Count() > 0) combo->SetItemIndex(index);
    }

  // The two style enumerations are told apart by type name because both are published as Style;
  // csDropDown becomes csOwnerDrawVariable and csDropDownList csOwnerDrawFixed, and the item index
  // is put back if the change moved it.
  if (PropHasType(&Component, "Style", "TComboBoxStyle")) {
    const int index = combo ? combo->ItemIndex() : -1;
    const std::int64_t style = GetOrdProp(&Component, "Style");
    if (style == csDropDown) SetOrdProp(&Component, "Style", csOwnerDrawVariable);
    else if (style == csDropDownList) SetOrdProp(&Component, "Style", csOwnerDrawFixed);
    if (combo && combo->ItemIndex() != index) combo->SetItemIndex(index);
  } else if (PropHasType(&Component, "Style", "TListBoxStyle")) {
    if (GetOrdProp(&Component, "Style") == lbStandard) SetOrdProp(&Component, "Style", lbOwnerDrawFixed);
  }

  if (auto* panels = ObjectPropOf<TStatusPanels>(&Component, "Panels"))
    for (int i = 0; i < panels->Count(); ++i) panels->Items(i)->SetText(Convert(Mode, panels->Items(i)->Text()));

  // Kind-specific texts and registered handlers are converted only in mode 2.
  if (Mode == 2) ConvertKindTexts(Component, *this);

  // Menus switch to owner drawing in modes 2 and 4.
  if (auto* menu = dynamic_cast<TMenu*>(&Component); menu && (Mode == 2 || Mode == 4)) menu->SetOwnerDraw(true);
}

void TCodeConverter::ConvertForm(TCustomForm* Form) const {
  // Does nothing when no translator was created, that is when the UI mode is 0.
  if (!FTranslator || !Form) return;
  const std::uint8_t mode = FUIConvertMode;
  // The form caption goes through GBToBig5 whatever the mode, and only when the system code page
  // is "950".
  if (FSysCodePage == "950") Form->SetCaption(GBToBig5(Form->Caption()));
  Form->SetHint(Convert(mode, Form->Hint()));
  if (PropIsType(Form, "ButtonHint", tkString))
    SetStrProp(Form, "ButtonHint", Convert(mode, GetStrProp(Form, "ButtonHint")));

  if (Screen) {
    SetConvertFont(mode, Screen->IconFont());
    SetConvertFont(mode, Screen->HintFont());
    SetConvertFont(mode, Screen->MenuFont());
  }
  if (Application) {
    // Switching the hints off and on makes the hint window take the new font.
    Application->SetShowHint(false);
    Application->SetShowHint(true);
  }
  // Only components the form owns are visited, which is why selection panels pass on their
  // children's texts themselves.
  for (int i = 0; i < Form->ComponentCount(); ++i) ConvertComponent(*Form->Components(i), mode);
}

int TCodeConverter::ShowMessageDlg(const std::string& Text, TMsgDlgType DialogType, TMsgDlgButtons Buttons) const {
  // Empty text shows no dialog and returns 0.
  if (Text.empty()) return 0;
  std::string text = Text;
  // Six spaces are appended when either the UI or the system code page is "936".
  if (FUICodePage == "936" || FSysCodePage == "936") text += "      ";
  TForm* dialog = CreateMessageDialog(text, DialogType, Buttons);
  auto* ownerForm = dynamic_cast<TCustomForm*>(Owner());
  // A minimised owner form is restored first, and the dialog takes the owner form's caption.
  if (ownerForm && ownerForm->WindowState() == wsMinimized) ownerForm->SetWindowState(wsNormal);
  if (ownerForm) dialog->SetCaption(ownerForm->Caption());
  SetConvertFont(FUIConvertMode, dialog->Font());
  int result = mrNone;
  try {
    result = dialog->ShowModal();
  } catch (...) {
    dialog->Free();
    throw;
  }
  dialog->Free();
  return result;
}

const TClass& TCodeConverter::StaticClass() {
  // Publishes DesignType with dtClient as its default.
  static const TClass Class =
      TClassBuilder<TCodeConverter>("TCodeConverter")
          .Property("DesignType", DesignTypeTypeInfo(), &TCodeConverter::DesignType, &TCodeConverter::SetDesignType)
          .Default(dtClient)
          .Build();
  return Class;
}

namespace {
// Registers the class during static initialisation.
const bool kRegistered = (RegisterClass(TCodeConverter::StaticClass()), true);
}  // namespace
