/*
 * Builds a JSON picture of the session's visible forms for the browser and gives each component a
 * stable id. IdOf assigns an id on first sight and asks for a free notification, so Notification
 * forgets the component and its picture when it is freed. FindControl and FindMenuItem map ids
 * back to components for events. Walk builds one node tree per visible form, with ControlNode
 * recursing into children, and "paint" controls get PNG crops of PaintForm's picture, cached with
 * a version. Snapshot sends everything and remembers the flattened nodes. Update sends only the
 * differences from them, so before any Snapshot it reports every form as added.
 */
#include "HostWebMirror.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "Bitmap.h"
#include "Buttons.h"
#include "Colors.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "FormPainter.h"
#include "Forms.h"
#include "HostWebDesign.h"
#include "ListView.h"
#include "Mask.h"
#include "Menus.h"
#include "PngCodec.h"
#include "StdCtrls.h"
#include "TabSet.h"
#include "ToolBar.h"
#include "TypInfo.h"

namespace json = boost::json;

namespace {

// The drawing kind of each class that has one of its own; a class without
// an entry draws as its nearest ancestor that has one.
const std::map<std::string_view, std::string_view> Kinds = {
    {"TCustomForm", "form"},          {"TTabSheet", "tabsheet"},        {"TPageControl", "pagecontrol"},
    {"TTabSet", "tabset"},            {"TCustomRadioGroup", "radiogroup"}, {"TCustomGroupBox", "groupbox"},
    {"TCustomMaskEdit", "maskedit"},  {"TCustomMemo", "memo"},          {"TCustomEdit", "edit"},
    {"TCustomComboBox", "combobox"},  {"TCustomListBox", "listbox"},    {"TListView", "listview"},
    {"TTreeView", "treeview"},        {"TCustomCheckBox", "checkbox"},  {"TRadioButton", "radiobutton"},
    {"TButtonControl", "button"},     {"TSpeedButton", "speedbutton"},  {"TToolBar", "toolbar"},
    {"TToolButton", "toolbutton"},    {"TStatusBar", "statusbar"},      {"TProgressBar", "progressbar"},
    {"TCustomLabel", "label"},        {"TCustomPanel", "panel"},        {"TBitCheckBox", "checkbox"},
    {"TZnRadioButton", "radiobutton"}, {"TZnRadioGroup", "radiogroup"}, {"TQRPreview", "paint"},
    {"TImage", "paint"},              {"TQuickRep", "paint"},           {"TQRCustomBand", "paint"},
    {"TQRPrintable", "paint"},        {"TCustomGrid", "paint"},         {"TSplitter", "splitter"},
};

// Walked from the most derived class up, so that a class of the module's own
// (a radio group built on a group box, say) wins over the base it extends.
std::string_view KindOf(const TControl& Control) {
  // Follows ClassParent up from the control's own class; a class chain with no entry is "other". A
  // class derived from TCustomRadioGroup reaches "radiogroup" before any group box entry.
  for (const TClass* cls = &Control.ClassType(); cls; cls = cls->ClassParent())
    if (const auto found = Kinds.find(cls->ClassName()); found != Kinds.end()) return found->second;
  return "other";
}

std::string HexColor(TColor Color) {
  static const char digits[] = "0123456789abcdef";
  // ColorToRGB turns system colors into plain RGB first. Red 255, green 128, blue 0 gives
  // "#ff8000".
  const TColor rgb = ColorToRGB(Color);
  std::string text = "#";
  for (int part : {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)}) {
    text += digits[(part >> 4) & 0xF];
    text += digits[part & 0xF];
  }
  return text;
}

json::object FontNode(const TFont& Font) {
  return {{"name", Font.Name()},
          {"size", Font.Size()},
          {"color", HexColor(Font.Color())},
          {"bold", Font.Style().Contains(fsBold)},
          {"italic", Font.Style().Contains(fsItalic)},
          {"underline", Font.Style().Contains(fsUnderline)}};
}

json::array StringsNode(const TStrings& Strings) {
  json::array items;
  for (int i = 0; i < Strings.Count(); ++i) items.emplace_back(Strings.Strings(i));
  return items;
}

