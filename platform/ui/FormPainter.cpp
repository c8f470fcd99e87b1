/*
 * Draws a picture of a form and its controls into a bitmap from their properties, through painter
 * functions held in maps keyed by class name. PainterOf walks a control's class parents, so a
 * painter registered for a base class serves its descendants unless a nearer class has its own.
 * PaintForm fills the background, frame and title. PaintChildren then recurses through windowed
 * controls, clipping each to its visible part of its parent, and finally the grab squares of any
 * active designer among the form's components go on top. The built-in control painters go in once,
 * on first access through ControlPainters; glyph painters are looked up by exact images class name
 * only, for tool buttons and PaintGlyph. SaveFormPicture encodes the result as PNG and writes it
 * to a file.
 */
#include "FormPainter.h"

#include <algorithm>
#include <map>

#include "BinaryFile.h"
#include "Buttons.h"
#include "Canvas.h"
#include "Colors.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "FormDesigner.h"
#include "Forms.h"
#include "ListView.h"
#include "PngCodec.h"
#include "StdCtrls.h"
#include "ToolBar.h"

namespace {

// Fixed colours for bevels, fields, text, title and highlight; only the face colour is taken from
// the system, through Face().
constexpr TColor kLight = 0xFFFFFF;
constexpr TColor kShadow = 0xA0A0A0;
constexpr TColor kDark = 0x646464;
constexpr TColor kWindow = 0xFFFFFF;
constexpr TColor kText = 0x000000;
constexpr TColor kGrayText = 0x8C8C8C;
constexpr TColor kTitle = 0x995400;  // BGR
constexpr TColor kHighlight = 0xD77800;
// Pixel sizes of the drawn frame and title strip; the client area's position comes from the form
// itself, not from these.
constexpr int kFormBorder = 4;
constexpr int kTitleHeight = 19;

// The face of buttons, bars and frames: the forms' own colour.
TColor Face() { return ColorToRGB(clBtnFace); }

// Control painters are keyed by class name; glyph painters by the class name of an images
// component.
struct TPainters {
  std::map<std::string, TControlPainter> Controls;
  std::map<std::string, TGlyphPainter> Glyphs;
};

TPainters& Painters() {
  // A function-local static exists on first use, whatever the order of static initialisation
  // elsewhere.
  static TPainters painters;
  return painters;
}

void Fill(TCanvas& Canvas, const TRect& Box, TColor Color) {
  // The style is set each time because Text leaves the brush clear.
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(Color);
  Canvas.FillRect(Box);
}

// One-pixel lines; right and bottom are exclusive, so Box (0,0,10,5) puts the bottom line on row 4
// and the right line on column 9. The bottom and right lines go last and take the top-right and
// bottom-left corners.
void Edge(TCanvas& Canvas, const TRect& Box, TColor TopLeft, TColor BottomRight) {
  if (Box.IsEmpty()) return;
  Fill(Canvas, Rect(Box.Left, Box.Top, Box.Right, Box.Top + 1), TopLeft);
  Fill(Canvas, Rect(Box.Left, Box.Top, Box.Left + 1, Box.Bottom), TopLeft);
  Fill(Canvas, Rect(Box.Left, Box.Bottom - 1, Box.Right, Box.Bottom), BottomRight);
  Fill(Canvas, Rect(Box.Right - 1, Box.Top, Box.Right, Box.Bottom), BottomRight);
}

TRect Inset(const TRect& Box, int By) { return Rect(Box.Left + By, Box.Top + By, Box.Right - By, Box.Bottom - By); }

void Sunken(TCanvas& Canvas, const TRect& Box) {
  // A two-pixel bevel: an outer ring, then an inner ring one pixel in.
  Edge(Canvas, Box, kShadow, kLight);
  Edge(Canvas, Inset(Box, 1), kDark, Face());
}

void Raised(TCanvas& Canvas, const TRect& Box) {
  Edge(Canvas, Box, kLight, kDark);
  Edge(Canvas, Inset(Box, 1), Face(), kShadow);
}

// A white field with a sunken frame (edits, lists); answers its inside.
TRect Field(TCanvas& Canvas, const TControl& Control, const TRect& Box) {
  // Disabled fields take the face colour instead of white; the inside returned lies two pixels in,
  // past the bevel.
  Fill(Canvas, Box, Control.Enabled() ? kWindow : Face());
  Sunken(Canvas, Box);
  return Inset(Box, 2);
}

void Text(TCanvas& Canvas, const TControl& Control, const std::string& Caption, TRect Box, unsigned Flags,
          TColor Color = kText) {
  // Nothing is touched, not even the font, for an empty caption or box.
  if (Caption.empty() || Box.IsEmpty()) return;
  Canvas.Font()->Assign(Control.Font());
  // Disabled controls always get grey text, whatever Color asks for.
  Canvas.Font()->SetColor(Control.Enabled() ? Color : kGrayText);
  Canvas.Brush().SetStyle(bsClear);
  const TRect clip = Canvas.ClipRect();
  // Clipping to the box as well as the current clip keeps text from spilling over neighbouring
  // parts. DT_NOPREFIX shows ampersands as they are, so callers strip hotkeys themselves.
  Canvas.SetClipRect(IntersectRect(clip, Box));
  Canvas.DrawText(Caption, Box, Flags | DT_NOPREFIX);
  Canvas.SetClipRect(clip);
}

unsigned AlignFlags(TAlignment Alignment) {
  // Any other alignment draws left.
  return Alignment == taCenter ? DT_CENTER : Alignment == taRightJustify ? DT_RIGHT : DT_LEFT;
}

void DownArrow(TCanvas& Canvas, int CenterX, int CenterY, TColor Color) {
  // Three one-pixel rows, 7, 5 and 3 pixels wide, each one lower, forming a downward triangle
  // centred on the point.
  for (int row = 0; row < 3; ++row)
    Fill(Canvas, Rect(CenterX - 3 + row, CenterY - 1 + row, CenterX + 4 - row, CenterY + row), Color);
}

// No background is filled, so the parent's face, painted earlier, shows through.
void PaintLabel(const TControl& Control, TCanvas& Canvas, const TRect& Box) {
  const auto& label = static_cast<const TCustomLabel&>(Control);
  const unsigned wrap = label.WordWrap() ? DT_WORDBREAK : DT_SINGLELINE;
  const unsigned layout = label.Layout() == tlCenter ? DT_VCENTER : label.Layout() == tlBottom ? DT_BOTTOM : DT_TOP;
  Text(Canvas, Control, StripHotkey(Control.Caption()), Box, AlignFlags(label.Alignment()) | wrap | layout);
}

void PaintEdit(const TControl& Control, TCanvas& Canvas, const TRect& Box) {
  // The text sits one pixel further in than the field's inside.
  const TRect inside = Inset(Field(Canvas, Control, Box), 1);
  Text(Canvas, Control, Control.Text(), inside, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void PaintMemo(const TControl& Control, TCanvas& Canvas, const TRect& Box) {
  const TRect inside = Inset(Field(Canvas, Control, Box), 1);
  Text(Canvas, Control, Control.Text(), inside, DT_LEFT | DT_WORDBREAK);
}

void PaintComboBox(const TControl& Control, TCanvas& Canvas, const TRect& Box) {
  const TRect inside = Field(Canvas, Control, Box);
  // The button is square up to 17 pixels and spans the inner height; the text stops a pixel short
  // of it.
  const int side = std::min(inside.Height(), 17);
  const TRect button = Rect(inside.Right - side, inside.Top, inside.Right, inside.Bottom);
  Fill(Canvas, button, Face());
  Raised(Canvas, button);
  DownArrow(Canvas, (button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2, Control.Enabled() ? kText : kGrayText);
  Text(Canvas, Control, Control.Text(), Rect(inside.Left + 2, inside.Top, button.Left - 1, inside.Bottom),
       DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void PaintListBox(const TControl& Control, TCanvas& Canvas, const TRect& Box) {
  const auto& list = static_cast<const TCustomListBox&>(Control);
  const TRect inside = Field(Canvas, Control, Box);
  // Rows are laid from the top at ItemHeight (at least 1), with no scrolling. An ItemIndex
  // matching no row highlights nothing.
  const int line = std::max(1, list.ItemHeight());
  for (int i = 0; i < list.Items()->Count(); ++i) {
    const TRect row = Rect(inside.Left, inside.Top + i * line, inside.Right, inside.Top + (i + 1) * line);
    // Stops at the first row that would start at or below the inside's bottom.
    if (row.Top >= inside.Bottom) break;
    const bool selected = i == list.ItemIndex();
    if (selected) Fill(Canvas, IntersectRect(row, inside), kHighlight);
    Text(Canvas, Control, list.Items()->Strings(i), Rect(row.Left + 2, row.Top, row.Right, row.Bottom),
         DT_LEFT | DT_VCENTER | DT_SINGLELINE, selected ? kWindow : kText);
  }
}

void PaintButton(const TControl& Control, TCanvas& Canvas, const TRect& Box) {
  Fill(Canvas, Box, Face());
  const auto* button = dynamic_cast<const TButton*>(&Control);
  if (button && button->Default()) {
    // A default button gets a one-pixel frame drawn with the brush colour, and its bevel moves one
    // pixel in.
    Canvas.Brush().SetColor(kText);
    Canvas.FrameRect(Box);
    Raised(Canvas, Inset(Box, 1));
  } else {
    Raised(Canvas, Box);
  }
  Text(Canvas, Control, StripHotkey(Control.Caption()), Box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void PaintSpeedButton(const TControl& Control, TCanvas& Canvas, const TRect& Box) {
  const auto& button = static_cast<const TSpeedButton&>(Control);
  Fill(Canvas, Box, Face());
  if (!button.Flat()) Raised(Canvas, Box);
  TRect textBox = Box;
  if (const TBitmap* glyph = button.Glyph(); glyph && !glyph->Empty()) {
    // Only the first cell of the glyph strip is copied; for example, a 64-pixel glyph with
    // NumGlyphs 4 gives a 16-pixel cell. It is centred without a caption, else set 4 pixels in
    // with the caption from 2 pixels past it.
    const int cells = std::max(1, button.NumGlyphs());
    const int w = glyph->Width() / cells, h = glyph->Height();
    const int left = Control.Caption().empty() ? Box.Left + (Box.Width() - w) / 2 : Box.Left + 4;
    const TRect dest = Bounds(left, Box.Top + (Box.Height() - h) / 2, w, h);
    Canvas.CopyRect(dest, *const_cast<TBitmap*>(glyph)->Canvas(), Rect(0, 0, w, h));
    textBox.Left = dest.Right + 2;
  }
  Text(Canvas, Control, StripHotkey(Control.Caption()), textBox, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// A check box or radio button: the mark at the left, the caption beside it.
void PaintCheck(const TControl& Control, TCanvas& Canvas, const TRect& Box, bool Checked, bool Round) {
  // The mark is 13 pixels square and centred vertically.
  const int size = 13;
  const TRect mark = Bounds(Box.Left, Box.Top + (Box.Height() - size) / 2, size, size);
  const TColor ink = Control.Enabled() ? kText : kGrayText;
  if (Round) {
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Pen().SetColor(kDark);
    Canvas.Pen().SetWidth(1);
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(kWindow);
    Canvas.Ellipse(mark.Left, mark.Top, mark.Right, mark.Bottom);
    if (Checked) {
      Canvas.Brush().SetColor(ink);
      Canvas.Pen().SetColor(ink);
      // The checked dot is inset 4 pixels on each side of the ring.
      Canvas.Ellipse(mark.Left + 4, mark.Top + 4, mark.Right - 4, mark.Bottom - 4);
    }
  } else {
    Fill(Canvas, mark, kWindow);
    Sunken(Canvas, mark);
    if (Checked)
      for (int i = 0; i < 7; ++i) {
        // Seven columns, each 3 pixels tall, with tops at offsets 5, 6, 7, 8, 7, 6, 5 below the
        // mark's top.
        const int x = mark.Left + 3 + i, y = i < 3 ? mark.Top + 5 + i : mark.Top + 9 - (i - 2);
        Fill(Canvas, Rect(x, y, x + 1, y + 3), ink);
      }
  }
  Text(Canvas, Control, StripHotkey(Control.Caption()), Rect(mark.Right + 4, Box.Top, Box.Right, Box.Bottom),
       DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void PaintGroupBox(const TControl& Control, TCanvas& Canvas, const TRect& Box) {
  Fill(Canvas, Box, Face());
  // Only a negative font Height gives an offset; zero or positive gives 0, and the frame starts at
  // the top. The frame starts half that far down, so the title straddles its top line.
  const int half = std::max(0, -Control.Font()->Height()) / 2;
  const TRect frame = Rect(Box.Left, Box.Top + half, Box.Right, Box.Bottom);
  Edge(Canvas, frame, kShadow, kLight);
  // Two rings in opposite shades make an etched line.
  Edge(Canvas, Inset(frame, 1), kLight, kShadow);
  const std::string caption = StripHotkey(Control.Caption());
  if (caption.empty()) return;
  Canvas.Font()->Assign(Control.Font());
  // The title box starts 8 pixels in and is the text width plus 4; filling it with the face cuts a
  // gap in the frame.
  const TRect title = Bounds(Box.Left + 8, Box.Top, Canvas.TextWidth(caption) + 4, 2 * half + 2);
  Fill(Canvas, title, Face());
  Text(Canvas, Control, caption, title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void PaintPanel(const TControl& Control, TCanvas& Canvas, const TRect& Box) {
  const auto& panel = static_cast<const TCustomPanel&>(Control);
  Fill(Canvas, Box, ColorToRGB(Control.Color()));
  TRect r = Box;
  // The outer bevel sits at the edge; each bevel that is not bvNone moves the next one and the
  // caption in by BevelWidth. For example, width 2 with both bevels puts the caption 4 pixels in.
  for (TPanelBevel bevel : {panel.BevelOuter(), panel.BevelInner()}) {
    if (bevel == bvRaised) Edge(Canvas, r, kLight, kShadow);
    if (bevel == bvLowered) Edge(Canvas, r, kShadow, kLight);
    if (bevel != bvNone) r = Inset(r, panel.BevelWidth());
  }
  Text(Canvas, Control, StripHotkey(Control.Caption()), r, AlignFlags(panel.Alignment()) | DT_VCENTER | DT_SINGLELINE);
}

// Height of the tab strip; the page's frame starts 2 pixels above its bottom, under the tabs.
constexpr int kTabHeight = 22;

void PaintPageControl(const TControl& Control, TCanvas& Canvas, const TRect& Box) {
  const auto& pages = static_cast<const TPageControl&>(Control);
  Fill(Canvas, Box, Face());
  Raised(Canvas, Rect(Box.Left, Box.Top + kTabHeight - 2, Box.Right, Box.Bottom));
  Canvas.Font()->Assign(Control.Font());
  int left = Box.Left + 2;
  TRect active;
  // Tabs run left to right from 2 pixels in, each its text width plus 16; hidden tabs take no
  // room. The active tab is only remembered here and drawn last.
  for (int i = 0; i < pages.PageCount(); ++i) {
    const TTabSheet* sheet = pages.Pages(i);
    if (!sheet->TabVisible()) continue;
    const std::string caption = StripHotkey(sheet->Caption());
    const TRect tab = Rect(left, Box.Top + 2, left + Canvas.TextWidth(caption) + 16, Box.Top + kTabHeight);
    if (sheet == pages.ActivePage()) active = tab;
    else {
      Fill(Canvas, tab, Face());
      Edge(Canvas, Rect(tab.Left, tab.Top, tab.Right, tab.Bottom + 1), kLight, kShadow);
      Text(Canvas, Control, caption, tab, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    left = tab.Right;
  }
  // active keeps its default when the active page's tab was not drawn, and then no raised tab
  // appears.
  if (active.IsEmpty() || !pages.ActivePage()) return;
  // The active tab stands out and joins its page.
  const TRect tab = Rect(active.Left - 2, active.Top - 2, active.Right + 2, active.Bottom + 1);
  Fill(Canvas, tab, Face());
  Fill(Canvas, Rect(tab.Left, tab.Top, tab.Right, tab.Top + 1), kLight);
  Fill(Canvas, Rect(tab.Left, tab.Top, tab.Left + 1, tab.Bottom), kLight);
  Fill(Canvas, Rect(tab.Right - 1, tab.Top, tab.Right, tab.Bottom - 1), kDark);
  Text(Canvas, Control, StripHotkey(pages.ActivePage()->Caption()), tab, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void PaintToolBar(const TControl&, TCanvas& Canvas, const TRect& Box) {
  Fill(Canvas, Box, Face());
  // A shadow line over a light one gives an etched bottom edge.
  Fill(Canvas, Rect(Box.Left, Box.Bottom - 2, Box.Right, Box.Bottom - 1), kShadow);
  Fill(Canvas, Rect(Box.Left, Box.Bottom - 1, Box.Right, Box.Bottom), kLight);
}

void PaintToolButton(const TControl& Control, TCanvas& Canvas, const TRect& Box) {
  const auto& button = static_cast<const TToolButton&>(Control);
  if (button.Style() == tbsSeparator || button.Style() == tbsDivider) {
    // Separators and dividers are just an etched vertical line, 2 pixels short of top and bottom.
    const int x = (Box.Left + Box.Right) / 2;
    Fill(Canvas, Rect(x - 1, Box.Top + 2, x, Box.Bottom - 2), kShadow);
    Fill(Canvas, Rect(x, Box.Top + 2, x + 1, Box.Bottom - 2), kLight);
    return;
  }
  const auto* bar = dynamic_cast<const TToolBar*>(Control.Parent());
  // Down buttons are sunken. Others are raised only when not on a flat toolbar, so a flat bar
  // frames only buttons that are down.
  if (button.Down() || !(bar && bar->Flat())) {
    if (button.Down()) Edge(Canvas, Box, kShadow, kLight);
    else Raised(Canvas, Box);
  }
  // Drop-down buttons keep 12 pixels at the right for the arrow, out of the face.
  const int arrow = button.Style() == tbsDropDown ? 12 : 0;
  const TRect face = Rect(Box.Left, Box.Top, Box.Right - arrow, Box.Bottom);
  TComponent* images = bar ? bar->Images() : nullptr;
  const auto glyph = images ? Painters().Glyphs.find(images->ClassName()) : Painters().Glyphs.end();
  // An image needs a glyph painter for the exact class of the bar's Images and a non-negative
  // ImageIndex. The size comes from a TImageList, else 16 by 16, centred in the face; otherwise
  // the caption is drawn.
  if (glyph != Painters().Glyphs.end() && button.ImageIndex() >= 0) {
    const auto* list = dynamic_cast<const TImageList*>(images);
    const int w = list ? list->Width() : 16, h = list ? list->Height() : 16;
    glyph->second(Canvas, button.ImageIndex(),
                  Bounds(face.Left + (face.Width() - w) / 2, face.Top + (face.Height() - h) / 2, w, h),
                  Control.Enabled());
  } else {
    Text(Canvas, Control, StripHotkey(Control.Caption()), face, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  if (arrow)
    DownArrow(Canvas, Box.Right - arrow / 2, (Box.Top + Box.Bottom) / 2, Control.Enabled() ? kText : kGrayText);
}

void PaintListView(const TControl& Control, TCanvas& Canvas, const TRect& Box) {
  const auto& view = static_cast<const TListView&>(Control);
  const TRect inside = Field(Canvas, Control, Box);
  Canvas.Font()->Assign(Control.Font());
  // Row and header height is the height of "Ag" plus 4.
  const int line = Canvas.TextHeight("Ag") + 4;
  int top = inside.Top;
  std::vector<std::pair<int, int>> columns;  // left, right
  // Report style draws a raised header per column and gives each column a text cell. Other styles,
  // or a report with no columns, use one column across the inside.
  if (view.ViewStyle() == vsReport) {
    int left = inside.Left;
    for (int c = 0; c < view.Columns()->Count(); ++c) {
      const auto* column = static_cast<const TListColumn*>(view.Columns()->Items(c));
      const TRect head = Rect(left, top, left + column->Width(), top + line);
      Fill(Canvas, head, Face());
      Raised(Canvas, head);
      Text(Canvas, Control, column->Caption(), Inset(head, 3), AlignFlags(column->Alignment()) | DT_VCENTER | DT_SINGLELINE);
      columns.emplace_back(head.Left, head.Right);
      left = head.Right;
    }
    top += line;
  }
  if (columns.empty()) columns.emplace_back(inside.Left, inside.Right);
  for (int i = 0; i < view.Items()->Count() && top < inside.Bottom; ++i, top += line) {
    const TListItem* item = view.Items()->Item(i);
    const TColor ink = item->Selected() ? kWindow : kText;
    if (item->Selected()) Fill(Canvas, IntersectRect(Rect(inside.Left, top, inside.Right, top + line), inside), kHighlight);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // Column 0 holds the caption, and column c holds subitem c - 1; a missing subitem is left
      // blank, as with 3 columns and 1 subitem.
      const std::string text = c == 0 ? item->Caption()
                               : static_cast<int>(c) - 1 < item->SubItems()->Count() ? item->SubItems()->Strings(static_cast<int>(c) - 1)
                                                                                     : std::string();
      Text(Canvas, Control, text, Rect(columns[c].first + 3, top, columns[c].second - 3, top + line),
           DT_LEFT | DT_VCENTER | DT_SINGLELINE, ink);
    }
  }
}

void PaintStatusBar(const TControl& Control, TCanvas& Canvas, const TRect& Box) {
  const auto& bar = static_cast<const TStatusBar&>(Control);
  Fill(Canvas, Box, Face());
  const TRect inner = Rect(Box.Left, Box.Top + 2, Box.Right, Box.Bottom);
  // Simple text shows when SimplePanel is set or there are no panels.
  if (bar.SimplePanel() || bar.Panels()->Count() == 0) {
    Text(Canvas, Control, bar.SimpleText(), Inset(inner, 2), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  int left = inner.Left;
  const int count = bar.Panels()->Count();
  for (int i = 0; i < count; ++i) {
    const TStatusPanel* panel = bar.Panels()->Items(i);
    // The last panel takes the rest of the bar.
    const int right = i + 1 == count ? inner.Right : std::min(inner.Right, left + panel->Width());
    const TRect cell = Rect(left, inner.Top, right, inner.Bottom);
    if (panel->Bevel() == pbLowered) Edge(Canvas, cell, kShadow, kLight);
    if (panel->Bevel() == pbRaised) Edge(Canvas, cell, kLight, kShadow);
    Text(Canvas, Control, panel->Text(), Rect(cell.Left + 3, cell.Top, cell.Right - 3, cell.Bottom),
         AlignFlags(panel->Alignment()) | DT_VCENTER | DT_SINGLELINE);
    left = right + 2;
  }
}

void PaintProgressBar(const TControl& Control, TCanvas& Canvas, const TRect& Box) {
  const auto& bar = static_cast<const TProgressBar&>(Control);
  const TRect inside = Field(Canvas, Control, Box);
  // span is at least 1, so Min equal to Max does not divide by zero. For example, Min 0, Max 200,
  // Position 50 and a 100-pixel inside fill 25 pixels.
  const int span = std::max(1, bar.Max() - bar.Min());
  Fill(Canvas, Rect(inside.Left, inside.Top, inside.Left + inside.Width() * (bar.Position() - bar.Min()) / span, inside.Bottom),
       kHighlight);
}

void PaintFace(const TControl& Control, TCanvas& Canvas, const TRect& Box) { Fill(Canvas, Box, ColorToRGB(Control.Color())); }

void RegisterBuiltInPainters() {
  auto& painters = Painters().Controls;
  // These run once, before anything else reaches the map, so later registrations can replace them.
  // A class found earlier in the parent walk wins over a base further up.
  painters.emplace("TCustomLabel", PaintLabel);
  painters.emplace("TCustomEdit", PaintEdit);
  painters.emplace("TCustomMemo", PaintMemo);
  painters.emplace("TCustomComboBox", PaintComboBox);
  painters.emplace("TCustomListBox", PaintListBox);
  painters.emplace("TButton", PaintButton);
  painters.emplace("TSpeedButton", PaintSpeedButton);
  painters.emplace("TCustomCheckBox", [](const TControl& c, TCanvas& canvas, const TRect& box) {
    PaintCheck(c, canvas, box, static_cast<const TCustomCheckBox&>(c).Checked(), false);
  });
  painters.emplace("TRadioButton", [](const TControl& c, TCanvas& canvas, const TRect& box) {
    PaintCheck(c, canvas, box, static_cast<const TRadioButton&>(c).Checked(), true);
  });
  painters.emplace("TCustomGroupBox", PaintGroupBox);
  painters.emplace("TCustomPanel", PaintPanel);
  painters.emplace("TPageControl", PaintPageControl);
  painters.emplace("TTabSheet", PaintFace);
  painters.emplace("TToolBar", PaintToolBar);
  painters.emplace("TToolButton", PaintToolButton);
  painters.emplace("TListView", PaintListView);
  painters.emplace("TStatusBar", PaintStatusBar);
  painters.emplace("TProgressBar", PaintProgressBar);
}

// The built-in painters go in before the first look-up or registration.
std::map<std::string, TControlPainter>& ControlPainters() {
  // The static's initialiser runs exactly once, on the first call.
  static const bool builtIn = (RegisterBuiltInPainters(), true);
  (void)builtIn;
  return Painters().Controls;
}

const TControlPainter* PainterOf(const TControl& Control) {
  const auto& painters = ControlPainters();
  // The walk goes from the control's own class up; the nearest registered class wins. With no
  // match the control itself is not drawn, though its children still are.
  for (const TClass* cls = &Control.ClassType(); cls; cls = cls->ClassParent())
    if (auto it = painters.find(cls->ClassName()); it != painters.end()) return &it->second;
  return nullptr;
}

// A tab sheet other than its page control's active page is not on screen.
bool OnScreen(const TControl& Control) {
  // An invisible control is skipped together with all its children.
  if (!Control.Visible()) return false;
  const auto* sheet = dynamic_cast<const TTabSheet*>(&Control);
  const auto* pages = sheet ? dynamic_cast<const TPageControl*>(sheet->Parent()) : nullptr;
  return !pages || pages->ActivePage() == sheet;
}

void PaintChildren(const TWinControl& Parent, TCanvas& Canvas, const TPoint& Origin, const TRect& Clip) {
  // Origin is the form's position and Clip is the parent's visible part, both in bitmap
  // coordinates. For example, a form at (100,50) with client origin (104,73) and a child at (10,5)
  // gives a box at (14,28).
  const TPoint client = Parent.ClientOrigin();
  for (int i = 0; i < Parent.ControlCount(); ++i) {
    const TControl& child = *Parent.Controls(i);
    if (!OnScreen(child)) continue;
    const TRect box = Bounds(client.X - Origin.X + child.Left(), client.Y - Origin.Y + child.Top(), child.Width(),
                             child.Height());
    const TRect visible = IntersectRect(box, Clip);
    if (visible.IsEmpty()) continue;
    Canvas.SetClipRect(visible);
    // Painters get the whole box and the clip trims them. Parents paint before their children, and
    // later children over earlier ones.
    if (const TControlPainter* painter = PainterOf(child)) (*painter)(child, Canvas, box);
    if (const auto* windowed = dynamic_cast<const TWinControl*>(&child)) PaintChildren(*windowed, Canvas, Origin, visible);
  }
}

// An active designer's selection: grab squares at the corners and edge
// middles of each selected control, black for one, grey for several.
void PaintDesignerSelection(const TCustomForm& Form, TCanvas& Canvas, const TRect& ClientBox) {
  for (int i = 0; i < Form.ComponentCount(); ++i) {
    // Each active designer among the form's components draws its own selection.
    const auto* designer = dynamic_cast<const TFormDesigner*>(Form.Components(i));
    if (!designer || !designer->Active()) continue;
    Canvas.SetClipRect(ClientBox);
    const TColor color = designer->SelectionCount() == 1 ? kText : kShadow;
    for (int s = 0; s < designer->SelectionCount(); ++s) {
      TRect box = designer->FormBounds(designer->Selection(s));
      // FormBounds is relative to the client area, so it is shifted by the client box. Squares are
      // 5 pixels, clipped to the client box, and the far edge uses Right - 1, so a box 0 to 40
      // gives x 0, 20 and 39.
      box = Bounds(ClientBox.Left + box.Left, ClientBox.Top + box.Top, box.Width(), box.Height());
      for (int x : {box.Left, (box.Left + box.Right) / 2, box.Right - 1})
        for (int y : {box.Top, (box.Top + box.Bottom) / 2, box.Bottom - 1})
          if (x != (box.Left + box.Right) / 2 || y != (box.Top + box.Bottom) / 2)
            Fill(Canvas, Rect(x - 2, y - 2, x + 3, y + 3), color);
    }
  }
}

}  // namespace

void RegisterControlPainter(const std::string& ClassName, TControlPainter Painter) {
  // A painter that tests empty removes the entry, so PainterOf falls back to the nearest base
  // class that still has one.
  if (Painter) ControlPainters()[ClassName] = std::move(Painter);
  else ControlPainters().erase(ClassName);
}

void RegisterGlyphPainter(const std::string& ImagesClassName, TGlyphPainter Painter) {
  // Replaces any earlier glyph painter for that exact class name; no class parents are searched.
  Painters().Glyphs[ImagesClassName] = std::move(Painter);
}

std::unique_ptr<TBitmap> PaintGlyph(const TComponent& Images, int Index) {
  const auto glyph = Painters().Glyphs.find(Images.ClassName());
  const auto* list = dynamic_cast<const TImageList*>(&Images);
  // Null without a glyph painter for the exact class, or for a negative index.
  if (glyph == Painters().Glyphs.end() || Index < 0) return nullptr;
  const int w = list ? list->Width() : 16, h = list ? list->Height() : 16;
  // Sized from a TImageList, else 16 by 16, on a face-coloured ground, drawn as enabled.
  auto bitmap = std::make_unique<TBitmap>(w, h, pf24bit);
  Fill(*bitmap->Canvas(), Rect(0, 0, w, h), Face());
  glyph->second(*bitmap->Canvas(), Index, Rect(0, 0, w, h), true);
  return bitmap;
}

std::unique_ptr<TBitmap> PaintForm(TCustomForm& Form) {
  // The form's outer size, at least 1 by 1.
  auto bitmap = std::make_unique<TBitmap>(std::max(1, Form.Width()), std::max(1, Form.Height()), pf24bit);
  TCanvas& canvas = *bitmap->Canvas();
  const TRect whole = Rect(0, 0, bitmap->Width(), bitmap->Height());
  Fill(canvas, whole, ColorToRGB(Form.Color()));
  // The raised frame and title strip appear only when the form has a border.
  if (Form.BorderStyle() != bsNone) {
    Raised(canvas, whole);
    const TRect title = Rect(kFormBorder, kFormBorder, whole.Right - kFormBorder, kFormBorder + kTitleHeight - 1);
    Fill(canvas, title, kTitle);
    Text(canvas, Form, Form.Caption(), Rect(title.Left + 6, title.Top, title.Right - 6, title.Bottom),
         DT_LEFT | DT_VCENTER | DT_SINGLELINE, kWindow);
  }
  const TPoint origin{Form.Left(), Form.Top()};
  const TPoint client = Form.ClientOrigin();
  // The client box's place in the bitmap is the client origin minus the form's position.
  const TRect clientBox = Bounds(client.X - origin.X, client.Y - origin.Y, Form.ClientWidth(), Form.ClientHeight());
  PaintChildren(Form, canvas, origin, clientBox);
  PaintDesignerSelection(Form, canvas, clientBox);
  // No clip is left on the returned bitmap's canvas.
  canvas.ResetClipRect();
  return bitmap;
}

void SaveFormPicture(TCustomForm& Form, const std::string& FileName) {
  // The painted bitmap lives only until it is encoded.
  WriteBinaryFile(FileName, EncodePng(*PaintForm(Form)));
}
