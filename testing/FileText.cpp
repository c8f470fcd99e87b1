/*
 * Reads a file whole as bytes and splits it into lines, dropping a trailing CR, so CR LF and LF
 * files give the same lines.
 */
#include "FileText.h"

#include <fstream>
#include <sstream>

std::string ReadWholeFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> FileLines(const std::string& fileName) {
  std::vector<std::string> lines;
  std::istringstream in(ReadWholeFile(fileName));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}
