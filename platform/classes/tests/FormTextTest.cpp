/*
 * Tests the form-text pipeline. The parser turns text into TFormNode trees, the reader applies a
 * text to a live form, and the writer emits the difference against a fresh instance. Forms can
 * also apply compiled-in layouts when constructed. ValueOf parses a single property value by
 * wrapping it in a minimal block, and Collection builds expected collection values by hand. The
 * read tests share one TTestForm named frmTest with the test classes registered. Several tests
 * write a form, read the text into a copy, and check that writing the copy gives the same text.
 */
#include <gtest/gtest.h>

#include "FormLayouts.h"
#include "FormTextParser.h"
#include "FormTextReader.h"
#include "FormTextWriter.h"
#include "TestComponents.h"

namespace {

// The value becomes property P of a one-property block. If the text parses to any other number of
// properties, the expectation fails and a default value is returned.
TFormValue ValueOf(const std::string& value) {
  TFormNode node = ParseFormText("object a: TX\n  P = " + value + "\nend\n");
  EXPECT_EQ(node.Properties.size(), 1u) << value;
  return node.Properties.empty() ? TFormValue{} : node.Properties[0].Value;
}

// TFormValue has no factory for collections, so the value is built here. Each item's Line is 0,
// which equality ignores anyway.
TFormValue Collection(std::vector<std::vector<TFormProperty>> items) {
  TFormValue v;
  v.Kind = TFormValueKind::Collection;
  for (auto& props : items) v.CollectionItems.push_back({std::move(props), 0});
  return v;
}

// Each case pins one piece of syntax. $80000005 stays a positive 64-bit value. Doubled quotes give
// one quote, and #nnn UTF-16 codes join with quoted parts. The pair #55357#56832 gives a single
// 4-byte UTF-8 character, and + continues a string across lines. Sets, lists, collections and {}
// hex binary are covered too, where hex digit case does not matter.
TEST(FormTextParserTest, ValuesOfEveryKind) {
  struct TCase {
    const char* Text;
    TFormValue Expected;
  } cases[] = {
      {"12", TFormValue::OfInteger(12)},
      {"-5", TFormValue::OfInteger(-5)},
      {"$FF", TFormValue::OfInteger(255)},
      {"$80000005", TFormValue::OfInteger(0x80000005)},
      {"1.5", TFormValue::OfFloat(1.5)},
      {"-2.5E2", TFormValue::OfFloat(-250)},
      {"'abc'", TFormValue::OfString("abc")},
      {"''", TFormValue::OfString("")},
      {"'it''s'", TFormValue::OfString("it's")},
      {"'abc'#13#10'def'", TFormValue::OfString("abc\r\ndef")},
      {"#21046#34920#26085#26399", TFormValue::OfString("制表日期")},
      {"'[F2]'#26085#26399'x'", TFormValue::OfString("[F2]日期x")},
      {"#55357#56832", TFormValue::OfString("\xF0\x9F\x98\x80")},
      {"'a' +\n    'b' + #98", TFormValue::OfString("abb")},
      {"'宋体'", TFormValue::OfString("宋体")},
      {"clBtnFace", TFormValue::OfIdent("clBtnFace")},
      {"True", TFormValue::OfIdent("True")},
      {"Form1.ImageList1", TFormValue::OfIdent("Form1.ImageList1")},
      {"[fsBold, fsItalic]", TFormValue::OfSet({"fsBold", "fsItalic"})},
      {"[]", TFormValue::OfSet({})},
      {"(\n  'a'\n  'b')", TFormValue::OfList({TFormValue::OfString("a"), TFormValue::OfString("b")})},
      {"()", TFormValue::OfList({})},
      {"<\n  item\n    Width = 1\n  end\n  item\n  end>",
       Collection({{{"Width", TFormValue::OfInteger(1), 0}}, {}})},
      {"<>", Collection({})},
      {"{\n  0A0b\n  FF}", TFormValue::OfBinary({0x0A, 0x0B, 0xFF})},
  };
  for (const TCase& t : cases) EXPECT_EQ(ValueOf(t.Text), t.Expected) << t.Text;
}

// Keywords match ignoring case, lines need no indentation, and each property and block keeps its
// 1-based source line. A [2] after the class name is accepted, and a block without a name gets an
// empty Name.
TEST(FormTextParserTest, NestedBlocksKeywordsAndUnindentedLines) {
  TFormNode root = ParseFormText(
      "OBJECT frmMain: TfrmMain\n"
      "Left = 1\n"
      "Font.Name = 'x'\n"
      "inherited Panel1: TPanel\n"
      "object btnOk: TButton [2]\n"
      "end\n"
      "End\n"
      "inline Frame1: TFrame\n"
      "end\n"
      "object TTimer\n"
      "end\n"
      "end\n");
  EXPECT_EQ(root.Name, "frmMain");
  EXPECT_EQ(root.ClassName, "TfrmMain");
  ASSERT_EQ(root.Properties.size(), 2u);
  EXPECT_EQ(root.Properties[1].Name, "Font.Name");
  EXPECT_EQ(root.Properties[1].Line, 3);
  ASSERT_EQ(root.Children.size(), 3u);
  EXPECT_EQ(root.Children[0].Kind, TFormNodeKind::Inherited);
  EXPECT_EQ(root.Children[0].Children.at(0).Name, "btnOk");
  EXPECT_EQ(root.Children[0].Children.at(0).Line, 5);
  EXPECT_EQ(root.Children[1].Kind, TFormNodeKind::Inline);
  EXPECT_EQ(root.Children[2].Name, "");
  EXPECT_EQ(root.Children[2].ClassName, "TTimer");
}

TEST(FormTextParserTest, MalformedTextsFailWithTheLine) {
  struct TCase {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"object a: TX\n  Left = 1\n", "Line 3: 'end' expected for 'a' but end of text found"},
      {"object a: TX\n  Left 1\nend", "Line 2: '=' expected but '1' found"},
      {"objekt a: TX\nend", "Line 1: 'object' expected but 'objekt' found"},
      {"object a: TX\n  S = 'abc\nend", "Line 2: Unterminated string"},
      {"object a: TX\n  S = 'x' +\nend", "Line 3: String expected but 'end' found"},
      {"object a: TX\n  D = {0A0}\nend", "Line 2: Invalid binary value: odd number of hex digits"},
      {"object a: TX\n\n  D = {0G}\nend", "Line 3: Invalid binary value"},
      {"object a: TX\n  S = [a b]\nend", "Line 2: ',' expected but 'b' found"},
      {"object a: TX\n  N = 99999999999999999999\nend", "Line 2: Invalid integer '99999999999999999999'"},
      {"object a: TX\n  L = ('a'\n", "Line 3: ')' expected but end of text found"},
      {"object a: TX\n  C = <\n    Width = 1\n  >\nend", "Line 3: 'item' expected but 'Width' found"},
      {"object a: TX\n  S = #\nend", "Line 2: Invalid character code"},
      {"object a: TX\nend\nextra", "Line 3: End of text expected but 'extra' found"},
      {"object a: TX\n  P = )\nend", "Line 2: Invalid property value ')'"},
      {"", "Line 1: 'object' expected but end of text found"},
  };
  // Every case must throw EParserError; a text that parses records a failure that names it.
  for (const TCase& t : cases) {
    try {
      ParseFormText(t.Text);
      ADD_FAILURE() << t.Text;
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Message(), t.Message) << t.Text;
    }
  }
}

