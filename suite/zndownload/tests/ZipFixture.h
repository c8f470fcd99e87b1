#pragma once
// Zip archives built for a test: entries given as name and content, stored
// without compression so that a test can find and damage their bytes.
#include <zip.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "FileBytes.h"

using TZipEntries = std::vector<std::pair<std::string, std::string>>;

// The bytes of an archive holding Entries; a name ending in "/" is a folder.
inline std::string ZipBytes(const TZipEntries& Entries) {
  char pattern[] = "/tmp/kesr-zip-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  ::close(fd);
  int error = 0;
  zip_t* archive = zip_open(pattern, ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("zip_open failed");
  for (const auto& [name, content] : Entries) {
    if (!name.empty() && name.back() == '/') {
      zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
      continue;
    }
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      zip_discard(archive);
      throw std::runtime_error("zip_file_add failed");
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    throw std::runtime_error("zip_close failed");
  }
  std::string bytes = FileBytes(pattern);
  std::remove(pattern);
  return bytes;
}

// Bytes with the first occurrence of Text overwritten by as many "X".
inline std::string Damaged(std::string Bytes, const std::string& Text) {
  const std::size_t at = Bytes.find(Text);
  if (at == std::string::npos) throw std::runtime_error("text not in the archive");
  Bytes.replace(at, Text.size(), std::string(Text.size(), 'X'));
  return Bytes;
}
