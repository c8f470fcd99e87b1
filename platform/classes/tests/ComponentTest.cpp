/*
 * Tests the component core: owner lists and name lookup, name rules, moving components between
 * owners, destruction order, free notifications and TComponentRef, published fields that track
 * named components, state flags, the class registry, collections and Assign. TWatcher is the
 * shared probe. It records each insert and remove notification it receives and clears its Victim
 * and Watched pointers when those components are removed. Its destructor deletes Victim, which
 * lets a test make one component free a sibling while the owner is being torn down.
 */
#include <gtest/gtest.h>

#include "Component.h"
#include "TestComponents.h"

namespace {

// Records what it hears and can free another component when it dies.
class TWatcher : public TComponent {
public:
  explicit TWatcher(TComponent* AOwner) : TComponent(AOwner) {}
  // Victim is only deleted while it is still alive: Notification nulls the pointer when Victim is
  // removed first, so a sibling the owner already freed is not deleted a second time.
  ~TWatcher() override { delete Victim; }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    (Operation == opInsert ? Inserted : Removed).push_back(AComponent);
    // Clearing on opRemove is what the destruction tests depend on: a component that is already
    // gone must neither be deleted again here nor be read through Watched.
    if (Operation == opRemove && AComponent == Victim) Victim = nullptr;
    if (Operation == opRemove && AComponent == Watched) Watched = nullptr;
  }
  TComponent* Victim = nullptr;   // freed by this component's destructor
  TComponent* Watched = nullptr;  // a component elsewhere, held through FreeNotification
  std::vector<TComponent*> Inserted;
  std::vector<TComponent*> Removed;
};

// Components are listed in insertion order. FindComponent ignores case and returns null for an
// unknown or empty name. Components throws EListError for any index outside 0 to count-1, for
// example 2 or -1 when there are two children.
TEST(ComponentTest, OwnerListsInOrderAndFindsByNameIgnoringCase) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName("btnOk");
  b->SetName("edPrintDate");
  ASSERT_EQ(owner.ComponentCount(), 2);
  EXPECT_EQ(owner.Components(0), a);
  EXPECT_EQ(owner.Components(1), b);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(owner.FindComponent("BTNOK"), a);
  EXPECT_EQ(owner.FindComponent("missing"), nullptr);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  EXPECT_THROW(owner.Components(2), EListError);
  EXPECT_THROW(owner.Components(-1), EListError);
}

// A leading digit, a space, or non-ASCII letters make a name invalid, and so does a name that
// differs from a sibling's only in case. Each of these throws EComponentError with the message
// shown.
TEST(ComponentTest, NamesMustBeIdentifiersAndUniqueAmongSiblings) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName("Panel1");
  struct TCase {
    const char* Name;
    const char* Message;
  } cases[] = {
      {"1abc", "'1abc' is not a valid component name"},
      {"a b", "'a b' is not a valid component name"},
      {"名字", "'名字' is not a valid component name"},
      {"PANEL1", "A component named PANEL1 already exists"},
  };
  for (const TCase& c : cases) {
    try {
      b->SetName(c.Name);
      ADD_FAILURE() << c.Name;
    } catch (const EComponentError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    // A refused SetName leaves the previous name in place, which here is still empty.
    EXPECT_EQ(b->Name(), "");
  }
  a->SetName("PANEL1");  // its own name in another case is fine
  EXPECT_EQ(a->Name(), "PANEL1");
  b->SetName("_x1");
  EXPECT_EQ(b->Name(), "_x1");

  TComponent other(nullptr);
  auto* c = new TComponent(&other);
  c->SetName("Panel1");
  // Uniqueness is also checked when a named component moves to a new owner. The refused insert
  // leaves the component with its old owner.
  EXPECT_THROW(owner.InsertComponent(c), EComponentError);
  EXPECT_EQ(c->Owner(), &other);
}

