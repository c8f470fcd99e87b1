#pragma once
// Draws a form and its controls into a bitmap, simply and tidily, the way a
// screen would show them: frames and captions, edits, buttons, tab pages,
// tool bars with their glyphs, list views, status bars. Layers above the
// user interface add painters for their own controls (a report preview draws
// its page) and for the pictures of their image lists.
#include <functional>
#include <memory>
#include <string>

#include "Bitmap.h"

class TCanvas;
class TComponent;
class TControl;
class TCustomForm;

// Draws Control into Box (bitmap coordinates, the control's bounds).
using TControlPainter = std::function<void(const TControl& Control, TCanvas& Canvas, const TRect& Box)>;
// Draws image Index of an image list into Box.
using TGlyphPainter = std::function<void(TCanvas& Canvas, int Index, const TRect& Box, bool Enabled)>;

// For ClassName and the classes derived from it that have no painter of
// their own; replaces a painter registered before, and an empty Painter
// removes it.
void RegisterControlPainter(const std::string& ClassName, TControlPainter Painter);
// For the image lists of class ImagesClassName.
void RegisterGlyphPainter(const std::string& ImagesClassName, TGlyphPainter Painter);

// Image Index of the image list Images at the list's size, as tool buttons
// show it; nullptr when no glyph painter knows the list's class or Index is
// negative.
std::unique_ptr<TBitmap> PaintGlyph(const TComponent& Images, int Index);

// The form's frame, title bar and visible controls at the form's size.
std::unique_ptr<TBitmap> PaintForm(TCustomForm& Form);
// PaintForm written as a PNG file; EInOutError when it cannot be written.
void SaveFormPicture(TCustomForm& Form, const std::string& FileName);
