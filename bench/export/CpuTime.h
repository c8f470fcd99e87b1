#pragma once
// Processor time next to wall time: on a machine shared with other work the
// wall clock says little, while the time a run spent on a processor, and how
// often its threads blocked, still tell how much work it did and whether its
// threads waited on one another.
#include <sys/resource.h>
#include <time.h>

#include <chrono>

struct TCpuSample {
  double Wall = 0;        // seconds, steady clock
  double Cpu = 0;         // user + system seconds of the threads sampled
  long Waits = 0;         // voluntary context switches: blocking on a lock, a condition or the disk
  long Preemptions = 0;   // involuntary ones: other work took the processor

  // Every thread of the process (those ended included), or the calling one.
  static TCpuSample Now() { return Of(RUSAGE_SELF); }
  static TCpuSample OfThisThread() { return Of(RUSAGE_THREAD); }

  TCpuSample operator-(const TCpuSample& Earlier) const {
    return {Wall - Earlier.Wall, Cpu - Earlier.Cpu, Waits - Earlier.Waits, Preemptions - Earlier.Preemptions};
  }
  TCpuSample& operator+=(const TCpuSample& Other) {
    Wall += Other.Wall;
    Cpu += Other.Cpu;
    Waits += Other.Waits;
    Preemptions += Other.Preemptions;
    return *this;
  }

private:
  static TCpuSample Of(int Who) {
    rusage Usage{};
    getrusage(Who, &Usage);
    TCpuSample Sample;
    Sample.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    Sample.Cpu = Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime);
    Sample.Waits = Usage.ru_nvcsw;
    Sample.Preemptions = Usage.ru_nivcsw;
    return Sample;
  }
  static double Seconds(const timeval& Time) { return Time.tv_sec + Time.tv_usec / 1e6; }
};

// Processor seconds of the calling thread alone.
inline double ThreadCpuSeconds() {
  timespec Time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Time);
  return Time.tv_sec + Time.tv_nsec / 1e9;
}