// InsertComponent takes the component away from its old owner and sends opInsert to the new one.
// RemoveComponent sends opRemove and leaves the component with no owner.
TEST(ComponentTest, InsertAndRemoveMoveOwnershipAndNotify) {
  TWatcher owner(nullptr);
  TComponent other(nullptr);
  auto* c = new TComponent(&other);
  owner.InsertComponent(c);
  EXPECT_EQ(c->Owner(), &owner);
  EXPECT_EQ(other.ComponentCount(), 0);
  EXPECT_EQ(owner.Inserted, std::vector<TComponent*>{c});
  owner.RemoveComponent(c);
  EXPECT_EQ(c->Owner(), nullptr);
  EXPECT_EQ(owner.Removed, std::vector<TComponent*>{c});
  // Once removed, c has no owner to free it, so the test deletes it.
  delete c;
}

// Deleting an owned component removes it from the owner's list and sends opRemove to the remaining
// siblings, which is how the watcher learns that it is gone.
TEST(ComponentTest, DeletingAnOwnedComponentTellsItsSiblings) {
  TComponent owner(nullptr);
  auto* watcher = new TWatcher(&owner);
  auto* gone = new TComponent(&owner);
  delete gone;
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(watcher->Removed, std::vector<TComponent*>{gone});
}

// FreeNotification links unowned components so the holder hears when the target is deleted. The
// link is also dropped when the holder dies first, and RemoveFreeNotification cancels it.
TEST(ComponentTest, FreeNotificationClearsReferencesEitherWay) {
  auto* holder = new TWatcher(nullptr);
  auto* target = new TComponent(nullptr);
  holder->Watched = target;
  target->FreeNotification(holder);
  delete target;
  EXPECT_EQ(holder->Watched, nullptr);

  // The holder dies first: the target must not call it later.
  auto* target2 = new TComponent(nullptr);
  target2->FreeNotification(holder);
  delete holder;
  // This delete must not reach the holder freed on the line above; the test passes only if
  // destroying the holder removed the link.
  delete target2;

  // A removed notification is not sent.
  TWatcher h(nullptr);
  auto* t = new TComponent(nullptr);
  h.Watched = t;
  t->FreeNotification(&h);
  t->RemoveFreeNotification(&h);
  delete t;
  // Because no notification arrived, Watched still holds the deleted address. The test only
  // compares it and never uses it.
  EXPECT_NE(h.Watched, nullptr);
}

// A TComponentRef is constructed with its holder. It clears itself when its target is deleted or
// leaves the owner it shares with the holder. Once re-pointed, it stops watching the old target,
// and it may die before its target.
TEST(ComponentTest, ComponentRefForgetsItsTargetHoweverItGoes) {
  struct THolder : TComponent {
    explicit THolder(TComponent* AOwner) : TComponent(AOwner) {}
    TComponentRef<TComponent> Ref{this};
  };
  TComponent owner(nullptr);
  auto* holder = new THolder(&owner);

  auto* freed = new TComponent(nullptr);
  holder->Ref = freed;
  delete freed;
  EXPECT_EQ(holder->Ref.Get(), nullptr);

  // Re-pointing lets the old target go without telling the holder.
  auto* old = new TComponent(nullptr);
  auto* next = new TComponent(nullptr);
  holder->Ref = old;
  holder->Ref = next;
  // Deleting the previous target after re-pointing must leave Ref at next.
  delete old;
  EXPECT_EQ(holder->Ref.Get(), next);

  // A sibling that leaves the common owner is forgotten as well.
  auto* sibling = new TComponent(&owner);
  holder->Ref = sibling;
  // For the reference, leaving the shared owner counts as going away, although sibling is still
  // alive; the test frees sibling afterwards.
  owner.RemoveComponent(sibling);
  EXPECT_EQ(holder->Ref.Get(), nullptr);
  delete sibling;

  // The holder dies first: the target must not reach it later.
  holder->Ref = next;
  // Destroying the holder must drop its link, so that deleting next afterwards does not notify a
  // freed holder.
  delete holder;
  delete next;
}

