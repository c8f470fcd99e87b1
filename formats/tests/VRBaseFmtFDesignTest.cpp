// The format form in the run-time designer: its settings and menu, what may
// be dropped where, the controls it adds and takes back, the keys, the save
// question, and the relation wizard's loading.
#include <gtest/gtest.h>

#include <filesystem>

#include "ClientDataSet.h"
#include "FormDesigner.h"
#include "KeyCodes.h"
#include "ListView.h"
#include "Menus.h"
#include "QRBands.h"
#include "QRControls.h"
#include "QuickRep.h"
#include "RelationTables.h"
#include "ScriptedUser.h"
#include "TempDir.h"
#include "ToolBar.h"
#include "VRBaseFmtF.h"
#include "VRExtFieldsF.h"
#include "VRSQLBuilder.h"
#include "ZNQRDBText.h"
#include "ZnQRDBBarcode.h"

namespace {

// A format with a detail band holding a field and an off-page disabled
// field, a title band with a label, and a group band on another data set.
class TfrmDesignFmt : public TfrmVRBaseFmt {
  // A format form built in code, so that the designer tests need no stored layout.
  KESR_CLASS(TfrmDesignFmt, TfrmVRBaseFmt)
public:
  explicit TfrmDesignFmt(TComponent* AOwner) : TfrmVRBaseFmt(AOwner) {
    // The title band is 40 high and the detail band 300. The group band's expression names a data
    // set other than ClientDataSet1.
    TitleBand1 = Band<TQRBand>("TitleBand1", 40);
    DetailBand1 = Band<TQRBand>("DetailBand1", 300);
    OtherGroup = Band<TQRGroup>("OtherGroup", 30);
    OtherGroup->SetExpression("Other.TC001");
    lblTitle = Control<TQRLabel>("lblTitle", TitleBand1, 10, 10);
    // A built-in data text of the class the designer adds too.
    txtTC001 = Control<TZNQRDBText>("txtTC001", DetailBand1, 10, 10);
    // Placed far left of the page and disabled, as a field that is off the page.
    txtMA003 = Control<TZNQRDBText>("txtMA003", DetailBand1, -9900, 10);
    txtMA003->SetEnabled(false);
    // Relation table 0 is the one that Field and the extended list read. Its MA003 has kind 0 (a
    // data text) and its MA008 has kind 1 (a barcode).
    TRelationTable& customers = SQLReBuilder->RelationTables().Add({"COPMA", "TC004", "MA001"}, "客户", true);
    customers.AddField("MA003", "地址", 0);
    customers.AddField("MA008", "电话", 1);
  }
  // Creates a band owned by the form (so freed with it), parented to QuickRep1, with the given
  // height.
  template <class T>
  T* Band(const char* Name, int Height) {
    auto* band = new T(this);
    band->SetName(Name);
    band->SetParent(QuickRep1);
    band->SetHeight(Height);
    return band;
  }
  template <class T>
  T* Control(const char* Name, TWinControl* Parent, int Left, int Top) {
    auto* control = new T(this);
    control->SetName(Name);
    control->SetParent(Parent);
    control->SetBounds(Left, Top, 80, 17);
    return control;
  }
  TQRBand *TitleBand1 = nullptr, *DetailBand1 = nullptr;
  TQRGroup* OtherGroup = nullptr;
  TQRLabel* lblTitle = nullptr;
  TZNQRDBText *txtTC001 = nullptr, *txtMA003 = nullptr;
};

const TClass& TfrmDesignFmt::StaticClass() {
  // Registers no methods or fields.
  static const TClass Class = TClassBuilder<TfrmDesignFmt>("TfrmDesignFmt").Build();
  return Class;
}

// A shared library every machine here has, which exports no GetSQLFixed.
std::string ZlibPath() {
  // Returns the first of these paths that exists, or an empty string when none does; the wizard
  // test's copy then fails.
  for (const char* path : {"/usr/lib/x86_64-linux-gnu/libz.so.1", "/lib/x86_64-linux-gnu/libz.so.1",
                           "/usr/lib/aarch64-linux-gnu/libz.so.1", "/usr/lib/libz.so.1"})
    if (std::filesystem::exists(path)) return path;
  return {};
}

// Starts each test with the format form shown and the designer running. FieldList is owned by the
// designer component, so it goes with the form.
class DesignTest : public ::testing::Test {
protected:
  DesignTest() {
    // The form is completed before it is shown and the designer starts.
    Form = CompleteForm(new TfrmDesignFmt(nullptr));
    Form->Show();
    Form->StartDesigner(true);
    FieldList = new TListView(Form->DreamDesigner1);
    FieldList->SetName("lvFields");
  }
  // Free releases the form and everything it owns, including FieldList and the tool window.
  ~DesignTest() override { Form->Free(); }

