/*
 * Tests the Chinese code conversion of forms and values: the client's configured UI and DB code
 * pages, together with the system code page, choose a conversion mode for the screen and for the
 * database. TL10nFixture's Install writes that configuration before each TCodeConverter or TZNForm
 * is made. Conversions go through a translator library that is loaded only when the UI mode is not
 * zero. ConvertFormOnce walks a form's components and converts texts, fonts, styles and menus by
 * kind. Later classes can add their own kinds through RegisterKindConverter.
 */
#include "CodeConverter.h"

#include <gtest/gtest.h>

#include "ComCtrls.h"
#include "Font.h"
#include "Forms.h"
#include "L10nFixture.h"
#include "ListView.h"
#include "Menus.h"
#include "ModalDriver.h"
#include "SelectPnl.h"
#include "StdCtrls.h"
#include "TranslatorU.h"
#include "TreeView.h"
#include "TypInfo.h"
#include "VarArray.h"
#include "ZNForm.h"

namespace {

// A combo box of another class that has a TComboBoxStyle property.
class TOtherCombo : public TCustomComboBox {
  KESR_CLASS(TOtherCombo, TCustomComboBox)
public:
  using TCustomComboBox::TCustomComboBox;
};

// The class record is built once, on the first call, and every later call returns the same object.
const TClass& TOtherCombo::StaticClass() {
  static const TClass Class = TClassBuilder<TOtherCombo>("TOtherCombo").Build();
  return Class;
}

// A form with one component of each kind the conversion visits.
class TConvertedForm : public TZNForm {
public:
  // Each component here has texts or styles that one of the conversion rules rewrites. The
  // simplified texts show which rule ran, because the traditional result differs from them
  // character by character.
  explicit TConvertedForm(TComponent* AOwner) : TZNForm(AOwner) {
    SetCaption("销售订单");
    SetHint("打印预览");
    Label = Make<TLabel>("lblDate");
    Label->SetCaption("日期");
    Label->SetHint("开始日期");
    Combo = Make<TComboBox>("cboKind");
    Combo->Items()->SetText("全部\r\n审核\r\n");
    // Selecting item 1 before the conversion lets the test check that rewriting the item texts
    // keeps the selection.
    Combo->SetItemIndex(1);
    Other = Make<TOtherCombo>("cboOther");
    Other->Items()->SetText("单据\r\n");
    List = Make<TListBox>("lstItems");
    View = Make<TListView>("lvOrders");
    View->Columns()->Add()->SetCaption("订单");
    View->Columns()->Add()->SetCaption("客户");
    Status = Make<TStatusBar>("sbInfo");
    Status->Panels()->Add()->SetText("就绪");
    Tree = Make<TTreeView>("tvGroups");
    Tree->Items()->Add(nullptr, "分组");
    // The popup menu is owned by the form but gets no parent, since it is not a control. The
    // conversion still reaches it and sets OwnerDraw.
    Popup = new TPopupMenu(this);
    Popup->SetName("pmList");
  }
  // Each component is owned by the form, named so that tests and language files can find it, and
  // parented so that it shows on the form.
  template <class T>
  T* Make(const char* Name) {
    auto* c = new T(this);
    c->SetName(Name);
    c->SetParent(this);
    return c;
  }
  TLabel* Label;
  TComboBox* Combo;
  TOtherCombo* Other;
  TListBox* List;
  TListView* View;
  TStatusBar* Status;
  TTreeView* Tree;
  TPopupMenu* Popup;
};

class CodeConverterTest : public TL10nFixture {};

// With every code page at 936, both modes are 0. The translator stays null, each conversion
// returns its input, and even an explicit ConvertByMode(2) changes nothing.
TEST_F(CodeConverterTest, ModeZeroLoadsNoLibraryAndChangesNothing) {
  Install("936");
  TCodeConverter converter(nullptr);
  EXPECT_EQ(converter.UIConvertMode(), 0);
  EXPECT_EQ(converter.DBConvertMode(), 0);
  EXPECT_EQ(converter.Translator(), nullptr);
  EXPECT_EQ(converter.TextToScreen("汉字").AsString(), "汉字");
  EXPECT_EQ(converter.DBToScreen("汉字").AsString(), "汉字");
  EXPECT_EQ(converter.ConvertByMode(2, "汉字").AsString(), "汉字");

  auto* form = CreateForm<TConvertedForm>(nullptr);
  form->ConvertFormOnce();
  EXPECT_EQ(form->Label->Caption(), "日期");
  // Mode 0 also leaves styles alone, so the combo box keeps its default csDropDown.
  EXPECT_EQ(form->Combo->Style(), csDropDown);
  form->Free();
}

// Each row gives the UI, DB and system code pages and the modes they should yield. For example, UI
// 950 over a 936 system gives mode 2 for both, while UI 936 on a 950 system gives UI mode 4 and DB
// mode 1. A translator exists exactly when the UI mode is not zero.
TEST_F(CodeConverterTest, CodePagesAndModesComeFromTheConfiguration) {
  const struct {
    const char *UI, *DB, *Sys;
    int UIMode, DBMode;
  } cases[] = {
      {"950", "936", "936", 2, 2},
      {"936", "950", "950", 4, 1},
      {"936", "936", "936", 0, 0},
  };
  for (const auto& c : cases) {
    Install(c.UI, c.DB, c.Sys);
    TCodeConverter converter(nullptr);
    EXPECT_EQ(converter.UICodePage(), c.UI);
    EXPECT_EQ(converter.DBCodePage(), c.DB);
    EXPECT_EQ(converter.SysCodePage(), c.Sys);
    EXPECT_EQ(converter.UIConvertMode(), c.UIMode) << c.UI << c.DB << c.Sys;
    EXPECT_EQ(converter.DBConvertMode(), c.DBMode) << c.UI << c.DB << c.Sys;
    EXPECT_EQ(converter.Translator() != nullptr, c.UIMode != 0);
  }
}

// Install("950") keeps DB and system code pages at 936, so the UI mode is 2. The second
// ConvertFormOnce call must be a no-op, which Converted() records.
TEST_F(CodeConverterTest, ModeTwoConvertsTheFormsTextsToTraditionalOnce) {
  Install("950");
  auto* form = CreateForm<TConvertedForm>(nullptr);
  form->ConvertFormOnce();
  form->ConvertFormOnce();  // a second conversion changes nothing more
  EXPECT_TRUE(form->Converted());
  // The caption is converted only on a Big5 Windows.
  EXPECT_EQ(form->Caption(), "销售订单");
  EXPECT_EQ(form->Hint(), "打印預覽");
  // The caption reads the same in both scripts, so an unchanged value here does not mean the label
  // was skipped.
  EXPECT_EQ(form->Label->Caption(), "日期");
  EXPECT_EQ(form->Label->Hint(), "開始日期");
  EXPECT_EQ(form->Label->Font()->Name(), "SimSun");
  // The font is renamed to SimSun with the Big5 charset, so that the converted traditional texts
  // display.
  EXPECT_EQ(form->Label->Font()->Charset(), CHINESEBIG5_CHARSET);
  EXPECT_EQ(form->Combo->Items()->Text(), "全部\r\n審核\r\n");
  EXPECT_EQ(form->Combo->ItemIndex(), 1);
  // csDropDown -> csOwnerDrawVariable by the Style rule, then
  // csOwnerDrawFixed by the combo-box rule; another class keeps the first.
  EXPECT_EQ(form->Combo->Style(), csOwnerDrawFixed);
  EXPECT_EQ(form->Other->Style(), csOwnerDrawVariable);
  EXPECT_EQ(form->Other->Items()->Text(), "單據\r\n");
  EXPECT_EQ(form->List->Style(), lbOwnerDrawFixed);
  // A list view without items still gets its columns converted.
  EXPECT_EQ(form->View->Columns()->Items(0)->Caption(), "訂單");
  EXPECT_EQ(form->View->Columns()->Items(1)->Caption(), "客戶");
  EXPECT_EQ(form->Status->Panels()->Items(0)->Text(), "就緒");
  EXPECT_EQ(form->Tree->Items()->Item(0)->Text(), "分組");
  EXPECT_TRUE(form->Popup->OwnerDraw());
  // The conversion also reaches the global Screen hint font, not only the form's own components.
  EXPECT_EQ(Screen->HintFont()->Charset(), CHINESEBIG5_CHARSET);
  form->Free();
}

// The list view has two columns. Only the caption and the first subitem fit inside them, so the
// second subitem keeps its simplified text.
TEST_F(CodeConverterTest, ListViewItemsConvertSubItemsUpToTheColumns) {
  Install("950");
  auto* form = CreateForm<TConvertedForm>(nullptr);
  TListItem* item = form->View->Items()->Add();
  item->SetCaption("订单");
  item->SubItems()->SetText("客户\r\n仓库\r\n");
  // This combo box is made after construction and never gets an item index, which is the case the
  // first-item rule covers.
  auto* combo = form->Make<TComboBox>("cboEmpty");
  combo->Items()->SetText("一\r\n二\r\n");
  form->ConvertFormOnce();
  EXPECT_EQ(item->Caption(), "訂單");
  EXPECT_EQ(item->SubItems()->Text(), "客戶\r\n仓库\r\n");
  // A combo box with items and none selected selects the first.
  EXPECT_EQ(combo->ItemIndex(), 0);
  form->Free();
}

// The UI and DB pages are 936 on a 950 system, which gives mode 4. Only the form caption is
// converted. Hints stay simplified, fonts get the GB2312 charset, and combo boxes get only the
// Style-rule change.
TEST_F(CodeConverterTest, ModeFourChangesFontsMenusAndTheCaptionOnly) {
  Install("936", "936", "950");
  auto* form = CreateForm<TConvertedForm>(nullptr);
  ASSERT_EQ(form->GetUIConvertMode(), 4);
  form->ConvertFormOnce();
  EXPECT_EQ(form->Caption(), "銷售訂單");
  EXPECT_EQ(form->Label->Hint(), "开始日期");
  EXPECT_EQ(form->Label->Font()->Name(), "SimSun");
  EXPECT_EQ(form->Label->Font()->Charset(), GB2312_CHARSET);
  EXPECT_EQ(form->Combo->Style(), csOwnerDrawVariable);
  EXPECT_TRUE(form->Popup->OwnerDraw());
  form->Free();
}

// The 2 x 1 grid mixes a text and the integer 42. Each cell is converted, so 42 becomes the string
// "42", and the result is a new array with the same bounds.
TEST_F(CodeConverterTest, ArraysConvertCellByCellAndScalarsBecomeTexts) {
  Install("950");
  TCodeConverter converter(nullptr);
  Variant grid = VarArrayCreate({0, 1, 0, 0}, varVariant);
  grid(0, 0) = "审核";
  grid(1, 0) = 42;
  const Variant result = converter.ConvertByMode(2, grid);
  ASSERT_EQ(VarArrayDimCount(result), 2);
  EXPECT_EQ(result(0, 0).AsString(), "審核");
  EXPECT_TRUE(result(1, 0).IsString());
  EXPECT_EQ(result(1, 0).AsString(), "42");
  EXPECT_EQ(grid(0, 0).AsString(), "审核");  // the input is left as it was

  // Arrays nested inside arrays are converted recursively.
  const Variant nested = converter.ConvertByMode(2, VarArrayOf({"单", VarArrayOf({"仓"})}));
  EXPECT_EQ(nested[0].AsString(), "單");
  EXPECT_EQ(nested[1][0].AsString(), "倉");
  // Mode 1 runs the other way, from Big5 to GB. Mode 3 leaves the simplified text as it is, and
  // Null passes through unchanged.
  EXPECT_EQ(converter.ConvertByMode(1, "審核").AsString(), "审核");
  EXPECT_EQ(converter.ConvertByMode(3, "审核").AsString(), "审核");
  EXPECT_TRUE(converter.ConvertByMode(2, Null()).IsNull());
  const Variant cube = VarArrayCreate({0, 0, 0, 0, 0, 0}, varVariant);
  EXPECT_EQ(VarArrayDimCount(converter.ConvertByMode(2, cube)), 3);
}

// ScreenToDB undoes DB mode 1 by converting simplified to traditional. ScreenToText leaves the
// text as typed under UI mode 4, and an empty text converts to an empty text.
TEST_F(CodeConverterTest, ScreenToDBAndScreenToTextUndoTheModes) {
  Install("936", "950", "950");  // UI mode 4, DB mode 1
  TCodeConverter converter(nullptr);
  EXPECT_EQ(converter.ScreenToDB("审核").AsString(), "審核");
  EXPECT_EQ(converter.DBToScreen("審核").AsString(), "审核");
  EXPECT_EQ(converter.ScreenToText("审核").AsString(), "审核");
  EXPECT_EQ(converter.GBToBig5(""), "");
  EXPECT_EQ(converter.Big5ToGB("審核"), "审核");
}

TEST_F(CodeConverterTest, SetConvertFontFollowsTheModeTable) {
  const struct {
    std::uint8_t Mode;
    TFontCharset Charset;
  } cases[] = {{0, 134}, {1, 134}, {2, 136}, {3, 136}, {4, 134}};
  for (const auto& c : cases) {
    TFont font;
    font.SetName("Arial");
    TCodeConverter::SetConvertFont(c.Mode, &font);
    EXPECT_EQ(font.Name(), "SimSun");
    EXPECT_EQ(font.Charset(), c.Charset) << int(c.Mode);
  }
}

// The form is never converted, so the caption stays simplified. Six blanks follow the message only
// when the system code page is 936.
TEST_F(CodeConverterTest, ShowMessageDlgAppendsBlanksUnderGBAndShowsNothingForEmptyText) {
  const struct {
    const char *UI, *Sys;
    bool Blanks;
  } cases[] = {{"950", "936", true}, {"936", "936", true}, {"950", "950", false}};
  for (const auto& c : cases) {
    Install(c.UI, "936", c.Sys);
    auto* form = CreateForm<TZNForm>(nullptr);
    form->SetCaption("销售");
    TScriptedModalDriver driver;
    driver.Choose(mrOk);
    TModalDriverScope scope(driver);
    // Empty text returns 0 and shows no dialog, which is why the driver records exactly one
    // message.
    EXPECT_EQ(form->ShowMessageDlg("", mtInformation, {mbOK}), 0);
    EXPECT_EQ(form->ShowMessageDlg("完成", mtInformation, {mbOK}), mrOk);
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_EQ(driver.Seen()[0], std::string("销售: 完成") + (c.Blanks ? "      " : "")) << c.UI << c.Sys;
    form->Free();
  }
}

// A library that cannot be loaded fails with help context 0. A library that loads but lacks a
// procedure fails with -1.
TEST_F(CodeConverterTest, TranslatorFailsWithTheLibraryMessages) {
  const struct {
    const char* Library;
    const char* Message;
    int HelpContext;
  } cases[] = {
      {"NoSuchLibrary.dll", "Load Library NoSuchLibrary.dll Error!", 0},
      {"ZnlanguageHalf.dll", "Get Library Procedure Address Error!", -1},
  };
  for (const auto& c : cases) {
    try {
      TTranslator translator(c.Library);
      ADD_FAILURE() << c.Library;
    } catch (const ETranslatorError& e) {
      EXPECT_EQ(e.Message(), c.Message);
      EXPECT_EQ(e.HelpContext(), c.HelpContext);
    }
  }
}

}  // namespace

