/*
 * Keeps each owner's FComponents and every child's FOwner in step through Insert and Remove.
 * InsertComponent and RemoveComponent wrap these with name checks, updates to the owner's
 * published field of the same name (SetReference), and Notification broadcasts to the owner and
 * its owned components. Free-notification links are stored on both sides, in each partner's
 * FFreeNotifies. The destructor unwinds them, telling each partner, then deletes owned components
 * and leaves its owner. Each TComponentRefBase registers in its holder's FRefs, so the holder's
 * Notification(opRemove) can clear the target before it dangles.
 */
#include "Component.h"

#include <algorithm>

#include "StrUtils.h"

namespace {

template <class T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

}  // namespace

bool IsValidIdent(std::string_view Ident) {
  if (Ident.empty() || !IsIdentStart(Ident.front())) return false;
  // The first character must be a letter or "_"; every character is then checked against letters,
  // digits and "_". For example, "_a1" passes, while "1a" and any non-ASCII byte fail.
  return std::all_of(Ident.begin(), Ident.end(), [](char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); });
}

const TClass& TComponent::StaticClass() {
  static const TClass Class = TClassBuilder<TComponent>("TComponent")
                                  .Property("Name", &TComponent::Name, &TComponent::SetName)
                                  .Stored(false)
                                  .Property("Tag", &TComponent::Tag, &TComponent::SetTag)
                                  .Default(0)
                                  .Build();
  return Class;
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Set first so that SetReference, run as owned components leave during DestroyComponents, stops
  // writing into this object's fields.
  FComponentState.Include(csDestroying);
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    // The link is dropped from both lists before the partner is told, so the partner's own cleanup
    // cannot reach back into this list. The loop rereads the list because Notification may change
    // it.
    FFreeNotifies.pop_back();
    Erase(other->FFreeNotifies, this);
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::SetName(const std::string& Value) {
  if (FName == Value) return;
  if (!Value.empty() && !IsValidIdent(Value))
    throw EComponentError("'" + Value + "' is not a valid component name");
  // The base ValidateRename returns at once for a null component, so a component without an owner
  // gets only the identifier check.
  if (FOwner) FOwner->ValidateRename(this, FName, Value);
  else ValidateRename(nullptr, FName, Value);
  // The owner's field named after the old name is cleared, and the field matching the new name is
  // then pointed at this component.
  SetReference(false);
  FName = Value;
  SetReference(true);
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FComponents[static_cast<std::size_t>(Index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  // The empty current name forces the clash check. For example, an incoming "button1" where
  // "Button1" is already owned raises EComponentError before anything changes.
  ValidateRename(AComponent, std::string(), AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  AComponent->SetReference(true);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  // The owner and the other owned components are told before the component leaves the list;
  // NotifyOwned skips the component itself.
  Notification(AComponent, opRemove);
  AComponent->SetReference(false);
  Remove(AComponent);
}

void TComponent::DestroyComponents() {
  // Re-read the list every time: a component may free siblings as it dies.
  while (!FComponents.empty()) {
    TComponent* last = FComponents.back();
    // RemoveComponent runs first, so the dying component's destructor finds no owner to leave
    // again.
    RemoveComponent(last);
    delete last;
  }
}

void TComponent::SetComponentStateFlag(TComponentStateFlag Flag, bool On) {
  if (On) FComponentState.Include(Flag);
  else FComponentState.Exclude(Flag);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  SetComponentStateFlag(csDesigning, Value);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Each link is stored once on each side, so one RemoveFreeNotification from either partner drops
  // it completely.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
      AComponent->FFreeNotifies.end())
    AComponent->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  Erase(FFreeNotifies, AComponent);
  Erase(AComponent->FFreeNotifies, this);
}

void TComponent::SetParentComponent(TComponent*) {}

// The holder must not be null. Registering in FRefs lets the holder's Notification clear this
// reference.
TComponentRefBase::TComponentRefBase(TComponent* AHolder) : FHolder(AHolder) { FHolder->FRefs.push_back(this); }

TComponentRefBase::~TComponentRefBase() { Erase(FHolder->FRefs, this); }

void TComponentRefBase::Assign(TComponent* Value) {
  if (FTarget == Value) return;
  // The old target's link is dropped before the new one is taken, so a holder with no other
  // references stays linked to the current target only.
  if (FTarget) FTarget->RemoveFreeNotification(FHolder);
  FTarget = Value;
  if (Value) Value->FreeNotification(FHolder);
}

void TComponent::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const {
  // The default yields children only when asked about itself as Root.
  if (Root != this) return;
  // A copy: the callback may be a writer that creates scratch components.
  std::vector<TComponent*> owned = FComponents;
  for (TComponent* c : owned)
    if (!c->HasParent()) Proc(c);
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) {
    // Clearing FTarget is enough: TComponentRef::Get checks Target, so its stale FValue is never
    // returned.
    RemoveFreeNotification(AComponent);
    for (TComponentRefBase* ref : FRefs)
      if (ref->FTarget == AComponent) ref->FTarget = nullptr;
  }
  NotifyOwned(AComponent, Operation);
}

void TComponent::NotifyOwned(TComponent* AComponent, TOperation Operation) {
  // From the end, clamped: a notified component may free others.
  for (std::size_t i = FComponents.size(); i > 0;) {
    --i;
    TComponent* c = FComponents[i];
    if (c != AComponent) c->Notification(AComponent, Operation);
    // For example, with 5 owned components, if the one at index 4 frees three siblings, the size
    // drops to 2. i becomes 2, and the next step reads index 1, the last valid one.
    i = std::min(i, FComponents.size());
  }
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName) {
  // A change of letter case only is not a clash.
  if (!AComponent || NewName.empty() || SameText(CurName, NewName)) return;
  TComponent* existing = FindComponent(NewName);
  if (existing && existing != AComponent) throw EComponentError("A component named " + NewName + " already exists");
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  Erase(FComponents, AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::SetReference(bool Enable) {
  // An owner that is being destroyed has lost its derived part, and its fields with it.
  if (!FOwner || FName.empty() || FOwner->FComponentState.Contains(csDestroying)) return;
  if (const TFieldEntry* field = FOwner->ClassType().FindField(FName))
    field->Set(*FOwner, Enable ? this : nullptr);
}
