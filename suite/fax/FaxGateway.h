#pragma once
// Where a finished fax job goes: a spool folder that any fax gateway can
// watch, or a HylaFAX server through its client program. The configured
// gateway is chosen for the server a job connects to.
#include <memory>
#include <string>

#include "FaxSettings.h"

class TFaxDocument;

// What a job says besides its pages. Texts are UTF-8.
struct TFaxJobInfo {
  std::string Number;
  std::string Receiver;
  std::string User;
};

class IFaxGateway {
public:
  virtual ~IFaxGateway() = default;
  // False with the reason in Problem when jobs cannot be handed over now.
  virtual bool Usable(std::string& Problem) const = 0;
  // Hands the job over whole or not at all; answers the job's name there.
  // Raises EOleError when it cannot.
  virtual std::string Submit(const TFaxDocument& Document, const TFaxJobInfo& Job) = 0;
};

std::unique_ptr<IFaxGateway> MakeFaxGateway(const TFaxSettings& Settings, const TFaxServerInfo& Server);

// A fax number a gateway can dial: digits, at least one, with "+", "-",
// "(", ")", ".", ",", "#", "*", "p", "w" and blanks; nothing else, and not
// starting with "-" (a client program would take that for an option).
bool IsDialableNumber(const std::string& Number);
