/*
 * Chooses the gateway implementation for a job from the settings, and decides whether a number can
 * be handed to a gateway for dialling.
 */
#include "FaxGateway.h"

#include <cctype>
#include <cstring>

#include "FaxSpool.h"
#include "HylaFaxGateway.h"

std::unique_ptr<IFaxGateway> MakeFaxGateway(const TFaxSettings& Settings, const TFaxServerInfo& Server) {
  // Any kind other than HylaFax, including the default, uses the spool folder.
  if (Settings.Gateway == TFaxGatewayKind::HylaFax)
    return std::make_unique<THylaFaxGateway>(Settings.SendFaxProgram, Server, Settings.Compression);
  return std::make_unique<TFaxSpool>(Settings.SpoolFolder, Server, Settings.Compression);
}

bool IsDialableNumber(const std::string& Number) {
  bool Digit = false;
  for (const unsigned char c : Number) {
    if (std::isdigit(c)) Digit = true;
    else if (!std::strchr("+-().,#*pPwW ", c) || c == 0) return false;
  }
  return Digit && Number[0] != '-';
}
