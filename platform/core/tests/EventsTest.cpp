/*
 * Checks the method-pointer events, each of which pairs an object with a member function. An event
 * with no object is false and does nothing when called, and two events compare equal only when
 * both parts match. A hook shows the save, chain and restore order for replacing a handler. Other
 * tests check that reference parameters reach the caller and that handlers looked up by name must
 * match a property's parameters before it takes them.
 */
#include <gtest/gtest.h>

#include "Events.h"
#include "TestComponents.h"

namespace {

// Hooks a control's OnClick and chains to the handler it replaced.
class THook : public TObject {
public:
  // The old handler must be saved before it is replaced, or Click would have nothing to chain to.
  void Install(TTestControl& c) {
    FOld = c.OnClick;
    c.OnClick = TNotifyEvent(this, &THook::Click);
  }
  // Puts back exactly what Install saved, so Install must run first.
  void Uninstall(TTestControl& c) { c.OnClick = FOld; }
  void Click(TObject* Sender) {
    ++Hooked;
    // Calling an empty event does nothing, so the hook also works on a control that had no
    // handler.
    FOld(Sender);
  }
  int Hooked = 0;

private:
  TNotifyEvent FOld;
};

TEST(EventsTest, UnassignedEventsAreFalseAndCallingThemDoesNothing) {
  TNotifyEvent e;
  EXPECT_FALSE(Assigned(e));
  EXPECT_FALSE(e);
  e(nullptr);
  EXPECT_EQ(e, TNotifyEvent(nullptr));
  TTestForm* nobody = nullptr;
  // A null object makes the event unassigned even though a method is given.
  EXPECT_FALSE(TNotifyEvent(nobody, &TTestForm::btnOkClick).Assigned());
}

TEST(EventsTest, HandlersCompareByObjectAndMethod) {
  TTestForm a(nullptr), b(nullptr);
  TNotifyEvent ok(&a, &TTestForm::btnOkClick);
  EXPECT_EQ(ok, TNotifyEvent(&a, &TTestForm::btnOkClick));
  EXPECT_NE(ok, TNotifyEvent(&b, &TTestForm::btnOkClick));
  EXPECT_NE(ok, TNotifyEvent(&a, &TTestForm::OtherClick));
  // The handler runs on a, while the form records the sender it was passed, which is b.
  ok(&b);
  EXPECT_EQ(a.Clicks, std::vector<TObject*>{&b});
}

TEST(EventsTest, SaveHookChainAndRestore) {
  TTestForm form(nullptr);
  TTestControl button(nullptr);
  button.OnClick = TNotifyEvent(&form, &TTestForm::btnOkClick);
  TNotifyEvent original = button.OnClick;
  THook hook;
  hook.Install(button);
  EXPECT_NE(button.OnClick, original);
  button.OnClick(&button);
  EXPECT_EQ(hook.Hooked, 1);
  EXPECT_EQ(form.Clicks.size(), 1u);
  hook.Uninstall(button);
  EXPECT_EQ(button.OnClick, original);
  button.OnClick(&button);
  // After Uninstall the hook's count stays at 1 while the form still gets the click.
  EXPECT_EQ(hook.Hooked, 1);
  EXPECT_EQ(form.Clicks.size(), 2u);
}

TEST(EventsTest, VarParametersReachTheCaller) {
  TTestForm form(nullptr);
  TTestLookupEvent lookup(&form, &TTestForm::LookupText);
  std::string text = "abc";
  lookup(&form, text);
  EXPECT_EQ(text, "abc!");

  struct TKeys {
    // A plain struct that is not a TObject can still supply a handler.
    void KeyDown(TObject*, std::uint16_t& Key, TShiftState Shift) {
      if (Shift == TShiftState{ssCtrl}) Key = 0;
    }
  } keys;
  TKeyEvent e(&keys, &TKeys::KeyDown);
  std::uint16_t key = 13;
  e(nullptr, key, {ssCtrl, ssShift});
  EXPECT_EQ(key, 13);  // shift states compare exactly
  e(nullptr, key, {ssCtrl});
  EXPECT_EQ(key, 0);
}

TEST(EventsTest, MethodPropertiesByNameCheckTheParameters) {
  TTestForm form(nullptr);
  TTestControl button(nullptr);
  // Lookup by name ignores case, and MethodName gives back the declared spelling.
  TMethod click = form.MethodAddress("BTNOKCLICK");
  ASSERT_TRUE(click.Assigned());
  EXPECT_EQ(form.MethodName(click), "btnOkClick");
  SetMethodProp(&button, "OnClick", click);
  button.OnClick(&button);
  EXPECT_EQ(form.Clicks, std::vector<TObject*>{&button});
  EXPECT_EQ(GetMethodProp(&button, "OnClick"), click);

  // A handler with other parameters is not taken, and untyped it stays empty.
  TMethod lookup = form.MethodAddress("LookupText");
  SetMethodProp(&button, "OnClick", lookup);
  // The handler with other parameters is refused, and OnClick keeps the one it had.
  EXPECT_EQ(GetMethodProp(&button, "OnClick"), click);
  EXPECT_FALSE(TNotifyEvent::FromMethod(lookup).Assigned());
  SetMethodProp(&button, "OnLookup", lookup);
  EXPECT_TRUE(button.OnLookup.Assigned());

  // An empty method clears the property.
  SetMethodProp(&button, "OnClick", TMethod{});
  EXPECT_FALSE(button.OnClick.Assigned());
  EXPECT_FALSE(form.MethodAddress("NoSuchHandler").Assigned());
  TTestForm other(nullptr);  // the same method of another object is not one of form's
  EXPECT_EQ(form.MethodName(TNotifyEvent(&other, &TTestForm::OtherClick).Method()), "");
}

}  // namespace