  // The list of the tool window that StartDesigner creates.
  TListView& Extended() { return *Form->ExtFieldsWindow->lvExtending; }
  // Selects the field list's row naming Component (sub-item 1) and answers
  // whether dropping it on Target at Y is accepted.
  bool FieldOver(const char* Component, TControl* Target, int Y = 5) {
    // The single row carries the class name in sub-item 0 and the component name in sub-item 1.
    FieldList->Items()->Clear();
    TListItem* row = FieldList->Items()->Add();
    row->SubItems()->Add("TZNQRDBText");
    row->SubItems()->Add(Component);
    FieldList->SetSelected(row);
    return Over(FieldList, Target, Y);
  }
  bool Over(TObject* Source, TControl* Target, int Y = 5) {
    // Starts as true, so a handler that never clears it counts as accepting; X is always 20.
    bool accept = true;
    Form->DreamDesigner1DragOver(Form->DreamDesigner1, Source, Target, 20, Y, accept);
    return accept;
  }
  // Selects the extended row of the field and drops it on DetailBand1.
  bool ExtendedOver(const char* Field) {
    // Selects the last row whose field name matches. When none matches, the earlier selection
    // stays.
    for (int i = 0; i < Extended().Items()->Count(); ++i)
      if (Extended().Items()->Item(i)->SubItems()->Strings(1) == Field) Extended().SetSelected(Extended().Items()->Item(i));
    return Over(&Extended(), Form->DetailBand1);
  }
  void Drop(TObject* Source, int X = 30, int Y = 40) {
    Form->DreamDesigner1DragDrop(Form->DreamDesigner1, Source, Form->DetailBand1, X, Y);
  }
  TFieldProp& Field(const char* Name) { return *Form->SQLReBuilder->RelationTables().GetItem(0)->Fields().Find(Name); }
  void Key(std::uint16_t Key, TShiftState Shift) { Form->FormKeyDown(Form, Key, Shift); }

