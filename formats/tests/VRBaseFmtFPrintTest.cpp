/*
 * Checks the print handlers of a format form. Data texts created on it have OnTextTypeChange bound
 * to BindOnPrint, so each SetTextType picks the matching OnPrint handler. Printed then runs that
 * handler on a value. Further tests call the amount spelling, barcode replacement and
 * data-conversion binding directly, along with a subclass that overrides the asterisk handler.
 */
#include <gtest/gtest.h>

#include <string>

#include "ClientDataSet.h"
#include "DataSet.h"
#include "Forms.h"
#include "QuickRep.h"
#include "VRBaseFmtF.h"
#include "ZNQRDBText.h"
#include "ZnQRDBBarcode.h"

namespace {

// A format form of its own with a data text on it.
class PrintHandlerTest : public ::testing::Test {
protected:
  PrintHandlerTest() {
    Form = CreateForm<TfrmVRBaseFmt>(nullptr);
    Text = new TZNQRDBText(Form);
    Text->SetName("txtValue");
    // Without this binding, SetTextType would leave OnPrint unchanged and the Printed checks would
    // see no conversion.
    Text->OnTextTypeChange = TNotifyEvent(Form, &TfrmVRBaseFmt::BindOnPrint);
  }
  ~PrintHandlerTest() override { Form->Free(); }

  // What the data text prints for Value with its current handler.
  std::string Printed(std::string Value) {
    // The handler rewrites Value in place, so the changed copy is what gets printed.
    Text->OnPrint(Text, Value);
    return Value;
  }

