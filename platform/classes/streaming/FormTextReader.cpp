/*
 * Applies a parsed form tree to an existing root component. TReader walks the tree depth first: it
 * sets properties on the root, finds or creates each child component, and records references to
 * other components as fixups that are resolved by name only after the whole tree is read. Each
 * component it touches is put into the loading state and listed in FLoaded, and each one it
 * creates is listed in FCreated, so a failure anywhere can be undone by Rollback before the
 * exception is rethrown. A property step raises TPropertyFailure, which Guard turns into an
 * EReadError carrying the line and Owner.Prop. Loaded() runs only after a read that succeeds.
 */
#include "FormTextReader.h"

#include <algorithm>

#include "Collection.h"
#include "Filer.h"
#include "FormTextParser.h"
#include "StrUtils.h"

namespace {

// Collects the defined properties of one object to find one by name.
class TDefinitionFinder : public TFiler {
public:
  // Holds only a view of the name, so the finder must not outlive the string it was built from;
  // ApplyProperty uses it within one call.
  explicit TDefinitionFinder(std::string_view name) : FName(name) {}
  void DefineProperty(const std::string& name, TReadProc read, TWriteProc, bool) override {
    // Keeps the first match only, and names compare without case, so "data" finds a property
    // defined as "Data".
    if (!FRead && SameText(name, FName)) FRead = std::move(read);
  }
  const TReadProc& Read() const { return FRead; }

private:
  std::string_view FName;
  TReadProc FRead;
};

// A failure with the line and the property it concerns.
struct TPropertyFailure {
  // Thrown only inside TReader and caught by Guard or ReadCollection, which add the line and the
  // owner path.
  std::string Reason;
};

class TReader {
public:
  explicit TReader(TComponent* root) : FRoot(root) {}

  void Read(const TFormNode& node) {
    try {
      // The block may name the root's class or any ancestor of it: a root of a class derived from
      // TfrmMain accepts "object frmMain: TfrmMain".
      if (!FRoot->ClassType().InheritsFrom(node.ClassName))
        Fail(node.Line, node.Name, "Root class " + node.ClassName + " does not match " + FRoot->ClassName());
      if (FRoot->Name().empty() && !node.Name.empty())
        Guard(node.Line, node.Name, "Name", [&] { FRoot->SetName(UniqueRootName(node.Name)); });
      ReadBlock(node, FRoot);
      // Runs after the whole tree, so a reference may name a component whose block comes later in
      // the text.
      ResolveFixups();
    } catch (...) {
      Rollback();
      throw;
    }
    // csReading is cleared on every component before the first Loaded() call, and Loaded() runs in
    // the order the components were first reached.
    for (TComponent* c : FLoaded) c->SetComponentStateFlag(csReading, false);
    for (TComponent* c : FLoaded) c->Loaded();
  }

private:
  // An object-reference property to be set after reading; Owner and Line serve only the error
  // message.
  struct TFixup {
    TObject* Instance;
    const TPropInfo* Info;
    std::string Target;
    std::string Owner;
    int Line;
  };

  [[noreturn]] static void Fail(int line, const std::string& where, const std::string& reason) {
    throw EReadError("Line " + std::to_string(line) + ": Error reading " + where + ": " + reason);
  }

  // Runs a step and reports what it raises as a read error of that property.
  template <class F>
  static void Guard(int line, const std::string& owner, const std::string& prop, F step) {
    try {
      step();
    } catch (const EReadError&) {
      // An EReadError already carries its own line and path, and an unknown class keeps its own
      // exception type, so both pass through unchanged.
      throw;
    } catch (const EClassNotFound&) {
      throw;
    } catch (const TPropertyFailure& failure) {
      Fail(line, owner + "." + prop, failure.Reason);
    } catch (const std::exception& e) {
      Fail(line, owner + "." + prop, e.what());
    }
  }

  // A second instance of a form beside the first one gets "Name_1", "Name_2" ...
  std::string UniqueRootName(const std::string& name) const {
    TComponent* owner = FRoot->Owner();
    std::string unique = name;
    // Each attempt starts again from the bare name: if the owner holds frmMain and frmMain_1, the
    // tries are frmMain_1 and then frmMain_2. With no owner the name is kept as it is.
    for (int i = 1; owner && owner->FindComponent(unique); ++i) unique = name + "_" + std::to_string(i);
    return unique;
  }

