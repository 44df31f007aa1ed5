/*
 * Drives the windows of other processes through Win32 calls and messages. One polling helper backs
 * both the wait for a window to appear and the wait for it to close. Recursive walks over the
 * GW_CHILD and GW_HWNDNEXT chains serve Descendants and Find. Texts are read with timed sends, so
 * a hung target delays a caller by at most a few seconds. Child bounds are mapped from screen
 * coordinates to the parent's client coordinates. Screenshot starts host tools through Z:\bin\sh
 * and then polls for the finished file.
 */
#include "window_driver.h"

#include <filesystem>
#include <thread>

#include "platform/win32/wide.h"

namespace run::testing::win32 {

namespace {
using platform::win32::Narrow;
using platform::win32::Wide;
using namespace std::chrono_literals;

// Polls done every 20 ms. done is called before the deadline is checked, so it runs at least once
// even with a zero timeout, and a true result on the last call after the deadline still returns
// true.
template <class F> bool WaitFor(std::chrono::milliseconds timeout, F&& done) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Pre-order depth-first: each child is pushed before its own children, and siblings come in Z
// order. Mapping the RECT as two POINTs converts both corners from screen coordinates to the
// immediate parent's client coordinates.
void Collect(HWND parent, std::vector<TWindowInfo>& windows) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT bounds{};
    ::GetWindowRect(child, &bounds);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bounds), 2);
    windows.push_back(TWindowInfo{ClassOf(child), TextOf(child), bounds});
    Collect(child, windows);
  }
}
} // namespace

// Matches the exact caption with any class. The visibility check is repeated after the wait, so a
// window that was found but is still hidden at the timeout yields nullptr.
HWND WaitForWindow(const std::string& caption, std::chrono::milliseconds timeout) {
  HWND found = nullptr;
  const std::wstring wide = Wide(caption);
  WaitFor(timeout, [&] {
    found = ::FindWindowW(nullptr, wide.c_str());
    return found && ::IsWindowVisible(found);
  });
  return found && ::IsWindowVisible(found) ? found : nullptr;
}

// A hidden window counts as closed, as does a destroyed one.
bool WaitUntilClosed(HWND window, std::chrono::milliseconds timeout) {
  return WaitFor(timeout, [&] { return !::IsWindow(window) || !::IsWindowVisible(window); });
}

std::string ClassOf(HWND window) {
  wchar_t name[256]{};
  // Returns the copied length without the terminator, or 0 on failure, which gives an empty
  // string.
  const int length = ::GetClassNameW(window, name, 256);
  return Narrow(name, length);
}

// Asks for the length first, then allocates one extra character for the terminator. Each send
// gives up after 5 s. On a timeout, length and copied stay 0 and the result is empty.
std::string TextOf(HWND window) {
  DWORD_PTR length = 0;
  ::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 5000, &length);
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  ::SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                        5000, &copied);
  return Narrow(text.c_str(), static_cast<int>(copied));
}

SIZE ClientSize(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  // A client rectangle always starts at 0,0, so right and bottom are the width and height.
  return SIZE{client.right, client.bottom};
}

std::vector<TWindowInfo> Descendants(HWND window) {
  std::vector<TWindowInfo> windows;
  Collect(window, windows);
  return windows;
}

// Depth-first with exact, case-sensitive comparison. A child is tested before its descendants, and
// those descendants are searched before the next sibling.
HWND Find(HWND window, const std::string& className, const std::string& text) {
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (ClassOf(child) == className && TextOf(child) == text) return child;
    if (HWND inner = Find(child, className, text)) return inner;
  }
  return nullptr;
}

std::vector<std::string> Entries(HWND list) {
  std::vector<std::string> entries;
  // LB_ERR (-1) on failure makes the loop run zero times, giving an empty list.
  const auto count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring text(static_cast<std::size_t>(::SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
    const auto length = ::SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    entries.push_back(Narrow(text.c_str(), static_cast<int>(length)));
  }
  return entries;
}

// Looks only at direct children and needs the top-left corner to match exactly in the parent's
// client coordinates. The first match in Z order wins.
HWND ChildAt(HWND parent, const std::string& className, POINT topLeft) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT bounds{};
    ::GetWindowRect(child, &bounds);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bounds), 2);
    if (ClassOf(child) == className && bounds.left == topLeft.x && bounds.top == topLeft.y) return child;
  }
  return nullptr;
}

// The key goes to the first child in Z order, or to the window itself when it has none. It is
// posted, so the call returns before the key is handled, and no WM_KEYUP follows.
void Press(HWND window, WPARAM key) {
  HWND child = ::GetWindow(window, GW_CHILD);
  ::PostMessageW(child ? child : window, WM_KEYDOWN, key, 0);
}

void Click(HWND button) { ::SendMessageW(button, BM_CLICK, 0, 0); }

// LB_SETCURSEL sends no LBN_SELCHANGE, so the notification is sent by hand with the list's control
// ID and handle, as a user's click would produce.
void SelectEntry(HWND list, int index) {
  ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessageW(::GetParent(list), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(list), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

// The temporary wide string lives until the end of the full expression, so its pointer stays valid
// for the whole synchronous send.
void SetText(HWND edit, const std::string& text) {
  ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

void Screenshot(const std::string& name, HWND window) {
  // The host's programs run beside Wine's: a Unix executable started from here runs
  // as a Unix process, whose handle cannot be waited for, so the picture is written
  // under a temporary name and renamed once complete.
  const std::string directory = RUN_SOURCE_DIR "/build/screenshots";
  // A POSIX path for the host's shell; the same file is reached from here with the "Z:" prefix.
  const std::string target = directory + "/" + name + ".png";
  const std::filesystem::path done = "Z:" + target;
  std::filesystem::create_directories("Z:" + directory);
  // A picture left from an earlier run would otherwise satisfy the wait at once.
  std::filesystem::remove(done);
  // A window that has just come up may not have drawn its frame yet.
  std::this_thread::sleep_for(250ms);
  RECT bounds{};
  ::GetWindowRect(window, &bounds);
  // X geometry WxH+X+Y from the screen rectangle. For example, (100,50)-(740,530) gives
  // "640x480+100+50".
  const std::string crop = std::to_string(bounds.right - bounds.left) + "x" + std::to_string(bounds.bottom - bounds.top) +
                           "+" + std::to_string(bounds.left) + "+" + std::to_string(bounds.top);
  // +repage drops the page offset that the crop leaves in the image. mv makes the final name
  // appear only after convert has succeeded.
  std::wstring command = Wide("/bin/sh -c \"xwd -root -silent | convert xwd:- -crop " + crop + " +repage '" + target +
                              ".part.png' && mv '" + target + ".part.png' '" + target + "'\"");
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // If sh cannot be started, the call returns at once without a picture.
  if (!::CreateProcessW(L"Z:\\bin\\sh", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
    return;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // Returns after at most 20 s whether or not the picture appeared.
  WaitFor(20s, [&] { return std::filesystem::exists(done); });
}

} // namespace run::testing::win32
