/*
 * Implements run-time class metadata and a process-wide table of classes by name. Each TClass
 * holds a name, its parent, an optional factory and its own tables of properties, methods and
 * fields. Each lookup walks from the class up its parent chain and matches names regardless of
 * case with SameText. The registry maps upper-cased names to TClass pointers under a mutex.
 * TClassRegistration registers a list of classes when it is built and unregisters them when it is
 * destroyed.
 */
#include "ClassRegistry.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "StrUtils.h"
#include "TypInfo.h"

// Only the class's own entries live here; inherited ones are reached through FParent.
struct TClass::TTables {
  std::vector<TPropInfo> Properties;
  std::vector<TMethodEntry> Methods;
  std::vector<TFieldEntry> Fields;
};

TClass::TClass(std::string name, const TClass* parent, TObjectFactory factory,
               std::vector<TPropInfo> properties, std::vector<TMethodEntry> methods,
               std::vector<TFieldEntry> fields)
    : FName(std::move(name)),
      FParent(parent),
      FFactory(factory),
      FTables(new TTables{std::move(properties), std::move(methods), std::move(fields)}) {}

TClass::~TClass() = default;

// Compares addresses, starting with the class itself, so a class inherits from itself.
bool TClass::InheritsFrom(const TClass& cls) const {
  for (const TClass* c = this; c; c = c->FParent)
    if (c == &cls) return true;
  return false;
}

// Compares names, so a different TClass object with a matching name also counts.
bool TClass::InheritsFrom(std::string_view className) const {
  for (const TClass* c = this; c; c = c->FParent)
    if (SameText(c->FName, className)) return true;
  return false;
}

// A class built with no factory is abstract, and creating it throws EClassNotFound. The owner is
// passed on to the factory.
TObject* TClass::CreateInstance(TComponent* owner) const {
  if (!FFactory) throw EClassNotFound("Cannot create an instance of the abstract class " + FName);
  return FFactory(owner);
}

const std::vector<TPropInfo>& TClass::OwnProperties() const { return FTables->Properties; }
const std::vector<TMethodEntry>& TClass::OwnMethods() const { return FTables->Methods; }

// The class's own table is searched before its parent's, so an entry in a subclass hides an
// ancestor's entry with the same name.
const TPropInfo* TClass::FindProperty(std::string_view name) const {
  for (const TClass* c = this; c; c = c->FParent)
    for (const TPropInfo& p : c->FTables->Properties)
      if (SameText(p.Name, name)) return &p;
  return nullptr;
}

// Starts from the parent's full list and replaces same-named entries in place, keeping the
// ancestor's order; new names go at the end. Example: parent [A, B] and own [b, C] give [A, own b,
// C].
std::vector<const TPropInfo*> TClass::Properties() const {
  std::vector<const TPropInfo*> list = FParent ? FParent->Properties() : std::vector<const TPropInfo*>{};
  for (const TPropInfo& p : FTables->Properties) {
    auto same = std::find_if(list.begin(), list.end(), [&](const TPropInfo* q) { return SameText(q->Name, p.Name); });
    if (same != list.end()) *same = &p;
    else list.push_back(&p);
  }
  return list;
}

const TMethodEntry* TClass::FindMethod(std::string_view name) const {
  for (const TClass* c = this; c; c = c->FParent)
    for (const TMethodEntry& m : c->FTables->Methods)
      if (SameText(m.Name, name)) return &m;
  return nullptr;
}

const TFieldEntry* TClass::FindField(std::string_view name) const {
  for (const TClass* c = this; c; c = c->FParent)
    for (const TFieldEntry& f : c->FTables->Fields)
      if (SameText(f.Name, name)) return &f;
  return nullptr;
}

const TClass& TObject::StaticClass() {
  // A function-local static, built on first use; its factory makes a plain TObject.
  static const TClass Class("TObject", nullptr, [](TComponent*) -> TObject* { return new TObject(); }, {}, {}, {});
  return Class;
}

const std::string& TObject::ClassName() const { return ClassType().ClassName(); }

bool TObject::InheritsFrom(const TClass& cls) const { return ClassType().InheritsFrom(cls); }

// An unknown name gives an empty TMethod. const_cast is there because Bind takes a non-const
// object.
TMethod TObject::MethodAddress(std::string_view name) const {
  const TMethodEntry* entry = ClassType().FindMethod(name);
  return entry ? entry->Bind(const_cast<TObject*>(this)) : TMethod{};
}

// Binds each entry to this object and compares the result. The search starts at the most derived
// class, so an overriding entry's name wins.
std::string TObject::MethodName(const TMethod& method) const {
  if (!method.Assigned()) return {};
  for (const TClass* c = &ClassType(); c; c = c->ClassParent())
    for (const TMethodEntry& m : c->OwnMethods())
      if (m.Bind(const_cast<TObject*>(this)) == method) return m.Name;
  return {};
}

namespace {

struct TRegistry {
  std::mutex Lock;
  // Keys are upper-cased so that registering and looking up do not depend on case.
  std::map<std::string, const TClass*> ByName;  // upper-case name
};

TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

}  // namespace

// emplace never overwrites. Registering the same object again does nothing, but a different class
// under the same name throws EFilerError.
void RegisterClass(const TClass& cls) {
  TRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  auto [it, inserted] = r.ByName.emplace(UpperCase(cls.ClassName()), &cls);
  if (!inserted && it->second != &cls) throw EFilerError("A class named " + cls.ClassName() + " already exists");
}

void RegisterClasses(std::initializer_list<const TClass*> classes) {
  for (const TClass* cls : classes) RegisterClass(*cls);
}

void UnRegisterClass(const TClass& cls) {
  TRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  auto it = r.ByName.find(UpperCase(cls.ClassName()));
  // Erases only if the entry is this very object, so another class registered under the same name
  // stays.
  if (it != r.ByName.end() && it->second == &cls) r.ByName.erase(it);
}

// Each class is recorded only after it has been registered, so the destructor unregisters only
// classes that were added.
TClassRegistration::TClassRegistration(std::initializer_list<const TClass*> classes) {
  for (const TClass* cls : classes) {
    RegisterClass(*cls);
    FClasses.push_back(cls);
  }
}

TClassRegistration::~TClassRegistration() {
  for (const TClass* cls : FClasses) UnRegisterClass(*cls);
}

// Answers nullptr for an unknown name; FindClass turns that into EClassNotFound.
const TClass* GetClass(std::string_view name) {
  TRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  auto it = r.ByName.find(UpperCase(name));
  return it == r.ByName.end() ? nullptr : it->second;
}

const TClass& FindClass(std::string_view name) {
  const TClass* cls = GetClass(name);
  if (!cls) throw EClassNotFound("Class " + std::string(name) + " not found");
  return *cls;
}
