/*
 * TContext works out from the program file's name which program is running and answers where the
 * server path, data name, disc path and book card are, keeping each answer once found. A client
 * reaches the course manager through an IFolianterConnection made on first use by Connector.
 * ConnectFolianter, the default, creates the automation server, waits until it is ready and
 * queries its manager and context interfaces. OpenDataStream combines server type, server path and
 * book card to choose a file and opens it as packed data. SetDataName clears the cached server
 * path and passes the name on to an existing connection.
 */
#include "datasrc/usage_context.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/error_display.h"
#include "base/exception.h"
#include "base/file_exists.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "base/message_wait.h"
#include "base/ole_error.h"
#include "base/string_list.h"
#include "base/text.h"
#include "compress/packed_stream.h"
#include "datasrc/book_card.h"
#include "datasrc/file_src.h"
#include "datasrc/url_load.h"
#include "platform/com.h"
#include "platform/event.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace run {

namespace {

constexpr const char* kManagerProgram = "ORUMNGER.EXE";
constexpr const char* kExManProgram = "KOVRAN.EXE";
constexpr const char* kDevelopmentProgram = "ORUDEV.EXE";
constexpr const char* kIFolianter = "{F12653F4-DCFA-11D0-B700-00A024947600}";
constexpr const char* kIReadyByEvent = "{11C21800-E438-11D2-B708-006008BA0FAF}";
constexpr const char* kIManager = "{548F8601-55C7-11D1-8185-00A024947600}";
constexpr const char* kIContext = "{EB02BAA1-DD93-11D0-B700-00A024947600}";

// With no separator, find_last_of gives npos and npos + 1 wraps to 0. So "X.EXE" gives itself here
// and "" from DirectoryPart; "C:\App\X.EXE" gives "X.EXE" and "C:\App\".
std::string FileNamePart(const std::string& path) { return path.substr(path.find_last_of("\\:/") + 1); }
std::string DirectoryPart(const std::string& path) { return path.substr(0, path.find_last_of("\\:/") + 1); }

platform::Guid Iid(const char* text) {
  platform::Guid guid{};
  platform::GuidFromString(text, guid);
  return guid;
}

// Any result other than hrOK raises EOleSysError carrying that code.
void Check(std::uint32_t result) {
  if (result != platform::hrOK) throw EOleSysError(result);
}

// The server's objects through automation calls.
class TFolianterAutomation : public IFolianterConnection {
public:
  TFolianterAutomation(platform::ComObject manager, platform::ComObject context) : Manager(manager), Context(context) {}
  // The connection owns both interface pointers and releases them here.
  ~TFolianterAutomation() override {
    platform::ComRelease(Context);
    platform::ComRelease(Manager);
  }
  std::string ServerPath() override { return Call(Context, "ServerPath", {}); }
  std::string ServerPathOf(const std::string& dataName) override { return Call(Context, "ServerPathOf", {dataName}); }
  void SetDataName(const std::string& dataName) override { Call(Context, "SetDataName", {dataName}); }
  // The manager names its current card by the card's file (what the card's own
  // interface gives as its file name of kind 0); the card is read from there once.
  TPersistent* BookCard() override {
    // An empty file name is not cached, so the next call asks the manager again.
    if (!Card) {
      const std::string file = Call(Manager, "BookCard", {});
      if (file.empty()) return nullptr;
      Card = TBookCard::FromFile(file);
    }
    return Card.get();
  }

private:
  // Every automation call goes through Check, so a failed call raises and never returns a partial
  // result.
  static std::string Call(platform::ComObject object, const std::string& method, const std::vector<std::string>& args) {
    std::string result;
    Check(platform::ComInvoke(object, method, args, result));
    return result;
  }
  const platform::ComObject Manager, Context;
  std::unique_ptr<TBookCard> Card;
};

// Releases an interface pointer when leaving scope unless kept.
struct TComHolder {
  platform::ComObject Object = 0;
  ~TComHolder() {
    if (Object) platform::ComRelease(Object);
  }
  // Hands the pointer over; the holder then releases nothing.
  platform::ComObject Keep() { return std::exchange(Object, 0); }
};

} // namespace

