// erp-host web against the test module: a WebSocket client plays the browser.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <boost/json.hpp>

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CupsTestServer.h"
#include "FreePort.h"
#include "HostInstallation.h"
#include "HostRun.h"
#include "TempDir.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace json = boost::json;
using tcp = asio::ip::tcp;

extern char** environ;

namespace {

constexpr int VK_F2 = 0x71;

std::string TextOf(const json::value& Value) { return Value.is_string() ? std::string(Value.as_string()) : ""; }

// erp-host web on a free port, serving a small app folder, stopped at the end.
// Module: a file of the build's bin folder; Environment: the installation.
class TWebServer {
public:
  explicit TWebServer(const std::string& Module = "TESTMDC.so", const std::string& Environment = DemoRegistry())
      : Port(FreePort()) {
    Root.Write("index.html", "<!doctype html><title>app</title>");
    Root.Write("app.js", "// app");
    const std::string command = "exec env " + Environment + " " + Bin + "/erp-host --module " + Bin + "/" + Module +
                                " --config " + DemoConfig + " web --port " + std::to_string(Port) +
                                " --linger 1 --web-root " + Root.Path() + " >/dev/null";
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    if (posix_spawn(&Pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) Pid = 0;
    for (int i = 0; i < 200 && !Listening(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~TWebServer() {
    if (Pid <= 0) return;
    kill(Pid, SIGTERM);
    waitpid(Pid, nullptr, 0);
  }
  bool Listening() const {
    asio::io_context io;
    tcp::socket socket(io);
    boost::system::error_code error;
    socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(Port)}, error);
    return !error;
  }
  // The session processes the server runs now (started by its network thread).
  std::vector<pid_t> Children() const {
    std::vector<pid_t> pids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(Pid) + "/task")) {
      std::ifstream in(task.path() / "children");
      for (pid_t pid; in >> pid;) pids.push_back(pid);
    }
    return pids;
  }
  // GET Path: status and body.
  std::pair<int, std::string> Get(const std::string& Path) const {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(Port)});
    http::request<http::empty_body> request{http::verb::get, Path, 11};
    request.set(http::field::host, "127.0.0.1");
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return {response.result_int(), response.body()};
  }

  const TTempDir Root;
  const int Port;
  pid_t Pid = 0;
};

// The browser: keeps the tree the server describes, by id, as a browser would.
class TBrowser {
public:
  TBrowser(int Port, const std::string& Session = "") : FSocket(FIo) {
    FSocket.next_layer().connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(Port)});
    FSocket.handshake("127.0.0.1", Session.empty() ? "/ws" : "/ws?session=" + Session);
  }

  void SendText(const std::string& Text) { FSocket.write(asio::buffer(Text)); }
  void Send(const json::object& Message) { SendText(json::serialize(Message)); }
  // An event with the next seq; answers the seq.
  long long Event(int Id, const std::string& Name, json::object Fields = {}) {
    Fields["type"] = "event";
    Fields["seq"] = ++FSeq;
    Fields["id"] = Id;
    Fields["event"] = Name;
    Send(Fields);
    return FSeq;
  }

  // The next message, applied to the tree when it describes it.
  json::object Read() {
    beast::get_lowest_layer(FSocket).expires_after(std::chrono::seconds(60));
    beast::flat_buffer buffer;
    FSocket.read(buffer);
    json::object message = json::parse(beast::buffers_to_string(buffer.data())).as_object();
    Apply(message);
    return message;
  }
  json::object ReadType(const std::string& Type) {
    for (;;)
      if (json::object message = Read(); TextOf(message["type"]) == Type) return message;
  }
  // Reads until Done holds for the tree.
  void ReadUntil(const std::function<bool()>& Done) {
    while (!Done()) Read();
  }
  // Reads until the update that acknowledges Seq.
  json::object ReadAck(long long Seq) {
    for (;;) {
      json::object message = Read();
      if (message["type"] == "update" && message.contains("ack") && message["ack"].as_int64() >= Seq) return message;
    }
  }
  void Close() { FSocket.close(websocket::close_code::normal); }

  // The node of that component name (the first one found), its fields.
  std::optional<json::object> Named(const std::string& Name, int Under = 0) const {
    for (const auto& [id, node] : Nodes)
      if (TextOf(node.at("name")) == Name && (Under == 0 || Within(id, Under))) return node;
    return std::nullopt;
  }
  int IdOf(const std::string& Name, int Under = 0) const {
    const auto node = Named(Name, Under);
    return node ? static_cast<int>(node->at("id").as_int64()) : 0;
  }
  // The first node of the kind shown under Ancestor (the parts of a
  // selection panel have no names).
  int Shown(const std::string& Kind, int Ancestor) const {
    for (const auto& [id, node] : Nodes) {
      if (TextOf(node.at("kind")) != Kind || !Within(id, Ancestor)) continue;
      bool visible = true;
      for (int at = id; at != Ancestor; at = Parents.at(at)) visible = visible && Nodes.at(at).at("visible") == true;
      if (visible) return id;
    }
    return 0;
  }
  bool Within(int Id, int Ancestor) const {
    for (int at = Id; at; at = Parents.at(at))
      if (at == Ancestor) return true;
    return false;
  }

  std::map<int, json::object> Nodes;  // without children
  std::map<int, int> Parents;
  json::value Modal;

