/*
 * Hosts one module's controller for a session. The constructor sets the login that remote calls
 * carry and routes the session's requests to the report. LoadModule must come before Initialize
 * and ReportFormInfo, because both use the controller without checking for it. Form returns
 * nullptr until then. Free, which the destructor also calls, frees the form and drops the
 * controller. Calls, notifications, results and form details all reach the caller as records
 * written to the report.
 */
#include "HostShell.h"

#include "BrevmarkU.h"
#include "RemoteClient.h"
#include "DynLib.h"
#include "Forms.h"
#include "HostReport.h"
#include "VarArray.h"

namespace {
using TGetController = TDLLBaseController* (*)();
}

THostShell::THostShell(THostConfiguration Configuration, THostReport& Report)
    : FConfiguration(std::move(Configuration)), FReport(Report),
      FSession(std::make_shared<TWorkCenterManager>(FConfiguration)) {
  // Every connection to the application server, the module's and the
  // session's service objects', proves the session's user.
  SetRemoteLogin(TRemoteLogin{FConfiguration.UserCode, FConfiguration.CompanyCode,
                              DecodeSQLSa(FConfiguration.ScrambledPassword)});
  // An array argument is reported element by element over its first dimension, as text; any other
  // value becomes a one-element list.
  FSession->OnRequest = [this](const std::string& Member, const Variant& Args) {
    std::vector<std::string> values;
    if (VarIsArray(Args))
      for (int i = VarArrayLowBound(Args, 1); i <= VarArrayHighBound(Args, 1); ++i) values.push_back(VarToStr(Args[i]));
    else
      values.push_back(VarToStr(Args));
    FReport.Write("session", {{"call", Member}, {"arguments", values}});
  };
}

THostShell::~THostShell() { Free(); }

void THostShell::LoadModule(const std::string& Path) {
  // Modules stay loaded for the process: their classes and objects may
  // outlive the controller.
  HMODULE module = LoadLibrary(Path);
  if (!module) throw EHostError("cannot load the module " + Path + ": " + GetLastErrorText());
  // The module must export GetController; the controller it returns is owned by FController, and a
  // second LoadModule destroys the first controller.
  auto get = reinterpret_cast<TGetController>(GetProcAddress(module, "GetController"));
  if (!get) throw EHostError("the module " + Path + " has no GetController");
  FController.reset(get());
}

Variant THostShell::InitParams() const {
  const int count = static_cast<int>(FConfiguration.HostTable.size());
  // A two-row table with one column per entry: row 0 holds each entry's first part, row 1 its
  // second. With three entries the bounds are {0, 1, 0, 2}.
  Variant table = VarArrayCreate({0, 1, 0, count - 1}, varVariant);
  for (int i = 0; i < count; ++i) {
    table(0, i) = FConfiguration.HostTable[i].first;
    table(1, i) = FConfiguration.HostTable[i].second;
  }
  // The window handle travels as a 64-bit integer inside the variant array.
  return VarArrayOf({FConfiguration.UserCode, FConfiguration.CompanyCode, FConfiguration.DataSource,
                     static_cast<long long>(FConfiguration.HostWindow), table});
}

void THostShell::Notify(std::int32_t Code, TDLLBaseController*) { FReport.Write("notify", {{"code", Code}}); }

int THostShell::Initialize() {
  // Session and OnNotify are set before Initialize, so the controller can already use them while
  // it initializes.
  FController->Session = Variant(FSession);
  FController->OnNotify = TControllerNotifyEvent(this, &THostShell::Notify);
  const int result = FController->Initialize(InitParams());
  FReport.Write("result", {{"operation", std::string("Initialize")}, {"value", result}});
  return result;
}

void THostShell::ReportFormInfo() {
  Variant info;
  // A nonzero result from GetFormInfo is reported as value -1, with none of the form's details.
  if (FController->GetFormInfo(info) != 0) {
    FReport.Write("forminfo", {{"value", -1}});
    return;
  }
  FReport.Write("forminfo", {{"user", VarToStr(info[0])},
                             {"company", VarToStr(info[1])},
                             {"program", VarToStr(info[2])},
                             {"name", VarToStr(info[3])},
                             {"version", FController->GetVersion()}});
}

void THostShell::ProcessMessages() { Application->ProcessMessages(); }

TCustomForm* THostShell::Form() const {
  // nullptr before LoadModule, after Free, or once the controller has freed its form; the cast
  // also gives nullptr when the handle's control is not a form.
  if (!FController || FController->IsFormFreed()) return nullptr;
  return dynamic_cast<TCustomForm*>(FindControl(FController->GetFormHandle()));
}

void THostShell::Free() {
  // Returning early when there is no controller lets Free run more than once, from a caller and
  // then again from the destructor.
  if (!FController) return;
  // The form is freed while its controller still exists; the messages this leaves queued are
  // processed after the controller is gone.
  FController->FreeForm();
  FController.reset();
  Application->ProcessMessages();
}