// 100000 nested parentheses or 100000 unclosed object blocks must be rejected with a 'nested too
// deeply' message instead of recursing to that depth.
TEST(FormText, DeepNestingIsRefusedInsteadOfExhaustingTheStack) {
  const std::string deepList = "object a: TX\n  L = " + std::string(100000, '(') + "\nend\n";
  std::string deepObjects;
  for (int i = 0; i < 100000; ++i) deepObjects += "object a: TX\n";
  for (const std::string& text : {deepList, deepObjects}) {
    try {
      ParseFormText(text);
      ADD_FAILURE() << "accepted";
    } catch (const EParserError& e) {
      // Only the phrase is checked, so the rest of the message can change without breaking the
      // test.
      EXPECT_NE(e.Message().find("nested too deeply"), std::string::npos) << e.Message();
    }
  }
}

class FormTextReadTest : public ::testing::Test {
protected:
  // Registering the classes lets the reader create components by class name. The texts below name
  // their root frmTest.
  void SetUp() override {
    RegisterTestClasses();
    Form.SetName("frmTest");
  }
  TTestForm Form{nullptr};
};

// FullForm sets every kind of property the test classes offer. btnOk is referenced by FocusControl
// before its own block appears. The OnClick and OnTimer handlers name published methods of the
// root.
const char* const FullForm =
    "object frmTest: TTestForm\n"
    "  Caption = #21046#34920' ok'\n"
    "  Color = clWindow\n"
    "  Font.Name = '宋体'\n"
    "  Font.Height = -13\n"
    "  Font.Charset = GB2312_CHARSET\n"
    "  Font.Style = [fsBold]\n"
    "  OnClick = btnOkClick\n"
    "  object Panel1: TTestControl\n"
    "    Left = -8\n"
    "    Align = taClient\n"
    "    Anchors = [tanLeft, tanRight]\n"
    "    Ratio = 0.25\n"
    "    Accel = 'Q'\n"
    "    Visible = False\n"
    "    Items.Strings = (\n"
    "      'one'\n"
    "      '二')\n"
    "    Columns = <\n"
    "      item\n"
    "        Width = 80\n"
    "        Text = 'No.'\n"
    "      end\n"
    "      item\n"
    "      end>\n"
    "    FocusControl = btnOk\n"
    "    object btnOk: TTestControl\n"
    "      Color = $00123456\n"
    "      OnClick = btnOkClick\n"
    "      OnLookup = LookupText\n"
    "    end\n"
    "  end\n"
    "  object Timer1: TTestTimer\n"
    "    Interval = 250\n"
    "    OnTimer = OtherClick\n"
    "  end\n"
    "end\n";

