#pragma once
// A stored page as bytes, so a big run can keep its finished pages out of
// memory. Fonts and bitmaps are not copied into the bytes: they are written
// as their numbers in the store's shares, kept for the whole run.
#include <memory>
#include <string>
#include <string_view>

#include "Exceptions.h"
#include "PageStore.h"

KESR_DECLARE_EXCEPTION(EPageEncodingError, Exception);

// Appends the page's bytes to Out.
void EncodePage(const TPageContent& Page, TPageShares& Shares, std::string& Out);
// EPageEncodingError when Bytes are not a whole page.
std::unique_ptr<TPageContent> DecodePage(std::string_view Bytes, const TPageShares& Shares);