std::unique_ptr<IFolianterConnection> ConnectFolianter(TContext& context) {
  TComHolder server;
  {
    // The event is set after the creation attempt whether or not it succeeded, and closed before
    // Check raises, so a failure never leaves it open.
    const platform::Handle lock = platform::EventCreate("2001", true, false);
    platform::Guid classId{};
    std::uint32_t result = platform::ComClassFromProgID("zkt2.Folianter", classId);
    if (result == platform::hrOK) result = platform::ComCreateInstance(classId, Iid(kIFolianter), server.Object);
    platform::EventSet(lock);
    platform::HandleClose(lock);
    Check(result);
  }
  TComHolder ready;
  // A server with the ready-by-event interface announces readiness through event "2002"; any other
  // server is told to start and then polled.
  if (platform::ComQueryInterface(server.Object, Iid(kIReadyByEvent), ready.Object) == platform::hrOK) {
    const platform::Handle started = platform::EventCreate("2002", true, false);
    try {
      // A failed wait is swallowed, and the connection goes on.
      WaitWithMessageLoop(started);
    } catch (const Exception&) {
      // a failed wait is no reason to give up the connection
    }
    platform::HandleClose(started);
  } else {
    std::string isReady;
    Check(platform::ComInvoke(server.Object, "Start", {}, isReady));
    // Polls until "Ready" returns "1", pumping messages between tries; a failing call raises out
    // of the loop.
    for (;;) {
      Check(platform::ComInvoke(server.Object, "Ready", {}, isReady));
      if (isReady == "1") break;
      platform::ProcessMessages();
    }
  }
  TComHolder manager, contextObject;
  Check(platform::ComQueryInterface(server.Object, Iid(kIManager), manager.Object));
  Check(platform::ComQueryInterface(manager.Object, Iid(kIContext), contextObject.Object));
  // Pointers are kept only after both queries succeed; otherwise the holders release whatever was
  // obtained. The server pointer itself is always released on return.
  auto connection = std::make_unique<TFolianterAutomation>(manager.Keep(), contextObject.Keep());
  // GetDataName raises for a development context or an empty name; the new connection is then
  // destroyed.
  connection->SetDataName(context.GetDataName());
  return connection;
}

TContext::TContext(const std::string& programFile)
    : Connector(ConnectFolianter), CloseApplication([] { std::exit(0); }), FProgramFile(programFile) {
  const std::string name = FileNamePart(programFile);
  if (SameText(name, kManagerProgram)) FUsage = uc_Manager;
  else if (SameText(name, kExManProgram)) FUsage = uc_ExMan;
  else if (SameText(name, kDevelopmentProgram)) FUsage = uc_Development;
}

TContext& TContext::Instance() {
  // Created once, on the first call, from the running module's file.
  static TContext context(platform::ModuleFileName());
  return context;
}

void TContext::CheckUsageContext(std::initializer_list<TUsageContext> allowed, const char* operation) const {
  if (std::find(allowed.begin(), allowed.end(), FUsage) == allowed.end())
    throw Exception(std::string("TContext.CheckUsageContext - ") + operation);
}

// Goes by the file name, not FUsage, so a context changed by SetUsageContext inside the manager
// still cannot connect to itself.
bool TContext::IsManagerProgram() const { return SameText(FileNamePart(FProgramFile), kManagerProgram); }

IFolianterConnection& TContext::Connection() {
  if (IsManagerProgram()) throw Exception("Notebook:IFolianter: Cannot call self as automat");
  if (!FConnection) FConnection = Connector(*this);
  return *FConnection;
}

std::string TContext::GetServerPath() {
  // A development context rereads the profile on every call, so the value is never served from the
  // cache.
  if (FUsage == uc_Development)
    FServerPath = platform::ProfileString("Velmora Technology", "ServerPath", "");
  // Other contexts keep the path until SetDataName clears it.
  if (FServerPath.empty()) {
    switch (FUsage) {
      case uc_Client: FServerPath = Connection().ServerPath(); break;
      case uc_Development:
        throw Exception(
            "TContext.GetServerPath: Missing ServerPath=c:\\data\\... item in [Velmora Technology] section in win.ini");
      case uc_ExMan: FServerPath = Connection().ServerPathOf(GetDataName()); break;
      // Example: "C:\Oru\ORUMNGER.EXE" gives "C:\Oru\OruMnger\".
      case uc_Manager: FServerPath = DirectoryPart(FProgramFile) + "OruMnger\\"; break;
    }
  }
  return FServerPath;
}

std::string TContext::GetDataName() {
  CheckUsageContext({uc_Client, uc_ExMan, uc_Manager}, "GetDataName");
  // The manager always works on "Notebook", whatever name was set.
  if (FUsage == uc_Manager) FDataName = "Notebook";
  if (FDataName.empty()) throw Exception("TContext.GetDataName: Missing DataName");
  return FDataName;
}

