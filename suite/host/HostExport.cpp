/*
 * Exports a report run to files and reports progress as it goes. Parse reads the export options on
 * top of the shared condition options and checks them. RunHostExport makes the output folder, then
 * calls controller action 11 with the conditions, file kind, path prefix and resolution. While
 * that call runs, a TPageFollower hooks the application's messages to report each page of the
 * progress window. Afterwards the files whose names start with the prefix are counted, or a
 * failure is reported with the module's last dialog text.
 */
#include "HostExport.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "CommandLine.h"
#include "Forms.h"
#include "HostReport.h"
#include "HostShell.h"
#include "Paths.h"
#include "Messages.h"
#include "StrUtils.h"
#include "ToolBar.h"
#include "VarArray.h"

namespace {

// Follows the export's progress window: every page it shows asks for a
// repaint, which passes the application's message hook.
class TPageFollower {
public:
  // The terminal bar is drawn only without --json and when standard output is a terminal;
  // otherwise each page is written as a report event.
  TPageFollower(THostReport& Report, bool Json)
      : FReport(Report), FBar(!Json && isatty(STDOUT_FILENO)),
        FSaved(Application->OnMessage) {
    // The earlier handler is kept and called from MessageArrived, and the destructor puts it back.
    Application->OnMessage = TMessageEvent(this, &TPageFollower::MessageArrived);
  }
  ~TPageFollower() {
    Application->OnMessage = FSaved;
    // Ends the bar's line so later output does not overwrite it.
    if (FBar && FShown > 0) std::cout << '\n' << std::flush;
  }
  TPageFollower(const TPageFollower&) = delete;
  TPageFollower& operator=(const TPageFollower&) = delete;

private:
  void MessageArrived(TMessage& Message, bool& Handled) {
    if (FSaved.Assigned()) FSaved(Message, Handled);
    if (Message.Msg != WM_PAINT) return;
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* Form = Screen->Forms(i);
      // Only forms of this class name are followed, through their component named "ProgressBar".
      if (Form->ClassName() != "TfrmVRConvPic") continue;
      if (const auto* Bar = dynamic_cast<TProgressBar*>(Form->FindComponent("ProgressBar"))) Show(Bar->Position(), Bar->Max());
    }
  }

  void Show(int Page, int Pages) {
    // A repeated position is skipped, and FShown starts at 0, so page 0 is never reported.
    if (Page == FShown) return;
    FShown = Page;
    if (!FBar) {
      FReport.Write("page", {{"page", Page}, {"pages", Pages}});
      return;
    }
    constexpr int Width = 30;
    // Page 5 of 20 fills 5*30/20 = 7 of 30 cells. With no page count the bar is drawn full.
    const int Done = Pages > 0 ? Page * Width / Pages : Width;
    std::cout << "\r[" << std::string(Done, '#') << std::string(Width - Done, ' ') << "] " << Page << '/' << Pages
              << std::flush;
  }

  THostReport& FReport;
  bool FBar;
  TMessageEvent FSaved;
  int FShown = 0;
};

}  // namespace

THostExportOptions THostExportOptions::Parse(const std::vector<std::string>& Arguments) {
  THostExportOptions Options;
  std::string Kind = "bmp";
  for (TCommandLine Line(Arguments); Line.Next();) {
    const std::string& Arg = Line.Current();
    if (Options.ParseOption(Line)) continue;
    // Only the last --kind counts; it is checked after the loop.
    if (Arg == "--kind") Kind = Line.Value("bmp, jpg, gif or pdf");
    else if (Arg == "--resolution") {
      const std::string Dpi = Line.Value("dots per inch");
      if (!TryStrToInt(Dpi, Options.Resolution) || Options.Resolution < 1 || Options.Resolution > 1200)
        throw EUsageError("--resolution " + Dpi + " is not a number of dots per inch from 1 to 1200");
    } else if (Arg == "--output") Options.Folder = Line.Value("a folder");
    else if (Arg == "--prefix") Options.Prefix = Line.Value("the start of the file names");
    else Line.Unknown("unexpected argument");
  }
  // The fragment is the kind's number, for example "jpg" gives 1.
  Options.Kind = std::stoi(HostChoice(Kind, {{"bmp", "0"}, {"jpg", "1"}, {"gif", "2"}, {"pdf", "3"}}, "--kind"));
  if (Options.Folder.empty()) throw EUsageError("export needs --output FOLDER");
  // A slash would put files in a subfolder, so the prefix must be a plain file-name start.
  if (Options.Prefix.find('/') != std::string::npos) throw EUsageError("--prefix " + Options.Prefix + " names a folder");
  Options.Check();
  return Options;
}

int RunHostExport(const THostExportOptions& Options, THostShell& Shell, THostReport& Report, bool Json,
                  const std::vector<std::string>& DialogTexts) {
  const auto Fail = [&](const std::string& Reason) {
    if (Json) Report.Write("error", {{"message", Reason}});
    std::cerr << "erp-host: " << Reason << '\n';
    return 5;
  };
  std::error_code Error;
  std::filesystem::create_directories(Options.Folder, Error);
  // Checked through is_directory, so a folder that already exists passes, and a failed
  // create_directories is caught here.
  if (!std::filesystem::is_directory(Options.Folder, Error))
    return Fail("the output folder " + Options.Folder + " cannot be made");
  // The trailing delimiter lets Folder + Prefix name the start of each file.
  const std::string Folder = IncludeTrailingPathDelimiter(Options.Folder);
  // Only dialogs shown after this point can give the failure reason.
  const std::size_t DialogsBefore = DialogTexts.size();
  int Result;
  {
    // The scope ends before the result is written, so the message hook is restored and the bar's
    // line is ended first.
    TPageFollower Follower(Report, Json);
    Result = Shell.Controller().Execute(
        11, 0, VarArrayOf({Options.Conditions(), Options.Kind, Folder + Options.Prefix, Options.Resolution}));
  }
  Report.Write("result", {{"operation", std::string("Execute")}, {"action", 11}, {"value", Result}});
  if (Result != 0) {
    // The module has told the user why; the last thing it said is the reason.
    const std::string Reason = DialogTexts.size() > DialogsBefore ? DialogTexts.back() : "no page was written";
    return Fail("the export failed: " + StringReplace(Reason, "\n", " ", rfReplaceAll));
  }
  long long Files = 0;
  // Every entry whose name starts with the prefix is counted, including files that were there
  // before. A failed listing counts 0.
  for (const auto& Entry : std::filesystem::directory_iterator(Folder, Error))
    Files += Entry.path().filename().string().rfind(Options.Prefix, 0) == 0;
  Report.Write("exported", {{"folder", Folder}, {"files", Files}});
  return 0;
}
