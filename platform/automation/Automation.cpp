/*
 * Routes late-bound calls made on a variant to the IDispatch it holds. OleCall, OleGetProperty and
 * OleSetProperty only choose the invoke kind and pack the arguments for OleInvoke.
 */
#include "Automation.h"

namespace {

const char* KindWord(TInvokeKind kind) {
  return kind == TInvokeKind::Method ? "Method" : "Property";
}

}  // namespace

Variant OleInvoke(const Variant& object, const std::string& name, TInvokeKind kind,
                  TVarArgs& args) {
  // A non-object variant and a variant holding a null object both reach one error, which begins
  // with "Method" for calls and "Property" for gets and puts.
  std::shared_ptr<IDispatch> target = object.IsObject() ? object.AsObject() : nullptr;
  if (!target)
    throw EOleError(std::string(KindWord(kind)) + " '" + name +
                    "' called on a variant of type (" + VarTypeAsText(object.Type()) +
                    ") that holds no automation object");
  return target->Invoke(name, kind, args);
}

Variant OleCall(const Variant& object, const std::string& name, TVarArgs args) {
  return OleInvoke(object, name, TInvokeKind::Method, args);
}

Variant OleGetProperty(const Variant& object, const std::string& name, TVarArgs args) {
  return OleInvoke(object, name, TInvokeKind::PropertyGet, args);
}

void OleSetProperty(const Variant& object, const std::string& name, const Variant& value) {
  TVarArgs args{value};
  OleInvoke(object, name, TInvokeKind::PropertyPut, args);
}
