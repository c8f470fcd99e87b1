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

const std::string RangeMarker = "\x04", ListMarker = "\x05";

std::vector<std::string> SplitAtCommas(const std::string& Text) {
  std::vector<std::string> Parts;
  for (std::size_t Start = 0;;) {
    const std::size_t Comma = Text.find(',', Start);
    Parts.push_back(Trim(Text.substr(Start, Comma - Start)));
    if (Comma == std::string::npos) return Parts;
    Start = Comma + 1;
  }
}

bool IsDate(const std::string& Text) {
  int Value = 0;
  return Text.size() == 8 && TryStrToInt(Text, Value) && Value > 0;
}

// "A1-123" as the panel's mask stores it: 4 and 11 characters, no "-".
std::string StoredNumber(const std::string& Number) {
  const std::size_t Dash = Number.find('-');
  if (Dash == std::string::npos) return Number;
  std::string First = Number.substr(0, Dash), Second = Number.substr(Dash + 1);
  First.resize(std::max<std::size_t>(First.size(), 4), ' ');
  Second.resize(std::max<std::size_t>(Second.size(), 11), ' ');
  return First + Second;
}

std::string Choice(const std::string& Value, const std::vector<std::pair<std::string, std::string>>& Choices,
                   const std::string& Option) {
  for (const auto& [Name, Fragment] : Choices)
    if (Value == Name) return Fragment;
  std::string Names;
  for (const auto& [Name, Fragment] : Choices) Names += (Names.empty() ? "" : ", ") + Name;
  throw EUsageError(Option + " " + Value + " is not one of " + Names);
}

// Follows the export's progress window: every page it shows asks for a
// repaint, which passes the application's message hook.
class TPageFollower {
public:
  TPageFollower(THostReport& Report, bool Json)
      : FReport(Report), FBar(!Json && isatty(STDOUT_FILENO)),
        FSaved(Application->OnMessage) {
    Application->OnMessage = TMessageEvent(this, &TPageFollower::MessageArrived);
  }
  ~TPageFollower() {
    Application->OnMessage = FSaved;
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
      if (Form->ClassName() != "TfrmVRConvPic") continue;
      if (const auto* Bar = dynamic_cast<TProgressBar*>(Form->FindComponent("ProgressBar"))) Show(Bar->Position(), Bar->Max());
    }
  }

  void Show(int Page, int Pages) {
    if (Page == FShown) return;
    FShown = Page;
    if (!FBar) {
      FReport.Write("page", {{"page", Page}, {"pages", Pages}});
      return;
    }
    constexpr int Width = 30;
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
  std::string Kind = "bmp", Document = "order";
  for (TCommandLine Line(Arguments); Line.Next();) {
    const std::string& Arg = Line.Current();
    if (Arg == "--document") Document = Line.Value("order or work");
    else if (Arg == "--numbers") {
      const std::string Range = Line.Value("a range FIRST..LAST");
      const std::size_t Dots = Range.find("..");
      if (Dots == std::string::npos) throw EUsageError("--numbers " + Range + " is not a range FIRST..LAST");
      Options.NumberBegin = Range.substr(0, Dots);
      Options.NumberEnd = Range.substr(Dots + 2);
    } else if (Arg == "--numbers-list") {
      for (const std::string& Number : SplitAtCommas(Line.Value("a list A,B,...")))
        if (!Number.empty()) Options.NumberList.push_back(Number);
    } else if (Arg == "--from" || Arg == "--to") {
      const std::string Date = Line.Value("a date YYYYMMDD");
      if (!IsDate(Date)) throw EUsageError(Arg + " " + Date + " is not a date YYYYMMDD");
      (Arg == "--from" ? Options.DateBegin : Options.DateEnd) = Date;
    } else if (Arg == "--approval") Options.Approval = Line.Value("approved, unapproved, void or all");
    else if (Arg == "--work-kind") Options.WorkKind = Line.Value("inhouse, outsourced or all");
    else if (Arg == "--format") Options.Format = Line.Value("a format name");
    else if (Arg == "--kind") Kind = Line.Value("bmp, jpg, gif or pdf");
    else if (Arg == "--resolution") {
      const std::string Dpi = Line.Value("dots per inch");
      if (!TryStrToInt(Dpi, Options.Resolution) || Options.Resolution < 1 || Options.Resolution > 1200)
        throw EUsageError("--resolution " + Dpi + " is not a number of dots per inch from 1 to 1200");
    } else if (Arg == "--output") Options.Folder = Line.Value("a folder");
    else if (Arg == "--prefix") Options.Prefix = Line.Value("the start of the file names");
    else Line.Unknown("unexpected argument");
  }
  Options.Document = Choice(Document, {{"order", "0"}, {"work", "1"}}, "--document") == "0" ? dkOrders : dkWorkOrders;
  Options.Kind = std::stoi(Choice(Kind, {{"bmp", "0"}, {"jpg", "1"}, {"gif", "2"}, {"pdf", "3"}}, "--kind"));
  Choice(Options.Approval, {{"approved", ""}, {"unapproved", ""}, {"void", ""}, {"all", ""}}, "--approval");
  Choice(Options.WorkKind, {{"inhouse", ""}, {"outsourced", ""}, {"all", ""}}, "--work-kind");
  if (Options.Folder.empty()) throw EUsageError("export needs --output FOLDER");
  if (Options.Prefix.find('/') != std::string::npos) throw EUsageError("--prefix " + Options.Prefix + " names a folder");
  if (!Options.NumberList.empty() && !Options.NumberBegin.empty())
    throw EUsageError("--numbers and --numbers-list exclude each other");
  return Options;
}

Variant THostExportOptions::Conditions() const {
  Variant Numbers;
  if (!NumberList.empty()) {
    std::vector<Variant> Rows{Variant(ListMarker)};
    for (const std::string& Number : NumberList) Rows.emplace_back(StoredNumber(Number));
    Numbers = VarArrayOf(Rows);
  } else {
    Numbers = VarArrayOf({RangeMarker, StoredNumber(NumberBegin), StoredNumber(NumberEnd)});
  }
  const bool Swap = !DateBegin.empty() && !DateEnd.empty() && DateBegin > DateEnd;
  const Variant Dates = VarArrayOf({RangeMarker, Swap ? DateEnd : DateBegin, Swap ? DateBegin : DateEnd});
  const std::string ApprovalValue =
      Choice(Approval, {{"approved", "='Y' "}, {"unapproved", "='N' "}, {"void", "='V' "}, {"all", ""}}, "--approval");
  if (Document == dkOrders) return VarArrayOf({Format, Numbers, Dates, ApprovalValue});
  const std::string KindValue =
      Choice(WorkKind, {{"inhouse", "='1' "}, {"outsourced", "='2' "}, {"all", " IN ('1','2') "}}, "--work-kind");
  return VarArrayOf({Format, KindValue, Numbers, Dates, ApprovalValue});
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
  if (!std::filesystem::is_directory(Options.Folder, Error))
    return Fail("the output folder " + Options.Folder + " cannot be made");
  const std::string Folder = IncludeTrailingPathDelimiter(Options.Folder);
  const std::size_t DialogsBefore = DialogTexts.size();
  int Result;
  {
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
  for (const auto& Entry : std::filesystem::directory_iterator(Folder, Error))
    Files += Entry.path().filename().string().rfind(Options.Prefix, 0) == 0;
  Report.Write("exported", {{"folder", Folder}, {"files", Files}});
  return 0;
}