  // Declared before Form, so it exists before the constructor body runs and outlives the Free in
  // the destructor. Every modal form shown in setup or teardown is therefore answered.
  TUser User;
  TfrmDesignFmt* Form = nullptr;
  TListView* FieldList = nullptr;
};

// Checks the designer's stored settings, the popup menu's captions in order (with "-" separators),
// the delete item disabled at the start, the Ctrl+S and Ctrl+N shortcuts, hidden local save and
// load, and a maximised form.
TEST_F(DesignTest, TheDesignerAndItsMenuAreSetUpAsStored) {
  const TFormDesigner& designer = *Form->DreamDesigner1;
  EXPECT_TRUE(designer.Active());
  EXPECT_EQ(designer.HotKey(), 16507);
  EXPECT_TRUE(designer.StoreChanges());
  EXPECT_TRUE(designer.SnapToGrid());
  EXPECT_FALSE(designer.ShowEvents());
  EXPECT_FALSE(designer.DefaultMenu());
  EXPECT_EQ(designer.PopupMenu(), Form->PopupMenu1);
  for (TDesignerAction action : {daSelect, daMove, daResize, daShow, daEdit}) EXPECT_TRUE(designer.Allows(action));
  std::vector<std::string> captions;
  for (int i = 0; i < Form->PopupMenu1->Items()->Count(); ++i) captions.push_back(Form->PopupMenu1->Items()->Items(i)->Caption());
  EXPECT_EQ(captions, (std::vector<std::string>{"显示元件检示器", "Word doc转emf图档", "-", "对齐格线", "提至上一层",
                                                "移至下一层", "-", "元件对齐", "大小", "缩放", "删除(&Del)", "-",
                                                "保存格式(&S)", "另存格式(&N)", "保存本地", "加载本地"}));
  EXPECT_FALSE(Form->miDel->Enabled());
  EXPECT_EQ(Form->nuSave->ShortCut(), scCtrl + 'S');
  EXPECT_EQ(Form->nuSaveAs->ShortCut(), scCtrl + 'N');
  EXPECT_FALSE(Form->nuSaveLoc->Visible());
  EXPECT_FALSE(Form->nuLoadLoc->Visible());
  EXPECT_TRUE(Form->Visible());
  EXPECT_EQ(Form->WindowState(), wsMaximized);
}

TEST_F(DesignTest, BuiltInFieldsMoveOnlyWithinTheirOwnBand) {
  EXPECT_TRUE(FieldOver("txtTC001", Form->DetailBand1));
  EXPECT_FALSE(FieldOver("txtTC001", Form->TitleBand1));
  // With the detail band 300 high, Y 0 and Y 300 lie on its edges and are refused, while the
  // default Y 5 is accepted.
  EXPECT_FALSE(FieldOver("txtTC001", Form->DetailBand1, 0));
  EXPECT_FALSE(FieldOver("txtTC001", Form->DetailBand1, 300));
  EXPECT_FALSE(FieldOver("txtTC001", Form->txtMA003));  // not a band
  EXPECT_FALSE(FieldOver("nothing", Form->DetailBand1));
  EXPECT_FALSE(FieldOver("SQLReBuilder", Form->DetailBand1));  // not a report control
  EXPECT_TRUE(FieldOver("lblTitle", Form->TitleBand1));

  // The off-page field comes back enabled where it is dropped.
  ASSERT_TRUE(FieldOver("txtMA003", Form->DetailBand1));
  // Dropping moves the existing control rather than adding one, so AddedComponents stays empty.
  Drop(FieldList, 120, 64);
  EXPECT_TRUE(Form->txtMA003->Enabled());
  EXPECT_EQ(Form->txtMA003->Left(), 120);
  EXPECT_EQ(Form->txtMA003->Top(), 64);
  EXPECT_TRUE(Form->DreamDesigner1->IsSelected(Form->txtMA003));
  EXPECT_EQ(Form->AddedComponents->Count(), 0);
}

TEST_F(DesignTest, TheExtendedListOffersTheBuildersColumns) {
  // One row per field of the single relation table. Row 1 is MA008: its caption, field name, hint
  // "table.caption", table 0 and field 1.
  ASSERT_EQ(Extended().Items()->Count(), 2);
  const TListItem& row = *Extended().Items()->Item(1);
  EXPECT_EQ(row.Caption(), "客户");
  std::vector<std::string> sub;
  for (int i = 0; i < row.SubItems()->Count(); ++i) sub.push_back(row.SubItems()->Strings(i));
  EXPECT_EQ(sub, (std::vector<std::string>{"电话", "MA008", "客户.电话", "0", "1"}));
  EXPECT_NE(Form->ExtFieldsWindow->tbLabel, nullptr);
  EXPECT_EQ(Form->DreamDesigner1->ToolWindowCount(), 1);
}

TEST_F(DesignTest, AnExtendedFieldIsPlacedOnceUntilItsControlIsDeleted) {
  ASSERT_TRUE(ExtendedOver("MA003"));
  EXPECT_FALSE(Over(&Extended(), Form->lblTitle));    // not a band
  // A band whose expression names a data set other than ClientDataSet1 is refused. The match on
  // clientdataset1 below ignores case, and a band with no expression is accepted.
  EXPECT_FALSE(Over(&Extended(), Form->OtherGroup));  // a band of another data set
  Form->OtherGroup->SetExpression("clientdataset1.TC001");
  EXPECT_TRUE(Over(&Extended(), Form->OtherGroup));
  EXPECT_TRUE(Over(&Extended(), Form->TitleBand1));  // a band of no data set
  Drop(&Extended());
  // The name is built from the kind prefix, the column alias RT0_MA003 and the counter 0. Once
  // placed, the field is marked used and a second drag of it is refused.
  auto* text = Form->FindComponent<TZNQRDBText>("ExTxtRT0_MA0030");
  ASSERT_NE(text, nullptr) << User.Seen.size();
  EXPECT_EQ(text->Parent(), Form->DetailBand1);
  EXPECT_EQ(text->DataField(), "RT0_MA003");
  EXPECT_EQ(text->Hint(), "客户.地址");
  EXPECT_EQ(text->Width(), 100);
  EXPECT_TRUE(Field("MA003").Used());
  EXPECT_EQ(Field("MA003").ComName(), "ExTxtRT0_MA0030");
  EXPECT_EQ(Form->SQLReBuilder->GetMaxComponentNum(), 1);
  EXPECT_EQ(Form->AddedComponents->IndexOf("ExTxtRT0_MA0030"), 0);
  EXPECT_FALSE(ExtendedOver("MA003"));

  // Kind 1 is a barcode; the counter numbers every added control.
  ASSERT_TRUE(ExtendedOver("MA008"));
  Drop(&Extended());
  // The counter runs across all kinds: the barcode gets 1 and the free label gets 2.
  auto* barcode = Form->FindComponent<TZnQRDBBarcode>("ExBcRT0_MA0081");
  ASSERT_NE(barcode, nullptr);
  EXPECT_EQ(barcode->Height(), 105);
  EXPECT_TRUE(barcode->OnInvalidChar.Assigned());
  Drop(Form->ExtFieldsWindow->tbLabel);
  auto* label = Form->FindComponent<TQRLabel>("ExLbl2");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Caption(), "新建标签");
  EXPECT_EQ(Form->AddedComponents->Count(), 3);