// Reading FullForm should give these values. The text's Font.Height of -13 is expected to read
// back as Size 10, and clWindow is expected to become the color value 0x80000005.
TEST_F(FormTextReadTest, CreatesComponentsByClassAndSetsEveryKind) {
  ReadFormText(&Form, FullForm);
  EXPECT_EQ(Form.Caption, "制表 ok");
  EXPECT_EQ(Form.Color, static_cast<TColor>(0x80000005));
  EXPECT_EQ(Form.Font()->Name(), "宋体");
  EXPECT_EQ(Form.Font()->Size(), 10);
  EXPECT_EQ(Form.Font()->Charset(), GB2312_CHARSET);
  // Three components in all: btnOk is owned by the root even though its block is nested inside
  // Panel1's.
  ASSERT_EQ(Form.ComponentCount(), 3);

  auto* panel = Form.FindComponent<TTestControl>("Panel1");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Owner(), &Form);
  EXPECT_EQ(panel->Parent(), &Form);
  EXPECT_EQ(panel->Left(), -8);
  EXPECT_EQ(panel->Align, taClient);
  EXPECT_EQ(panel->Anchors, (TTestAnchors{tanLeft, tanRight}));
  EXPECT_DOUBLE_EQ(panel->Ratio, 0.25);
  EXPECT_EQ(panel->Accel, 'Q');
  EXPECT_FALSE(panel->Visible);
  EXPECT_EQ(panel->Items()->Text(), "one\r\n二\r\n");
  ASSERT_EQ(panel->Columns()->Count(), 2);
  EXPECT_EQ(static_cast<TTestItem*>(panel->Columns()->Items(0))->Width, 80);
  EXPECT_EQ(static_cast<TTestItem*>(panel->Columns()->Items(0))->Text, "No.");
  EXPECT_EQ(static_cast<TTestItem*>(panel->Columns()->Items(1))->Width, 50);

  // Declared after the reference to it, owned by the root, parented to the panel.
  ASSERT_NE(Form.btnOk, nullptr);
  EXPECT_EQ(Form.btnOk->Parent(), panel);
  EXPECT_EQ(panel->FocusControl, Form.btnOk);
  EXPECT_EQ(Form.btnOk->Color, 0x123456);
  // The root's btnOkClick records its sender, which proves OnClick was bound to that method and
  // the sender passed through.
  Form.btnOk->OnClick(Form.btnOk);
  EXPECT_EQ(Form.Clicks, std::vector<TObject*>{Form.btnOk});
  std::string text = "x";
  // OnLookup is bound to LookupText, which appends '!' to the string it is given by reference.
  Form.btnOk->OnLookup(nullptr, text);
  EXPECT_EQ(text, "x!");
  ASSERT_NE(Form.Timer1, nullptr);
  EXPECT_EQ(Form.Timer1->Interval, 250);
  Form.Timer1->OnTimer(nullptr);
  EXPECT_EQ(Form.OtherClicks, 1);

  // Loaded runs exactly once on each component, and csLoading and csReading are both cleared once
  // reading ends.
  for (TTestControl* c : {static_cast<TTestControl*>(&Form), panel, Form.btnOk}) {
    EXPECT_EQ(c->LoadedCount, 1) << c->Name();
    EXPECT_FALSE(c->ComponentState().Contains(csLoading));
    EXPECT_FALSE(c->ComponentState().Contains(csReading));
  }

  // The reference is dropped when its target goes.
  delete Form.btnOk;
  EXPECT_EQ(panel->FocusControl, nullptr);
  EXPECT_EQ(Form.btnOk, nullptr);
}