private:
  void Add(const json::object& Node, int Parent) {
    const int id = static_cast<int>(Node.at("id").as_int64());
    json::object fields = Node;
    fields.erase("children");
    Nodes[id] = fields;
    Parents[id] = Parent;
    for (const json::value& child : Node.at("children").as_array()) Add(child.as_object(), id);
  }
  void Remove(int Id) {
    for (auto it = Parents.begin(); it != Parents.end();) {
      const int child = it->first;
      ++it;
      if (child != Id && Parents.count(child) && Parents[child] == Id) Remove(child);
    }
    Nodes.erase(Id);
    Parents.erase(Id);
  }
  void Apply(const json::object& Message) {
    if (Message.at("type") == "snapshot") {
      Nodes.clear();
      Parents.clear();
      for (const json::value& form : Message.at("forms").as_array()) Add(form.as_object(), 0);
    } else if (Message.at("type") == "update") {
      for (const json::value& id : Message.at("removed").as_array()) Remove(static_cast<int>(id.as_int64()));
      for (const json::value& added : Message.at("added").as_array()) {
        const json::value& parent = added.at("parent");
        Add(added.at("node").as_object(), parent.is_null() ? 0 : static_cast<int>(parent.as_int64()));
      }
      for (const json::value& changed : Message.at("changed").as_array()) {
        json::object& node = Nodes.at(static_cast<int>(changed.at("id").as_int64()));
        for (const auto& field : changed.as_object()) node[field.key()] = field.value();
      }
    } else {
      return;
    }
    Modal = Message.at("modal");
  }

  asio::io_context FIo;
  websocket::stream<beast::tcp_stream> FSocket;
  long long FSeq = 0;
};

std::string HelloSession(TBrowser& Browser) {
  json::object hello = Browser.Read();
  EXPECT_EQ(hello["type"], "hello");
  return json::value_to<std::string>(hello["session"]);
}

class ErpHostWeb : public ::testing::Test {
protected:
  TWebServer Server;
};

TEST_F(ErpHostWeb, TheSnapshotShowsTheOptionFormAndEventsWorkItAsAUserWould) {
  ASSERT_TRUE(Server.Listening());
  TBrowser browser(Server.Port);
  EXPECT_EQ(HelloSession(browser).size(), 32u);
  browser.ReadType("snapshot");
  const auto form = browser.Named("frmTestmd");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->at("class"), "TfrmTestOpt");
  EXPECT_EQ(form->at("kind"), "form");
  EXPECT_EQ(form->at("modal"), false);
  EXPECT_TRUE(browser.Modal.is_null());
  const auto ok = browser.Named("btnOk");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->at("kind"), "button");
  EXPECT_EQ(ok->at("bounds").as_array().size(), 4u);
  EXPECT_TRUE(ok->at("font").as_object().contains("name"));

  // The whole new text of an edit, Chinese included, reaches the control.
  const int panel = browser.IdOf("sp01");
  const int begin = browser.Shown("maskedit", panel);
  ASSERT_NE(begin, 0);
  browser.ReadAck(browser.Event(begin, "text", {{"text", "A1-009订单"}, {"caret", 6}}));
  EXPECT_EQ(browser.Nodes.at(begin).at("text"), "A1-009订单");

  // F2 asks the form, which shows a message box: a modal form in the tree.
  browser.ReadAck(browser.Event(begin, "keydown", {{"key", VK_F2}}));
  ASSERT_TRUE(browser.Modal.is_int64());
  const int dialog = static_cast<int>(browser.Modal.as_int64());
  EXPECT_EQ(browser.Nodes.at(dialog).at("modal"), true);
  bool said = false;
  int button = 0;
  for (const auto& [id, node] : browser.Nodes) {
    if (!browser.Within(id, dialog)) continue;
    if (node.at("kind") == "label" && node.at("caption") == "range A1-009订单..") said = true;
    if (node.at("kind") == "button") button = id;
  }
  EXPECT_TRUE(said);
  ASSERT_NE(button, 0);

  // Behind the dialog the option form takes no events.
  browser.Event(browser.IdOf("btnCancel"), "click");
  EXPECT_EQ(browser.ReadType("error")["message"], "the control is hidden or disabled");

  // Its button answers it: the dialog goes, the form is there again.
  browser.ReadAck(browser.Event(button, "click"));
  EXPECT_TRUE(browser.Modal.is_null());
  EXPECT_FALSE(browser.Nodes.count(dialog));
  EXPECT_EQ(browser.Nodes.at(begin).at("text"), "A1-009订单");

  // A double click is done where the browser says.
  browser.Event(begin, "dblclick", {{"x", "left"}, {"y", 3}});
  EXPECT_EQ(browser.ReadType("error")["message"], "\"x\" is not a whole number");
}

