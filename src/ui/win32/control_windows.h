// The window of each toolkit control and how the control's state reaches it.
//  - a form: a top-level window of the toolkit's class whose client area has the
//    size of the form's client rectangle, whatever the frame metrics of the system;
//  - a panel: a child window of the same class (it holds controls);
//  - a label: a static text; an edit: an edit box; a list box: a list box without
//    integral height, so it keeps its bounds;
//  - an OK or Cancel button: an owner-drawn push button with its glyph
//    (button_face.h); a flat button: a flat push button;
//  - a progress bar: the common controls' bar; a draw grid: grid_window.h.
// Every window keeps its control in GWLP_USERDATA.
#pragma once

#include "ui/control.h"
#include "ui/form.h"

#include "ui/win32/windows_api.h"

namespace run::ui::win32 {

// The class of forms and panels; its window procedure is the backend's.
extern const wchar_t* const FormClassName;

// The control of a window made by CreateControlWindow, or nullptr.
TControl* ControlOf(HWND window);

// Creates the window of the control (hidden for a form), with its children.
// Calls made for each window created: made(control, window).
template <class F> HWND CreateControlWindows(TControl& control, HWND parent, F&& made);
HWND CreateControlWindow(TControl& control, HWND parent);

// Brings the window up to the control's text, bounds, visibility, state and font.
void ApplyControl(TControl& control, HWND window);

// The outer rectangle of a form's window: its client area the form's client size.
RECT FormWindowRect(const TForm& form, DWORD style, DWORD exStyle);

template <class F> HWND CreateControlWindows(TControl& control, HWND parent, F&& made) {
  HWND window = CreateControlWindow(control, parent);
  if (!window) return nullptr;
  made(control, window);
  if (auto* container = dynamic_cast<TWinControl*>(&control))
    for (const auto& child : container->Controls()) CreateControlWindows(*child, window, made);
  ApplyControl(control, window);
  return window;
}

} // namespace run::ui::win32
