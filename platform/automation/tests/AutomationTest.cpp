/*
 * Checks late binding through OleCall, OleGetProperty and OleSetProperty against a TAutoObject
 * subclass whose constructor registers named methods and properties as lambdas. The fixture wraps
 * one new server in a Variant for each test. The tests cover write-back of by-reference arguments,
 * lookup regardless of case, calls and property reads standing in for each other, the exact error
 * texts, and copies of the variant sharing one object.
 */
#include "AutoObject.h"

#include <gtest/gtest.h>

#include "ErrorText.h"

#include <functional>
#include <memory>
#include <string>

namespace {

// Shaped like the application server's calls: (Params; var Out) answering
// an error text, plus a property and a read-only one.
class TBlobServer : public TAutoObject {
public:
  TBlobServer() {
    // Takes an array of parameters in argument 0 and puts a two-element array into argument 1. It
    // answers an empty wide string as its error text, which is why the test expects varOleStr
    // rather than varString.
    AddMethod("GetBlobField", 2, [](TVarArgs& args) {
      const Variant& params = args[0].Value();
      args[1].Value() = VarArrayOf({params[0].AsString() + ".blob", 3});
      args[0].Value() = "scribbled";  // not seen by a caller passing by value
      return Variant::OleStr("");
    });
    // AnyParamCount turns off the argument-count check, so zero arguments give 0. Each argument
    // goes through AsInteger, so text such as "2" and the double 3.0 both count.
    AddMethod("Sum", AnyParamCount, [](TVarArgs& args) {
      int sum = 0;
      for (const TVarArg& arg : args) sum += arg.Value().AsInteger();
      return Variant(sum);
    });
    // The setter converts any value with AsString. The getter and setter capture this, so they
    // read and write this object's FCaption.
    AddProperty("Caption", [this] { return Variant(FCaption); },
                [this](const Variant& value) { FCaption = value.AsString(); });
    // Only a getter is given, which makes the property read-only; ReportsBadCallsWithTheMemberName
    // expects "Property 'Version' is read-only" when it is set.
    AddProperty("Version", [] { return Variant(7); });
  }

private:
  std::string FCaption = "server";
};

std::string OleErrorOf(const std::function<void()>& action) { return ErrorTextOf<EOleError>(action); }

class AutomationTest : public testing::Test {
protected:
  // Converting a shared_ptr to a TBlobServer through the template constructor makes a varDispatch
  // variant. The fixture is built again for each test, so Caption always starts as "server".
  Variant Server{std::make_shared<TBlobServer>()};
};

TEST_F(AutomationTest, ByReferenceArgumentsComeBackChanged) {
  Variant params = VarArrayOf({"WARRANT"});
  Variant out;
  // params is passed by value and out through VarRef, so only the write to args[1] reaches the
  // caller. The "scribbled" written into args[0] is dropped.
  const Variant answer = OleCall(Server, "GetBlobField", {params, VarRef(out)});
  EXPECT_EQ(answer.Type(), varOleStr);
  EXPECT_EQ(VarToStr(answer), "");
  ASSERT_TRUE(VarIsArray(out));
  EXPECT_EQ(out[0].AsString(), "WARRANT.blob");
  EXPECT_EQ(out[1].AsInteger(), 3);
  EXPECT_TRUE(VarIsArray(params)) << "a by-value argument must not change";

  // Once params is also wrapped in VarRef, the write to args[0] replaces the caller's array with
  // the text.
  OleCall(Server, "GetBlobField", {VarRef(params), VarRef(out)});
  EXPECT_EQ(VarToStr(params), "scribbled");
}

TEST_F(AutomationTest, MembersAreFoundWithoutRegardToCase) {
  // "sum" finds the method registered as "Sum"; 1 + "2" + 3.0 adds up to 6.
  EXPECT_EQ(OleCall(Server, "sum", {1, "2", 3.0}).AsInteger(), 6);
  EXPECT_EQ(OleCall(Server, "SUM").AsInteger(), 0);
  OleSetProperty(Server, "caption", "订单");
  EXPECT_EQ(OleGetProperty(Server, "CAPTION").AsString(), "订单");
}

TEST_F(AutomationTest, CallsAndPropertyReadsAreInterchangeable) {
  // Late-bound callers write obj.Version and obj.Sum(…) alike.
  EXPECT_EQ(OleCall(Server, "Version").AsInteger(), 7);
  // Reading the "property" Sum with arguments runs the method, giving 4 + 5 = 9.
  EXPECT_EQ(OleGetProperty(Server, "Sum", {4, 5}).AsInteger(), 9);
}

TEST_F(AutomationTest, ReportsBadCallsWithTheMemberName) {
  struct Case {
    std::function<void()> Action;
    const char* Message;
  };
  // Setting "Sum" is reported as read-only because it is a method. Empty, Null and a Dispatch
  // variant with a null object each give the "holds no automation object" text, with the type
  // named.
  const Case cases[] = {
      {[&] { OleCall(Server, "GetMessage"); },
       "Method 'GetMessage' not supported by automation object"},
      {[&] { OleSetProperty(Server, "Missing", 1); },
       "Method 'Missing' not supported by automation object"},
      {[&] { OleCall(Server, "GetBlobField", {1}); },
       "Invalid number of parameters for 'GetBlobField'"},
      {[&] { OleGetProperty(Server, "Version", {1}); },
       "Invalid number of parameters for 'Version'"},
      {[&] { OleSetProperty(Server, "Version", 8); }, "Property 'Version' is read-only"},
      {[&] { OleSetProperty(Server, "Sum", 8); }, "Property 'Sum' is read-only"},
      {[] { OleCall(Variant(), "GetMessage"); },
       "Method 'GetMessage' called on a variant of type (Empty) that holds no automation object"},
      {[] { OleGetProperty(Null(), "Caption"); },
       "Property 'Caption' called on a variant of type (Null) that holds no automation object"},
      {[] { OleCall(Variant(std::shared_ptr<IDispatch>()), "Connect"); },
       "Method 'Connect' called on a variant of type (Dispatch) that holds no automation object"},
      {[] { (void)Variant("x").AsObject(); },
       "Variant of type (String) does not hold an automation object"},
  };
  for (const Case& c : cases) EXPECT_EQ(OleErrorOf(c.Action), c.Message);
}

TEST_F(AutomationTest, ObjectsAreSharedWhenVariantsAreCopied) {
  // Copying a varDispatch variant shares the object, so the caption set through the copy is read
  // back through Server.
  Variant copy = Server;
  OleSetProperty(copy, "Caption", "shared");
  EXPECT_EQ(OleGetProperty(Server, "Caption").AsString(), "shared");
  EXPECT_EQ(copy.AsObject(), Server.AsObject());
}

}  // namespace