TEST_F(ErpHostWeb, BadMessagesAreRefusedAndTheSessionGoesOn) {
  TBrowser browser(Server.Port);
  HelloSession(browser);
  browser.ReadType("snapshot");
  const int begin = browser.Shown("maskedit", browser.IdOf("sp01"));
  const struct {
    std::string Message, Error;
  } cases[] = {
      {"{not json", "malformed message"},
      {"[1,2]", "malformed message"},
      {R"({"seq":1})", "the message has no type"},
      {R"({"type":"dance"})", "unknown message type"},
      {R"({"type":"event","id":1,"event":"click"})", "the event has no \"seq\""},
      {R"({"type":"event","seq":1,"id":999999,"event":"click"})", "unknown control id"},
      {R"({"type":"event","seq":1,"id":99999999999,"event":"click"})", "\"id\" is not a whole number"},
      {R"({"type":"event","seq":2,"id":)" + std::to_string(begin) + R"(,"event":"text"})", "the event has no \"text\""},
      {R"({"type":"event","seq":3,"id":)" + std::to_string(begin) + R"(,"event":"fly"})", "unknown event fly"},
      {R"({"type":"event","seq":4,"id":)" + std::to_string(begin) + R"(,"event":"keypress","char":"ab"})",
       "\"char\" is not one character"},
      {R"({"type":"event","seq":5,"id":)" + std::to_string(begin) + R"(,"event":"close"})",
       "the control takes no close event"},
      {R"({"type":"event","seq":6,"id":)" + std::to_string(begin) + R"(,"event":"text","text":")" +
           std::string(70 * 1024, 'x') + "\"}",
       "the message is over 64 KiB"},
  };
  for (const auto& c : cases) {
    browser.SendText(c.Message);
    EXPECT_EQ(TextOf(browser.ReadType("error")["message"]), c.Error) << c.Message.substr(0, 80);
  }
  EXPECT_EQ(browser.Nodes.at(begin).at("text"), "");

  // A flood: what the session cannot take in time is refused, not queued;
  // the ping is answered all the same, and every event, refused or done, is
  // acknowledged in the end (a browser waits for that).
  int refused = 0;
  long long last = 0, acked = 0;
  for (int i = 0; i < 150; ++i) last = browser.Event(begin, "focus");
  browser.Send({{"type", "ping"}});
  for (bool ponged = false; !ponged || acked < last;) {
    json::object message = browser.Read();
    if (message["type"] == "error") ++refused;
    if (message["type"] == "pong") ponged = true;
    if (message["type"] == "update" && message.contains("ack")) acked = std::max<long long>(acked, message["ack"].as_int64());
  }
  EXPECT_GT(refused, 0);
  EXPECT_EQ(acked, last);

  // And still it works.
  browser.ReadAck(browser.Event(begin, "text", {{"text", "A1-001"}}));
  EXPECT_EQ(browser.Nodes.at(begin).at("text"), "A1-001");
}

