/*
 * Exposes TAppService as a late-bound object. AddMembers registers each method or property name
 * with a lambda that unpacks the Variant arguments, calls the service and packs its answer back
 * into Variants. The anonymous-namespace helpers turn Variant arrays into texts or scheme keys.
 * DbValueToVariant, RowsToVariant and DataPacketToVariant turn database values, rows and packets
 * into nested variant arrays. KesrRegisterOleServers registers the class under its ProgId, and
 * each object it creates reads the default profile.
 */
#include "ZovizerServer.h"

#include "ComObj.h"

#include <strings.h>

using namespace Appserver;

namespace {

// A scalar gives one text, and Empty or Null gives none. A one-dimensional array gives one text
// per element from its low to its high bound; any other array raises EOleError.
std::vector<std::string> Texts(const Variant& value) {
  std::vector<std::string> texts;
  if (!value.IsArray()) {
    if (!value.IsEmpty() && !value.IsNull()) texts.push_back(VarToStr(value));
    return texts;
  }
  if (VarArrayDimCount(value) != 1) throw EOleError("a one-dimensional array of texts was expected");
  for (int i = VarArrayLowBound(value, 1); i <= VarArrayHighBound(value, 1); ++i)
    texts.push_back(VarToStr(value.GetElement({i})));
  return texts;
}

// The offset counts from the low bound, so offset 0 of a [1..3] array is element 1. An offset past
// the high bound gives Unassigned, which lets callers treat trailing elements as optional.
Variant Element(const Variant& array, int offset) {
  if (!array.IsArray() || VarArrayDimCount(array) != 1) throw EOleError("an array argument was expected");
  const int index = VarArrayLowBound(array, 1) + offset;
  if (index > VarArrayHighBound(array, 1)) return Unassigned();
  return array.GetElement({index});
}

// Only the first three texts are used; any extra ones are ignored.
TSchemeKey SchemeKey(const Variant& array) {
  const auto t = Texts(array);
  if (t.size() < 3) throw EOleError("a scheme key [name, user, program] was expected");
  return {t[0], t[1], t[2]};
}

Variant Text(const std::string& s) { return Variant::OleStr(s); }

}  // namespace

// NULL becomes Null. An integer that fits 32 bits becomes int, and a wider one such as 5000000000
// becomes long long. A blob becomes a byte array indexed from 0.
Variant DbValueToVariant(const TDbValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return Null();
  if (auto* i = std::get_if<std::int64_t>(&value)) {
    if (*i >= INT32_MIN && *i <= INT32_MAX) return Variant(static_cast<int>(*i));
    return Variant(static_cast<long long>(*i));
  }
  if (auto* d = std::get_if<double>(&value)) return Variant(*d);
  if (auto* s = std::get_if<std::string>(&value)) return Text(*s);
  const std::string& bytes = std::get<TBlob>(value).Bytes;
  // For an empty blob the high bound is computed as -1.
  Variant array = VarArrayCreate({0, static_cast<int>(bytes.size()) - 1}, varByte);
  for (size_t i = 0; i < bytes.size(); ++i)
    array.PutElement({static_cast<int>(i)}, Variant(static_cast<std::uint8_t>(bytes[i])));
  return array;
}

// Each row becomes its own array of cells inside an outer array, so a client reads
// result[row][column].
Variant RowsToVariant(const std::vector<std::vector<TDbValue>>& rows) {
  std::vector<Variant> out;
  out.reserve(rows.size());
  for (const auto& row : rows) {
    std::vector<Variant> cells;
    cells.reserve(row.size());
    for (const auto& cell : row) cells.push_back(DbValueToVariant(cell));
    out.push_back(VarArrayOf(cells));
  }
  return VarArrayOf(out);
}

Variant DataPacketToVariant(const TDataPacket& packet) {
  std::vector<Variant> fields;
  for (const auto& f : packet.Fields)
    fields.push_back(VarArrayOf({Text(f.Info.Name), Text(FieldKindName(f.Info.Kind)), f.Info.Width, f.Info.Scale,
                                 Text(f.Label)}));
  return VarArrayOf({VarArrayOf(fields), RowsToVariant(packet.Rows)});
}

