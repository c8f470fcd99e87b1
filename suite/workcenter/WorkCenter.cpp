/*
 * Implements the session object a report module calls. Load reads the host's INI file into
 * THostConfiguration. The manager's constructor reads the message catalogue that configuration
 * names into FMessages and registers the late-bound methods. Each method answers from the
 * configuration, the catalogue, the OnRequest hook, or a service object created on first request.
 * The registration function makes a stand-alone session that loads the default configuration file.
 */
#include "WorkCenter.h"

#include <cstdlib>
#include <memory>

#include "ComObj.h"
#include "DynLib.h"
#include "IniFile.h"
#include "Paths.h"
#include "StrUtils.h"
#include "StringList.h"

namespace {

std::string FolderOf(const std::string& FileName) {
  // Keeps the trailing slash so a relative name can be appended: "/a/b.ini" gives "/a/", and a
  // name without a slash gives "".
  const std::size_t slash = FileName.find_last_of('/');
  return slash == std::string::npos ? std::string() : FileName.substr(0, slash + 1);
}

// The type is upper-cased and the number kept: ("e", "000038") gives "E;000038", so the type's
// case does not matter.
std::string Key(const std::string& Type, const std::string& Number) { return UpperCase(Type) + ";" + Number; }

}  // namespace

THostConfiguration THostConfiguration::Load(const std::string& FileName) {
  THostConfiguration config;
  // A missing file leaves every field at its default, including the relative MessageFile.
  if (FileName.empty() || !FileExists(FileName)) return config;
  TIniFile ini(FileName);
  config.UserCode = ini.ReadString("Session", "UserCode", config.UserCode);
  config.ScrambledPassword = ini.ReadString("Session", "Password", config.ScrambledPassword);
  config.CompanyCode = ini.ReadString("Session", "CompanyCode", config.CompanyCode);
  config.DataSource = ini.ReadString("Session", "DataSource", config.DataSource);
  config.HostWindow = ini.ReadInteger("Session", "HostWindow", static_cast<int>(config.HostWindow));
  const std::string table = ini.ReadString("Session", "HostTable", "");
  // An absent or empty key keeps the default table; otherwise the table is replaced wholesale.
  if (!table.empty()) {
    config.HostTable.clear();
    TStringList entries;
    entries.SetDelimiter(',');
    // Strict splitting means only commas separate entries, so "A01:Y, A02:N" gives (A01, Y) and
    // (A02, N) after trimming; an entry without ":" gets an empty flag.
    entries.SetStrictDelimiter(true);
    entries.SetDelimitedText(table);
    for (int i = 0; i < entries.Count(); ++i) {
      const std::string entry = Trim(entries[i]);
      const std::size_t colon = entry.find(':');
      config.HostTable.emplace_back(Trim(entry.substr(0, colon)),
                                    colon == std::string::npos ? std::string() : Trim(entry.substr(colon + 1)));
    }
  }
  config.ServerAddress = ini.ReadString("Server", "Address", config.ServerAddress);
  config.ServerPort = ini.ReadInteger("Server", "Port", config.ServerPort);
  config.VersionType = ini.ReadInteger("Session", "VersionType", config.VersionType);
  config.ProductID = ini.ReadInteger("Session", "ProductID", config.ProductID);
  std::string messages = ini.ReadString("Files", "Messages", config.MessageFile);
  // A relative name, the default "Messages.ini" included, is taken beside the configuration file;
  // an absolute or empty one is kept as is.
  config.MessageFile = !messages.empty() && messages[0] != '/' ? FolderOf(FileName) + messages : messages;
  TStringList files;
  ini.ReadSectionValues("ServerFiles", files);
  for (int i = 0; i < files.Count(); ++i) {
    // "stamp,path": a stamp holds no comma, a path may.
    const std::string value = files.ValueFromIndex(i);
    const std::size_t comma = value.find(',');
    // For example, "2024/03/02 09:30:00,D:\Erp,Server\x.dll" gives stamp "2024/03/02 09:30:00" and
    // path "D:\Erp,Server\x.dll"; no comma gives an empty path. Names are lower-cased to match
    // FileList's lookup.
    config.ServerFiles[LowerCase(Trim(files.Names(i)))] = {
        Trim(value.substr(0, comma)), comma == std::string::npos ? std::string() : Trim(value.substr(comma + 1))};
  }
  return config;
}