// The browser draws by kind: every class on the module's option form must
// reach it as the kind it looks like on the desktop.
TEST(ErpHostWebKinds, EveryClassOfTheOptionFormIsSentAsTheKindItIsDrawnAs) {
  TWebServer server("KESR52C.so");
  ASSERT_TRUE(server.Listening());
  TBrowser browser(server.Port);
  HelloSession(browser);
  browser.ReadType("snapshot");
  ASSERT_TRUE(browser.Named("frmKesr52"));
  std::map<std::string, std::string> kinds;
  for (const auto& [id, node] : browser.Nodes) {
    const auto [at, added] = kinds.emplace(TextOf(node.at("class")), TextOf(node.at("kind")));
    EXPECT_EQ(at->second, TextOf(node.at("kind"))) << at->first << " is sent as two kinds";
  }
  const std::map<std::string, std::string> expected{
      {"TBitBtn", "button"},           {"TComboBox", "combobox"},       {"TDBLabel", "label"},
      {"TEdit", "edit"},               {"TExtPageControl", "pagecontrol"}, {"TF2Button", "speedbutton"},
      {"TGSpeedButton", "speedbutton"}, {"TLabel", "label"},            {"TListView", "listview"},
      {"TMaskEdit", "maskedit"},       {"TMemo", "memo"},               {"TPanel", "panel"},
      {"TPimCheckBox", "checkbox"},    {"TPimListView", "listview"},    {"TPimMaskEdit", "maskedit"},
      {"TRadioButton", "radiobutton"}, {"TRadioGroup", "radiogroup"},   {"TSelectPanel", "groupbox"},
      {"TSplitter", "splitter"},       {"TTabSheet", "tabsheet"},       {"TToolBar", "toolbar"},
      {"TToolButton", "toolbutton"},   {"TZnGroupButton", "radiobutton"}, {"TZnRadioGroup", "radiogroup"},
      {"TfrmKesr52", "form"},
  };
  EXPECT_EQ(kinds, expected);

  // A drop-down list is picked from, not typed into; a drop-down combo is typed into.
  EXPECT_EQ(browser.Named("cboTA030")->at("readOnly"), true);
  EXPECT_EQ(browser.Named("cboFormStyleName")->at("readOnly"), false);
  // The module's radio group sends its choice, its buttons their marks.
  const int group = browser.IdOf("rg01");
  EXPECT_EQ(browser.Nodes.at(group).at("itemIndex"), 0);
  std::vector<std::pair<std::string, bool>> buttons;
  for (const auto& [id, node] : browser.Nodes)
    if (browser.Parents.at(id) == group) buttons.emplace_back(TextOf(node.at("caption")), node.at("checked").as_bool());
  EXPECT_EQ(buttons, (std::vector<std::pair<std::string, bool>>{{"订单", true}, {"工单", false}}));
}

