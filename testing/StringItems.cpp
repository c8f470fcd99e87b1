/*
 * Copies a string list's items, in index order, into a vector.
 */
#include "StringItems.h"

#include "StringList.h"

std::vector<std::string> Items(const TStrings& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}