namespace {

// A default-constructed translator converts the characters it knows and passes the others through
// unchanged instead of replacing them.
TEST_F(CodeConverterTest, CharactersTheCodePagesLackAreKeptNotLost) {
  TTranslator translator;
  // 😀 is in neither code page; 𠀀 neither; "?" stays a question mark.
  EXPECT_EQ(translator.GBToBig5Text("汉字😀?"), "漢字😀?");
  EXPECT_EQ(translator.Big5ToGBText("漢字𠀀"), "汉字𠀀");
  EXPECT_EQ(translator.GBToBig5Text("€"), "€");
}

// A class of a later unit with texts of its own.
class TPanelWithWords : public TComponent {
  KESR_CLASS(TPanelWithWords, TComponent)
public:
  using TComponent::TComponent;
  std::string Words = "开始";
};

const TClass& TPanelWithWords::StaticClass() {
  static const TClass Class = TClassBuilder<TPanelWithWords>("TPanelWithWords").Build();
  return Class;
}

TEST_F(CodeConverterTest, LaterClassesAddTheirKindSpecificTexts) {
  // The hook receives each component of the registered class during the conversion, together with
  // the converter, so it can reach GBToBig5.
  TCodeConverter::RegisterKindConverter(TPanelWithWords::StaticClass(), [](TComponent& C, const TCodeConverter& Converter) {
    auto& panel = static_cast<TPanelWithWords&>(C);
    panel.Words = Converter.GBToBig5(panel.Words);
  });
  Install("950");
  auto* form = CreateForm<TZNForm>(nullptr);
  auto* panel = new TPanelWithWords(form);
  form->ConvertFormOnce();
  EXPECT_EQ(panel->Words, "開始");
  form->Free();
}

// Besides the caption and rows set here, the selection panel has built-in hints, words and a check
// box caption. The conversion turns these to traditional as well.
TEST_F(CodeConverterTest, SelectionPanelsConvertTheirOwnTexts) {
  Install("950");
  auto* form = CreateForm<TZNForm>(nullptr);
  auto* panel = new TSelectPanel(form);
  panel->SetName("sp03");
  panel->SetParent(form);
  panel->SetCaption("选择订单单号");
  panel->ListBox->AddRow({"订单", "单号"});
  form->ConvertFormOnce();
  EXPECT_EQ(panel->Caption(), "選擇訂單單號");
  EXPECT_EQ(panel->ChildHints()->Strings(0), "用戶自定輸入方式");
  EXPECT_EQ(panel->edBegin->Hint(), "區間選擇-起始信息");
  EXPECT_EQ(panel->HintWord(), "區間選擇");
  EXPECT_EQ(panel->StyleCheckBox->Caption(), "區間選擇");
  EXPECT_EQ(panel->FinalWords()->Strings(1), "止");
  EXPECT_EQ(panel->Items()->Item(0)->Caption(), "訂單");
  EXPECT_EQ(panel->Items()->Item(0)->SubItems()->Strings(0), "單號");
  form->Free();
}

}  // namespace
