#pragma once
// Reading files back that the code under test wrote.
#include <string>
#include <vector>

// The whole file as bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::string& fileName);
// The file's lines without their CR LF.
std::vector<std::string> FileLines(const std::string& fileName);
