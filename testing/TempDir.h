#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
// Tests that write and read files there get the file-system headers with it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TTempDir {
public:
  // Throws std::runtime_error when no folder can be made.
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  // The folder with a trailing separator.
  const std::string& Path() const { return FPath; }
  // Writes bytes to a file below the folder, making its sub-folders; answers the file's path.
  std::string Write(const std::string& relative, const std::string& bytes) const;

private:
  std::string FPath;
};