THostServiceSettings THostConfiguration::ServiceSettings() const {
  THostServiceSettings settings;
  settings.UserCode = UserCode;
  settings.CompanyCode = CompanyCode;
  settings.DataSource = DataSource;
  settings.ServerAddress = ServerAddress;
  settings.ServerPort = ServerPort;
  return settings;
}

std::string DefaultHostConfigurationFile() {
  if (const char* path = std::getenv("KESR_HOST_CONFIG"); path && *path) return path;
  static const int Anchor = 0;
  // The address of a static in this library identifies the library's own file, beside which the
  // host folder is looked for.
  return FolderOf(ModuleFileNameOf(&Anchor)) + "host/erp-host.ini";
}

TWorkCenterManager::TWorkCenterManager(THostConfiguration Configuration)
    : FConfiguration(std::move(Configuration)) {
  // Without a catalogue, FMessages stays empty and every GetMessage returns the fallback text.
  if (FileExists(FConfiguration.MessageFile)) {
    TIniFile catalogue(FConfiguration.MessageFile);
    TStringList types, values;
    catalogue.ReadSections(types);
    for (int t = 0; t < types.Count(); ++t) {
      catalogue.ReadSectionValues(types[t], values);
      // Section names are upper-cased via Key, so a later section differing only in case
      // overwrites the earlier one's equal numbers.
      for (int v = 0; v < values.Count(); ++v) FMessages[Key(types[t], values.Names(v))] = values.ValueFromIndex(v);
    }
  }
  AddMethod("GetMessage", 2, [this](TVarArgs& a) {
    return Variant::OleStr(GetMessage(a[0].Value().AsString(), a[1].Value().AsString()));
  });
  AddMethod("CallHelp", 1, [this](TVarArgs& a) {
    // Without a handler these calls are accepted and do nothing.
    if (OnRequest) OnRequest("CallHelp", a[0].Value());
    return Variant();
  });
  AddMethod("SetFormCreateStyle", 1, [this](TVarArgs& a) {
    if (OnRequest) OnRequest("SetFormCreateStyle", a[0].Value());
    return Variant();
  });
  // The file name is element 0 of the argument array.
  AddMethod("GetFileList", 1, [this](TVarArgs& a) { return Variant::OleStr(FileList(VarToStr(a[0].Value()[0]))); });
  AddMethod("VersionType", 0, [this](TVarArgs&) { return Variant(FConfiguration.VersionType); });
  AddMethod("ProductID", 0, [this](TVarArgs&) { return Variant(FConfiguration.ProductID); });
  AddMethod("Com_Counter", 0, [this](TVarArgs&) { return Service(FCounter, &CreateCounterObject); });
  AddMethod("Com_Validator", 0, [this](TVarArgs&) { return Service(FValidator, &CreateValidatorObject); });
  AddMethod("Com_F2Window", 0, [this](TVarArgs&) { return Service(FLookup, &CreateLookupWindowObject); });
}

std::string TWorkCenterManager::GetMessage(const std::string& Type, const std::string& Number) const {
  const auto found = FMessages.find(Key(Type, Number));
  if (found != FMessages.end()) return found->second;
  // The fallback keeps the type as passed, not upper-cased.
  return "未定义的讯息 " + Type + ";" + Number;
}

std::string TWorkCenterManager::FileList(const std::string& FileName) const {
  // The lookup is lower-cased, so "TESTGNS.DLL" and "testgns.dll" find the same entry.
  const auto found = FConfiguration.ServerFiles.find(LowerCase(FileName));
  if (found == FConfiguration.ServerFiles.end()) return {};
  return "<Modify>" + found->second.Stamp + "</Modify><Path>" + found->second.Path + "</Path>";
}

Variant TWorkCenterManager::Service(Variant& Cache, Variant (*Create)(const THostServiceSettings&)) {
  // Created on first request with the configuration's session settings and handed out again
  // afterwards, so each manager has at most one of each service object.
  if (Cache.IsEmpty()) Cache = Create(FConfiguration.ServiceSettings());
  return Cache;
}

extern "C" void KesrRegisterOleServers() {
  RegisterOleClass(WorkCenterProgID, [] {
    // Each created object loads the configuration anew.
    return std::make_shared<TWorkCenterManager>(THostConfiguration::Load(DefaultHostConfigurationFile()));
  });
}