  void BeginLoading(TComponent* c) {
    // A component reached twice, such as one reused by a second block, is listed once, so its
    // flags are set once and Loaded() runs once.
    if (std::find(FLoaded.begin(), FLoaded.end(), c) != FLoaded.end()) return;
    c->SetComponentStateFlag(csLoading, true);
    c->SetComponentStateFlag(csReading, true);
    FLoaded.push_back(c);
  }

  void ReadBlock(const TFormNode& node, TComponent* component) {
    BeginLoading(component);
    // An unnamed block is reported under its class name.
    std::string owner = node.Name.empty() ? node.ClassName : node.Name;
    for (const TFormProperty& prop : node.Properties)
      Guard(prop.Line, owner, prop.Name, [&] { ApplyProperty(*component, prop.Name, prop.Value, owner); });
    // Children are read after all of this block's properties, and each child component is found or
    // created before its own block is read.
    for (const TFormNode& child : node.Children) ReadBlock(child, ChildComponent(child, component));
  }

  TComponent* ChildComponent(const TFormNode& node, TComponent* enclosing) {
    // Only components the root owns are searched. Created components are owned by the root, so
    // later blocks find them as well.
    TComponent* existing = node.Name.empty() ? nullptr : FRoot->FindComponent(node.Name);
    if (node.Kind == TFormNodeKind::Inherited && !existing)
      Fail(node.Line, node.Name.empty() ? node.ClassName : node.Name, "Ancestor for '" + node.Name + "' not found");
    // A plain object block may reuse a component of the same class; a different class under that
    // name is an error. Inline blocks get neither check.
    if (existing && node.Kind == TFormNodeKind::Object && !SameText(existing->ClassName(), node.ClassName))
      Fail(node.Line, node.Name, "A component named " + node.Name + " already exists");
    TComponent* c = existing ? existing : Create(node);
    // This also runs for a reused component, so its parent follows the block it is nested in.
    Guard(node.Line, node.Name, "Parent", [&] { c->SetParentComponent(enclosing); });
    return c;
  }

  TComponent* Create(const TFormNode& node) {
    const TClass* cls = GetClass(node.ClassName);
    // Raised directly rather than through Fail, so callers can catch it by type; Guard lets it
    // through unchanged.
    if (!cls) throw EClassNotFound("Line " + std::to_string(node.Line) + ": Class " + node.ClassName + " not found");
    std::string where = node.Name.empty() ? node.ClassName : node.Name;
    if (!cls->InheritsFrom(TComponent::StaticClass()) || !cls->CanCreate())
      Fail(node.Line, where, node.ClassName + " is not a component class that can be created");
    TComponent* c = nullptr;
    // The root is the owner, which is what lets FindComponent and Rollback's liveness test see the
    // new component.
    Guard(node.Line, where, "Create", [&] { c = static_cast<TComponent*>(cls->CreateInstance(FRoot)); });
    // Recorded before naming, so a failing SetName still leaves the component to be destroyed by
    // Rollback.
    FCreated.push_back(c);
    Guard(node.Line, where, "Name", [&] { c->SetName(node.Name); });
    return c;
  }

  void ApplyProperty(TObject& target, std::string_view path, const TFormValue& value, const std::string& owner) {
    TObject* object = &target;
    std::size_t dot;
    // For "Font.Name", "Font" must be a class property holding an object, and the walk continues
    // on that object with "Name".
    while ((dot = path.find('.')) != std::string_view::npos) {
      const TPropInfo* info = object->ClassType().FindProperty(path.substr(0, dot));
      if (!info || info->Kind() != tkClass) throw TPropertyFailure{"Property " + std::string(path.substr(0, dot)) + " does not exist"};
      object = info->GetObject(*object);
      if (!object) throw TPropertyFailure{"Property " + std::string(path.substr(0, dot)) + " holds no object"};
      path.remove_prefix(dot + 1);
    }
    if (const TPropInfo* info = object->ClassType().FindProperty(path)) {
      SetValue(*object, *info, value, owner);
      return;
    }
    // Defined properties are tried only when no published property of that name exists.
    if (auto* persistent = dynamic_cast<TPersistent*>(object)) {
      TDefinitionFinder finder(path);
      persistent->DefineProperties(finder);
      if (finder.Read()) {
        finder.Read()(value);
        return;
      }
    }
    throw TPropertyFailure{"Property " + std::string(path) + " does not exist"};
  }

