/*
 * Each modal form runs either as a question answered from input lines or as a status line,
 * depending on whether it asks anything. FShown is the stack of running forms, and only the
 * innermost status form is redrawn. Posted messages wait in FQueue until Deliver dispatches them,
 * with background work before each one; handlers run inside Guarded, so an exception is shown and
 * the loop goes on.
 */
#include "ui/console/console_backend.h"

#include <exception>
#include <iostream>

#include "base/codepage.h"
#include "base/error_display.h"
#include "platform/codepage.h"
#include "ui/console/question.h"
#include "ui/console/status_line.h"
#include "ui/application.h"
#include "ui/console/terminal.h"
#include "ui/form.h"

namespace run::ui::console {

TConsoleOptions StandardConsole() {
  TConsoleOptions options;
  options.In = &std::cin;
  options.Out = &std::cout;
  options.InputIsTerminal = StdinIsTerminal();
  options.OutputIsTerminal = StdoutIsTerminal();
  return options;
}

TConsoleBackend::TConsoleBackend(TConsoleOptions options) : FOptions(options) {}

void TConsoleBackend::RunModal(TForm& form) {
  EndStatusLine();
  const bool status = !FormParts(form).AsksSomething();
  FShown.push_back(TShown{&form, status});
  // The guard pops this form's entry even when the run ends in an exception, so FShown stays
  // matched to the forms that are running.
  struct Pop {
    std::vector<TShown>& Shown;
    ~Pop() { Shown.pop_back(); }
  } pop{FShown};
  if (status) RunStatus(form);
  else RunQuestion(form);
}

void TConsoleBackend::RunStatus(TForm& form) {
  FStatusLine.clear();
  FStatusMessage.clear();
  // The show handler sets up what the window shows, so it is drawn after it.
  Guarded([&] { form.DoShow(); });
  RefreshStatus();
  Deliver(&form);
  // Deliver stops once the queue is empty; a form that still has no result is closed here so
  // RunModal can return.
  if (form.ModalResult() == mrNone) form.Close();
  RefreshStatus();
  EndStatusLine();
}

void TConsoleBackend::RunQuestion(TForm& form) {
  Guarded([&] { form.DoShow(); });
  for (;;) {
    Deliver(&form);
    if (form.ModalResult() != mrNone) return;
    // Nothing is queued: the idle event runs until its handlers are done, then the loop waits for input.
    bool done = true;
    Guarded([&] { done = Application().Idle(); });
    if (!done) continue;
    Write(QuestionText(form, FormParts(form)));
    std::string line;
    // End of input acts as a click on the Cancel button, if the form has one; Close then makes
    // sure the form gets some result.
    if (!std::getline(*FOptions.In, line)) {
      Write("\n");  // the prompt's line ends here
      Guarded([&] {
        if (TBitBtn* cancel = FormParts(form).CancelButton) cancel->Click();
      });
      if (form.ModalResult() == mrNone) form.Close();
      return;
    }
    // Drops the carriage return of a Windows-style line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!FOptions.InputIsTerminal) *FOptions.Out << line << '\n' << std::flush;  // already UTF-8
    Guarded([&] {
      const std::string error = ApplyAnswer(form, platform::Utf8ToAnsi(line));
      if (!error.empty()) Write(error + "\n");
    });
  }
}

void TConsoleBackend::PostMessage(TForm& form, const TMessage& message) { FQueue.push_back(TPosted{&form, message}); }

void TConsoleBackend::ProcessMessages() {
  Deliver(nullptr);
  RefreshStatus();
}

void TConsoleBackend::ControlChanged(TControl& /*control*/) {
  // Nothing to update: the console reads the controls whenever it draws.
}

void TConsoleBackend::Repaint(TControl& control) {
  if (!FShown.empty() && FShown.back().Status && control.ParentForm() == FShown.back().Form) RefreshStatus();
}

void TConsoleBackend::FormDestroyed(TForm& form) {
  // Queued messages for the destroyed form are dropped so that Deliver never dispatches to a
  // dangling pointer.
  std::erase_if(FQueue, [&](const TPosted& posted) { return posted.Form == &form; });
}

void TConsoleBackend::Deliver(const TForm* until) {
  for (;;) {
    // Calls from other threads and due timers are served between messages, as a window's loop does.
    Guarded([] { Application().DoBackgroundWork(); });
    // With until null, as ProcessMessages passes it, the whole queue is drained, including
    // messages posted while dispatching.
    if (FQueue.empty() || (until && until->ModalResult() != mrNone)) return;
    // The entry is copied out before popping, since dispatching may post more messages.
    TPosted posted = FQueue.front();
    FQueue.pop_front();
    Guarded([&] { posted.Form->Dispatch(posted.Message); });
  }
}

template <class F> void TConsoleBackend::Guarded(F&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    EndStatusLine();
    ShowException(error);
  }
}

void TConsoleBackend::RefreshStatus() {
  if (FShown.empty() || !FShown.back().Status) return;
  // A window hidden while it is shown draws nothing until it ends.
  if (!FShown.back().Form->Visible()) return EndStatusLine();
  const TFormParts parts = FormParts(*FShown.back().Form);
  if (FOptions.OutputIsTerminal) {
    const std::string line = StatusLine(parts, FOptions.Width);
    // An unchanged line that is still open is not drawn again.
    if (FStatusOpen && line == FStatusLine) return;
    FStatusLine = line;
    FStatusOpen = true;
    // The carriage return goes back to the start of the line, and ESC [K clears whatever a longer
    // earlier line left behind.
    WriteRaw("\r");
    Write(line);
    WriteRaw("\x1b[K");
    return;
  }
  const std::string message = StatusMessage(parts);
  if (message == FStatusMessage) return;
  FStatusMessage = message;
  if (!message.empty()) Write(message + "\n");
}

void TConsoleBackend::EndStatusLine() {
  if (!FStatusOpen) return;
  FStatusOpen = false;
  Write("\n");
}

void TConsoleBackend::Write(const std::string& text) { WriteRaw(AnsiToTerminal(text)); }

void TConsoleBackend::WriteRaw(const std::string& bytes) { *FOptions.Out << bytes << std::flush; }

} // namespace run::ui::console
