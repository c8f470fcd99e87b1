/*
 * Tests how a server file path becomes a download address and how the file server address is read
 * from the client profile. The first test runs a table of base addresses and server paths through
 * ServerFileURL. The second points the registry at a temporary client folder and rewrites the
 * profile file between expectations. It then adds a second registry guard that switches on
 * per-user profiles.
 */
#include "FileServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "EnvGuard.h"
#include "RegistryValues.h"
#include "TempDir.h"

namespace {

// The table shows several rules. Backslashes become slashes, and a drive prefix or a leading
// double backslash is dropped. Spaces and '#' are percent-encoded, so "a b#1" becomes "a%20b%231".
// A base without a trailing slash gets one, and a path that already starts with a scheme is
// returned unchanged.
TEST(FileServer, ServerPathsBecomeEncodedAddressesBelowTheBase) {
  const struct {
    const char* Base;
    const char* ServerFile;
    const char* Expected;
  } cases[] = {
      {"http://files:81/", "s_pkg\\kesr52s.so.zip", "http://files:81/s_pkg/kesr52s.so.zip"},
      {"http://files:81/erp", "D:\\ERP\\S_PKG\\a b#1.zip", "http://files:81/erp/ERP/S_PKG/a%20b%231.zip"},
      {"http://files:81/", "\\\\srv\\share\\x.zip", "http://files:81/srv/share/x.zip"},
      {"http://files:81/", "kesr52s.so.zip", "http://files:81/kesr52s.so.zip"},
      {"http://files:81/", "HTTPS://other/x.zip", "HTTPS://other/x.zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(ServerFileURL(c.Base, c.ServerFile), c.Expected) << c.ServerFile;
}

TEST(FileServer, TheClientProfileNamesTheServer) {
  TTempDir client;
  TEnvGuard user{"USER", "wang"};
  TRegistryValues registry({{OrvaneKeyPath, "ClientPath", client.Path()}});
  // With the registry naming an empty client folder, the answer is the loopback default on port
  // 8212.
  EXPECT_EQ(ConfiguredFileServerURL(), "http://127.0.0.1:8212/");  // no profile file

  // ComputerName lists two names after a space, and only the first, trimmed, becomes the host. The
  // second call shows that an empty base falls back to the configured address.
  client.Write("OrvaneC.ini", "[Server Information]\r\nComputerName= erp1;erp2\r\n");
  EXPECT_EQ(ConfiguredFileServerURL(), "http://erp1:8212/");
  EXPECT_EQ(ServerFileURL("", "s_pkg\\x.zip"), "http://erp1:8212/s_pkg/x.zip");

  // FileServerURL wins over ComputerName, and a trailing slash is added to it.
  client.Write("OrvaneC.ini", "[Server Information]\r\nComputerName=erp1\r\nFileServerURL=https://files/erp\r\n");
  EXPECT_EQ(ConfiguredFileServerURL(), "https://files/erp/");

  // A user's own profile wins when per-user profiles are on.
  TRegistryValues perUser({{OrvaneKeyPath, "ClientPath", client.Path()}, {OrvaneKeyPath, "ProfileType", "1"}});
  // The new guard replaces the first guard's store for the rest of the test. With ProfileType "1"
  // the profile is read from Profile/<USER>/ below the client folder, and USER comes from the
  // environment guard above.
  std::filesystem::create_directories(client.Path() + "Profile/wang");
  client.Write("Profile/wang/OrvaneC.ini", "[Server Information]\r\nComputerName=own\r\n");
  EXPECT_EQ(ConfiguredFileServerURL(), "http://own:8212/");
}

}  // namespace
