#pragma once
// Whether one of a process's threads keeps running (or waiting for a
// processor) over a second: a statement at work, or a loop that spins.
// Counted by thread state rather than processor time, which a loaded
// machine hands out sparingly.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

inline bool KeepsWorking(int pid) {
  int samples = 0, running = 0;
  for (; samples < 20; ++samples) {
    bool any = false;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
      std::ifstream stat(task.path() / "stat");
      const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      const auto close = text.rfind(')');
      any = any || (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'R');
    }
    running += any;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return running * 2 > samples;
}
