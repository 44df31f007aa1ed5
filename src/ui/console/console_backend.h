// The backend for a terminal, or for a script that talks through pipes.
//  - A form that asks something (it has an edit, a list or a button) is written
//    as text and answered from the input, one line per answer (question.h).
//    End of input cancels.
//  - A form that asks nothing (the progress window) becomes one status line
//    (status_line.h), redrawn in place whenever it is repainted or messages are
//    processed. When the output is not a terminal only the window's message (its
//    first label) is written, as a line of its own each time it changes.
//  - Posted messages wait in a queue that the modal loops and ProcessMessages
//    empty; a window that asks nothing closes (Cancel) once nothing is queued.
//  - Between messages the loop serves other threads' calls and fires due toolkit
//    timers; before it waits for an answer it raises the application's idle event
//    until the handlers are done. While it waits for a line nothing else runs.
//  - An exception from a handler is shown in the standard error box and the loop
//    goes on, as a window's message handler does.
// Texts are code page 1250 inside and UTF-8 on the streams. Message boxes are the
// platform layer's and go to standard error.
#pragma once

#include <cstddef>
#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

#include "ui/backend.h"

namespace run::ui::console {

struct TConsoleOptions {
  std::istream* In = nullptr;
  std::ostream* Out = nullptr;
  // An answer that does not come from a terminal is echoed after its prompt.
  bool InputIsTerminal = false;
  // The status line is drawn only on a terminal.
  bool OutputIsTerminal = false;
  std::size_t Width = 79;  // characters of the status line
};

// Standard input and output, with their terminal state.
TConsoleOptions StandardConsole();

class TConsoleBackend : public TBackend {
public:
  explicit TConsoleBackend(TConsoleOptions options = StandardConsole());

  void RunModal(TForm& form) override;
  void PostMessage(TForm& form, const TMessage& message) override;
  void ProcessMessages() override;
  void ControlChanged(TControl& control) override;
  void Repaint(TControl& control) override;
  void FormDestroyed(TForm& form) override;

private:
  struct TShown {
    TForm* Form;
    bool Status;
  };
  struct TPosted {
    TForm* Form;
    TMessage Message;
  };

  void RunStatus(TForm& form);
  void RunQuestion(TForm& form);
  // Delivers queued messages until the queue is empty or the form has a result.
  void Deliver(const TForm* until);
  // Runs a handler; its exception goes to the standard error box.
  template <class F> void Guarded(F&& handler);
  void RefreshStatus();
  void EndStatusLine();
  // An ANSI text as the user should see it: control characters shown, not acted on.
  void Write(const std::string& text);
  // Bytes for the terminal as they are (the status line's own cursor commands).
  void WriteRaw(const std::string& bytes);

  TConsoleOptions FOptions;
  std::deque<TPosted> FQueue;
  std::vector<TShown> FShown;
  std::string FStatusLine;     // as last drawn
  std::string FStatusMessage;  // as last written
  bool FStatusOpen = false;    // a drawn status line still waits for its line end
};

} // namespace run::ui::console
