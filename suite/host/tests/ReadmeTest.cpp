// The README's commands, copied out of README.md and run as a new user runs
// them, so that the two cannot drift apart. They run against the binaries of
// this build (scripts/demo's KESR_DEMO_BUILD) rather than a new build/demo;
// commands that build or run the whole suite are left out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FreePort.h"
#include "RunProgram.h"
#include "TempDir.h"

namespace {

const std::string Source = KESR_SOURCE_DIR;
const std::string Build = std::filesystem::path(KESR_OUTPUT_DIR).parent_path().string();

std::vector<std::string> ShellBlocks() {
  std::ifstream in(Source + "/README.md");
  std::vector<std::string> blocks;
  std::string line, *block = nullptr;
  while (std::getline(in, line)) {
    if (!block && line == "```sh") block = &blocks.emplace_back();
    else if (block && line == "```") block = nullptr;
    else if (block) *block += line + "\n";
  }
  return blocks;
}

std::string Replace(std::string Text, const std::string& From, const std::string& To) {
  for (std::size_t at = 0; (at = Text.find(From, at)) != std::string::npos; at += To.size())
    Text.replace(at, From.size(), To);
  return Text;
}

bool Builds(const std::string& Line) {
  for (const char* command : {"bash scripts/test", "scripts/build ", "ctest "})
    if (Line.rfind(command, 0) == 0) return true;
  return false;
}

// The block as a script: paths of this build and of a temporary folder, free
// ports in place of the README's (they may be taken on a shared machine), and
// a server in the foreground started, checked and stopped as Ctrl-C would.
std::string Script(const std::string& Block, const TTempDir& Folder) {
  // The in-process server of erp-host: a small demo database of the test's own.
  const std::string hostServer = Folder.Write("host-server.ini", "[DBE Setting]\nDemoOrders=400\n");
  std::string script = "set -euo pipefail\ncd " + Source + "\nexport KESR_DEMO_BUILD=" + Build +
                       "\nexport KESR_APPSERVER_INI=" + hostServer + "\n" + R"(
serve() {
  local out="$KESR_SERVE_OUT" pid status=0
  "$@" > "$out" &
  pid=$!
  for _ in $(seq 2400); do
    grep -q listening "$out" && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.25
  done
  kill -TERM "$pid" 2> /dev/null || true
  wait "$pid" || status=$?
  cat "$out"
  grep -q "appserver listening" "$out" && return "$status"
}
)" + "KESR_SERVE_OUT=" + Folder.Path() + "serve.out\n";
  std::istringstream lines(Replace(Replace(Block, "build/demo/", Build + "/"), "/tmp/erp", Folder.Path() + "erp"));
  const std::string server = Build + "/bin/appserver --config ";
  for (std::string line; std::getline(lines, line);) {
    if (Builds(line)) {
      line = "# " + line;
    } else if (line.rfind(server, 0) == 0) {
      line = "serve " + line.substr(0, line.find(" #")) + " --port " + std::to_string(FreePort());
    } else if (line.rfind("port=", 0) == 0) {
      const std::size_t end = line.find_first_not_of("0123456789", 5);
      line = "port=" + std::to_string(FreePort()) + (end == std::string::npos ? "" : line.substr(end));
    }
    script += line + "\n";
  }
  return script;
}

bool CanRunPostgres() {
  if (geteuid() != 0 || !std::filesystem::exists("/usr/lib/postgresql")) return false;
  for (const auto& version : std::filesystem::directory_iterator("/usr/lib/postgresql"))
    if (std::filesystem::exists(version.path() / "bin/initdb")) return true;
  return false;
}

TEST(Readme, EveryShellBlockRunsAsWritten) {
  const std::vector<std::string> blocks = ShellBlocks();
  ASSERT_GE(blocks.size(), 5u) << "README.md has lost its command blocks";
  for (const std::string& block : blocks) {
    const bool postgres = block.find("initdb") != std::string::npos;
    if (postgres && !CanRunPostgres()) {
      std::cout << "[ SKIPPED  ] the PostgreSQL walk-through needs root and PostgreSQL\n";
      continue;
    }
    const TTempDir folder;
    // The PostgreSQL server runs as its own user, which must reach the folder.
    namespace fs = std::filesystem;
    fs::permissions(folder.Path(), fs::perms::others_exec, fs::perm_options::add);
    const std::string script = folder.Write("block.sh", Script(block, folder));
    const TProgramRun run = RunProgram("bash " + script);
    if (postgres) RunProgram("runuser -u postgres -- $(ls -d /usr/lib/postgresql/*/bin | tail -n 1)/pg_ctl -D " +
                             folder.Path() + "erp/pg/data -m immediate stop");
    EXPECT_EQ(run.Status, 0) << block << "\n--- standard output:\n" << run.Out << "--- standard error:\n" << run.Err;
  }
}

}  // namespace