  static std::string KindName(const TFormValue& v) {
    switch (v.Kind) {
      case TFormValueKind::Integer: return "an integer";
      case TFormValueKind::Float: return "a number";
      case TFormValueKind::String: return "a string";
      case TFormValueKind::Ident: return "'" + v.Text + "'";
      case TFormValueKind::Set: return "a set";
      case TFormValueKind::List: return "a list";
      case TFormValueKind::Collection: return "a collection";
      case TFormValueKind::Binary: return "binary data";
    }
    return "a value";
  }

  [[noreturn]] static void BadValue(const TPropInfo& info, const TFormValue& v) {
    throw TPropertyFailure{"Invalid property value " + KindName(v) + " for " + info.TypeName()};
  }

  void SetValue(TObject& object, const TPropInfo& info, const TFormValue& v, const std::string& owner) {
    const TTypeInfo& type = *info.PropType;
    // Class properties skip this check: a collection or sub-object is changed in place, and
    // SetObjectValue checks for a setter before setting a reference.
    if (info.IsReadOnly() && info.Kind() != tkClass) throw TPropertyFailure{"Property " + info.Name + " is read-only"};
    switch (info.Kind()) {
      case tkInteger: {
        std::int64_t n = 0;
        if (v.Kind == TFormValueKind::Integer) n = v.Integer;
        else if (v.Kind != TFormValueKind::Ident || !IdentToInt(type, v.Text, n)) BadValue(info, v);
        info.SetOrd(object, n);
        break;
      }
      case tkChar:
        // Only a one-byte string counts as a character, so a character encoded as several UTF-8
        // bytes is rejected; codes 0 to 255 are accepted as integers.
        if (v.Kind == TFormValueKind::String && v.Text.size() == 1) info.SetOrd(object, static_cast<unsigned char>(v.Text[0]));
        else if (v.Kind == TFormValueKind::Integer && v.Integer >= 0 && v.Integer < 256) info.SetOrd(object, v.Integer);
        else BadValue(info, v);
        break;
      case tkEnumeration: {
        // GetEnumValue gives a negative value for an unknown name, which is reported together with
        // a non-identifier value.
        std::int64_t n = v.Kind == TFormValueKind::Ident ? GetEnumValue(type, v.Text) : -1;
        if (n < 0) BadValue(info, v);
        info.SetOrd(object, n);
        break;
      }
      case tkSet: {
        if (v.Kind != TFormValueKind::Set || !type.ElementType()) BadValue(info, v);
        std::uint64_t bits = 0;
        // Each element sets bit ordinal in a 64-bit mask: elements with ordinals 0 and 1 give 3.
        // Ordinals of 64 or more cannot be stored.
        for (const std::string& e : v.Elements) {
          std::int64_t n = GetEnumValue(*type.ElementType(), e);
          if (n < 0 || n >= 64) throw TPropertyFailure{"Invalid property element: " + e};
          bits |= std::uint64_t{1} << n;
        }
        info.SetOrd(object, static_cast<std::int64_t>(bits));
        break;
      }
      case tkFloat:
        if (v.Kind == TFormValueKind::Float) info.SetFloat(object, v.Float);
        else if (v.Kind == TFormValueKind::Integer) info.SetFloat(object, static_cast<double>(v.Integer));
        else BadValue(info, v);
        break;
      case tkString:
        if (v.Kind != TFormValueKind::String) BadValue(info, v);
        info.SetStr(object, v.Text);
        break;
      case tkClass: SetObjectValue(object, info, v, owner); break;
      case tkMethod: SetMethodValue(object, info, v); break;
      case tkUnknown: BadValue(info, v);
    }
  }

  void SetObjectValue(TObject& object, const TPropInfo& info, const TFormValue& v, const std::string& owner) {
    // A collection value refills the collection object the property already holds; any other
    // object value must be an identifier naming a component.
    if (v.Kind == TFormValueKind::Collection) {
      auto* collection = dynamic_cast<TCollection*>(info.GetObject(object));
      if (!collection) BadValue(info, v);
      ReadCollection(*collection, v, owner + "." + info.Name);
      return;
    }
    if (v.Kind != TFormValueKind::Ident) BadValue(info, v);
    if (!info.SetObject) throw TPropertyFailure{"Property " + info.Name + " is read-only"};
    if (SameText(v.Text, "nil")) info.SetObject(object, nullptr);
    else FFixups.push_back({&object, &info, v.Text, owner, v.Line});
  }

