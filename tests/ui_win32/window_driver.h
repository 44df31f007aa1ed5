// Drives the windows of another thread or process as a user would, through window
// messages only: finds a dialog by its caption, reads its controls' classes, texts
// and bounds, clicks buttons, selects list entries, and photographs the screen.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "ui/win32/windows_api.h"

namespace run::testing::win32 {

struct TWindowInfo {
  std::string Class;
  std::string Text;
  RECT Bounds;  // in the client coordinates of the window's parent
};

// The visible top-level window with the caption (code page 1250), once it is
// there; nullptr after the timeout.
HWND WaitForWindow(const std::string& caption, std::chrono::milliseconds timeout = std::chrono::seconds(20));
// Waits until the window is gone; false after the timeout.
bool WaitUntilClosed(HWND window, std::chrono::milliseconds timeout = std::chrono::seconds(20));

std::string ClassOf(HWND window);
// WM_GETTEXT, which answers for the windows of other processes too.
std::string TextOf(HWND window);
SIZE ClientSize(HWND window);
// Every window below the top-level one, in depth-first order.
std::vector<TWindowInfo> Descendants(HWND window);
// The first window below the top-level one of that class and text, or nullptr.
HWND Find(HWND window, const std::string& className, const std::string& text);
// The list box's entries.
std::vector<std::string> Entries(HWND list);

// The child window of that class whose top left corner lies there, or nullptr.
HWND ChildAt(HWND parent, const std::string& className, POINT topLeft);

void Click(HWND button);
// A key pressed while the focus is in the window.
void Press(HWND window, WPARAM key);
// Selects the entry and tells the list's parent, as a user's click does.
void SelectEntry(HWND list, int index);
void SetText(HWND edit, const std::string& text);

// The window as it is on the screen, frame included, as
// build/screenshots/<name>.png (xwd and ImageMagick's convert, on the host);
// waits until the picture is written.
void Screenshot(const std::string& name, HWND window);

} // namespace run::testing::win32
