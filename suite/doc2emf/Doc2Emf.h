#pragma once
// The background converter: a page background of the report designer is the
// file C_DATA/<CHS_|CHT_><stem>.emf of the client installation (the report
// page reads a PNG, JPEG, GIF or BMP picture from it, whatever its
// extension). A user who wants a document or picture as the background puts
// it into C_DATA under the background's name with its own extension
// ("CHS_KESR52H.pdf", "CHT_KESR52.jpg"); the converter turns the first page of
// a PDF (through pdftoppm, at 96 dots per inch, the page's own scale) or the
// picture into the background file.
#include <string>
#include <vector>

struct TBackgroundConversion {
  std::string Source, Target;
  std::string Error;  // empty when the background was written
};

// Converts Source into Target: a ".pdf" file's first page as PNG, a picture
// (".png", ".jpg", ".jpeg", ".bmp", ".gif") as it is once it decodes. The
// target is replaced whole or not at all; a failure raises Exception with
// the reason.
void ConvertToBackground(const std::string& Source, const std::string& Target);

// Every source in DataFolder named for a background ("CHS_" or "CHT_" and a
// PDF or picture extension, any case) whose background is missing or older,
// in name order; each one's result.
std::vector<TBackgroundConversion> ConvertBackgrounds(const std::string& DataFolder);