TEST_F(ErpHostWeb, AReloadFindsItsSessionAndAClosedTabEndsIt) {
  std::string session;
  int begin = 0;
  {
    TBrowser browser(Server.Port);
    session = HelloSession(browser);
    browser.ReadType("snapshot");
    begin = browser.Shown("maskedit", browser.IdOf("sp01"));
    browser.ReadAck(browser.Event(begin, "text", {{"text", "B2"}}));
    browser.Close();
  }
  ASSERT_EQ(Server.Children().size(), 1u);
  const pid_t child = Server.Children().front();
  {
    TBrowser browser(Server.Port, session);
    EXPECT_EQ(HelloSession(browser), session);
    browser.ReadType("snapshot");
    EXPECT_EQ(browser.Nodes.at(begin).at("text"), "B2");
    EXPECT_EQ(Server.Children(), std::vector<pid_t>{child});
    browser.Close();
  }
  // Not back within the linger time: the process ends.
  for (int i = 0; i < 100 && !Server.Children().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(Server.Children().empty());
  // A later visit with the old id gets a new session.
  TBrowser browser(Server.Port, session);
  EXPECT_NE(HelloSession(browser), session);
}

TEST_F(ErpHostWeb, ServesTheAppFilesAndNothingOutsideThem) {
  EXPECT_EQ(Server.Get("/"), std::make_pair(200, std::string("<!doctype html><title>app</title>")));
  EXPECT_EQ(Server.Get("/app/app.js").first, 200);
  for (const char* path : {"/app/../HostWebTest.cpp", "/app/missing.js", "/paint/nosession/1.png", "/download/x/1", "/other"})
    EXPECT_EQ(Server.Get(path).first, 404) << path;
}

// The sales-order module in an installation of the test's own (the exports
// land there), its preview opened from the option form's own conditions.
class ErpHostWebPreview : public ::testing::Test {
protected:
  void OpenPreview(TBrowser& Browser) {
    HelloSession(Browser);
    Browser.ReadType("snapshot");
    Browser.Event(Browser.IdOf("btnPreview"), "click");
    Browser.ReadUntil([&] { return Browser.IdOf("QRPreview") != 0 && Browser.Modal.is_int64(); });
  }
  // The id of the control Name in the modal form, once there is one with it.
  static int InModal(TBrowser& Browser, const std::string& Name) {
    int id = 0;
    Browser.ReadUntil([&] {
      return Browser.Modal.is_int64() && (id = Browser.IdOf(Name, static_cast<int>(Browser.Modal.as_int64()))) != 0;
    });
    return id;
  }

  const THostInstallation Installation;
};

TEST_F(ErpHostWebPreview, TheExportButtonsMenuWritesTheShownPageAsAPdfDownload) {
  const TWebServer server("KESR52C.so", Installation.Variables());
  ASSERT_TRUE(server.Listening());
  TBrowser browser(server.Port);
  OpenPreview(browser);

  const auto button = browser.Named("btnSaveBMP");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->at("dropDown"), true);
  int pdf = 0;
  std::vector<std::string> captions;
  for (const json::value& item : button->at("menu").as_array()) {
    captions.push_back(TextOf(item.at("caption")));
    if (captions.back().find(".PDF") != std::string::npos) pdf = static_cast<int>(item.at("id").as_int64());
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"转出成 .BMP档", "转出成 .GIF档", "转出成 .JPG档", "转出成 .PDF档"}));
  ASSERT_NE(pdf, 0);

  // The module asks whether to open the file; Yes makes it a download.
  browser.Event(browser.IdOf("btnSaveBMP"), "menu", {{"item", pdf}});
  const int yes = InModal(browser, "Yes");
  browser.Event(yes, "click");
  const json::object download = browser.ReadType("download");
  EXPECT_FALSE(download.contains("path"));
  const std::string name = TextOf(download.at("name"));
  EXPECT_EQ(name.substr(name.size() - 7), "001.pdf") << name;
  const auto [status, body] = server.Get(TextOf(download.at("url")));
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body.substr(0, 5), "%PDF-");
  std::string user;
  for (const auto& entry : std::filesystem::directory_iterator(Installation.Dir.Path() + "client/c_data/"))
    if (std::filesystem::exists(entry.path() / name)) user = entry.path().filename().string();
  EXPECT_FALSE(user.empty()) << "the file is not in the user's export folder";

  // A menu item the tool button does not show now is refused.
  browser.Event(browser.IdOf("btnSaveBMP"), "menu", {{"item", 999999}});
  EXPECT_EQ(browser.ReadType("error")["message"], "unknown menu item");
  // Nor is an item of that menu chosen through a control that does not show it.
  browser.Event(browser.IdOf("btnPrint"), "menu", {{"item", pdf}});
  EXPECT_EQ(browser.ReadType("error")["message"], "the menu item is not in the control's menu");
}

TEST_F(ErpHostWebPreview, PrintingListsThePrintServersPrintersAndPrintsToTheChosenOne) {
  std::string skip;
  const auto cups = TCupsTestServer::Start(skip);
  if (!cups) GTEST_SKIP() << skip;
  const TWebServer server("KESR52C.so", Installation.Variables() + " CUPS_SERVER=" + cupsServer() + ":" +
                                            std::to_string(ippPort()));
  ASSERT_TRUE(server.Listening());
  TBrowser browser(server.Port);
  OpenPreview(browser);

  browser.Event(browser.IdOf("btnPrint"), "click");
  const int printers = InModal(browser, "cboPrinter");
  const json::array& items = browser.Nodes.at(printers).at("items").as_array();
  const auto queue = std::find(items.begin(), items.end(), json::value(cups->Queue()));
  ASSERT_NE(queue, items.end()) << json::serialize(items);
  browser.ReadAck(browser.Event(printers, "select", {{"index", queue - items.begin()}}));
  browser.ReadAck(browser.Event(browser.IdOf("btnOk", browser.IdOf("dlgPrinterSetup")), "click"));
  EXPECT_EQ(browser.IdOf("dlgPrinterSetup"), 0);
  EXPECT_EQ(browser.Modal, json::value(browser.IdOf("frmVRPreview")));
  const std::vector<int> jobs = cups->JobIds();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(cups->WaitForCompletion(jobs.front(), 30));
}

}  // namespace
