#pragma once
// A string list's items as a vector, so a test compares them in one expectation.
#include <string>
#include <vector>

class TStrings;

std::vector<std::string> Items(const TStrings& list);