void AddListView(const TListView& View, json::object& Node) {
  json::array columns, rows, selected;
  for (int i = 0; i < View.Columns()->Count(); ++i)
    columns.push_back(json::object{{"caption", View.Columns()->Items(i)->Caption()},
                                   {"width", View.Columns()->Items(i)->Width()}});
  for (int i = 0; i < View.Items()->Count(); ++i) {
    const TListItem& item = *View.Items()->Item(i);
    // Each row is the caption followed by the sub-items, in column order.
    json::array row{json::value(item.Caption())};
    for (int j = 0; j < item.SubItems()->Count(); ++j) row.emplace_back(item.SubItems()->Strings(j));
    rows.push_back(std::move(row));
    // Selected rows are listed by index, the same indices a select event's "rows" takes.
    if (item.Selected()) selected.push_back(i);
  }
  Node["columns"] = std::move(columns);
  Node["rows"] = std::move(rows);
  Node["selected"] = std::move(selected);
}

// The fields only some kinds have.
void AddKindFields(const TControl& Control, std::string_view Kind, json::object& Node) {
  // The first matching branch wins. The published-property fallbacks are reached only by controls
  // that none of the class tests matched.
  if (const auto* edit = dynamic_cast<const TCustomEdit*>(&Control)) {
    Node["readOnly"] = edit->ReadOnly();
    Node["maxLength"] = edit->MaxLength();
    // passwordChar is sent only when one is set.
    if (edit->PasswordChar()) Node["passwordChar"] = std::string(1, edit->PasswordChar());
    if (const auto* masked = dynamic_cast<const TCustomMaskEdit*>(&Control)) Node["mask"] = masked->EditMask();
  } else if (const auto* combo = dynamic_cast<const TCustomComboBox*>(&Control)) {
    Node["items"] = StringsNode(*combo->Items());
    Node["itemIndex"] = combo->ItemIndex();
    Node["maxLength"] = combo->MaxLength();
    // A drop-down list only picks among its items: nothing can be typed.
    Node["readOnly"] = !combo->HasEdit();
  } else if (const auto* list = dynamic_cast<const TCustomListBox*>(&Control)) {
    Node["items"] = StringsNode(*list->Items());
    Node["itemIndex"] = list->ItemIndex();
  } else if (const auto* group = dynamic_cast<const TCustomRadioGroup*>(&Control)) {
    Node["items"] = StringsNode(*group->Items());
    Node["itemIndex"] = group->ItemIndex();
  } else if (const auto* check = dynamic_cast<const TCustomCheckBox*>(&Control)) {
    Node["checked"] = check->Checked();
  } else if (const auto* radio = dynamic_cast<const TRadioButton*>(&Control)) {
    Node["checked"] = radio->Checked();
  } else if (const auto* pages = dynamic_cast<const TPageControl*>(&Control)) {
    json::array tabs;
    for (int i = 0; i < pages->PageCount(); ++i) tabs.emplace_back(pages->Pages(i)->Caption());
    Node["tabs"] = std::move(tabs);
    Node["tabIndex"] = pages->ActivePageIndex();
  } else if (const auto* tabSet = dynamic_cast<const TTabSet*>(&Control)) {
    Node["tabs"] = StringsNode(*tabSet->Tabs());
    Node["tabIndex"] = tabSet->TabIndex();
  } else if (const auto* progress = dynamic_cast<const TProgressBar*>(&Control)) {
    Node["min"] = progress->Min();
    Node["max"] = progress->Max();
    Node["position"] = progress->Position();
  } else if (const auto* view = dynamic_cast<const TListView*>(&Control)) {
    AddListView(*view, Node);
  } else if (const auto* tool = dynamic_cast<const TToolButton*>(&Control)) {
    Node["checked"] = tool->Down();
  } else if ((Kind == "checkbox" || Kind == "radiobutton") && IsPublishedProp(&Control, "Checked")) {
    // The module's own check boxes and radio buttons publish their state.
    Node["checked"] = GetOrdProp(&Control, "Checked") != 0;
  } else if (Kind == "radiogroup" && IsPublishedProp(&Control, "ItemIndex")) {
    Node["itemIndex"] = GetOrdProp(&Control, "ItemIndex");
  } else if (const auto* status = dynamic_cast<const TStatusBar*>(&Control)) {
    json::array panels;
    for (int i = 0; i < status->Panels()->Count(); ++i) panels.emplace_back(status->Panels()->Items(i)->Text());
    Node["items"] = std::move(panels);
    Node["text"] = status->SimpleText();
  }
}

