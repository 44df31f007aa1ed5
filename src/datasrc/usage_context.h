// The usage context of the shared modules: in which of the maker's programs the code
// runs, and for it where the data server, the disc and the data set are.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/persistent.h"

namespace run {

enum TUsageContext { uc_Client, uc_Development, uc_ExMan, uc_Manager };

// The course manager's automation server as the context uses it.
class IFolianterConnection {
public:
  virtual ~IFolianterConnection() = default;
  virtual std::string ServerPath() = 0;
  virtual std::string ServerPathOf(const std::string& dataName) = 0;
  virtual void SetDataName(const std::string& dataName) = 0;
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

  // How a client reaches the course manager: by default through its automation
  // server "zkt2.Folianter"; failures raise EOleSysError.
  std::function<std::unique_ptr<IFolianterConnection>(TContext&)> Connector;
  // How the course manager finds the book card of a data name (the card index).
  std::function<TPersistent*(const std::string& dataName)> CardIndexLookup;

private:
  void CheckUsageContext(std::initializer_list<TUsageContext> allowed, const char* operation) const;
  IFolianterConnection& Connection();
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
