#pragma once
// The whole content of a file; empty when it cannot be read.
#include <fstream>
#include <sstream>
#include <string>

inline std::string FileBytes(const std::string& Name) {
  std::ifstream in(Name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