// An inherited block finds the existing Panel1 by name. The later object block with the same name
// and class updates that same component instead of creating a second one, so ComponentCount stays
// 1.
TEST_F(FormTextReadTest, InheritedBlocksFindComponentsAndObjectBlocksReuseTheSameClass) {
  auto* existing = new TTestControl(&Form);
  existing->SetName("Panel1");
  ReadFormText(&Form,
               "inherited frmTest: TTestForm\n"
               "  inherited Panel1: TTestControl\n"
               "    Left = 4\n"
               "  end\n"
               "  object Panel1: TTestControl\n"
               "    Caption = 'again'\n"
               "  end\n"
               "end\n");
  EXPECT_EQ(Form.ComponentCount(), 1);
  EXPECT_EQ(existing->Left(), 4);
  EXPECT_EQ(existing->Caption, "again");
}

// Each case reads a text with one error. The message gives the line, the component, and the
// property path, with collection items written as Columns[0].
TEST_F(FormTextReadTest, FailuresNameTheLineAndLeaveTheFormUsable) {
  auto* kept = new TTestControl(&Form);
  kept->SetName("kept");
  struct TCase {
    const char* Body;
    const char* Message;
  } cases[] = {
      {"  object p: TNoSuchClass\n  end\n", "Line 2: Class TNoSuchClass not found"},
      {"  object p: TTestControl\n    Wdth = 3\n  end\n",
       "Line 3: Error reading p.Wdth: Property Wdth does not exist"},
      {"  object p: TTestControl\n    Left = 'abc'\n  end\n",
       "Line 3: Error reading p.Left: Invalid property value a string for Integer"},
      {"  Align = taSideways\n", "Line 2: Error reading frmTest.Align: Invalid property value 'taSideways' for TTestAlign"},
      {"  Anchors = [tanLeft, tanUp]\n", "Line 2: Error reading frmTest.Anchors: Invalid property element: tanUp"},
      {"  Color = clPlaid\n", "Line 2: Error reading frmTest.Color: Invalid property value 'clPlaid' for TColor"},
      {"  Font.Weight = 3\n", "Line 2: Error reading frmTest.Font.Weight: Property Weight does not exist"},
      {"  OnClick = NoSuchHandler\n", "Line 2: Error reading frmTest.OnClick: Method NoSuchHandler not found in TTestForm"},
      {"  OnClick = LookupText\n",
       "Line 2: Error reading frmTest.OnClick: Method LookupText does not fit the event type TNotifyEvent"},
      {"  ReadOnlyText = 'x'\n", "Line 2: Error reading frmTest.ReadOnlyText: Property ReadOnlyText is read-only"},
      {"  inherited ghost: TTestControl\n  end\n", "Line 2: Error reading ghost: Ancestor for 'ghost' not found"},
      {"  object Kept: TTestTimer\n  end\n", "Line 2: Error reading Kept: A component named Kept already exists"},
      {"  FocusControl = nobody\n", "Line 2: Error reading frmTest.FocusControl: Component nobody not found"},
      {"  FocusControl = Timer9\n  object Timer9: TTestTimer\n  end\n",
       "Line 2: Error reading frmTest.FocusControl: TTestTimer does not fit TTestControl"},
      {"  object p: TTestControl\n    Columns = <\n      item\n        Wide = 1\n      end>\n  end\n",
       "Line 5: Error reading p.Columns[0].Wide: Property Wide does not exist"},
      {"  object p: TTestControl\n    Items.Strings = (1)\n  end\n",
       "Line 3: Error reading p.Items.Strings: A list of strings expected"},
      {"  object a1: TTestControl\n    object a2: TTestControl\n      object a3: TTestControl\n"
       "        Left = x\n      end\n    end\n  end\n",
       "Line 5: Error reading a3.Left: Invalid property value 'x' for Integer"},
  };
  for (const TCase& t : cases) {
    std::string text = std::string("object frmTest: TTestForm\n") + t.Body + "end\n";
    try {
      ReadFormText(&Form, text);
      ADD_FAILURE() << t.Body;
    } catch (const EFilerError& e) {
      EXPECT_EQ(e.Message(), t.Message) << t.Body;
    }
    // Only what the failed read created is gone; the form is out of the loading state.
    ASSERT_EQ(Form.ComponentCount(), 1) << t.Body;
    EXPECT_EQ(Form.Components(0), kept);
    EXPECT_TRUE(kept->Children().empty());
    EXPECT_FALSE(Form.ComponentState().Contains(csLoading));
    EXPECT_FALSE(Form.ComponentState().Contains(csReading));
    // LoadedCount 0 shows that Loaded is not called after a failed read.
    EXPECT_EQ(Form.LoadedCount, 0);
  }
  // A root block of another class is refused with EReadError naming both classes.
  try {
    ReadFormText(&Form, "object x: TTestTimer\nend\n");
    ADD_FAILURE();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Line 1: Error reading x: Root class TTestTimer does not match TTestForm");
  }
  // Still usable: a good text reads.
  ReadFormText(&Form, "object frmTest: TTestForm\n  Left = 3\nend\n");
  EXPECT_EQ(Form.Left(), 3);
  EXPECT_EQ(Form.LoadedCount, 1);
}

