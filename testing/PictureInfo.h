#pragma once
// What an independent decoder (Debian's Python Imaging Library) reads in a
// picture file: "JPEG 816x1056", or "unreadable: <its error>".
#include <string>

#include "RunProgram.h"

inline std::string PictureInfo(const std::string& File) {
  const TProgramRun Run = RunProgram(
      "/usr/bin/python3 -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
      "print(im.format, \"%dx%d\" % im.size)' '" + File + "'");
  return Run.Status == 0 ? Run.Out.substr(0, Run.Out.find('\n')) : "unreadable: " + Run.Err;
}
