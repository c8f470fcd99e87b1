#pragma once
// The demo's shipping-mark pictures: what a carton's stencil looks like, drawn
// from the mark's own text so that a printed picture matches its order.
#include <string>

namespace Appserver {

// A 1-bit BMP (black on white) of the mark: a framed carton face with the
// customer's initials in a diamond, the mark's lines (upper case; lines with
// characters outside ASCII are left out, as a stencil has no such letters)
// and a carton-number line at the foot ("C/NO. 1-UP" unless the mark has
// its own line starting with "C/NO").
std::string DrawMarkPicture(const std::string& markText);

// Size of the pictures, close to the mark boxes of the sheet (pixels).
constexpr int kMarkPictureWidth = 350;
constexpr int kMarkPictureHeight = 376;

}  // namespace Appserver