// Parsing fails before anything is applied, so a truncated text leaves Left at 0 and creates no
// components.
TEST_F(FormTextReadTest, ATextThatDoesNotParseChangesNothing) {
  EXPECT_THROW(ReadFormText(&Form, "object frmTest: TTestForm\n  Left = 3\n  object p: TTestControl\n"), EParserError);
  EXPECT_EQ(Form.Left(), 0);
  EXPECT_EQ(Form.ComponentCount(), 0);
}

// The written text is not FullForm verbatim. Font properties come out as Charset, Height, Name,
// Style, and Panel1's properties follow an order of their own. Non-ASCII text is written as #nnn
// codes, and Color 0x123456 becomes the integer 1193046. The 70-x caption is split after 63
// characters with + and an indented continuation.
TEST_F(FormTextReadTest, WritesTheDifferenceAndReadsItBack) {
  ReadFormText(&Form, FullForm);
  Form.btnOk->Caption = std::string(70, 'x') + "中";
  std::string text = WriteFormText(&Form);
  EXPECT_EQ(text,
            std::string("object frmTest: TTestForm\n") +
            "  Caption = #21046#34920' ok'\n"
            "  Color = clWindow\n"
            "  Font.Charset = GB2312_CHARSET\n"
            "  Font.Height = -13\n"
            "  Font.Name = #23435#20307\n"
            "  Font.Style = [fsBold]\n"
            "  OnClick = btnOkClick\n"
            "  object Panel1: TTestControl\n"
            "    Left = -8\n"
            "    Visible = False\n"
            "    Align = taClient\n"
            "    Anchors = [tanLeft, tanRight]\n"
            "    Ratio = 0.25\n"
            "    Accel = 'Q'\n"
            "    Items.Strings = (\n"
            "      'one'\n"
            "      #20108)\n"
            "    Columns = <\n"
            "      item\n"
            "        Width = 80\n"
            "        Text = 'No.'\n"
            "      end\n"
            "      item\n"
            "      end>\n"
            "    FocusControl = btnOk\n"
            "    object btnOk: TTestControl\n"
            "      Caption = '" + std::string(63, 'x') + "' +\n"
            "        'xxxxxxx'#20013\n"
            "      Color = 1193046\n"
            "      OnClick = btnOkClick\n"
            "      OnLookup = LookupText\n"
            "    end\n"
            "  end\n"
            "  object Timer1: TTestTimer\n"
            "    Interval = 250\n"
            "    OnTimer = OtherClick\n"
            "  end\n"
            "end\n");

  // Reading the text into a fresh form and writing that form again must reproduce the text
  // exactly.
  TTestForm copy(nullptr);
  ReadFormText(&copy, text);
  EXPECT_EQ(copy.Name(), "frmTest");
  EXPECT_EQ(copy.btnOk->Caption, Form.btnOk->Caption);
  EXPECT_EQ(copy.btnOk->Parent(), copy.FindComponent("Panel1"));
  EXPECT_EQ(WriteFormText(&copy), text);
}