// Where the control sits in the picture PaintForm draws of its form.
TRect BoxInForm(const TControl& Control, const TCustomForm& Form) {
  // The parent's client origin is in screen coordinates; taking off the form's Left and Top makes
  // it relative to the form's outer corner. Example: form at (100, 50), parent client origin (108,
  // 80), control at (10, 5) gives (18, 35). The control must have a parent.
  const TPoint client = Control.Parent()->ClientOrigin();
  return Bounds(client.X - Form.Left() + Control.Left(), client.Y - Form.Top() + Control.Top(), Control.Width(),
                Control.Height());
}

std::string CropPng(const TBitmap& Picture, const TRect& Box) {
  // At least 1 by 1. Rows outside the picture are skipped, and columns are clipped. With Box.Left
  // -5, a part 20 wide and a picture 10 wide, pixels 0 to 9 go to columns 5 to 14.
  TBitmap part(std::max(1, Box.Width()), std::max(1, Box.Height()), pf24bit);
  std::vector<TColor> row(Picture.Width());
  for (int y = 0; y < part.Height(); ++y) {
    const int source = Box.Top + y;
    if (source < 0 || source >= Picture.Height()) continue;
    Picture.ReadRow(source, row.data());
    const int first = std::max(0, Box.Left);
    const int last = std::min(Picture.Width(), Box.Left + part.Width());
    if (first < last) part.WriteRow(y, row.data() + first, first - Box.Left, last - first);
  }
  const std::vector<std::uint8_t> png = EncodePng(part);
  return std::string(png.begin(), png.end());
}

}  // namespace

TWebMirror::TWebMirror(std::string Session) : TComponent(nullptr), FSession(std::move(Session)) {}

TWebMirror::~TWebMirror() {
  // Drops the free notifications, so components freed later do not notify a mirror that no longer
  // exists.
  for (const auto& [component, id] : FIds) component->RemoveFreeNotification(this);
}

void TWebMirror::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Only removal matters. The id is erased from all three maps, and it is never handed out again
  // because FNextId only grows.
  if (Operation != opRemove) return;
  const auto found = FIds.find(AComponent);
  if (found == FIds.end()) return;
  FComponents.erase(found->second);
  FPictures.erase(found->second);
  FIds.erase(found);
}

int TWebMirror::IdOf(TComponent* Component) {
  // emplace keeps an existing entry, so a component seen again keeps its first id.
  const auto [found, added] = FIds.emplace(Component, FNextId);
  if (added) {
    FComponents[FNextId++] = Component;
    Component->FreeNotification(this);
  }
  return found->second;
}

TControl* TWebMirror::FindControl(int Id) const {
  const auto found = FComponents.find(Id);
  // dynamic_cast gives nullptr when the id belongs to a menu item or another non-control
  // component.
  return found == FComponents.end() ? nullptr : dynamic_cast<TControl*>(found->second);
}

TMenuItem* TWebMirror::FindMenuItem(int Id) const {
  const auto found = FComponents.find(Id);
  return found == FComponents.end() ? nullptr : dynamic_cast<TMenuItem*>(found->second);
}

std::string TWebMirror::PaintPicture(int Id) const {
  const auto found = FPictures.find(Id);
  // Empty for an unknown id or a control not painted yet.
  return found == FPictures.end() ? std::string() : found->second.Png;
}

std::string TWebMirror::GlyphPicture(int List, int Index) const {
  const auto found = FComponents.find(List);
  // Empty when the id is unknown or PaintGlyph draws nothing for that index.
  const std::unique_ptr<TBitmap> glyph = found == FComponents.end() ? nullptr : PaintGlyph(*found->second, Index);
  if (!glyph) return {};
  const std::vector<std::uint8_t> png = EncodePng(*glyph);
  return std::string(png.begin(), png.end());
}

TMenu* TWebMirror::ShownMenu(const TControl& Control) {
  // Order of precedence: a form's main menu, a tool button's drop-down menu, the control's own
  // popup menu, then the designer's popup menu.
  if (const auto* form = dynamic_cast<const TCustomForm*>(&Control)) return form->Menu();
  if (const auto* tool = dynamic_cast<const TToolButton*>(&Control); tool && tool->DropdownMenu())
    return tool->DropdownMenu();
  if (Control.PopupMenu()) return Control.PopupMenu();
  return DesignerPopupOf(Control);
}

