/*
 * Exercises the form life cycle through the message queue, the actions a close handler can choose,
 * modal dialogs answered by drivers, and forms built from registered layout text. TLife appends a
 * word to a log for each form event it is hooked to, and the tests compare that log in order. The
 * modal tests install a driver with TModalDriverScope before calling ShowModal; the driver types,
 * clicks or presses keys where a user would. TfrmLaid's layout is registered during static
 * initialisation, so every CreateForm<TfrmLaid> gets it in the constructor. One test removes the
 * layout for a while to write and read the complete text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormLayouts.h"
#include "FormTextReader.h"
#include "FormTextWriter.h"
#include "Forms.h"
#include "ModalDriver.h"
#include "StdCtrls.h"
#include "TypInfo.h"

namespace {

using Log = std::vector<std::string>;

// Records the life of forms.
struct TLife {
  Log Events;
  void Create(TObject*) { Events.push_back("create"); }
  void Show(TObject*) { Events.push_back("show"); }
  void Hide(TObject*) { Events.push_back("hide"); }
  void Destroy(TObject*) { Events.push_back("destroy"); }
  // Setting caFree makes the close free the form, which shows up in the log as "destroy" right
  // after "close".
  void CloseFree(TObject*, TCloseAction& a) {
    Events.push_back("close");
    a = caFree;
  }
  // Only show, hide and destroy are wired here; a test that wants "close" logged sets OnClose
  // itself.
  void Hook(TCustomForm* f) {
    f->OnShow = TNotifyEvent(this, &TLife::Show);
    f->OnHide = TNotifyEvent(this, &TLife::Hide);
    f->OnDestroy = TNotifyEvent(this, &TLife::Destroy);
  }
};

TEST(Forms, PostedCloseRequestClosesAtTheNextProcessMessages) {
  // Messages left over from earlier tests are drained first, so the single run below handles only
  // this test's WM_CLOSE.
  Application->ProcessMessages();
  TLife life;
  TForm* form = CreateForm<TForm>(Application);
  life.Hook(form);
  form->OnClose = TCloseEvent(&life, &TLife::CloseFree);
  form->Show();
  // The count is taken after the form was created and shown, so freeing it must lower the count by
  // exactly one.
  int forms = Screen->FormCount();
  EXPECT_TRUE(PostMessage(form->Handle(), WM_CLOSE));
  EXPECT_EQ(life.Events, (Log{"show"}));  // nothing happens before the queue runs
  Application->ProcessMessages();
  // Close with caFree releases the form: it is freed in the same run.
  EXPECT_EQ(life.Events, (Log{"show", "close", "destroy"}));
  EXPECT_EQ(Screen->FormCount(), forms - 1);
}

TEST(Forms, MessagesForAFreedFormAreDropped) {
  Application->ProcessMessages();
  TForm* form = CreateForm<TForm>(nullptr);
  HWND h = form->Handle();
  PostMessage(h, WM_CLOSE);
  PostMessage(h, WM_USER + 10);
  form->Release();
  form->Release();  // a second release is dropped with the form
  Application->ProcessMessages();
  // After the run the handle is no longer a window and posting to it fails, so the queued WM_CLOSE
  // and WM_USER + 10 were discarded together with the form.
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(PostMessage(h, WM_CLOSE));
}

// Each row holds the action OnClose chooses and the answer OnCloseQuery gives, followed by the
// visibility and window state expected afterwards. Name becomes the suffix of the generated test
// name.
struct TCloseCase {
  const char* Name;
  TCloseAction Action;
  bool Allow;
  bool Visible;
  TWindowState State;
};

class CloseActionTest : public ::testing::TestWithParam<TCloseCase> {};

TEST_P(CloseActionTest, CloseFollowsTheAction) {
  const TCloseCase& c = GetParam();
  struct THandlers {
    TCloseCase Case;
    // Close first checks that the action offered by default is caHide, then replaces it with the
    // row's action.
    void Close(TObject*, TCloseAction& a) {
      EXPECT_EQ(a, caHide);
      a = Case.Action;
    }
    void Query(TObject*, bool& allow) { allow = Case.Allow; }
  } h{c};
  TForm* form = CreateForm<TForm>(nullptr);
  form->OnClose = TCloseEvent(&h, &THandlers::Close);
  form->OnCloseQuery = TCloseQueryEvent(&h, &THandlers::Query);
  form->Show();
  form->Close();
  // Messages are processed before visibility and state are read, so any work the close queued has
  // run.
  Application->ProcessMessages();
  EXPECT_EQ(form->Visible(), c.Visible);
  EXPECT_EQ(form->WindowState(), c.State);
  form->Free();
}

// The four rows cover these outcomes: Hide hides the form. None and a refused query leave it
// visible and normal. Minimize keeps it visible but minimised. The lambda names each instance
// after its Name, for example "Minimize".
INSTANTIATE_TEST_SUITE_P(Actions, CloseActionTest,
                         ::testing::Values(TCloseCase{"Hide", caHide, true, false, wsNormal},
                                           TCloseCase{"None", caNone, true, true, wsNormal},
                                           TCloseCase{"Minimize", caMinimize, true, true, wsMinimized},
                                           TCloseCase{"Refused", caHide, false, true, wsNormal}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A small dialog: a name edit and OK / Cancel buttons.
class TfrmAsk : public TForm {
  KESR_CLASS(TfrmAsk, TForm)
public:
  // The buttons are found by name by the scripted drivers. Only btnOk is the default button, so
  // Enter or the default driver ends the dialog with mrOk.
  explicit TfrmAsk(TComponent* AOwner) : TForm(AOwner) {
    SetName("frmAsk");
    edName = new TEdit(this);
    edName->SetName("edName");
    edName->SetParent(this);
    for (auto [name, result] : {std::pair{"btnOk", mrOk}, std::pair{"btnCancel", mrCancel}}) {
      auto* b = new TButton(this);
      b->SetName(name);
      b->SetParent(this);
      b->SetModalResult(result);
      b->SetDefault(result == mrOk);
    }
  }
  TEdit* edName;
};

// The function-local static builds the class description once, with no methods or fields
// registered.
const TClass& TfrmAsk::StaticClass() {
  static const TClass Class = TClassBuilder<TfrmAsk>("TfrmAsk").Build();
  return Class;
}

TEST(Forms, ModalDialogAnsweredByScriptedDriver) {
  TForm* main = CreateForm<TForm>(nullptr);
  main->Show();
  TfrmAsk* ask = CreateForm<TfrmAsk>(nullptr);
  TLife life;
  life.Hook(ask);
  // The flag starts true, so the check below fails if the Do step never ran.
  bool mainEnabledInside = true;
  TScriptedModalDriver driver;
  // The steps run in order inside the modal loop: type into edName, record whether the main window
  // is enabled, then click OK, which ends the loop with mrOk.
  driver.Type("edName", "A001")
      .Do([&](TCustomForm&) { mainEnabledInside = IsWindowEnabled(main->Handle()); })
      .Click("btnOk");
  TModalResult result;
  {
    // The braces end the scope right after ShowModal, so this driver answers only this dialog.
    TModalDriverScope scope(driver);
    result = ask->ShowModal();
  }
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(ask->edName->Text(), "A001");
  EXPECT_EQ(driver.Remaining(), 0u);
  // The dialog is shown and hidden but not destroyed, because it lives until Free.
  EXPECT_EQ(life.Events, (Log{"show", "hide"}));
  // The other windows were disabled while the dialog ran, and are back.
  EXPECT_FALSE(mainEnabledInside);
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  // The main form becomes the active form again once the dialog closes.
  EXPECT_EQ(Screen->ActiveForm(), main);
  EXPECT_THROW(({ main->ShowModal(); }), EInvalidOperation);  // already visible
  ask->Free();
  main->Free();
}

TEST(Forms, ModalLoopEndsWithCancelWhenNobodyAnswers) {
  TfrmAsk* ask = CreateForm<TfrmAsk>(nullptr);
  TScriptedModalDriver silent;
  TModalDriverScope scope(silent);
  // A driver with no steps leaves the loop to end with mrCancel.
  EXPECT_EQ(ask->ShowModal(), mrCancel);
  // OnCloseQuery can refuse; the loop goes on until the driver closes.
  struct TQuery {
    int Asked = 0;
    void Query(TObject*, bool& allow) { allow = ++Asked > 1; }
  } query;
  // The first query sets Asked to 1 and refuses, since 1 > 1 is false. The second sets it to 2 and
  // allows.
  ask->OnCloseQuery = TCloseQueryEvent(&query, &TQuery::Query);
  TScriptedModalDriver twice;
  // The first Enter triggers the default button but is refused by the query; the second is allowed
  // and gives mrOk.
  twice.Press(VK_RETURN).Press(VK_RETURN);
  // This scope opens while the earlier one is still alive, and the expected results require the
  // newest driver to answer.
  TModalDriverScope second(twice);
  EXPECT_EQ(ask->ShowModal(), mrOk);
  EXPECT_EQ(query.Asked, 2);
  // A step naming a control the form lacks fails clearly, and the form is
  // left closed and usable.
  TScriptedModalDriver wrong;
  wrong.Click("btnMissing");
  TModalDriverScope third(wrong);
  EXPECT_THROW(ask->ShowModal(), EModalDriverError);
  // After the driver's error escapes ShowModal, the form no longer carries fsModal.
  EXPECT_FALSE(ask->FormState().Contains(fsModal));
  ask->Free();
}

TEST(Forms, DefaultDriverPressesTheDefaultButtonAndLogs) {
  // No scope is installed here, so the default driver answers. Clearing its log first leaves only
  // this dialog's caption in it.
  TDefaultModalDriver& driver = DefaultModalDriver();
  driver.ClearLog();
  TfrmAsk* ask = CreateForm<TfrmAsk>(nullptr);
  ask->SetCaption("Ask");
  EXPECT_EQ(ask->ShowModal(), mrOk);
  EXPECT_EQ(driver.Log(), (Log{"Ask"}));
  ask->Free();
}

// A form class that carries its layout as form-description text.
class TfrmLaid : public TForm {
  KESR_CLASS(TfrmLaid, TForm)
public:
  // The layout is applied inside the constructor, so the children and properties exist before
  // OnCreate runs.
  explicit TfrmLaid(TComponent* AOwner) : TForm(AOwner) { ApplyFormLayout(this, StaticClass()); }
  // This is true only if the layout created edDate and gave it its text by the time FormCreate
  // ran.
  void FormCreate(TObject*) { CreatedWithLayout = edDate && edDate->Text() == "2004/05/01"; }
  bool CreatedWithLayout = false;
  TLabel* lblToday = nullptr;
  TGroupBox* pnlDate = nullptr;
  TEdit* edDate = nullptr;
  TComboBox* cboStyle = nullptr;
  TButton* btnOk = nullptr;
};

const TClass& TfrmLaid::StaticClass() {
  // The Method and Field entries let the layout text bind "OnCreate = FormCreate" and store each
  // created component in the field with the same name.
  static const TClass Class = TClassBuilder<TfrmLaid>("TfrmLaid")
                                  .Method("FormCreate", &TfrmLaid::FormCreate)
                                  .Field("lblToday", &TfrmLaid::lblToday)
                                  .Field("pnlDate", &TfrmLaid::pnlDate)
                                  .Field("edDate", &TfrmLaid::edDate)
                                  .Field("cboStyle", &TfrmLaid::cboStyle)
                                  .Field("btnOk", &TfrmLaid::btnOk)
                                  .Build();
  return Class;
}

// The layout is registered at static initialisation. In it, edDate and cboStyle are children of
// pnlDate, and cboStyle's ItemIndex 1 picks 'B'. ModalResult = 1 is expected to read back as mrOk,
// and setting Font.Name is expected to turn ParentFont off.
const bool kLaidLayout = RegisterFormLayout(TfrmLaid::StaticClass(), R"(
object frmLaid: TfrmLaid
  Left = 10
  Width = 509
  Height = 355
  Caption = 'Options'
  KeyPreview = True
  Position = poScreenCenter
  OnCreate = FormCreate
  object lblToday: TLabel
    Caption = '&Date'
    FocusControl = edDate
  end
  object pnlDate: TGroupBox
    Left = 8
    Top = 30
    object edDate: TEdit
      Text = '2004/05/01'
      TabOrder = 1
    end
    object cboStyle: TComboBox
      Style = csDropDownList
      Items.Strings = ('A' 'B' 'C')
      ItemIndex = 1
      TabOrder = 0
    end
  end
  object btnOk: TButton
    Caption = 'OK'
    Default = True
    ModalResult = 1
    Font.Name = 'SimSun'
  end
end)");

TEST(FormLayout, FormIsCreatedFromItsLayoutText) {
  TfrmLaid* form = CreateForm<TfrmLaid>(nullptr);
  EXPECT_TRUE(form->CreatedWithLayout);  // OnCreate after the layout
  EXPECT_EQ(form->Caption(), "Options");
  EXPECT_EQ(form->Width(), 509);
  EXPECT_TRUE(form->KeyPreview());
  ASSERT_NE(form->edDate, nullptr);
  EXPECT_EQ(form->edDate->Parent(), form->pnlDate);
  EXPECT_EQ(form->lblToday->FocusControl(), form->edDate);
  EXPECT_EQ(form->cboStyle->ItemIndex(), 1);
  EXPECT_EQ(form->cboStyle->Text(), "B");
  EXPECT_EQ(form->cboStyle->TabOrder(), 0);
  EXPECT_EQ(form->btnOk->ModalResult(), mrOk);
  // The property is reached by the dotted path, through the button's font.
  EXPECT_EQ(GetStrProp(form->btnOk, "Font.Name"), "SimSun");
  EXPECT_FALSE(form->btnOk->ParentFont());
  EXPECT_EQ(GetEnumProp(form->cboStyle, "Style"), "csDropDownList");
  EXPECT_EQ(GetObjectProp(form->cboStyle, "Items")->ClassName(), form->cboStyle->Items()->ClassName());
  form->Free();
}

TEST(FormLayout, WrittenAsDifferenceAndReadBackByClassName) {
  TfrmLaid* form = CreateForm<TfrmLaid>(nullptr);
  form->edDate->SetText("2004/06/30");
  // Against a fresh instance (which has the layout) only the change is
  // written, in a block for the component the layout made.
  std::string diff = WriteFormText(form);
  EXPECT_NE(diff.find("inherited edDate: TEdit"), std::string::npos) << diff;
  EXPECT_NE(diff.find("'2004/06/30'"), std::string::npos) << diff;
  EXPECT_EQ(diff.find("Caption"), std::string::npos) << diff;  // unchanged: left out

  // Without the layout a fresh instance has no components: every one is
  // written as an object block and created again by its class name.
  std::string layout = *FindFormLayout(TfrmLaid::StaticClass());
  UnregisterFormLayout(TfrmLaid::StaticClass());
  std::string text = WriteFormText(form);
  // The copy is created while no layout is registered, so it starts with no components. The layout
  // is registered again at once so later tests get it.
  TfrmLaid* copy = CreateForm<TfrmLaid>(nullptr);
  RegisterFormLayout(TfrmLaid::StaticClass(), layout);
  form->Free();
  EXPECT_NE(text.find("object edDate: TEdit"), std::string::npos) << text;
  ASSERT_EQ(copy->edDate, nullptr);
  // Reading creates each component by its class name, assigns it to the matching field, restores
  // the parent and resolves FocusControl by name.
  ReadFormText(copy, text);
  ASSERT_NE(copy->edDate, nullptr);
  EXPECT_EQ(copy->edDate->ClassName(), "TEdit");
  EXPECT_EQ(copy->edDate->Text(), "2004/06/30");
  EXPECT_EQ(copy->edDate->Parent(), copy->pnlDate);
  EXPECT_EQ(copy->cboStyle->Items()->Count(), 3);
  EXPECT_EQ(copy->cboStyle->ItemIndex(), 1);
  EXPECT_EQ(copy->cboStyle->TabOrder(), 0) << text;
  EXPECT_EQ(copy->lblToday->FocusControl(), copy->edDate);
  EXPECT_EQ(copy->btnOk->Font()->Name(), "SimSun");
  copy->Free();
}

TEST(FormLayout, MalformedTextFailsAtItsStepAndLeavesTheFormUsable) {
  TfrmLaid* form = CreateForm<TfrmLaid>(nullptr);
  int before = form->ComponentCount();
  // Step one: the text does not parse.
  EXPECT_THROW(ReadFormText(form, "object frmLaid: TfrmLaid\n  Caption = 'open\nend"), EParserError);
  // Step two: it parses but names a class nobody registered.
  EXPECT_THROW(ReadFormText(form, "object frmLaid: TfrmLaid\n  object x: TNoSuchControl\n  end\nend"),
               EFilerError);
  // Neither failed read left a component behind or changed the caption.
  EXPECT_EQ(form->ComponentCount(), before);
  EXPECT_EQ(form->Caption(), "Options");
  form->Show();
  // The form still shows, and its edit can take focus.
  EXPECT_TRUE(form->edDate->CanFocus());
  form->Free();
}

}  // namespace
