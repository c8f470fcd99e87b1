/*
 * Makes a uniquely named folder under the system temporary directory and deletes it recursively on
 * destruction.
 */
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

TTempDir::TTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kesr-test-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, hence the mutable string.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  FPath = pattern + "/";
}

TTempDir::~TTempDir() {
  std::error_code ignored;
  // The error-code overload keeps the destructor from throwing.
  std::filesystem::remove_all(FPath, ignored);
}

std::string TTempDir::Write(const std::string& relative, const std::string& bytes) const {
  const std::filesystem::path file = FPath + relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
  return file.string();
}