json::value TWebMirror::MenuNode(TMenuItem& Item) {
  json::array items;
  for (int i = 0; i < Item.Count(); ++i) items.push_back(MenuNode(*Item.Items(i)));
  // Every item gets an id here, which is how a menu event later finds it.
  return json::object{{"id", IdOf(&Item)},
                      {"caption", Item.Caption()},
                      {"shortcut", Item.ShortCut()},
                      {"enabled", Item.Enabled()},
                      {"checked", Item.Checked()},
                      {"visible", Item.Visible()},
                      {"items", std::move(items)}};
}

json::object TWebMirror::ControlNode(TControl& Control, std::vector<TControl*>& Painted) {
  const std::string_view kind = KindOf(Control);
  const int id = IdOf(&Control);
  json::object node{{"id", id},
                    {"class", Control.ClassName()},
                    {"kind", kind},
                    {"name", Control.Name()},
                    {"bounds", json::array{Control.Left(), Control.Top(), Control.Width(), Control.Height()}},
                    {"visible", Control.Visible()},
                    {"enabled", Control.Enabled()},
                    {"caption", Control.Caption()},
                    {"text", Control.Text()},
                    {"hint", Control.Hint()},
                    {"font", FontNode(*Control.Font())},
                    {"color", HexColor(Control.Color())}};
  AddKindFields(Control, kind, node);
  // A glyph is sent only when the parent tool bar's image list can draw that index; the list gets
  // an id of its own for GlyphPicture.
  if (const auto* tool = dynamic_cast<const TToolButton*>(&Control); tool && tool->ImageIndex() >= 0)
    if (const auto* bar = dynamic_cast<const TToolBar*>(Control.Parent());
        bar && bar->Images() && PaintGlyph(*bar->Images(), tool->ImageIndex()))
      node["glyph"] = json::object{{"list", IdOf(bar->Images())}, {"index", tool->ImageIndex()}};
  if (kind == "paint") {
    Painted.push_back(&Control);
    // Indexing FPictures creates the cache entry when absent. The version in the address changes
    // with the picture, so the browser fetches a new address.
    node["paint"] = "/paint/" + FSession + "/" + std::to_string(id) + ".png?v=" + std::to_string(FPictures[id].Version);
  }
  if (auto* form = dynamic_cast<TCustomForm*>(&Control)) {
    const TPoint client = form->ClientOrigin();
    // The client area relative to the form's outer corner, as in BoxInForm.
    node["client"] = json::array{client.X - form->Left(), client.Y - form->Top(), form->ClientWidth(),
                                 form->ClientHeight()};
    node["modal"] = form->FormState().Contains(fsModal);
    node["active"] = form->Active();
    node["borderStyle"] = static_cast<int>(form->BorderStyle());
    node["designing"] = DesignedFormOf(*form) != nullptr;
  }
  // Only the item list of the menu's root is kept; the root node itself is not sent.
  if (TMenu* menu = ShownMenu(Control)) node["menu"] = MenuNode(*menu->Items()).as_object()["items"];
  // A drop-down button's menu hangs from its arrow; other styles drop it from the whole button.
  if (const auto* tool = dynamic_cast<const TToolButton*>(&Control); tool && tool->DropdownMenu())
    node["dropDown"] = tool->Style() == tbsDropDown;
  // dragMode is sent only for list views and tool buttons, the kinds a designer drag can start
  // from.
  if (kind == "listview" || kind == "toolbutton") node["dragMode"] = DragSourceDesignerOf(Control) != nullptr;
  json::array children;
  if (auto* windowed = dynamic_cast<TWinControl*>(&Control))
    for (int i = 0; i < windowed->ControlCount(); ++i) children.push_back(ControlNode(*windowed->Controls(i), Painted));
  node["children"] = std::move(children);
  return node;
}

void TWebMirror::PaintControls(const std::vector<TControl*>& Painted) {
  std::map<TCustomForm*, std::unique_ptr<TBitmap>> forms;
  for (TControl* control : Painted) {
    TCustomForm* form = GetParentForm(control);
    // Controls without a form or a parent are skipped, because BoxInForm needs the parent.
    if (!form || !control->Parent()) continue;
    auto& picture = forms[form];
    // Each form is painted once per call, however many of its controls need cropping.
    if (!picture) picture = PaintForm(*form);
    // The id exists, because ControlNode assigned it during the walk that filled Painted.
    TPicture& cached = FPictures[FIds.at(control)];
    std::string png = CropPng(*picture, BoxInForm(*control, *form));
    // The version changes only when the PNG bytes change, so an unchanged control keeps its
    // address.
    if (png != cached.Png) {
      cached.Png = std::move(png);
      ++cached.Version;
    }
  }
}