// Both constructors use TErpSchema::Shipped(). AddMembers runs after FService is built, because
// every lambda captures it by reference.
TZovizerServer::TZovizerServer(const TServerConfig& config, bool requireLogin)
    : FService(config.OpenDatabase(TErpSchema::Shipped()), TErpSchema::Shipped(), config.SqlType, requireLogin) {
  AddMembers();
}

TZovizerServer::TZovizerServer(std::unique_ptr<IDatabase> db, int sqlType, bool requireLogin)
    : FService(std::move(db), TErpSchema::Shipped(), sqlType, requireLogin) {
  AddMembers();
}

void TZovizerServer::AddMembers() {
  auto& s = FService;
  AddMethod("Login", 1, [&s](TVarArgs& a) {
    const auto t = Texts(a[0].Value());
    // Exactly three texts are needed, in the order user, company, password.
    if (t.size() != 3) throw EOleError("Login expects [user, company, password]");
    s.Login(t[0], t[1], t[2]);
    return Unassigned();
  });
  AddMethod("Connect", 1, [&s](TVarArgs& a) {
    s.Connect(Texts(a[0].Value()));
    return Unassigned();
  });
  AddMethod("PowerData", 0, [&s](TVarArgs&) {
    const TPowerData p = s.PowerData();
    // The first element is the number of limit texts, followed by the texts, so limits "a" and "b"
    // give [2, "a", "b"].
    std::vector<Variant> limits = {static_cast<int>(p.Limits.size())};
    for (const auto& l : p.Limits) limits.push_back(Text(l));
    return VarArrayOf({Text(p.RowFilter), Text(p.RightsFields), Text(p.UserName), Text(p.Group), Text(p.LimitFlag),
                       VarArrayOf(limits)});
  });
  AddProperty("SQLType", [&s] { return Variant(s.SQLType()); });
  AddMethod("DataRequest", 2, [&s](TVarArgs& a) {
    return DataPacketToVariant(s.DataRequest(VarToStr(a[0].Value()), VarToStr(a[1].Value())));
  });
  AddMethod("LoadTable", 1, [&s](TVarArgs& a) {
    const auto t = Texts(a[0].Value());
    if (t.size() < 2) throw EOleError("LoadTable expects [user, program]");
    s.LoadTable(t[0], t[1]);
    return Unassigned();
  });
  AddMethod("InsertConTable", 1, [&s](TVarArgs& a) {
    const Variant& arr = a[0].Value();
    // Element 6 is the replace flag; when it is missing, Empty or Null it counts as false.
    // Elements 0 to 5 are passed on as texts.
    const Variant replace = Element(arr, 6);
    std::vector<std::string> t;
    for (int i = 0; i < 6; ++i) t.push_back(VarToStr(Element(arr, i)));
    return Text(s.InsertConTable(t, !replace.IsEmpty() && !replace.IsNull() && replace.AsBoolean()));
  });
  AddMethod("DeleteConTable", 1, [&s](TVarArgs& a) { return Text(s.DeleteConTable(SchemeKey(a[0].Value()))); });
  AddMethod("ChangeConName", 2, [&s](TVarArgs& a) {
    return Text(s.ChangeConName(SchemeKey(a[0].Value()), SchemeKey(a[1].Value())));
  });
  AddMethod("GetBlobField", 2, [&s](TVarArgs& a) {
    const auto t = Texts(a[0].Value());
    if (t.size() < 2) throw EOleError("GetBlobField expects [class name, format name]");
    const auto found = s.GetBlobField(t[0], t[1]);
    // The second argument is an output: [Counter, Layout] when found, otherwise Unassigned. The
    // return value is 1 or 0.
    a[1].Value() = found ? VarArrayOf({Text(found->Counter), Text(found->Layout)}) : Unassigned();
    return Variant(found ? 1 : 0);
  });
  AddMethod("RunUpdFlagSQL", 1, [&s](TVarArgs& a) {
    const Variant& p = a[0].Value();
    // The array carries a number at element 0 and three texts at elements 1 to 3.
    return Variant(s.RunUpdFlagSQL(Element(p, 0).AsInt64(), VarToStr(Element(p, 1)), VarToStr(Element(p, 2)),
                                   VarToStr(Element(p, 3))));
  });
  AddMethod("RunInsUpdSQL", 4, [&s](TVarArgs& a) {
    const Variant& size = a[3].Value();
    // A missing or Null size is passed as 0.
    return Variant(s.RunInsUpdSQL(a[0].Value().AsBoolean(), Texts(a[1].Value()), Texts(a[2].Value()),
                                  size.IsEmpty() || size.IsNull() ? 0 : size.AsInt64()));
  });
  AddMethod("RunDeleteSQL", 1, [&s](TVarArgs& a) {
    const auto t = Texts(a[0].Value());
    if (t.size() < 2) throw EOleError("RunDeleteSQL expects [class name, format name]");
    return Variant(s.RunDeleteSQL(t[0], t[1]));
  });
  AddMethod("RunFreeSQL", 1, [&s](TVarArgs& a) { return Variant(s.RunFreeSQL(VarToStr(a[0].Value()))); });
  AddMethod("UpdatePrintCount", 1, [&s](TVarArgs& a) { return Variant(s.UpdatePrintCount(Texts(a[0].Value()))); });
  // The host's validator asks the named queries with these two calls.
  AddMethod("QueryData", 5, [&s](TVarArgs& a) {
    // Argument 2 is not read. Argument 4 receives the rows, or Null when there are none, and the
    // call returns true whether or not rows were found.
    const auto rows = s.QueryNamed(VarToStr(a[0].Value()), VarToStr(a[1].Value()), Texts(a[3].Value()));
    a[4].Value() = rows.empty() ? Null() : RowsToVariant(rows);
    return Variant(true);
  });
  AddMethod("CheckValue", 5, [&s](TVarArgs& a) {
    const auto rows = s.QueryNamed(VarToStr(a[0].Value()), VarToStr(a[1].Value()), Texts(a[3].Value()));
    // Only the first row is returned, built as a one-row array from which element 0 is taken; the
    // return value tells whether a row was found.
    a[4].Value() = rows.empty() ? Unassigned() : RowsToVariant({rows[0]})[0];
    return Variant(!rows.empty());
  });
  AddMethod("GetSysInfo", 1, [&s](TVarArgs& a) {
    const auto settings = s.GetSysInfo(VarToStr(a[0].Value()));
    // The result is a 2 x n array: row 0 holds each setting's key and row 1 its value, with one
    // column per setting.
    Variant out = VarArrayCreate({0, 1, 0, static_cast<int>(settings.size()) - 1}, varVariant);
    for (size_t i = 0; i < settings.size(); ++i) {
      out(0, static_cast<int>(i)) = Text(settings[i].first);
      out(1, static_cast<int>(i)) = Text(settings[i].second);
    }
    return out;
  });
  AddMethod("GetCounter", 3, [&s](TVarArgs& a) {
    const std::string name = VarToStr(a[0].Value());
    // Only SimpleSql is served, matched without regard to case. Argument 2 is not read, and only
    // the first text of argument 1, the SQL, is used.
    if (strcasecmp(name.c_str(), "SimpleSql") != 0) throw EOleError("unknown counter routine " + name);
    const auto t = Texts(a[1].Value());
    if (t.empty()) throw EOleError("SimpleSql expects [SQL text, field]");
    return RowsToVariant(s.SimpleSql(t[0]));
  });
}

// C linkage and default visibility let the loader find this function by its plain name.
extern "C" __attribute__((visibility("default"))) void KesrRegisterOleServers() {
  RegisterOleClass(TZovizerServer::ProgId, [] {
    // In process: the caller reads the database's password itself.
    return std::make_shared<TZovizerServer>(TServerConfig::Read(TServerConfig::DefaultPath()), false);
  });
}
