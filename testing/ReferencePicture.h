#pragma once
// Compares a drawn picture with a reviewed reference PNG: a few
// anti-aliasing differences pass, a missing or moved glyph, bar or picture
// does not. A mismatch leaves the drawn picture as actual-<name> in the
// build's output folder. Set KESR_UPDATE_REFERENCES=1 to write new
// references instead (then review them).
#include <string>

class TBitmap;

void ExpectMatchesReference(const TBitmap& Picture, const std::string& Folder, const std::string& Name);
