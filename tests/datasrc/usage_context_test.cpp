#include "base/exception.h"
#include "base/ole_error.h"
#include "base/properties.h"
#include "datasrc/usage_context.h"
#include "platform/event.h"
#include "platform/temp_prefix.h"
#include "message_of.h"

namespace run {
namespace {

using UsageContext = run::testing::TempPrefix;

using testing::MessageOf;

class TCard : public TPersistent {
  RUN_CLASS(TCard)
public:
  std::string MediumId;
};

const TClassInfo& TCard::StaticClass() {
  static const TClassInfo info = DeclareClass<TCard, TPersistent>("TCard", {Property("MediumId", &TCard::MediumId)});
  return info;
}

struct TFakeManager : IFolianterConnection {
  explicit TFakeManager(std::vector<std::string>& log) : Log(log) {}
  std::string ServerPath() override { Log.push_back("ServerPath"); return "C:\\srv\\"; }
  std::string ServerPathOf(const std::string& name) override { Log.push_back("ServerPathOf " + name); return "C:\\srv\\"; }
  void SetDataName(const std::string& name) override { Log.push_back("SetDataName " + name); }
  TPersistent* BookCard() override { return Card; }
  std::vector<std::string>& Log;
  TPersistent* Card = nullptr;
};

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
  EXPECT_EQ(MessageOf([&] { context.GetServerPath(); }), "Invalid class string");
  EXPECT_EQ(context.ExpandDataPath("data\\forms.dfm"), "data\\forms.dfm");
  EXPECT_EQ(context.ExpandDataPath("C:\\forms.dfm"), "C:\\forms.dfm");
  EXPECT_EQ(context.ExpandDataPath("C:"), "C:");
  EXPECT_EQ(MessageOf([&] { context.GetDiscPath(); }), "TContext.CheckUsageContext - GetDiscPath");
  EXPECT_EQ(context.AncestorValue("x"), "");
}

TEST_F(UsageContext, AutomationServerOnThisHost) {
  // Registered, but the stand-in objects have no automation methods.
  WriteHost(Prefix + "/run/com-classes",
            "{11111111-2222-3333-4444-555555555555} zkt2.Folianter {F12653F4-DCFA-11D0-B700-00A024947600}\n");
  TContext context("D:\\SETUP\\RUN.EXE");
  context.SetDataName("Angl1");
  EXPECT_EQ(MessageOf([&] { context.GetServerPath(); }), "Not implemented");
  // A server that announces readiness by event 2002: the wait ends once it is set.
  WriteHost(Prefix + "/run/com-classes",
            "{11111111-2222-3333-4444-555555555555} zkt2.Folianter {F12653F4-DCFA-11D0-B700-00A024947600} "
            "{11C21800-E438-11D2-B708-006008BA0FAF}\n");
  const platform::Handle ready = platform::EventCreate("2002", true, true);
  EXPECT_EQ(MessageOf([&] { context.GetServerPath(); }), "No such interface supported");
  platform::HandleClose(ready);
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
  EXPECT_EQ(context.ExpandDataPath("a.dat"), "C:\\srv\\a.dat");
  context.SetDataName("ANGL1");  // the same without regard to case: nothing changes
  context.SetDataName("Nem2");
  EXPECT_EQ(context.GetServerPath(), "C:\\srv\\");
  EXPECT_EQ(connects, 2);  // the attempt without a data name, then one connection kept
  EXPECT_EQ(log, (std::vector<std::string>{"SetDataName Angl1", "ServerPath", "SetDataName Nem2", "ServerPath"}));
  EXPECT_EQ(context.ServerType(), 2);
  EXPECT_EQ(context.BookCard(), &card);
}

TEST_F(UsageContext, ManagerAndDevelopment) {
  TContext manager("C:\\Oru\\ORUMNGER.EXE");
  EXPECT_EQ(manager.GetServerPath(), "C:\\Oru\\OruMnger\\");
  EXPECT_EQ(manager.GetDataName(), "Notebook");
  EXPECT_EQ(manager.GetDiscPath(), "C:\\Oru\\");
  EXPECT_EQ(manager.ServerType(), 1);
  EXPECT_EQ(MessageOf([&] { manager.BookCard(); }), "TContext.BookCard: FBookCard=nil");
  TCard card;
  manager.CardIndexLookup = [&](const std::string& name) { return name == "Notebook" ? &card : nullptr; };
  EXPECT_EQ(manager.BookCard(), &card);

  TContext development("C:\\dev\\ORUDEV.EXE");
  EXPECT_EQ(MessageOf([&] { development.GetServerPath(); }),
            "TContext.GetServerPath: Missing ServerPath=c:\\data\\... item in [Velmora Technology] section in win.ini");
  WriteHost(DriveC("windows/WIN.INI"), "[Other]\nServerPath=wrong\n[velmora technology]\r\n serverpath = C:\\data\\ \r\n");
  EXPECT_EQ(development.GetServerPath(), "C:\\data\\");
  WriteHost(DriveC("windows/WIN.INI"), "[Velmora Technology]\nServerPath=D:\\new\\\n");
  EXPECT_EQ(development.GetServerPath(), "D:\\new\\");  // read on every call
  EXPECT_EQ(MessageOf([&] { development.GetDataName(); }), "TContext.CheckUsageContext - GetDataName");
  EXPECT_EQ(MessageOf([&] { development.BookCard(); }), "TContext.CheckUsageContext - BookCard");
}

TEST_F(UsageContext, AncestorsOfTheExchangeManager) {
  WriteHost(DriveC("srv/Ances.otx"), "FOO=bar\r\nBAZ=C:\\x\r\n");
  std::vector<std::string> log;
  TContext context("C:\\KOVRAN.EXE");
  context.Connector = [&](TContext&) { return std::make_unique<TFakeManager>(log); };
  context.SetDataName("Angl1");
  EXPECT_EQ(context.AncestorValue("foo"), "bar");
  EXPECT_EQ(context.AncestorValue("Baz"), "C:\\x");
  EXPECT_EQ(context.AncestorValue("none"), "");
  EXPECT_EQ(log, (std::vector<std::string>{"ServerPathOf Angl1"}));
}

} // namespace
} // namespace run