  // Deleting the control frees its field for another drop.
  Form->DreamDesigner1->Select(text);
  EXPECT_TRUE(Form->DreamDesigner1->Allows(static_cast<TDesignerAction>(1)));
  EXPECT_TRUE(Form->DreamDesigner1->DeleteSelection());
  // Deleting the control clears the field's used mark and component name, and removes the control
  // from AddedComponents, so the field may be dropped again.
  EXPECT_EQ(Form->FindComponent("ExTxtRT0_MA0030"), nullptr);
  EXPECT_FALSE(Field("MA003").Used());
  EXPECT_EQ(Field("MA003").ComName(), "");
  EXPECT_EQ(Form->AddedComponents->IndexOf("ExTxtRT0_MA0030"), -1);
  EXPECT_TRUE(ExtendedOver("MA003"));

  // Built-in controls cannot be deleted.
  Form->DreamDesigner1->Select(Form->txtTC001);
  EXPECT_FALSE(Form->DreamDesigner1->Allows(static_cast<TDesignerAction>(1)));
}

// The delete item is recomputed when the popup opens. It is enabled only for a non-empty selection
// made up entirely of added controls.
TEST_F(DesignTest, DeleteIsOfferedOnlyForAddedControls) {
  ASSERT_TRUE(ExtendedOver("MA003"));
  Drop(&Extended());
  TControl* added = Form->FindComponent<TControl>("ExTxtRT0_MA0030");
  ASSERT_NE(added, nullptr);
  const auto offered = [this](std::vector<TControl*> Selection) {
    Form->DreamDesigner1->ClearSelection();
    for (TControl* control : Selection) Form->DreamDesigner1->Select(control, true);
    Form->PopupMenu1Popup(Form->PopupMenu1);
    return Form->miDel->Enabled();
  };
  EXPECT_FALSE(offered({}));
  EXPECT_FALSE(offered({Form->txtTC001}));
  EXPECT_FALSE(offered({Form->lblTitle, Form->txtTC001}));
  EXPECT_FALSE(offered({added, Form->txtTC001}));
  EXPECT_TRUE(offered({added}));
  // The menu's delete does what the designer's deletion does: the control, its list entry and the
  // field's mark all go.
  Form->miDelClick(Form->miDel);
  EXPECT_EQ(Form->FindComponent("ExTxtRT0_MA0030"), nullptr);
  EXPECT_EQ(Form->AddedComponents->Count(), 0);
  EXPECT_FALSE(Field("MA003").Used());
}

