#pragma once
// Peak resident memory of a piece of work, measured in a fresh process forked
// from the benchmark, so that one run's memory never hides another's. Fork
// before the benchmark itself has done any work: a child starts from its
// parent's high-water mark.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

inline long PeakRssKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The child's peak in kilobytes after Work; -1 when Work answers false or
// the child fails.
inline long PeakKilobytesOf(const std::function<bool()>& Work) {
  int channel[2];
  if (pipe(channel) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    long peak = -1;
    try {
      if (Work()) peak = PeakRssKilobytes();
    } catch (...) {
    }
    const bool written = write(channel[1], &peak, sizeof peak) == static_cast<ssize_t>(sizeof peak);
    _exit(written ? 0 : 1);
  }
  close(channel[1]);
  long peak = -1;
  if (child < 0 || read(channel[0], &peak, sizeof peak) != static_cast<ssize_t>(sizeof peak)) peak = -1;
  close(channel[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return peak;
}
