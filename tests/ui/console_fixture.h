// A console backend on string streams for one test; the backend that was
// installed before comes back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "ui/backend.h"
#include "ui/console/console_backend.h"

namespace run::ui::testing {

class ConsoleTest : public ::testing::Test {
protected:
  void TearDown() override { SetBackend(std::move(Saved)); }

  // Answers are the input; the output is collected in Out.
  void Install(const std::string& answers, bool outputIsTerminal = false) {
    In.clear();
    In.str(answers);
    Out.str("");
    console::TConsoleOptions options;
    options.In = &In;
    options.Out = &Out;
    options.OutputIsTerminal = outputIsTerminal;
    std::unique_ptr<TBackend> previous = SetBackend(std::make_unique<console::TConsoleBackend>(options));
    if (!Installed) Saved = std::move(previous);
    Installed = true;
  }

  std::istringstream In;
  std::ostringstream Out;

private:
  std::unique_ptr<TBackend> Saved;
  bool Installed = false;
};

} // namespace run::ui::testing