  void SetMethodValue(TObject& object, const TPropInfo& info, const TFormValue& v) {
    if (v.Kind != TFormValueKind::Ident) BadValue(info, v);
    if (SameText(v.Text, "nil")) {
      info.SetMethod(object, TMethod{});
      return;
    }
    // Handlers are looked up only among the root's published methods, and the signature must match
    // the event's type_info exactly.
    TMethod method = FRoot->MethodAddress(v.Text);
    if (!method.Assigned()) throw TPropertyFailure{"Method " + v.Text + " not found in " + FRoot->ClassName()};
    const std::type_info* wanted = info.PropType->Signature();
    if (!wanted || !method.Signature || *wanted != *method.Signature)
      throw TPropertyFailure{"Method " + v.Text + " does not fit the event type " + info.TypeName()};
    info.SetMethod(object, method);
  }

  void ReadCollection(TCollection& collection, const TFormValue& v, const std::string& where) {
    collection.BeginUpdate();
    try {
      // The collection's items are replaced as a whole, inside one BeginUpdate/EndUpdate pair that
      // is closed on both paths.
      collection.Clear();
      for (const TFormCollectionItem& item : v.CollectionItems) {
        TCollectionItem* added = collection.Add();
        // Items are reported as, for example, "Items[0]", using the index that Add gave the new
        // item.
        std::string name = where + "[" + std::to_string(added->Index()) + "]";
        for (const TFormProperty& prop : item.Properties) {
          try {
            ApplyProperty(*added, prop.Name, prop.Value, name);
          } catch (const TPropertyFailure& failure) {
            // Items are not wrapped in Guard, so the failure is turned into an EReadError here;
            // the enclosing Guard then passes it on unchanged.
            Fail(prop.Line, name + "." + prop.Name, failure.Reason);
          }
        }
      }
    } catch (...) {
      collection.EndUpdate();
      throw;
    }
    collection.EndUpdate();
  }

  void ResolveFixups() {
    for (const TFixup& f : FFixups) {
      // A reference into another module's form cannot be resolved here.
      if (f.Target.find('.') != std::string::npos) continue;
      // The root is matched by its own name first, so "FocusControl = frmMain" can point at the
      // form itself.
      TComponent* target = SameText(f.Target, FRoot->Name()) ? FRoot : FRoot->FindComponent(f.Target);
      if (!target) Fail(f.Line, f.Owner + "." + f.Info->Name, "Component " + f.Target + " not found");
      f.Info->SetObject(*f.Instance, target);
      // Reading the value back detects a setter that refused the target, which is reported as a
      // type mismatch.
      if (f.Info->GetObject(*f.Instance) != target)
        Fail(f.Line, f.Owner + "." + f.Info->Name, target->ClassName() + " does not fit " + f.Info->TypeName());
    }
  }

  void Rollback() {
    // Components the read did not create only leave the loading state; they keep the values set so
    // far and get no Loaded().
    for (TComponent* c : FLoaded) {
      if (std::find(FCreated.begin(), FCreated.end(), c) != FCreated.end()) continue;
      c->SetComponentStateFlag(csReading, false);
      c->SetComponentStateFlag(csLoading, false);
    }
    // Last created first: children before the controls that hold them. A
    // component already gone with another is no longer in Root's list.
    for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) {
      bool alive = false;
      // A component whose owner or parent has already deleted it is no longer in the root's list
      // and is skipped.
      for (int i = 0; i < FRoot->ComponentCount() && !alive; ++i) alive = FRoot->Components(i) == *it;
      if (alive) delete *it;
    }
  }

  TComponent* FRoot;
  std::vector<TComponent*> FCreated;
  std::vector<TComponent*> FLoaded;
  std::vector<TFixup> FFixups;
};

}  // namespace

void ReadFormTree(TComponent* Root, const TFormNode& Node) {
  if (!Root) throw EReadError("No component to read into");
  TReader(Root).Read(Node);
}

void ReadFormText(TComponent* Root, std::string_view Text) { ReadFormTree(Root, ParseFormText(Text)); }
