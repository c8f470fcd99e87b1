/*
 * Each class pairs its members with a StaticClass built once through TClassBuilder, naming the
 * properties, defaults, handlers and fields that code working by name can reach. TTestControl
 * keeps its own parent and children links, apart from ownership, and reports as children only
 * those owned by the given root. TTestForm, when it is itself the root, adds its other owned
 * components to that report. RegisterTestClasses hands the control, timer and form classes to
 * RegisterClasses.
 */
#pragma once
// Small component classes for the component-model and streaming tests: a
// control with one property of every kind, a parent/child link as windowed
// controls have, a collection, a non-visual component and a form root with
// published handlers and fields.
#include <memory>
#include <string>
#include <vector>

#include "Collection.h"
#include "ColorIdents.h"
#include "Component.h"
#include "Font.h"
#include "StringList.h"
#include "TypInfo.h"

enum TTestAlign { taNone, taTop, taClient };
enum TTestAnchor { tanLeft, tanTop, tanRight };
using TTestAnchors = TSet<TTestAnchor>;

// Built on the first call and kept for the program's life, so every caller shares one type
// description.
inline const TTypeInfo& TestAlignType() {
  static const TTypeInfo type = TTypeInfo::Enumeration("TTestAlign", {"taNone", "taTop", "taClient"});
  return type;
}
inline const TTypeInfo& TestAnchorType() {
  static const TTypeInfo type = TTypeInfo::Enumeration("TTestAnchor", {"tanLeft", "tanTop", "tanRight"});
  return type;
}
inline const TTypeInfo& TestAnchorsType() {
  // The set's type is built over the anchor enumeration's type, so that enumeration exists first.
  static const TTypeInfo type = TTypeInfo::Set("TTestAnchors", TestAnchorType());
  return type;
}

class TTestItem : public TCollectionItem {
  KESR_CLASS(TTestItem, TCollectionItem)
public:
  explicit TTestItem(TCollection* Collection) : TCollectionItem(Collection) {}
  int Width = 50;
  std::string Text;
};

inline const TClass& TTestItem::StaticClass() {
  static const TClass Class = TClassBuilder<TTestItem>("TTestItem")
                                  .Property("Width", &TTestItem::Width, &TTestItem::Width)
                                  .Property("Text", &TTestItem::Text, &TTestItem::Text)
                                  .Build();
  return Class;
}

// The string goes by reference, so a handler can change the caller's text; TTestForm::LookupText
// appends "!".
struct TTestLookupEvent : TEvent<TObject*, std::string&> {
  using TEvent::TEvent;
  static constexpr const char* TypeName = "TTestLookupEvent";
};

class TTestControl : public TComponent {
  KESR_CLASS(TTestControl, TComponent)
public:
  explicit TTestControl(TComponent* AOwner) : TComponent(AOwner) {}
  // Deleting the last child runs its destructor, which detaches it from this parent and shrinks
  // FChildren, so the loop ends.
  ~TTestControl() override {
    // As windowed controls do: children go with their parent.
    while (!FChildren.empty()) delete FChildren.back();
    if (FParent) FParent->Detach(this);
  }

  int Left() const { return FLeft; }
  void SetLeft(int Value) { FLeft = Value; }
  std::string Caption;
  TColor Color = static_cast<TColor>(0x8000000F);  // clBtnFace
  bool Visible = true;
  TTestAlign Align = taNone;
  TTestAnchors Anchors{tanLeft, tanTop};
  double Ratio = 1.0;
  char Accel = 'A';
  std::int64_t Big = 0;
  TFont* Font() const { return FFont.get(); }
  // Font and Items copy the given value's contents into the owned object; the pointer passed is
  // never kept.
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  TCollection* Columns() const { return FColumns.get(); }
  TTestControl* Focus() const { return FocusControl; }
  void SetFocus(TTestControl* Value) { FocusControl = Value; }
  std::string ReadOnlyText() const { return "fixed"; }
  TNotifyEvent OnClick;
  TTestLookupEvent OnLookup;

  TTestControl* Parent() const { return FParent; }
  const std::vector<TTestControl*>& Children() const { return FChildren; }

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return FParent; }
  // Setting the current parent again is a no-op, which keeps a child from being listed twice. A
  // value that is not a TTestControl casts to null, leaving the control detached.
  void SetParentComponent(TComponent* Value) override {
    auto* parent = dynamic_cast<TTestControl*>(Value);
    if (parent == FParent) return;
    if (FParent) FParent->Detach(this);
    FParent = parent;
    if (parent) parent->FChildren.push_back(this);
  }
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const override {
    // Iterates a copy, so Proc may reparent or delete children without invalidating the loop.
    for (TTestControl* c : std::vector<TTestControl*>(FChildren))
      if (c->Owner() == Root) Proc(c);
  }
  // Counts the calls, so a test can check how often loading finished this control.
  void Loaded() override {
    TComponent::Loaded();
    ++LoadedCount;
  }

  int LoadedCount = 0;
  TComponentRef<TTestControl> FocusControl{this};

