#pragma once
// Exports of the form-store package TkFormStore.so (C linkage, looked up by
// name). The components and lists belong to the caller; the package and its
// caller share the platform library, so they pass its objects directly.
//
// The local file of one component tree: a header line "TkFormStore 1", the
// lines "Class=<class name>", "Bytes=<size of the body>" and
// "Check=<FNV-1a 64 of the body, 16 hex digits>", an empty line, and the
// body: the component's form-description text (its difference against a
// fresh instance, texts written as they read).
#include <cstddef>

class TComponent;
class TStrings;

extern "C" {
// The lines of a form-description text that a stored layout needs:
// positions, sizes, fonts, captions, data fields, text types, enabled,
// pictures. Run-time noise is dropped: the window state and geometry of the
// root form and the data sets' opened state, query and provider, which every
// run sets again. A text that does not parse is kept whole.
void GetMyNeedProp(const TStrings* Source, TStrings* Kept);
// 1 when the file was written (a temporary file renamed into place, so a
// failed write leaves the previous copy); 0 with the reason in Error.
int SaveMyFormToFile(const TComponent* Component, const char* FileName, char* Error, std::size_t ErrorSize);
// 1 when the file was read into Component. A missing, foreign or damaged
// file, or one that Component's class cannot read, answers 0 with the reason
// in Error and leaves Component as it was.
int LoadMyFormFromFile(TComponent* Component, const char* FileName, char* Error, std::size_t ErrorSize);
}
