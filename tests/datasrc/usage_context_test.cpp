/*
 * Tests TContext, which chooses a usage context from the program's file name and answers for
 * server path, data name, disc path, book card, server type and ancestor values according to that
 * context. A client reaches its course manager through the Connector function, replaced here by
 * TFakeManager, which logs its calls. Without a Connector, it uses automation classes listed in a
 * com-classes file under the temporary prefix. A manager derives its paths from its own folder,
 * and a development build reads its server path from win.ini. The DataStream tests open data files
 * with OpenDataStream, which picks the server, the web or the book card's medium, and can close
 * the application when a file will not open.
 */
#include "base/exception.h"
#include "base/ole_error.h"
#include "base/properties.h"
#include "compress/packed_stream.h"
#include "datasrc/book_card.h"
#include "datasrc/http_server.h"
#include "datasrc/register_datasrc.h"
#include "datasrc/usage_context.h"
#include "platform/event.h"
#include "platform/temp_prefix.h"
#include "message_of.h"

namespace run {
namespace {

using UsageContext = run::testing::TempPrefix;

using testing::MessageOf;

// A minimal persistent class carrying just the two medium fields that OpenDataStream reads from a
// book card.
class TCard : public TPersistent {
  RUN_CLASS(TCard)
public:
  std::string MediumId, MediumPath;
};

// Declares TCard under TPersistent with its two string properties, built once on first call.
const TClassInfo& TCard::StaticClass() {
  static const TClassInfo info = DeclareClass<TCard, TPersistent>(
      "TCard", {Property("MediumId", &TCard::MediumId), Property("MediumPath", &TCard::MediumPath)});
  return info;
}

// Stands in for a course manager connection. Every call except BookCard is appended to the shared
// log, so tests can check both order and count. ServerPathOf ignores the name it is given.
struct TFakeManager : IFolianterConnection {
  explicit TFakeManager(std::vector<std::string>& log) : Log(log) {}
  std::string ServerPath() override { Log.push_back("ServerPath"); return Server; }
  std::string ServerPathOf(const std::string& name) override { Log.push_back("ServerPathOf " + name); return "C:\\srv\\"; }
  void SetDataName(const std::string& name) override { Log.push_back("SetDataName " + name); }
  TPersistent* BookCard() override { return Card; }
  // A reference to a vector the test owns, which must outlive every manager built from it.
  std::vector<std::string>& Log;
  TPersistent* Card = nullptr;
  std::string Server = "C:\\srv\\";
};

// The name is matched without regard to case. ORUMNGER gives the manager context, kovran the
// exchange manager, OruDev the development context, and any other name, with or without a folder
// or extension, gives a client.
TEST_F(UsageContext, KindsFromTheProgramName) {
  struct Case { const char* program; TUsageContext usage; };
  for (const Case& c : {Case{"C:\\Oru\\ORUMNGER.EXE", uc_Manager}, Case{"D:\\kovran.exe", uc_ExMan},
                        Case{"C:\\dev\\OruDev.exe", uc_Development}, Case{"Z:\\usr\\bin\\run", uc_Client},
                        Case{"D:\\SETUP\\RUN.EXE", uc_Client}})
    EXPECT_EQ(TContext(c.program).UsageContext(), c.usage) << c.program;
}

TEST_F(UsageContext, ClientWithoutCourseManagerFallsBack) {
  TContext context("D:\\SETUP\\RUN.EXE");
  context.SetDataName("Angl1");
  // Without a Connector and without a registered automation class, the lookup of the class fails.
  EXPECT_EQ(MessageOf([&] { context.GetServerPath(); }), "Invalid class string");
  // Without a server, expansion returns relative and absolute names, and a bare drive, unchanged.
  EXPECT_EQ(context.ExpandDataPath("data\\forms.dfm"), "data\\forms.dfm");
  EXPECT_EQ(context.ExpandDataPath("C:\\forms.dfm"), "C:\\forms.dfm");
  EXPECT_EQ(context.ExpandDataPath("C:"), "C:");
  // A client may not ask for the disc path, and the message names the method that was refused.
  EXPECT_EQ(MessageOf([&] { context.GetDiscPath(); }), "TContext.CheckUsageContext - GetDiscPath");
  EXPECT_EQ(context.AncestorValue("x"), "");
}

TEST_F(UsageContext, AutomationServerOnThisHost) {
  // Registered, but the stand-in objects have no automation methods.
  WriteHost(Prefix + "/run/com-classes",
            "{11111111-2222-3333-4444-555555555555} zkt2.Folianter {F12653F4-DCFA-11D0-B700-00A024947600}\n");
  TContext context("D:\\SETUP\\RUN.EXE");
  context.SetDataName("Angl1");
  // The entry registers a class, but calling into it fails because it has no methods.
  EXPECT_EQ(MessageOf([&] { context.GetServerPath(); }), "Not implemented");
  // A server that announces readiness by event 2002: the wait ends once it is set.
  WriteHost(Prefix + "/run/com-classes",
            "{11111111-2222-3333-4444-555555555555} zkt2.Folianter {F12653F4-DCFA-11D0-B700-00A024947600} "
            "{11C21800-E438-11D2-B708-006008BA0FAF}\n");
  // The event is created before the call, so the wait on it ends at once and the call goes on to
  // the interface query.
  const platform::Handle ready = platform::EventCreate("2002", true, true);
  EXPECT_EQ(MessageOf([&] { context.GetServerPath(); }), "No such interface supported");
  platform::HandleClose(ready);
  // A manager switched to the client context refuses to reach itself by automation.
  TContext manager("C:\\ORUMNGER.EXE");
  manager.SetUsageContext(uc_Client);
  EXPECT_EQ(MessageOf([&] { manager.GetServerPath(); }), "Notebook:IFolianter: Cannot call self as automat");
}

TEST_F(UsageContext, ClientThroughTheManager) {
  std::vector<std::string> log;
  TCard card;
  card.MediumId = "http://server/cd1";
  int connects = 0;
  TContext context("D:\\SETUP\\RUN.EXE");
  // Connector is called only when the context needs a manager. It passes the current data name on
  // before returning, which the log below shows as the first entry.
  context.Connector = [&](TContext& c) {
    ++connects;
    auto manager = std::make_unique<TFakeManager>(log);
    manager->Card = &card;
    manager->SetDataName(c.GetDataName());
    return manager;
  };
  EXPECT_EQ(MessageOf([&] { context.GetServerPath(); }), "TContext.GetDataName: Missing DataName");
  context.SetDataName("Angl1");
  EXPECT_EQ(context.GetServerPath(), "C:\\srv\\");
  // A relative name is prefixed with the manager's server path.
  EXPECT_EQ(context.ExpandDataPath("a.dat"), "C:\\srv\\a.dat");
  context.SetDataName("ANGL1");  // the same without regard to case: nothing changes
  context.SetDataName("Nem2");
  EXPECT_EQ(context.GetServerPath(), "C:\\srv\\");
  EXPECT_EQ(connects, 2);  // the attempt without a data name, then one connection kept
  // SetDataName is passed to the manager that is already kept, and ServerPath is asked again on
  // each GetServerPath call.
  EXPECT_EQ(log, (std::vector<std::string>{"SetDataName Angl1", "ServerPath", "SetDataName Nem2", "ServerPath"}));
  EXPECT_EQ(context.ServerType(), 2);
  EXPECT_EQ(context.BookCard(), &card);
}

// A manager's server path is its own folder plus OruMnger\, its data name is always Notebook, its
// disc path is its own folder, and its server type is 1.
TEST_F(UsageContext, ManagerAndDevelopment) {
  TContext manager("C:\\Oru\\ORUMNGER.EXE");
  EXPECT_EQ(manager.GetServerPath(), "C:\\Oru\\OruMnger\\");
  EXPECT_EQ(manager.GetDataName(), "Notebook");
  EXPECT_EQ(manager.GetDiscPath(), "C:\\Oru\\");
  EXPECT_EQ(manager.ServerType(), 1);
  EXPECT_EQ(MessageOf([&] { manager.BookCard(); }), "TContext.BookCard: FBookCard=nil");
  TCard card;
  // BookCard asks CardIndexLookup for the card under the data name, Notebook here. Until a lookup
  // is set, BookCard fails as shown just above.
  manager.CardIndexLookup = [&](const std::string& name) { return name == "Notebook" ? &card : nullptr; };
  EXPECT_EQ(manager.BookCard(), &card);

  TContext development("C:\\dev\\ORUDEV.EXE");
  EXPECT_EQ(MessageOf([&] { development.GetServerPath(); }),
            "TContext.GetServerPath: Missing ServerPath=c:\\data\\... item in [Velmora Technology] section in win.ini");
  // The section and key are found without regard to case, a line from another section is skipped,
  // and spaces around the key and value and a CRLF ending are removed.
  WriteHost(DriveC("windows/WIN.INI"), "[Other]\nServerPath=wrong\n[velmora technology]\r\n serverpath = C:\\data\\ \r\n");
  EXPECT_EQ(development.GetServerPath(), "C:\\data\\");
  WriteHost(DriveC("windows/WIN.INI"), "[Velmora Technology]\nServerPath=D:\\new\\\n");
  EXPECT_EQ(development.GetServerPath(), "D:\\new\\");  // read on every call
  // A development context has no data name or book card, and each request for one names the method
  // that was refused.
  EXPECT_EQ(MessageOf([&] { development.GetDataName(); }), "TContext.CheckUsageContext - GetDataName");
  EXPECT_EQ(MessageOf([&] { development.BookCard(); }), "TContext.CheckUsageContext - BookCard");
}

TEST_F(UsageContext, AncestorsOfTheExchangeManager) {
  // The ancestor file sits in the folder that ServerPathOf gives for the data name, here C:\srv\.
  WriteHost(DriveC("srv/Ances.otx"), "FOO=bar\r\nBAZ=C:\\x\r\n");
  std::vector<std::string> log;
  TContext context("C:\\KOVRAN.EXE");
  context.Connector = [&](TContext&) { return std::make_unique<TFakeManager>(log); };
  context.SetDataName("Angl1");
  EXPECT_EQ(context.AncestorValue("foo"), "bar");
  EXPECT_EQ(context.AncestorValue("Baz"), "C:\\x");
  EXPECT_EQ(context.AncestorValue("none"), "");
  // Three lookups, including one for a missing name, ask the manager for the path only once.
  EXPECT_EQ(log, (std::vector<std::string>{"ServerPathOf Angl1"}));
}

TEST_F(UsageContext, ClientThroughTheAutomationServerOnThisHost) {
  // Registering the data source classes lets the card file's TBookCard object be created when it
  // is read.
  RegisterDataSourceClasses();
  WriteHost(DriveC("cards/_Editpla.Angl1"), "object Angl1: TBookCard\r\n  MediumId = 'http://server/cd1'\r\nend\r\n");
  // The entries after the identifiers give each method's result: the server path, and the file
  // from which the book card is read.
  WriteHost(Prefix + "/run/com-classes",
            "{11111111-2222-3333-4444-555555555555} zkt2.Folianter {F12653F4-DCFA-11D0-B700-00A024947600}"
            " {548F8601-55C7-11D1-8185-00A024947600} {EB02BAA1-DD93-11D0-B700-00A024947600}"
            " Start= Ready=1 SetDataName= ServerPath=C:\\srv\\ BookCard=C:\\cards\\_Editpla.Angl1\n");
  TContext context("D:\\SETUP\\RUN.EXE");
  context.SetDataName("Angl1");
  EXPECT_EQ(context.GetServerPath(), "C:\\srv\\");
  const auto* card = dynamic_cast<const TBookCard*>(context.BookCard());
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->MediumId, "http://server/cd1");
  EXPECT_EQ(context.ServerType(), 2);