private:
  // std::erase removes every occurrence of the child, and the child's back link is cleared too.
  void Detach(TTestControl* child) {
    std::erase(FChildren, child);
    child->FParent = nullptr;
  }

  int FLeft = 0;
  std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
  std::unique_ptr<TStringList> FItems = std::make_unique<TStringList>();
  // The collection makes TTestItem objects through the factory and names this control as its
  // owner.
  std::unique_ptr<TCollection> FColumns =
      std::make_unique<TCollection>(TTestItem::StaticClass(), TCollection::FactoryOf<TTestItem>(), this);
  TTestControl* FParent = nullptr;
  std::vector<TTestControl*> FChildren;
};

// Left and Visible get declared defaults, 0 and 1 (true). Color, Align and Anchors name their type
// descriptions explicitly. Columns and ReadOnlyText have no setter, so they can only be read.
inline const TClass& TTestControl::StaticClass() {
  static const TClass Class =
      TClassBuilder<TTestControl>("TTestControl")
          .Property("Left", &TTestControl::Left, &TTestControl::SetLeft)
          .Default(0)
          .Property("Caption", &TTestControl::Caption, &TTestControl::Caption)
          .Property("Color", ColorTypeInfo(), &TTestControl::Color, &TTestControl::Color)
          .Property("Visible", &TTestControl::Visible, &TTestControl::Visible)
          .Default(1)
          .Property("Align", TestAlignType(), &TTestControl::Align, &TTestControl::Align)
          .Property("Anchors", TestAnchorsType(), &TTestControl::Anchors, &TTestControl::Anchors)
          .Property("Ratio", &TTestControl::Ratio, &TTestControl::Ratio)
          .Property("Accel", &TTestControl::Accel, &TTestControl::Accel)
          .Property("Big", &TTestControl::Big, &TTestControl::Big)
          .Property("Font", &TTestControl::Font, &TTestControl::SetFont)
          .Property("Items", &TTestControl::Items, &TTestControl::SetItems)
          .Property("Columns", &TTestControl::Columns, nullptr)
          .Property("FocusControl", &TTestControl::Focus, &TTestControl::SetFocus)
          .Property("ReadOnlyText", &TTestControl::ReadOnlyText, nullptr)
          .Property("OnClick", &TTestControl::OnClick, &TTestControl::OnClick)
          .Property("OnLookup", &TTestControl::OnLookup, &TTestControl::OnLookup)
          .Build();
  return Class;
}

// A non-visual component: written among the root's own children.
class TTestTimer : public TComponent {
  KESR_CLASS(TTestTimer, TComponent)
public:
  explicit TTestTimer(TComponent* AOwner) : TComponent(AOwner) {}
  // Matches the Default(1000) declared for Interval in StaticClass.
  int Interval = 1000;
  TNotifyEvent OnTimer;
};

inline const TClass& TTestTimer::StaticClass() {
  static const TClass Class = TClassBuilder<TTestTimer>("TTestTimer")
                                  .Property("Interval", &TTestTimer::Interval, &TTestTimer::Interval)
                                  .Default(1000)
                                  .Property("OnTimer", &TTestTimer::OnTimer, &TTestTimer::OnTimer)
                                  .Build();
  return Class;
}

// The root of a text: its handlers and component fields are published.
class TTestForm : public TTestControl {
  KESR_CLASS(TTestForm, TTestControl)
public:
  explicit TTestForm(TComponent* AOwner) : TTestControl(AOwner) {}
  // DestroyComponents runs in the derived destructor, so owned components are gone before
  // TTestControl's destructor deletes any remaining children.
  ~TTestForm() override { DestroyComponents(); }

  // The handlers record what they received: the sender of each call, or just a count.
  void btnOkClick(TObject* Sender) { Clicks.push_back(Sender); }
  void OtherClick(TObject*) { ++OtherClicks; }
  void LookupText(TObject*, std::string& Text) { Text += "!"; }

  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const override {
    TTestControl::GetChildren(Proc, Root);
    if (Root == this) TComponent::GetChildren(Proc, Root);  // the components without a parent
  }

  // btnOk and Timer1 are published through Field in StaticClass under these same names.
  TTestControl* btnOk = nullptr;
  TTestTimer* Timer1 = nullptr;
  std::vector<TObject*> Clicks;
  int OtherClicks = 0;
};

inline const TClass& TTestForm::StaticClass() {
  // Method publishes the handlers by name, so a handler property can refer to them as btnOkClick,
  // OtherClick or LookupText.
  static const TClass Class = TClassBuilder<TTestForm>("TTestForm")
                                  .Method("btnOkClick", &TTestForm::btnOkClick)
                                  .Method("OtherClick", &TTestForm::OtherClick)
                                  .Method("LookupText", &TTestForm::LookupText)
                                  .Field("btnOk", &TTestForm::btnOk)
                                  .Field("Timer1", &TTestForm::Timer1)
                                  .Build();
  return Class;
}

inline void RegisterTestClasses() {
  RegisterClasses({&TTestControl::StaticClass(), &TTestTimer::StaticClass(), &TTestForm::StaticClass()});
}
