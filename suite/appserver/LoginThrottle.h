#pragma once
// Failed logins slow a password guesser down: after MaxFailures failures
// for one user, or AddressFailures from one address (an office may share
// one), within Window, further logins for that user or from that address
// are refused for LockTime, whatever the password. Shared by all of a
// daemon's sessions; safe from any thread.
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace Appserver {

struct TLoginThrottleLimits {
  int MaxFailures = 5;       // 0: no throttling
  int AddressFailures = 20;  // 0: addresses are not throttled
  std::chrono::seconds Window{300};
  std::chrono::seconds LockTime{300};
};

class TLoginThrottle {
public:
  using TClock = std::chrono::steady_clock;
  explicit TLoginThrottle(TLoginThrottleLimits limits) : FLimits(limits) {}

  // Raises EAppServerError saying how long to wait while the user (company
  // and user code) or the address is locked out.
  void Check(const std::string& company, const std::string& user, const std::string& address);
  void Failed(const std::string& company, const std::string& user, const std::string& address);
  // A correct password clears the user's failures; the address's stay, so
  // that one known password does not reset a guesser's count.
  void Succeeded(const std::string& company, const std::string& user);

private:
  struct TRecord {
    std::deque<TClock::time_point> Failures;  // within the window
    TClock::time_point LockedUntil{};
  };
  void Note(const std::string& key, int limit, TClock::time_point now);
  void Forget(TClock::time_point now);
  TLoginThrottleLimits FLimits;
  std::mutex FLock;
  std::map<std::string, TRecord> FRecords;  // "user " + company + "/" + user, or "address " + address
};

}  // namespace Appserver