json::array TWebMirror::Walk(bool Paint) {
  std::vector<TControl*> painted;
  json::array forms;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (TCustomForm* form = Screen->Forms(i); form->Visible()) forms.push_back(ControlNode(*form, painted));
  // Without painting (Refresh) the walk only assigns ids. With painting, a second walk is needed
  // because the first walk wrote the addresses before the versions changed.
  if (!Paint || painted.empty()) return forms;
  // The versions change with the pictures: walk again for the new addresses.
  PaintControls(painted);
  painted.clear();
  forms.clear();
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (TCustomForm* form = Screen->Forms(i); form->Visible()) forms.push_back(ControlNode(*form, painted));
  return forms;
}

void TWebMirror::Refresh() { Walk(false); }

json::value TWebMirror::ModalId() {
  TCustomForm* modal = nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (TCustomForm* form = Screen->Forms(i); form->Visible() && form->FormState().Contains(fsModal)) modal = form;
  if (TCustomForm* active = Screen->ActiveForm(); active && active->Visible() && active->FormState().Contains(fsModal))
    modal = active;
  return modal ? json::value(IdOf(modal)) : json::value(nullptr);
}

json::value TWebMirror::FocusId() {
  TCustomForm* active = Screen->ActiveForm();
  // null when no form is active or the active form has no focused control.
  TWinControl* focused = active ? active->FocusedControl() : nullptr;
  return focused ? json::value(IdOf(focused)) : json::value(nullptr);
}

void TWebMirror::Flatten(const json::array& Nodes, int Parent, std::map<int, TFlatNode>& Out) {
  for (std::size_t i = 0; i < Nodes.size(); ++i) {
    const json::object& node = Nodes[i].as_object();
    const int id = static_cast<int>(node.at("id").as_int64());
    // Node points into Nodes, so the array must outlive the map; Snapshot flattens FSentForms
    // itself for this reason.
    TFlatNode& flat = Out[id];
    flat.Parent = Parent;
    flat.Index = static_cast<int>(i);
    flat.Node = &node;
    for (const auto& field : node)
      if (field.key() != "children") flat.Fields.emplace(field.key(), field.value());
    Flatten(node.at("children").as_array(), id, Out);
  }
}

json::object TWebMirror::Snapshot() {
  FSentForms = Walk(true);
  FSent.clear();
  Flatten(FSentForms, 0, FSent);
  return {{"type", "snapshot"}, {"forms", FSentForms}, {"modal", ModalId()}, {"focus", FocusId()}};
}

json::object TWebMirror::Update() {
  json::array forms = Walk(true);
  std::map<int, TFlatNode> now;
  Flatten(forms, 0, now);
  json::array added, changed, removed;
  // A node that moved to another parent is removed and added again.
  auto kept = [&](const std::map<int, TFlatNode>& In, const std::map<int, TFlatNode>& Other, int Id) {
    const auto other = Other.find(Id);
    return other != Other.end() && other->second.Parent == In.at(Id).Parent;
  };
  for (const auto& [id, flat] : FSent)
    if (!kept(FSent, now, id) && (flat.Parent == 0 || kept(FSent, now, flat.Parent))) removed.push_back(id);
  for (const auto& [id, flat] : now) {
    if (!kept(now, FSent, id)) {
      if (flat.Parent == 0 || kept(now, FSent, flat.Parent))
        added.push_back(json::object{{"parent", flat.Parent ? json::value(flat.Parent) : json::value(nullptr)},
                                     {"index", flat.Index},
                                     {"node", *flat.Node}});
      continue;
    }
    json::object difference;
    const json::object& before = FSent.at(id).Fields;
    for (const auto& field : flat.Fields) {
      const auto old = before.find(field.key());
      // New and changed fields are listed; a field that disappeared is not reported.
      if (old == before.end() || old->value() != field.value()) difference.emplace(field.key(), field.value());
    }
    if (!difference.empty()) {
      difference["id"] = id;
      changed.push_back(std::move(difference));
    }
  }
  // What was sent becomes the base for the next Update.
  FSentForms = std::move(forms);
  FSent = std::move(now);
  return {{"type", "update"},   {"added", std::move(added)}, {"changed", std::move(changed)},
          {"removed", std::move(removed)}, {"modal", ModalId()}, {"focus", FocusId()}};
}
