// The usage context of the shared modules: in which of the maker's programs the code
// runs, and for it where the data server, the disc and the data set are.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/persistent.h"
#include "base/progress.h"
#include "base/stream.h"

namespace run {

enum TUsageContext { uc_Client, uc_Development, uc_ExMan, uc_Manager };

// The course manager's automation server as the context uses it.
class IFolianterConnection {
public:
  virtual ~IFolianterConnection() = default;
  virtual std::string ServerPath() = 0;
  virtual std::string ServerPathOf(const std::string& dataName) = 0;
  virtual void SetDataName(const std::string& dataName) = 0;
  // The book card of the application the manager runs, kept by the connection;
  // nullptr when it names none.
  virtual TPersistent* BookCard() = 0;
};

class TContext {
public:
  // The kind follows from the program file's name (compared without regard to case):
  // ORUMNGER.EXE, KOVRAN.EXE, ORUDEV.EXE (the development environment), else client.
  explicit TContext(const std::string& programFile);
  // The process's context, created on first use from the running program's file.
  static TContext& Instance();

  TUsageContext UsageContext() const { return FUsage; }
  void SetUsageContext(TUsageContext usage) { FUsage = usage; }

  std::string GetServerPath();
  std::string GetDataName();
  std::string GetDiscPath();
  // 1 (local) for the exchange and course managers; for a client the source kind of
  // the current book card's medium identifier.
  int ServerType();
  TPersistent* BookCard();
  void SetDataName(const std::string& name);
  // A name with a drive ("C:...", longer than two characters) as it is; otherwise
  // server path + name; the name as it is when the server path cannot be had.
  std::string ExpandDataPath(const std::string& name);
  std::string AncestorValue(const std::string& key);
  // A readable stream (plain or framed data) on a data file named relative to the
  // data: server path + name where the server is local; for a URL server the
  // download of it into the cache, with progress; otherwise the file below the
  // program's directory that the book card's medium names, or server path + name
  // when that does not exist. Failures raise; with showError the user is told
  // "Cannot open file "%s". Application will be closed." with the path tried, the
  // program is ended by CloseApplication, and the operation is abandoned silently.
  std::unique_ptr<TStream> OpenDataStream(const std::string& fileName, std::int32_t tag, bool showError,
                                          const TProgressHandler& handler = {});

  // How a client reaches the course manager: by default through its automation
  // server "zkt2.Folianter"; failures raise EOleSysError.
  std::function<std::unique_ptr<IFolianterConnection>(TContext&)> Connector;
  // How the course manager finds the book card of a data name (the card index).
  std::function<TPersistent*(const std::string& dataName)> CardIndexLookup;
  // Ends the program after a data file could not be opened. Nothing on this host
  // would end it later from the message loop, so by default it ends at once with
  // exit code 0.
  std::function<void()> CloseApplication;

private:
  void CheckUsageContext(std::initializer_list<TUsageContext> allowed, const char* operation) const;
  IFolianterConnection& Connection();
  // A text property of the current book card, empty when it has none.
  std::string BookCardText(const char* property);
  bool IsManagerProgram() const;

  std::string FProgramFile;
  TUsageContext FUsage = uc_Client;
  std::string FDataName;
  std::string FServerPath;
  std::string FDiscPath;
  TPersistent* FBookCard = nullptr;
  std::optional<std::vector<std::string>> FAncestors;
  std::unique_ptr<IFolianterConnection> FConnection;
};

// The default connector: the automation server by ProgID, created under the named
// event "2001" as a cross-process lock, waiting for event "2002" when the server
// announces its readiness that way.
std::unique_ptr<IFolianterConnection> ConnectFolianter(TContext& context);

} // namespace run