// The owner destroys its children from last to first. early is deleted by hand, which leaves
// first, second, killer. killer goes first and logs its name, then its TWatcher destructor deletes
// first. The owner must skip first and finish with second, so the log reads early, killer, first,
// second.
TEST(ComponentTest, OwnerDestroysChildrenLastFirstEvenWhenOneFreesASibling) {
  std::vector<std::string> order;
  struct TLogged : TWatcher {
    TLogged(TComponent* o, std::vector<std::string>& log) : TWatcher(o), Log(log) {}
    ~TLogged() override { Log.push_back(Name()); }
    std::vector<std::string>& Log;
  };
  auto* owner = new TComponent(nullptr);
  auto* first = new TLogged(owner, order);
  auto* second = new TLogged(owner, order);
  auto* killer = new TLogged(owner, order);
  first->SetName("first");
  second->SetName("second");
  killer->SetName("killer");
  killer->Victim = first;  // frees a sibling that the owner has not reached yet
  auto* early = new TLogged(owner, order);
  early->SetName("early");
  second->Victim = early;
  delete early;  // the sibling broadcast clears second's pointer: no double free below
  EXPECT_EQ(second->Victim, nullptr);
  auto* outsider = new TWatcher(nullptr);
  outsider->Watched = second;
  // outsider is not owned by the same owner, so it hears of second's destruction only through
  // FreeNotification, which must still fire during the owner's teardown.
  second->FreeNotification(outsider);
  delete owner;
  EXPECT_EQ(order, (std::vector<std::string>{"early", "killer", "first", "second"}));
  EXPECT_EQ(outsider->Watched, nullptr);
  delete outsider;
}

// The form's btnOk field follows the owned component whose name matches and whose class fits the
// field. It is set when the component is named, cleared when it is renamed or deleted, and stays
// null for a component of another class.
TEST(ComponentTest, PublishedFieldsFollowTheComponentOfThatName) {
  TTestForm form(nullptr);
  auto* button = new TTestControl(&form);
  EXPECT_EQ(form.btnOk, nullptr);
  button->SetName("btnOk");
  EXPECT_EQ(form.btnOk, button);
  button->SetName("btnOther");
  EXPECT_EQ(form.btnOk, nullptr);
  button->SetName("btnOk");
  delete button;
  EXPECT_EQ(form.btnOk, nullptr);
  // A component of another class does not fill the field.
  auto* timer = new TTestTimer(&form);
  timer->SetName("btnOk");
  EXPECT_EQ(form.btnOk, nullptr);
}

// csDesigning reaches components already owned and those created later, and it is cleared the same
// way. Loaded removes csLoading from the owner.
TEST(ComponentTest, StateFlagsAndDesigningReachOwnedComponents) {
  TComponent owner(nullptr);
  auto* child = new TComponent(&owner);
  owner.SetDesigning(true);
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
  auto* late = new TComponent(&owner);
  EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
  owner.SetDesigning(false);
  EXPECT_FALSE(child->ComponentState().Contains(csDesigning));
  owner.SetComponentStateFlag(csLoading, true);
  owner.Loaded();
  EXPECT_FALSE(owner.ComponentState().Contains(csLoading));
}

