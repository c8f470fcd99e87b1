#include "LoginThrottle.h"

#include "AppService.h"

#include <algorithm>

namespace Appserver {
namespace {

std::string UserKey(const std::string& company, const std::string& user) { return "user " + company + "/" + user; }
std::string AddressKey(const std::string& address) { return "address " + address; }

// Records kept at most; beyond them the expired ones go.
constexpr std::size_t kRecordsKept = 4096;

}  // namespace

void TLoginThrottle::Check(const std::string& company, const std::string& user, const std::string& address) {
  if (FLimits.MaxFailures <= 0) return;
  const auto now = TClock::now();
  std::lock_guard lock(FLock);
  for (const auto& [key, who] : {std::pair{UserKey(company, user), "user " + user + " of " + company},
                                 std::pair{AddressKey(address), "address " + address}}) {
    const auto found = FRecords.find(key);
    if (found == FRecords.end() || found->second.LockedUntil <= now) continue;
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(found->second.LockedUntil - now).count();
    throw EAppServerError("login refused: too many failed logins for " + who + "; try again in " +
                          std::to_string(seconds) + " s");
  }
}

void TLoginThrottle::Failed(const std::string& company, const std::string& user, const std::string& address) {
  if (FLimits.MaxFailures <= 0) return;
  const auto now = TClock::now();
  std::lock_guard lock(FLock);
  if (FRecords.size() >= kRecordsKept) Forget(now);
  Note(UserKey(company, user), FLimits.MaxFailures, now);
  if (FLimits.AddressFailures > 0) Note(AddressKey(address), FLimits.AddressFailures, now);
}

void TLoginThrottle::Succeeded(const std::string& company, const std::string& user) {
  std::lock_guard lock(FLock);
  FRecords.erase(UserKey(company, user));
}

void TLoginThrottle::Note(const std::string& key, int limit, TClock::time_point now) {
  TRecord& r = FRecords[key];
  while (!r.Failures.empty() && now - r.Failures.front() >= FLimits.Window) r.Failures.pop_front();
  r.Failures.push_back(now);
  if (static_cast<int>(r.Failures.size()) < limit) return;
  r.LockedUntil = now + FLimits.LockTime;
  r.Failures.clear();  // the lock is the penalty; after it the count starts again
}

void TLoginThrottle::Forget(TClock::time_point now) {
  std::erase_if(FRecords, [&](const auto& entry) {
    const TRecord& r = entry.second;
    return r.LockedUntil <= now && (r.Failures.empty() || now - r.Failures.back() >= FLimits.Window);
  });
}

}  // namespace Appserver
