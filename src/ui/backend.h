// The backend that shows the toolkit's forms: chosen once at start-up (the
// console backend on this host, real windows on Windows); forms and controls
// call it and never the screen directly.
#pragma once

#include <memory>

#include "ui/types.h"

namespace run::ui {

class TControl;
class TForm;

class TBackend {
public:
  virtual ~TBackend() = default;

  // Shows the form, calls its DoShow once it is on screen and runs a message loop
  // until the form's ModalResult is set; then hides it.
  virtual void RunModal(TForm& form) = 0;
  // Queues a message for the form's Dispatch; the message loop delivers it.
  virtual void PostMessage(TForm& form, const TMessage& message) = 0;
  // Delivers every pending message and brings changed windows up to date.
  virtual void ProcessMessages() = 0;
  // The control's text, bounds, visibility or state changed.
  virtual void ControlChanged(TControl& control) = 0;
  // Paint the control now.
  virtual void Repaint(TControl& control) = 0;
  // The form is being destroyed: messages still queued for it are dropped.
  virtual void FormDestroyed(TForm& form) = 0;
};

// Installs the backend and returns the one it replaces. The backend also becomes
// the platform layer's message pump, so waits that process messages reach it.
std::unique_ptr<TBackend> SetBackend(std::unique_ptr<TBackend> backend);
// The installed backend; raises "GUI toolkit: no backend installed" without one.
TBackend& Backend();
// The installed backend or nullptr.
TBackend* CurrentBackend();

// The application's "process what is pending": the backend's ProcessMessages, or
// nothing without a backend.
void ProcessMessages();

} // namespace run::ui