// Literal characters put every text on its own lines as it reads, so a line
// can be converted to another script; control characters stay codes.
TEST_F(FormTextReadTest, LiteralCharactersReadBackTheSame) {
  ReadFormText(&Form, FullForm);
  // The caption mixes a doubled quote, CJK text, a tab, 70 x's and a 4-byte character, to exercise
  // quoting, the #9 control code and line splitting.
  Form.btnOk->Caption = "it's 中文\t" + std::string(70, 'x') + "\xF0\x9F\x98\x80";
  const std::string text = WriteFormText(&Form, TFormTextChars::Literal);
  EXPECT_NE(text.find("  Caption = '制表 ok'\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  Font.Name = '宋体'\n"), std::string::npos) << text;
  EXPECT_NE(text.find("'it''s 中文'#9'xx"), std::string::npos) << text;
  TTestForm copy(nullptr);
  ReadFormText(&copy, text);
  EXPECT_EQ(copy.btnOk->Caption, Form.btnOk->Caption);
  // Both writes use the default codes format, so the copy's text must match the original's.
  EXPECT_EQ(WriteFormText(&copy), WriteFormText(&Form));
}

// A component with nothing changed against a fresh instance still gets its own block, only without
// properties.
TEST_F(FormTextReadTest, UnchangedComponentsWriteNoProperties) {
  auto* c = new TTestControl(&Form);
  c->SetName("Plain");
  c->SetParentComponent(&Form);
  auto* t = new TTestTimer(&Form);
  t->SetName("Timer1");
  EXPECT_EQ(WriteFormText(&Form),
            "object frmTest: TTestForm\n"
            "  object Plain: TTestControl\n"
            "  end\n"
            "  object Timer1: TTestTimer\n"
            "  end\n"
            "end\n");
}

// A form whose layout is compiled in, and a descendant that adds to it.
class TLayoutForm : public TTestForm {
  KESR_CLASS(TLayoutForm, TTestForm)
public:
  // Applies the layout registered for TLayoutForm right after the TTestForm base has been built.
  explicit TLayoutForm(TComponent* AOwner) : TTestForm(AOwner) { ApplyFormLayout(this, StaticClass()); }
};

class TLayoutChildForm : public TLayoutForm {
  KESR_CLASS(TLayoutChildForm, TLayoutForm)
public:
  // Runs after TLayoutForm's constructor has applied the base layout, so the inherited blocks in
  // the child layout find the components that layout created.
  explicit TLayoutChildForm(TComponent* AOwner) : TLayoutForm(AOwner) { ApplyFormLayout(this, StaticClass()); }
};

const TClass& TLayoutForm::StaticClass() {
  // Built on the first call and reused after that.
  static const TClass Class = TClassBuilder<TLayoutForm>("TLayoutForm").Build();
  return Class;
}

const TClass& TLayoutChildForm::StaticClass() {
  static const TClass Class = TClassBuilder<TLayoutChildForm>("TLayoutChildForm").Build();
  return Class;
}