std::string TContext::GetDiscPath() {
  CheckUsageContext({uc_Manager}, "GetDiscPath");
  if (FDiscPath.empty()) FDiscPath = DirectoryPart(FProgramFile);
  return FDiscPath;
}

std::string TContext::BookCardText(const char* property) {
  // BookCard raises when there is no card, so card is never null here.
  const TPersistent* card = BookCard();
  const TPropInfo* info = card->ClassType().FindProperty(property);
  // A property that is missing or has no string getter reads as empty.
  return info && info->GetStr ? info->GetStr(*card) : "";
}

int TContext::ServerType() {
  CheckUsageContext({uc_Client, uc_ExMan, uc_Manager}, "ServerType");
  // Both managers always read local files; only a client asks its book card.
  if (FUsage != uc_Client) return sk_Local;
  return GetSourceKind(BookCardText("MediumId"));
}

std::unique_ptr<TStream> TContext::OpenDataStream(const std::string& fileName, std::int32_t tag, bool showError,
                                                  const TProgressHandler& handler) {
  std::string tried = fileName;
  try {
    // ServerType raises for a development context, and the catch below handles it like any other
    // failure.
    switch (ServerType()) {
      case sk_Local: tried = GetServerPath() + fileName; break;
      case sk_Url:
        tried = SlashPath(GetServerPath() + fileName);
        // From here on tried is the local name of the cached download.
        tried = UrlDownloadToCache(tried, tag, handler);
        break;
      default:
        // Example: program "C:\App\x.exe", MediumId "CD1", MediumPath "Data", file "a.dat" gives
        // "C:\App\CD1\Data\a.dat".
        tried = DirectoryPart(FProgramFile) + BookCardText("MediumId") + "\\" + BookCardText("MediumPath") + "\\" +
                fileName;
        if (!FileExists(tried)) tried = GetServerPath() + fileName;
    }
    return OpenPackedFile(tried);
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception&) {
    // Without showError, every other failure reaches the caller unchanged.
    if (!showError) throw;
  }
  // tried holds the last path attempted; after a failed download that is the slashed URL.
  ShowException(Exception(Format("Cannot open file \"%s\". Application will be closed.", tried)));
  CloseApplication();
  // Raised if CloseApplication returns, so the caller never continues without a stream.
  throw EAbort();
}

TPersistent* TContext::BookCard() {
  CheckUsageContext({uc_Client, uc_Manager}, "BookCard");
  if (!FBookCard) {
    // A client asks its connection, and the manager asks CardIndexLookup when one is set. Any
    // other case leaves the card null and raises below; the pointer is not owned here.
    if (FUsage == uc_Client) FBookCard = Connection().BookCard();
    else if (CardIndexLookup) FBookCard = CardIndexLookup(GetDataName());
  }
  if (!FBookCard) throw Exception("TContext.BookCard: FBookCard=nil");
  return FBookCard;
}

void TContext::SetDataName(const std::string& name) {
  // A name equal to the current one without regard to case changes nothing and keeps the cached
  // server path.
  if (SameText(name, FDataName)) return;
  FDataName = name;
  // Forces GetServerPath to work the path out again for the new data.
  FServerPath.clear();
  if (FConnection) FConnection->SetDataName(name);
}

std::string TContext::ExpandDataPath(const std::string& name) {
  // "C:" alone is two characters long and still gets the server path in front.
  if (name.size() > 2 && name[1] == ':') return name;
  try {
    return GetServerPath() + name;
  } catch (const std::exception&) {
    return name;
  }
}

std::string TContext::AncestorValue(const std::string& key) {
  // The list is built once; only the exchange manager reads "Ances.otx", and every other context
  // gets an empty list.
  if (!FAncestors) {
    FAncestors.emplace();
    if (FUsage == uc_ExMan) {
      TStringList lines;
      try {
        lines.SetText(FileToString(GetServerPath() + "Ances.otx"));
      } catch (const Exception&) {
        // no list of ancestors: every answer is empty
      }
      // After a failed read, lines is empty, so every later lookup returns empty.
      FAncestors = lines.Lines;
    }
  }
  // Lines are matched by the prefix "KEY=" without regard to case, and the first match wins.
  // Example: key "Color" and line "COLOR=Red" give "Red".
  const std::string wanted = UpperCase(key) + "=";
  for (const std::string& line : *FAncestors)
    if (line.size() >= wanted.size() && SameText(std::string_view(line).substr(0, wanted.size()), wanted))
      return line.substr(wanted.size());
  return {};
}

} // namespace run