// A key with extra or missing modifiers shows nothing. With the exact ones, Ctrl+Alt+L asks about
// loading, Ctrl+S asks about saving, and Ctrl+N opens the save-as name dialog.
TEST_F(DesignTest, KeysNeedTheirExactShiftState) {
  Key('L', {ssCtrl, ssAlt, ssShift});
  Key('l', {ssCtrl});
  Key('S', {ssCtrl, ssShift});
  Key('N', {ssAlt});
  EXPECT_TRUE(User.Seen.empty());
  User.Answer(mrNo);
  Key('l', {ssCtrl, ssAlt});
  EXPECT_EQ(User.Seen, std::vector<std::string>{"是否加载上次保存失败时的修改!"});
  User.Answer(mrNo);
  Key('s', {ssCtrl});
  EXPECT_EQ(User.Seen.back(), "你是否想要保存呢?");
  // No answer is queued, so the user cancels the dialog by default.
  Key('N', {ssCtrl});  // the save-as name dialog, cancelled
  EXPECT_EQ(User.Seen.back(), "另存凭证格式档");
}

// Answering No still marks the save handled and allows closing, without saving; closing then frees
// the form.
TEST_F(DesignTest, DecliningTheSaveStillClosesAndFreesTheForm) {
  Form->CloseAllowed = false;
  bool handled = false;
  User.Answer(mrNo);
  Form->DreamDesigner1SaveChanges(Form->DreamDesigner1, handled);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(Form->CloseAllowed);
  EXPECT_FALSE(Form->SaveDone);
  TCloseAction action = caHide;
  Form->FormClose(Form, action);
  EXPECT_EQ(action, caFree);
}

TEST_F(DesignTest, ANewLayoutIsNotSavedUnderTheOfferedName) {
  Form->FormatName = "<New>";
  bool handled = false;
  // Yes to the question; OK on the offered "<New>" is refused; then Cancel.
  User.Answer(mrYes).Answer(mrOk).Answer(mrOk);
  EXPECT_THROW(Form->DreamDesigner1SaveChanges(Form->DreamDesigner1, handled), EAbort);
  EXPECT_FALSE(handled);
  EXPECT_FALSE(Form->CloseAllowed);
  EXPECT_FALSE(Form->SaveDone);
  EXPECT_EQ(Form->FormatName, "<New>");
  EXPECT_EQ(User.Seen, (std::vector<std::string>{"你是否想要保存呢?", "保存凭证格式档", "请输入一个新的凭证格式档名称",
                                                 "保存凭证格式档"}));
  TCloseAction action = caHide;
  Form->FormClose(Form, action);
  EXPECT_EQ(action, caHide);
}

// Each of the four runs reports one error. A missing library and an empty file each give "DLL Call
// Error". A library without the export gives the internal error. The real wizard without a server
// gives the create error.
TEST_F(DesignTest, TheRelationWizardIsReportedWhenMissingOrIncomplete) {
  const TTempDir client;
  Form->ClientFolder = client.Path();
  Form->RunRelationWizard();
  client.Write("c_znbin/RelationWizard.so", "");
  Form->RunRelationWizard();
  // A library without the export.
  std::filesystem::copy_file(ZlibPath(),
                             client.Path() + "c_znbin/RelationWizard.so",
                             std::filesystem::copy_options::overwrite_existing);
  Form->RunRelationWizard();
  // The suite's wizard, with a placed column and no server to ask.
  std::filesystem::copy_file(std::string(KESR_OUTPUT_DIR) + "/c_znbin/RelationWizard.so",
                             client.Path() + "c_znbin/RelationWizard.so",
                             std::filesystem::copy_options::overwrite_existing);
  Form->SQLReBuilder->SetBaseQuery("SELECT TC001 ", "FROM $$COPTC ", false, "", "", "", "");
  // Marked used beforehand, to check that a failed wizard run does not clear the mark.
  Field("MA003").SetUsed(true);
  Form->RunRelationWizard();
  EXPECT_EQ(User.Seen, (std::vector<std::string>{"DLL Call Error", "DLL Call Error",
                                                 "Create RelationWizard Internal Error", "Create RelationWizard Error"}));
  EXPECT_TRUE(Field("MA003").Used());  // nothing dropped without an answer
}

}  // namespace