// Registered during static initialization, so the layouts exist before any form is constructed.
// The && skips the second registration if the first returns false, and the test asserts the
// combined result.
const bool LayoutsRegistered = RegisterFormLayout(TLayoutForm::StaticClass(),
                                                  "object frmLayout: TLayoutForm\n"
                                                  "  Caption = 'Base'\n"
                                                  "  object btnOk: TTestControl\n"
                                                  "    Caption = 'OK'\n"
                                                  "    OnClick = btnOkClick\n"
                                                  "  end\n"
                                                  "end\n") &&
                               RegisterFormLayout(TLayoutChildForm::StaticClass(),
                                                  "inherited frmLayout: TLayoutChildForm\n"
                                                  "  Caption = 'Child'\n"
                                                  "  inherited btnOk: TTestControl\n"
                                                  "    Left = 10\n"
                                                  "  end\n"
                                                  "  object Timer1: TTestTimer\n"
                                                  "  end\n"
                                                  "end\n");

// A fresh TLayoutChildForm writes only empty inherited blocks, because the writer compares it with
// another fresh instance built from the same layouts. Timer1 is inherited for the same reason.
TEST_F(FormTextReadTest, FormsAreCreatedFromTheirLayoutsAndWriteOnlyTheirChanges) {
  ASSERT_TRUE(LayoutsRegistered);
  TLayoutChildForm form(nullptr);
  EXPECT_EQ(form.Name(), "frmLayout");
  EXPECT_EQ(form.Caption, "Child");
  ASSERT_NE(form.btnOk, nullptr);
  EXPECT_EQ(form.btnOk->Caption, "OK");
  EXPECT_EQ(form.btnOk->Left(), 10);
  ASSERT_NE(form.Timer1, nullptr);
  form.btnOk->OnClick(nullptr);
  EXPECT_EQ(form.Clicks.size(), 1u);

  // The difference against a fresh instance: only what changed since creation.
  EXPECT_EQ(WriteFormText(&form),
            "object frmLayout: TLayoutChildForm\n"
            "  inherited btnOk: TTestControl\n"
            "  end\n"
            "  inherited Timer1: TTestTimer\n"
            "  end\n"
            "end\n");
  // A changed property and a rebound event show up under the inherited block, and the added
  // component appears as an object block.
  form.btnOk->SetLeft(20);
  form.btnOk->OnClick = TNotifyEvent(&form, &TTestForm::OtherClick);
  auto* added = new TTestControl(&form);
  added->SetName("lblAdded");
  added->SetParentComponent(&form);
  added->Caption = "new";
  std::string text = WriteFormText(&form);
  EXPECT_EQ(text,
            "object frmLayout: TLayoutChildForm\n"
            "  inherited btnOk: TTestControl\n"
            "    Left = 20\n"
            "    OnClick = OtherClick\n"
            "  end\n"
            "  object lblAdded: TTestControl\n"
            "    Caption = 'new'\n"
            "  end\n"
            "  inherited Timer1: TTestTimer\n"
            "  end\n"
            "end\n");

  // A stored format read into a fresh form by the same path.
  TLayoutChildForm again(nullptr);
  // A text written from one instance reads into another fresh instance built from the same
  // layouts.
  ReadFormText(&again, text);
  EXPECT_EQ(again.btnOk->Left(), 20);
  EXPECT_EQ(again.FindComponent<TTestControl>("lblAdded")->Caption, "new");
  again.btnOk->OnClick(nullptr);
  EXPECT_EQ(again.OtherClicks, 1);

  // Two instances side by side: the second gets a unique name.
  TComponent owner(nullptr);
  // Both forms share one owner, so the second cannot take the name frmLayout again and gets
  // frmLayout_1.
  auto* first = new TLayoutChildForm(&owner);
  auto* second = new TLayoutChildForm(&owner);
  EXPECT_EQ(first->Name(), "frmLayout");
  EXPECT_EQ(second->Name(), "frmLayout_1");

  // A malformed stored format fails and leaves the form as it was created.
  EXPECT_THROW(ReadFormText(&again, "object frmLayout: TLayoutChildForm\n  object x: TTestControl\n    Left = y\n  end\nend\n"),
               EReadError);
  // The failing read removes the x it created and keeps btnOk, Timer1 and lblAdded, so the count
  // stays 3.
  EXPECT_EQ(again.ComponentCount(), 3);
  EXPECT_EQ(again.FindComponent("x"), nullptr);
}

}  // namespace