// FindClass matches names ignoring case and throws EClassNotFound with the message shown, while
// GetClass returns null for the same miss.
TEST(ComponentTest, ClassRegistryFindsByNameAndReportsTheChain) {
  RegisterTestClasses();
  EXPECT_EQ(&FindClass("ttestcontrol"), &TTestControl::StaticClass());
  EXPECT_EQ(GetClass("TNoSuchClass"), nullptr);
  try {
    FindClass("TNoSuchClass");
    ADD_FAILURE();
  } catch (const EClassNotFound& e) {
    EXPECT_STREQ(e.what(), "Class TNoSuchClass not found");
  }
  TTestForm form(nullptr);
  EXPECT_EQ(form.ClassName(), "TTestForm");
  EXPECT_EQ(form.ClassType().ClassParent(), &TTestControl::StaticClass());
  EXPECT_TRUE(form.InheritsFrom(TComponent::StaticClass()));
  EXPECT_TRUE(form.ClassType().InheritsFrom("TPersistent"));
  EXPECT_FALSE(TTestControl::StaticClass().InheritsFrom(TTestForm::StaticClass()));

  std::unique_ptr<TObject> made(TTestTimer::StaticClass().CreateInstance(nullptr));
  EXPECT_EQ(made->ClassName(), "TTestTimer");
  auto* owned = TTestTimer::StaticClass().CreateInstance(&form);
  EXPECT_EQ(static_cast<TComponent*>(owned)->Owner(), &form);
  // TCollection has a class record, but CreateInstance refuses it with EClassNotFound.
  EXPECT_THROW(TCollection::StaticClass().CreateInstance(nullptr), EClassNotFound);

  // Another class under a registered name is refused; unregistering removes it.
  static const TClass impostor("TTestTimer", &TComponent::StaticClass(), nullptr, {}, {}, {});
  EXPECT_THROW(RegisterClass(impostor), EFilerError);
  UnRegisterClass(TTestTimer::StaticClass());
  EXPECT_EQ(GetClass("TTestTimer"), nullptr);
  {
    TClassRegistration loaded{&TTestTimer::StaticClass()};  // as a loaded library holds it
    EXPECT_EQ(GetClass("TTestTimer"), &TTestTimer::StaticClass());
  }
  // The registration lasts only as long as the TClassRegistration object.
  EXPECT_EQ(GetClass("TTestTimer"), nullptr);
  // Puts TTestTimer back, so later tests that create it by name still find it.
  RegisterClass(TTestTimer::StaticClass());
}

// Items know their index, get distinct IDs, can be moved with SetIndex and found by ID. Deleting
// an item takes it out of the collection, and Delete on an empty collection throws EListError.
TEST(ComponentTest, CollectionsOwnOrderAndCopyTheirItems) {
  TTestControl owner(nullptr);
  TCollection& columns = *owner.Columns();
  auto* a = static_cast<TTestItem*>(columns.Add());
  auto* b = static_cast<TTestItem*>(columns.Add());
  EXPECT_EQ(b->Index(), 1);
  EXPECT_NE(a->ID(), b->ID());
  b->SetIndex(0);
  EXPECT_EQ(columns.Items(0), b);
  EXPECT_EQ(columns.FindItemID(a->ID()), a);
  delete a;  // leaves its collection
  ASSERT_EQ(columns.Count(), 1);
  columns.Delete(0);
  EXPECT_EQ(columns.Count(), 0);
  EXPECT_THROW(columns.Delete(0), EListError);

  TTestControl source(nullptr);
  auto* item = static_cast<TTestItem*>(source.Columns()->Add());
  item->Width = 7;
  item->Text = "金额";
  columns.Add();
  // Assign replaces the existing items. The extra item added above is gone, and the single source
  // item is copied with its Width and Text.
  columns.Assign(source.Columns());
  ASSERT_EQ(columns.Count(), 1);
  EXPECT_EQ(static_cast<TTestItem*>(columns.Items(0))->Width, 7);
  EXPECT_EQ(static_cast<TTestItem*>(columns.Items(0))->Text, "金额");
  TStringList other;
  // A source that is not a collection is refused with EConvertError.
  EXPECT_THROW(columns.Assign(&other), EConvertError);
}

// When a source cannot be assigned, Assign throws EConvertError naming both classes, and a null
// source is refused too. A string list assigned through a TPersistent pointer still copies; Text
// joins its lines with CR LF.
TEST(ComponentTest, AssignFallsBackToAClearError) {
  TFont font;
  TTestTimer timer(nullptr);
  try {
    font.Assign(&timer);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TTestTimer to a TFont");
  }
  EXPECT_THROW(font.Assign(nullptr), EConvertError);
  TStringList a, b;
  a.Add("x");
  TPersistent* source = &a;
  b.Assign(source);
  EXPECT_EQ(b.Text(), "x\r\n");
}

}  // namespace