  TfrmVRBaseFmt* Form = nullptr;
  TZNQRDBText* Text = nullptr;
};

// Empty, non-numeric and zero amounts all give the zero phrase. A leading minus adds the negative
// word, and thousands commas are accepted. With three decimals, as in "12.001", the closing word
// that whole amounts get is dropped.
TEST_F(PrintHandlerTest, AmountsInChineseCapitals) {
  const struct {
    const char* Amount;
    const char* Words;
  } cases[] = {
      {"0", "零元整"},
      {"12", "壹拾贰元整"},
      {"1005", "壹仟零伍元整"},
      {"10500", "壹万零伍佰元整"},
      {"100000005", "壹亿零伍元整"},
      {"12.50", "壹拾贰元伍角"},
      {"12.05", "壹拾贰元零伍分"},
      {"0.50", "伍角"},
      {"0.05", "伍分"},
      {"-3", "负叁元整"},
      {"1,234.5", "壹仟贰佰叁拾肆元伍角"},
      {"", "零元整"},
      {"abc", "零元整"},
      {"0.00", "零元整"},
      {"12.001", "壹拾贰元"},
      {"-0.5", "负伍角"},
      {"12.", "壹拾贰元整"},
      {"987654321012.34", "玖仟捌佰柒拾陆亿伍仟肆佰叁拾贰万壹仟零壹拾贰元叁角肆分"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Amount);
    EXPECT_EQ(Form->AmountToChinese(c.Amount), c.Words);
  }
}

TEST_F(PrintHandlerTest, AmountsBeyondTwelveDigitsDoNotFail) {
  for (const char* amount : {"1234567890123", "123456789012345678901234", "1e30"}) {
    SCOPED_TRACE(amount);
    // Type 3 binds the amount handler. Values past twelve integer digits or in exponent form must
    // still print something instead of throwing.
    Text->SetTextType(3);
    const std::string printed = Printed(amount);
    EXPECT_FALSE(printed.empty());
  }
}

TEST_F(PrintHandlerTest, GroupsSpellZerosBetweenDigitsOnly) {
  // Each group is four digits wide. An all-zero group spells nothing, a zero between non-zero
  // digits is spelled once, and trailing zeros are not spelled.
  EXPECT_EQ(Form->GroupToChinese("0000"), "");
  EXPECT_EQ(Form->GroupToChinese("0105"), "壹佰零伍");
  EXPECT_EQ(Form->GroupToChinese("1001"), "壹仟零壹");
  EXPECT_EQ(Form->GroupToChinese("1100"), "壹仟壹佰");
  EXPECT_EQ(Form->ChineseWords[15], "");
  EXPECT_EQ(Form->ChineseWords[19], "整");
}

TEST_F(PrintHandlerTest, TextTypesBindTheirFormatter) {
  Form->DateType = 1;
  // With the two-character separator, only "/" shows in the expected date.
  Form->DateSeparator = "/-";
  const struct {
    int Type;
    const char* Value;
    const char* Printed;
  } cases[] = {
      {1, "20050315", "2005/03/15"}, {1, "2005031", ""},        {1, "20051315", ""},
      {2, "0.125", "12.5%"},         {2, "abc", "0%"},          {3, "12.05", "壹拾贰元零伍分"},
      {4, "***", "***"},             {0, "20050315", "20050315"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Type);
    Text->SetTextType(c.Type);
    EXPECT_EQ(Printed(c.Value), c.Printed);
  }
  // Unknown types keep the handler they had.
  Text->SetTextType(3);
  // Type 9 has no handler, so the amount handler from type 3 stays and 5 is spelled.
  Text->SetTextType(9);
  EXPECT_EQ(Printed("5"), "伍元整");
  Form->BindOnPrint(nullptr);
}

TEST_F(PrintHandlerTest, DatesInEveryDateType) {
  Text->SetTextType(1);
  Form->DateSeparator = "/";
  // Types 1 to 3 order year, month and day differently. Types 4 and 5 print a shorter year, two
  // and three digits wide.
  const char* expected[] = {"2005/03/15", "03/15/2005", "15/03/2005", "94/03/15", "094/03/15"};
  for (int type = 1; type <= 5; ++type) {
    Form->DateType = type;
    EXPECT_EQ(Printed("20050315"), expected[type - 1]) << type;
  }
}

TEST_F(PrintHandlerTest, DictionaryTakesTheTextOfTheFirstMatchingCode) {
  Text->SetTextType(5);
  EXPECT_EQ(Printed("1"), "1");  // no dictionary
  // Entries are split by "||", and each code is split from its text by \x03. The looked-up value
  // is trimmed first, as "  1 " shows. A code with no entry prints unchanged.
  Text->SetDictText("1\x03Yes||2\x03No");
  EXPECT_EQ(Printed("  1 "), "Yes");
  EXPECT_EQ(Printed("2"), "No");
  EXPECT_EQ(Printed("3"), "3");
  // A plain text search: code 1 matches inside code 11.
  Text->SetDictText("11\x03" "Eleven||1\x03One");
  EXPECT_EQ(Printed("1"), "Eleven");
}

// The asterisk handler is the form's virtual one, so a report can override it.
class TStarFmt : public TfrmVRBaseFmt {
public:
  using TfrmVRBaseFmt::TfrmVRBaseFmt;
  // Every character of the value becomes '*', keeping its length, so "secret" prints as six
  // asterisks.
  void OnAsteriskPrint(TObject*, std::string& Value) override { Value = std::string(Value.size(), '*'); }
};

TEST(AsteriskPrintTest, ConcreteFormsOverrideIt) {
  auto* form = CompleteForm(new TStarFmt(nullptr));
  auto* text = new TZNQRDBText(form);
  text->OnTextTypeChange = TNotifyEvent(form, &TfrmVRBaseFmt::BindOnPrint);
  text->SetTextType(4);
  std::string value = "secret";
  text->OnPrint(text, value);
  EXPECT_EQ(value, "******");
  form->Free();
}

TEST_F(PrintHandlerTest, BarcodeReplacementsByType) {
  auto* barcode = new TZnQRDBBarcode(Form);
  const struct {
    int Type;
    const char* Replacement;
  } cases[] = {{7, "00"}, {22, "00"}, {12, "0"}, {6, " "}, {0, " "}};
  for (const auto& c : cases) {
    barcode->SetBarcodeType(c.Type);
    std::string replacement = "x";
    Form->OnBarCodeInvalidChar(barcode, replacement);
    EXPECT_EQ(replacement, c.Replacement) << c.Type;
  }
}

TEST_F(PrintHandlerTest, ConversionOnlyForDataTextsWithoutHandler) {
  auto* dated = new TZNQRDBText(Form);
  dated->OnTextTypeChange = TNotifyEvent(Form, &TfrmVRBaseFmt::BindOnPrint);
  dated->SetTextType(1);
  const TQRLabelOnPrintEvent dateHandler = dated->OnPrint;

  // With DBConvertMode still 0, binding the data sets leaves the plain text without a handler.
  Form->BindDataSets();
  EXPECT_FALSE(Text->OnPrint.Assigned());  // mode 0: nothing converts

  Form->DBConvertMode = 1;
  Form->BindDataSets();
  EXPECT_EQ(Text->OnPrint, TQRLabelOnPrintEvent(Form, &TfrmVRBaseFmt::OnConvertPrint));
  // In mode 1 only texts without a handler get OnConvertPrint. The date text keeps its own
  // handler.
  EXPECT_EQ(dated->OnPrint, dateHandler);
  EXPECT_EQ(Form->dsBarCode->DataSet(), static_cast<TDataSet*>(Form->ClientDataSet1));
}

}  // namespace
