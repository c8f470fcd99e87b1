// erp-host as a program: runs against built modules, checked by its JSON lines.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "HostDemoEnvironment.h"
#include "RunProgram.h"
#include "TempDir.h"

namespace {

const std::string Bin = KESR_OUTPUT_DIR;
// The host configuration of the source tree, used by every RunHost call in this file.
const std::string DemoConfig = std::string(KESR_SOURCE_DIR) + "/data/host/erp-host.ini";

// All joins standard output and then standard error, so a message can be searched for wherever
// erp-host wrote it. Status keeps -1 only if it was never filled in.
struct TRun {
  int Status = -1;
  std::vector<std::string> Lines;  // standard output
  std::string Err;                 // standard error
  std::string All;                 // both
};

// Environment comes before the program, so the shell takes it as variable assignments for this one
// command. getline splits standard output at newlines and drops them, so each JSON event becomes
// one entry of Lines.
TRun RunHost(const std::string& Arguments, const std::string& Environment = "") {
  const TProgramRun program =
      RunProgram(Environment + " " + Bin + "/erp-host --config " + DemoConfig + " " + Arguments);
  TRun run{program.Status, {}, program.Err, program.Out + program.Err};
  std::istringstream out(program.Out);
  for (std::string line; std::getline(out, line);) run.Lines.push_back(line);
  return run;
}

// Gives the index of the first line that contains Text, or npos. The tests compare these indexes
// to check the order of events.
std::size_t IndexOf(const TRun& Run, const std::string& Text) {
  for (std::size_t i = 0; i < Run.Lines.size(); ++i)
    if (Run.Lines[i].find(Text) != std::string::npos) return i;
  return std::string::npos;
}

TEST(ErpHost, InitialisesTheTestModuleAgainstTheDemoServerAndFreesIt) {
  const TRun run = RunHost("--module " + Bin + "/TESTMDC.so --json init", DemoRegistry());
  ASSERT_EQ(run.Status, 0) << run.All;
  // Exactly four lines, in this order, with nothing else between them: the whole conversation of
  // an init with the test module.
  ASSERT_EQ(run.Lines.size(), 4u) << run.All;
  EXPECT_EQ(run.Lines[0], R"({"event":"notify","code":256})");
  EXPECT_EQ(run.Lines[1], R"({"event":"result","operation":"Initialize","value":0})");
  EXPECT_EQ(run.Lines[2], R"({"event":"forminfo","user":"DS","company":"DEMOA","program":"TESTMD",)"
                          R"("name":"TESTMD","version":"990101-1.00.00"})")
      << run.All;
  EXPECT_EQ(run.Lines[3], R"({"event":"notify","code":304})");
}

TEST(ErpHost, TheDeliverableModuleReportsWhatItsFormSays) {
  // Only the first line, the last line and the presence of the program's forminfo are checked,
  // since the deliverable form may report more in between.
  const TRun run = RunHost("--module " + Bin + "/KESR52C.so --json init", DemoRegistry());
  ASSERT_EQ(run.Status, 0) << run.All;
  EXPECT_EQ(run.Lines.front(), R"({"event":"notify","code":256})") << run.All;
  EXPECT_NE(IndexOf(run, R"("program":"KESR52")"), std::string::npos) << run.All;
  EXPECT_EQ(run.Lines.back(), R"({"event":"notify","code":304})") << run.All;
}

TEST(ErpHost, WithoutAServerTheErrorDialogIsReportedAndInitialisationFails) {
  const TTempDir folder;
  // An empty registry store gives the module no server to connect to. The expected exit status is
  // 4, and the host answers the error dialog with OK by itself.
  const std::string emptyRegistry = folder.Write("registry", "");
  const TRun run = RunHost("--module " + Bin + "/TESTMDC.so --json init", "KESR_REGISTRY=" + emptyRegistry);
  ASSERT_EQ(run.Status, 4) << run.All;
  EXPECT_NE(run.Err.find("the module could not initialise"), std::string::npos) << run.All;
  // The dialog is found by the start of its text; kind, buttons and answer are then checked on
  // that same line.
  const std::size_t dialog = IndexOf(run, R"("text":"无法连接应用服务器)");
  ASSERT_NE(dialog, std::string::npos) << run.All;
  EXPECT_NE(run.Lines[dialog].find(R"("kind":"error")"), std::string::npos);
  EXPECT_NE(run.Lines[dialog].find(R"("buttons":["OK"],"answer":"OK")"), std::string::npos);
  EXPECT_GT(IndexOf(run, R"("operation":"Initialize","value":-1)"), dialog);
}

TEST(ErpHost, ScriptDrivesTheShownForm) {
  const TRun run = RunHost("--module " + Bin + "/TESTMDC.so --json script " + KESR_TEST_DATA_DIR + "/cancel.script",
                           DemoRegistry());
  ASSERT_EQ(run.Status, 0) << run.All;
  // The script must reach the point where the form is shown; how far it got after that is judged
  // by the missing CallHelp and by the final notify line.
  const std::size_t shown = IndexOf(run, R"({"event":"notify","code":272})");
  ASSERT_NE(shown, std::string::npos) << run.All;
  // F1 on program TESTMD: character 4 "T" is neither "B" nor "R", so no help.
  EXPECT_EQ(IndexOf(run, "CallHelp"), std::string::npos) << run.All;
  EXPECT_EQ(run.Lines.back(), R"({"event":"notify","code":304})") << run.All;
}

TEST(ErpHost, TheShippedExampleScriptRuns) {
  const TRun run =
      RunHost("--json script " + std::string(KESR_SOURCE_DIR) + "/data/host/example.script", DemoRegistry());
  // Only the exit status is checked, so any output the example script produces is accepted.
  EXPECT_EQ(run.Status, 0) << run.All;
}

TEST(ErpHost, FailingExpectationEndsTheScriptWithItsLine) {
  const TRun run = RunHost("--module " + Bin + "/TESTMDC.so --json script " + KESR_TEST_DATA_DIR +
                               "/expect-missing.script",
                           DemoRegistry());
  EXPECT_EQ(run.Status, 1) << run.All;
  EXPECT_NE(run.All.find("expect-missing.script:1: no dialog said"), std::string::npos) << run.All;
}

TEST(ErpHost, ScriptFillsASelectionPanelOnBothSides) {
  const TRun run = RunHost("--module " + Bin + "/TESTMDC.so --json script " + KESR_TEST_DATA_DIR + "/panel.script",
                           DemoRegistry());
  ASSERT_EQ(run.Status, 0) << run.All;
  // What the test form showed on each F2, in order: leaving the panel put
  // the range in order.
  std::size_t from = 0;
  // Each text must appear after the one found before it, because the search starts again at from.
  // So "list B2,C3" must be on two different lines, and the last "range A1-001..A1-009" must come
  // after the empty list.
  for (const char* held : {"range A1-009..A1-001", "range A1-001..A1-009", "list B2,C3", "list B2,C3", "list ",
                           "range A1-001..A1-009"}) {
    const std::string text = std::string(R"("text":")") + held + "\"";
    std::size_t at = from;
    while (at < run.Lines.size() && run.Lines[at].find(text) == std::string::npos) ++at;
    ASSERT_LT(at, run.Lines.size()) << held << "\n" << run.All;
    from = at + 1;
  }
}

TEST(ErpHost, SchemesAreSavedReopenedRenamedAndDeletedByTheUser) {
  const TRun run = RunHost("--module " + Bin + "/TESTMDC.so --json script " + KESR_TEST_DATA_DIR + "/schemes.script",
                           DemoRegistry());
  ASSERT_EQ(run.Status, 0) << run.All;
  // The question asked when a name is already taken must be asked exactly twice over the whole
  // run.
  std::size_t replaceQuestions = 0;
  for (const std::string& line : run.Lines)
    if (line.find("此方案名已存在") != std::string::npos) ++replaceQuestions;
  EXPECT_EQ(replaceQuestions, 2u) << run.All;
  // The next runs see what the database kept: the second scheme, neither
  // the deleted nor the cancelled one.
  const TTempDir folder;
  struct Case {
    std::string Script, Error;
  } cases[] = {{folder.Write("deleted.script", "item lstCondition O'Ne%_體\nitem lstCondition 月末\n"),
                "deleted.script:2: lstCondition has no item 月末"},
               {folder.Write("cancelled.script", "item lstCondition 不存\n"),
                "cancelled.script:1: lstCondition has no item 不存"}};
  for (const Case& c : cases) {
    const TRun next = RunHost("--module " + Bin + "/TESTMDC.so --json script " + c.Script, DemoRegistry());
    EXPECT_EQ(next.Status, 1) << next.All;
    EXPECT_NE(next.Err.find(c.Error), std::string::npos) << next.All;
  }
}

// The width and height a PNG file's header gives; 0, 0 for anything else.
std::pair<int, int> PngSize(const std::string& Path) {
  // Reads the first 24 bytes. Bytes 1 to 3 must be "PNG". A file that is short or missing fails
  // the read and gives 0, 0.
  std::ifstream in(Path, std::ios::binary);
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  if (!in || std::string(reinterpret_cast<char*>(head) + 1, 3) != "PNG") return {0, 0};
  // Width and height are 32-bit big-endian numbers at offsets 16 and 20 of the PNG header. For
  // example, the bytes 00 00 01 90 give 400.
  auto number = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
  return {number(16), number(20)};
}

TEST(ErpHost, ScriptSavesPicturesOfTheShownFormAndOfADialog) {
  const TTempDir folder;
  // A snapshot that names a form class waits until that form is shown. That is why it can come
  // before the f2 on sp01 that opens the dialog, which btnCancel then closes.
  const std::string script = folder.Write("snapshot.script", "snapshot " + folder.Path() + "form.png\n" +
                                                                 "snapshot " + folder.Path() + "dialog.png TMessageForm\n" +
                                                                 "f2 sp01\nclick btnCancel\n");
  const TRun run = RunHost("--module " + Bin + "/TESTMDC.so --json script " + script, DemoRegistry());
  ASSERT_EQ(run.Status, 0) << run.All;
  const auto [formWidth, formHeight] = PngSize(folder.Path() + "form.png");
  EXPECT_GT(formWidth, 300);
  EXPECT_GT(formHeight, 200);
  const auto [dialogWidth, dialogHeight] = PngSize(folder.Path() + "dialog.png");
  EXPECT_GT(dialogWidth, 0);
  // The dialog's picture must cover less area than the form's picture.
  EXPECT_LT(dialogWidth * dialogHeight, formWidth * formHeight);

  // A named form that never appears ends the script with status 1, and the message names both the
  // form and the picture file.
  const std::string never = folder.Write("never.script", "snapshot never.png frmNever\nclick btnCancel\n");
  const TRun failed = RunHost("--module " + Bin + "/TESTMDC.so --json script " + never, DemoRegistry());
  EXPECT_EQ(failed.Status, 1) << failed.All;
  EXPECT_NE(failed.All.find("no form frmNever was shown for the snapshot never.png"), std::string::npos) << failed.All;
}

TEST(ErpHost, PanelCommandsNameWhatIsNotAPanel) {
  const TRun run = RunHost("--module " + Bin + "/TESTMDC.so --json script " + KESR_TEST_DATA_DIR +
                               "/panel-wrong.script",
                           DemoRegistry());
  EXPECT_EQ(run.Status, 1) << run.All;
  EXPECT_NE(run.All.find("panel-wrong.script:2: btnCancel is not a selection panel of the form"), std::string::npos)
      << run.All;
}

TEST(ErpHost, ModuleThatCannotBeUsedEndsWithAClearMessage) {
  struct Case {
    std::string Module;
    std::string Message;
  };
  const TTempDir folder;
  // A file that is not a library, and a library without GetController, both end with status 2, not
  // the 1 used for refused arguments.
  const Case cases[] = {
      {folder.Write("broken.so", "not a library"), "erp-host: cannot load the module"},
      {Bin + "/TolvekWorkCenter.so", "has no GetController"},
  };
  for (const Case& c : cases) {
    const TRun run = RunHost("--module " + c.Module + " init", DemoRegistry());
    EXPECT_EQ(run.Status, 2) << c.Module;
    EXPECT_NE(run.All.find(c.Message), std::string::npos) << run.All;
  }
}

TEST(ErpHost, HelpDescribesEveryOptionAndCommandOnStandardOutput) {
  // All three spellings must exit with 0, write nothing to standard error and name every listed
  // item on standard output.
  for (const char* help : {"--help", "-h", "init --help"}) {
    const TProgramRun run = RunProgram(Bin + "/erp-host " + help);
    EXPECT_EQ(run.Status, 0) << help;
    EXPECT_EQ(run.Err, "") << help;
    for (const char* item : {"init", "script FILE", "--module PATH", "--config FILE", "--json", "KESR_REGISTRY",
                             "Exit status"})
      EXPECT_NE(run.Out.find(item), std::string::npos) << help << ": " << item;
  }
}

// Every refusal comes before the module is loaded: nothing on standard
// output, the reason on standard error, exit status 1.
TEST(ErpHost, RefusesWrongArgumentsAndMissingFilesBeforeItStarts) {
  const TTempDir folder;
  // Each file trips one check: a registry whose client folder does not exist, a configuration
  // whose relative Messages path is taken against the configuration's own folder, and a port
  // outside 1 to 65535.
  const std::string elsewhere =
      folder.Write("registry", "[HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane]\nClientPath=/nonexistent/client/\n");
  const std::string noCatalogue = folder.Write("no-catalogue.ini", "[Files]\nMessages=gone.ini\n");
  const std::string badPort =
      folder.Write("bad-port.ini", "[Server]\nPort=99999\n[Files]\nMessages=" + std::string(KESR_SOURCE_DIR) +
                                       "/data/host/Messages.ini\n");
  struct Case {
    std::string Arguments, Environment, Message;
  };
  const Case cases[] = {
      {"", "", "no command given: init, script FILE or export OPTIONS"},
      {"frobnicate", "", "unknown command frobnicate"},
      {"--frobnicate init", "", "unknown option --frobnicate"},
      {"init init", "", "unexpected argument init after the command init"},
      {"init --module", "", "--module needs a path"},
      {"script", "", "script needs a file of user actions"},
      {"--config /nonexistent.ini init", "", "the host configuration /nonexistent.ini does not exist"},
      {"--config " + folder.Path() + " init", "", "the host configuration " + folder.Path() + " is not a file"},
      {"--module /nonexistent.so init", "", "the module /nonexistent.so does not exist"},
      {"script /nonexistent.script", "", "the script /nonexistent.script does not exist"},
      {"init", "KESR_REGISTRY=/nonexistent", "the registry store (KESR_REGISTRY) /nonexistent does not exist"},
      {"init", "KESR_REGISTRY=" + elsewhere,
       "the client folder /nonexistent/client/ (ClientPath in the registry store " + elsewhere + ") does not exist"},
      {"--config " + noCatalogue + " init", DemoRegistry(),
       "the message catalogue (Messages in " + noCatalogue + ") " + folder.Path() + "gone.ini does not exist"},
      {"--config " + badPort + " init", DemoRegistry(),
       "Port=99999 in " + badPort + " is not a port number from 1 to 65535"},
  };
  for (const Case& c : cases) {
    // RunProgram is called directly, since a refused run has to leave standard output empty. Each
    // message must be prefixed with "erp-host: " and end with a newline.
    const TProgramRun run = RunProgram(c.Environment + " " + Bin + "/erp-host " + c.Arguments);
    EXPECT_EQ(run.Status, 1) << c.Arguments;
    EXPECT_EQ(run.Out, "") << c.Arguments;
    EXPECT_NE(run.Err.find("erp-host: " + c.Message + "\n"), std::string::npos) << c.Arguments << "\n" << run.Err;
  }
}

TEST(ErpHost, AnUnknownScriptCommandIsNamedOnceOnStandardError) {
  const TTempDir folder;
  const std::string script = folder.Write("typo.script", "# a typing error\nclik btnOk\n");
  const TRun run = RunHost("script " + script, DemoRegistry());
  EXPECT_EQ(run.Status, 1) << run.All;
  // find and rfind give the same index only when the message appears at most once. The next check
  // then requires it to be on standard error.
  EXPECT_EQ(run.All.find("typo.script:2: unknown command clik"), run.All.rfind("typo.script:2: unknown command clik"));
  EXPECT_NE(run.Err.find("erp-host: " + script + ":2: unknown command clik\n"), std::string::npos) << run.All;
}

}  // namespace