  WriteHost(Prefix + "/run/com-classes",
            "{11111111-2222-3333-4444-555555555555} zkt2.Folianter {F12653F4-DCFA-11D0-B700-00A024947600}"
            " {548F8601-55C7-11D1-8185-00A024947600} {EB02BAA1-DD93-11D0-B700-00A024947600}"
            " Start= Ready=1 SetDataName= ServerPath=C:\\srv\\ BookCard=\n");
  TContext without("D:\\SETUP\\RUN.EXE");
  without.SetDataName("Angl1");
  // With an empty BookCard entry, ServerType fails with the book card's message, so the type is
  // taken from the card.
  EXPECT_EQ(MessageOf([&] { without.ServerType(); }), "TContext.BookCard: FBookCard=nil");
}

using DataStream = run::testing::HttpServer;

// Reads the whole stream in one call, using the size it reports.
std::string ReadAll(TStream& stream) {
  std::string text(static_cast<std::size_t>(stream.Size()), '\0');
  stream.ReadBuffer(text.data(), static_cast<std::int64_t>(text.size()));
  return text;
}

// A client context whose course manager runs the application of the given card.
struct TClient {
  // The program lives in C:\prog\, so a medium such as CD1 with path Angl is looked for under
  // C:\prog\CD1\Angl\. The lambdas capture this, so a TClient must stay where it was built.
  TClient(const std::string& mediumId, const std::string& mediumPath, const std::string& server)
      : Context("C:\\prog\\RUN.EXE") {
    Card.MediumId = mediumId;
    Card.MediumPath = mediumPath;
    Context.SetDataName("Angl1");
    Context.Connector = [this, server](TContext&) {
      auto manager = std::make_unique<TFakeManager>(Log);
      manager->Card = &Card;
      manager->Server = server;
      return manager;
    };
    Context.CloseApplication = [this] { ++Closes; };
  }
  std::vector<std::string> Log;
  TCard Card;
  // Context is declared after Log and Card, so it is destroyed first, and a manager it still holds
  // never outlives the log or card it refers to.
  TContext Context;
  int Closes = 0;
};

TEST_F(DataStream, OpensTheDataFileWhereTheBookCardsMediumSays) {
  std::string big;
  // A 5000-byte body with a repeating but not constant pattern, so the packed copy is a real test
  // of unpacking.
  for (int i = 0; i < 5000; ++i) big += static_cast<char>('a' + i * i % 26);
  WriteHost(DriveC("srv/forms/a.dfm"), "on the server");
  WriteHost(DriveC("srv/forms/plain.dfm"), big);
  // Writes a framed, packed copy of plain.dfm, which OpenDataStream must unpack when it reads it.
  PackFile("C:\\srv\\forms\\plain.dfm", "C:\\srv\\forms\\framed.dfm");
  WriteHost(Prefix + "/served/forms/a.dfm", "on the web");
  WriteHost(DriveC("prog/CD1/Angl/forms/a.dfm"), "on the medium");
  const std::string web = Url("/files/");
  const struct {
    std::string MediumId, MediumPath, Server, Name, Text;
  } cases[] = {
      {"C:\\cd1\\", "", "C:\\srv\\", "forms\\a.dfm", "on the server"},
      {"C:\\cd1\\", "", "C:\\srv\\", "forms\\framed.dfm", big},  // framed data is unpacked
      {web, "", web, "forms\\a.dfm", "on the web"},
      {"CD1", "Angl", "C:\\srv\\", "forms\\a.dfm", "on the medium"},
      {"CD2", "Angl", "C:\\srv\\", "forms\\a.dfm", "on the server"},  // not on the medium
  };
  for (const auto& c : cases) {
    TClient client(c.MediumId, c.MediumPath, c.Server);
    std::vector<std::int32_t> reports;
    const TProgressHandler handler = [&](std::int32_t position, std::int32_t, std::int32_t tag) {
      EXPECT_EQ(tag, 7);
      reports.push_back(position);
    };
    // Tag 7 and the close flag true are passed on, and each progress report is checked for the
    // tag.
    std::unique_ptr<TStream> stream = client.Context.OpenDataStream(c.Name, 7, true, handler);
    EXPECT_EQ(ReadAll(*stream), c.Text) << c.MediumId << c.Name;
    EXPECT_EQ(!reports.empty(), c.MediumId == web) << c.MediumId;  // progress of a download
  }
  TContext manager("C:\\Oru\\ORUMNGER.EXE");  // a local server always
  WriteHost(DriveC("Oru/OruMnger/forms/a.dfm"), "beside the manager");
  EXPECT_EQ(ReadAll(*manager.OpenDataStream("forms\\a.dfm", 0, false)), "beside the manager");
}

TEST_F(DataStream, AFileThatCannotBeOpenedEndsTheProgramWhenAskedTo) {
  const std::string web = Url("/files/");
  const struct {
    std::string MediumId, Server, Tried;
  } cases[] = {
      {"C:\\cd1\\", "C:\\srv\\", "C:\\srv\\none.dfm"},
      {web, web, web + "none.dfm"},
      {"CD1", "C:\\srv\\", "C:\\srv\\none.dfm"},
  };
  // For each kind of source, one client is told not to close the application on failure and
  // another is.
  for (const auto& c : cases) {
    TClient quiet(c.MediumId, "", c.Server);
    // Without the flag, a failed open throws an ordinary Exception, and CloseApplication is not
    // called.
    EXPECT_THROW(quiet.Context.OpenDataStream("none.dfm", 0, false), Exception) << c.MediumId;
    EXPECT_EQ(quiet.Closes, 0);

    TClient told(c.MediumId, "", c.Server);
    ::testing::internal::CaptureStderr();
    // With the flag, the failure is reported on stderr with the full path tried, CloseApplication
    // runs once, and the call ends in EAbort. For CD1 the path tried is on the server, because the
    // file is not on the medium either.
    EXPECT_THROW(told.Context.OpenDataStream("none.dfm", 0, true), EAbort) << c.MediumId;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Cannot open file \"" + c.Tried + "\". Application will be closed.\n"), std::string::npos)
        << err;
    EXPECT_EQ(told.Closes, 1);
  }
  // Without a book card the server's kind is unknown: that fails the same way.
  TClient noCard("", "", "C:\\srv\\");
  // This Connector gives no card, so the message holds only the bare name that was asked for.
  noCard.Context.Connector = [&](TContext&) { return std::make_unique<TFakeManager>(noCard.Log); };
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(noCard.Context.OpenDataStream("none.dfm", 0, true), EAbort);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Cannot open file \"none.dfm\"."), std::string::npos);
  EXPECT_EQ(noCard.Closes, 1);
}

} // namespace
} // namespace run
