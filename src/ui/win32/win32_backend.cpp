/*
 * Implements the toolkit backend over Win32: forms and their controls become windows, and each
 * form runs modally in its own message loop. FWindows maps every control that has a window to its
 * handle. It is filled while windows are created, and a window and all its descendants are removed
 * together when that window goes. Control changes are written through ApplyControl with FApplying
 * set, so the notifications and size messages those writes cause are not fed back. Messages posted
 * to a form before its window exists wait in FWaiting.
 */
#include "ui/win32/win32_backend.h"

#include <deque>
#include <exception>
#include <unordered_map>
#include <vector>

#include "base/error_display.h"
#include "base/exception.h"
#include "platform/win32/wide.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/list_box.h"
#include "ui/panel.h"
#include "ui/win32/button_face.h"
#include "ui/win32/control_windows.h"
#include "ui/win32/grid_window.h"
#include "ui/win32/windows_api.h"

#include <commctrl.h>

namespace run::ui::win32 {

namespace {

class TWin32Backend : public TBackend {
public:
  TWin32Backend();
  ~TWin32Backend() override;

  void RunModal(TForm& form) override;
  void PostMessage(TForm& form, const TMessage& message) override;
  void ProcessMessages() override;
  void ControlChanged(TControl& control) override;
  void Repaint(TControl& control) override;
  void FormDestroyed(TForm& form) override;

  // The window procedure of forms and panels.
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
  struct TPosted {
    TForm* Form;
    TMessage Message;
  };

  HWND CreateWindows(TForm& form);
  void Forget(HWND window);
  // Takes one message from the queue and dispatches it; false when there was none.
  bool PumpOne();
  void DeliverWaiting();
  void Command(HWND window, WPARAM wParam, LPARAM lParam);
  template <class F> void Guarded(F&& handler);

  std::unordered_map<TControl*, HWND> FWindows;
  std::vector<TForm*> FShown;  // modal forms, innermost last
  std::deque<TPosted> FWaiting;  // posted to forms without a window
  bool FApplying = false;  // a control's state is being written to its window
};

// Lets the window procedure reach the backend; set by the constructor and cleared by that
// backend's destructor.
TWin32Backend* gBackend = nullptr;

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages for windows not yet tied to a control, such as those sent during creation, go to the
  // default procedure.
  if (gBackend && ControlOf(window)) return gBackend->Handle(window, message, wParam, lParam);
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// The reachable button of the form that Enter (default) or Esc (cancel) clicks.
TBitBtn* KeyButton(TWinControl& container, bool cancel) {
  // The search is depth first in Controls order, so the first matching reachable button wins,
  // whether direct or inside an earlier panel.
  for (const auto& control : container.Controls()) {
    if (auto* button = dynamic_cast<TBitBtn*>(control.get()))
      if ((cancel ? button->Cancel : button->Default) && button->Reachable()) return button;
    if (auto* inner = dynamic_cast<TWinControl*>(control.get()))
      if (TBitBtn* button = KeyButton(*inner, cancel)) return button;
  }
  return nullptr;
}

// Messages the dialog manager sends to its window; never the toolkit's.
bool DialogManagerMessage(UINT message) { return message == DM_GETDEFID || message == DM_SETDEFID || message == DM_REPOSITION; }

// The thread's enabled top-level windows other than the form, disabled while it is modal.
std::vector<HWND> DisableOthers(HWND form) {
  std::vector<HWND> windows;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM list) -> BOOL {
        // Only visible, enabled windows are recorded, so RunModal later re-enables exactly the
        // windows this call disabled.
        if (::IsWindowVisible(window) && ::IsWindowEnabled(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  std::erase(windows, form);
  for (HWND window : windows) ::EnableWindow(window, FALSE);
  return windows;
}

void PlaceForm(const TForm& form, HWND window) {
  RECT outer{};
  ::GetWindowRect(window, &outer);
  int left = outer.left;
  int top = outer.top;
  if (form.Position == poScreenCenter) {
    // Centring uses the primary screen's size; any other Position keeps the place the window was
    // created at.
    left = (::GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2;
    top = (::GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2;
  }
  ::SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The first control that takes the focus, in creation (tab) order.
HWND FirstTabStop(HWND form) {
  HWND first = ::GetNextDlgTabItem(form, nullptr, FALSE);
  return first ? first : form;
}

} // namespace

std::unique_ptr<TBackend> NewWin32Backend() { return std::make_unique<TWin32Backend>(); }

TWin32Backend::TWin32Backend() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = FormProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // A system colour index plus one names that system colour's brush as the class background.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = FormClassName;
  ::RegisterClassExW(&windowClass);
  RegisterGridClass();
  gBackend = this;
}

TWin32Backend::~TWin32Backend() {
  // Cleared only if this backend is the current one.
  if (gBackend == this) gBackend = nullptr;
}

template <class F> void TWin32Backend::Guarded(F&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowException(error);
  }
}

HWND TWin32Backend::CreateWindows(TForm& form) {
  // With FApplying set, ControlChanged calls and control notifications raised during creation are
  // ignored. The callback records each window before its children are created.
  FApplying = true;
  HWND window = CreateControlWindows(form, nullptr, [&](TControl& control, HWND made) { FWindows[&control] = made; });
  FApplying = false;
  return window;
}

void TWin32Backend::Forget(HWND window) {
  // IsChild is true for any descendant, so the window's entry and those of every control inside it
  // go together.
  std::erase_if(FWindows, [&](const auto& entry) { return entry.second == window || ::IsChild(window, entry.second); });
}

void TWin32Backend::RunModal(TForm& form) {
  HWND window = CreateWindows(form);
  if (!window) throw Exception("Cannot create the window \"" + form.Caption() + "\"");
  FShown.push_back(&form);
  const std::vector<HWND> disabled = DisableOthers(window);
  // The guard undoes the modal state on every exit, including an exception: it re-enables the
  // other windows, pops the form, then forgets and destroys its windows. It refers to disabled,
  // which is declared before it and so outlives it.
  struct TEnd {
    TWin32Backend& Backend;
    HWND Window;
    const std::vector<HWND>& Disabled;
    ~TEnd() {
      for (HWND other : Disabled) ::EnableWindow(other, TRUE);
      Backend.FShown.pop_back();
      Backend.Forget(Window);
      ::DestroyWindow(Window);
    }
  } end{*this, window, disabled};
  PlaceForm(form, window);
  ::ShowWindow(window, SW_SHOWNORMAL);
  ::SetForegroundWindow(window);
  ::SetFocus(FirstTabStop(window));
  ::UpdateWindow(window);
  Guarded([&] { form.DoShow(); });
  bool idle = false;
  // Each pass first posts any waiting messages, then handles at most one queued message.
  while (form.ModalResult() == mrNone) {
    DeliverWaiting();
    if (PumpOne()) {
      idle = true;
      continue;
    }
    // The queue is empty: the idle event runs until its handlers are done, then the loop waits.
    if (idle) {
      bool done = true;
      Guarded([&] { done = Application().Idle(); });
      idle = !done;
      if (!done) continue;
    }
    // Toolkit timers and other threads' calls wake nobody: look again after a short wait.
    if (::MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_TIMEOUT)
      Guarded([] { Application().DoBackgroundWork(); });
  }
}

bool TWin32Backend::PumpOne() {
  MSG message{};
  if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  // WM_QUIT is posted again so the loops of outer modal forms also see it, and every shown form is
  // closed.
  if (message.message == WM_QUIT) {
    ::PostQuitMessage(static_cast<int>(message.wParam));
    for (TForm* form : FShown) form->Close();
    return false;
  }
  // Only the innermost modal form gets the dialog manager, which turns Tab, Enter and Esc into
  // focus moves or IDOK and IDCANCEL commands.
  HWND dialog = FShown.empty() ? nullptr : FWindows[FShown.back()];
  if (!dialog || !::IsDialogMessageW(dialog, &message)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  Guarded([] { Application().DoBackgroundWork(); });
  return true;
}

void TWin32Backend::DeliverWaiting() {
  // i advances only past messages that stay waiting. After an erase the next message takes that
  // place, so messages go out in the order they were posted.
  for (std::size_t i = 0; i < FWaiting.size();) {
    auto found = FWindows.find(FWaiting[i].Form);
    if (found == FWindows.end()) {
      ++i;
      continue;
    }
    const TPosted posted = FWaiting[i];
    FWaiting.erase(FWaiting.begin() + static_cast<std::ptrdiff_t>(i));
    ::PostMessageW(found->second, posted.Message.Msg, static_cast<WPARAM>(posted.Message.WParam), posted.Message.LParam);
  }
}

void TWin32Backend::PostMessage(TForm& form, const TMessage& message) {
  auto found = FWindows.find(&form);
  if (found == FWindows.end()) {
    FWaiting.push_back(TPosted{&form, message});
    return;
  }
  ::PostMessageW(found->second, message.Msg, static_cast<WPARAM>(message.WParam), message.LParam);
}

void TWin32Backend::ProcessMessages() {
  DeliverWaiting();
  while (PumpOne()) {
  }
  Guarded([] { Application().DoBackgroundWork(); });
}

void TWin32Backend::ControlChanged(TControl& control) {
  auto found = FWindows.find(&control);
  if (found == FWindows.end() || FApplying) return;
  FApplying = true;
  // The flag is reset even if ApplyControl throws.
  struct TDone {
    bool& Applying;
    ~TDone() { Applying = false; }
  } done{FApplying};
  ApplyControl(control, found->second);
}

// UpdateWindow after the invalidation paints at once rather than at the next pass of the loop.
void TWin32Backend::Repaint(TControl& control) {
  auto found = FWindows.find(&control);
  if (found == FWindows.end()) return;
  ::InvalidateRect(found->second, nullptr, TRUE);
  ::UpdateWindow(found->second);
}

void TWin32Backend::FormDestroyed(TForm& form) {
  // Waiting messages for the form are dropped first, so none is posted later for a form that is
  // gone.
  std::erase_if(FWaiting, [&](const TPosted& posted) { return posted.Form == &form; });
  auto found = FWindows.find(&form);
  if (found == FWindows.end()) return;
  HWND window = found->second;
  Forget(window);
  ::DestroyWindow(window);
}

void TWin32Backend::Command(HWND window, WPARAM wParam, LPARAM lParam) {
  const UINT code = HIWORD(wParam);
  TControl* control = ControlOf(reinterpret_cast<HWND>(lParam));
  // Commands from the dialog manager carry no control window in lParam, so ControlOf finds none.
  if (!control) {
    // Enter and Esc, from the dialog manager.
    auto* form = dynamic_cast<TForm*>(ControlOf(window));
    if (!form || (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)) return;
    if (TBitBtn* button = KeyButton(*form, LOWORD(wParam) == IDCANCEL)) button->Click();
    return;
  }
  // Without this check, notifications caused by ApplyControl's own writes, such as EN_CHANGE after
  // SetWindowTextW, would be written back into the control.
  if (FApplying) return;  // the window only follows the control
  if (auto* edit = dynamic_cast<TEdit*>(control); edit && code == EN_CHANGE) {
    const HWND box = reinterpret_cast<HWND>(lParam);
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(box)) + 1, L'\0');
    const int length = ::GetWindowTextW(box, text.data(), static_cast<int>(text.size()));
    edit->SetText(platform::win32::Narrow(text.c_str(), length));
  } else if (auto* list = dynamic_cast<TListBox*>(control)) {
    if (code == LBN_SELCHANGE)
      list->SetItemIndex(static_cast<int>(::SendMessageW(reinterpret_cast<HWND>(lParam), LB_GETCURSEL, 0, 0)));
    // A double click on an entry takes it, as Enter does.
    if (code == LBN_DBLCLK)
      if (TForm* form = list->ParentForm())
        if (TBitBtn* button = KeyButton(*form, false)) button->Click();
  } else if (dynamic_cast<TButtonControl*>(control) && code == BN_CLICKED) {
    control->Click();
  }
}

LRESULT TWin32Backend::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TControl* control = ControlOf(window);
  auto* form = dynamic_cast<TForm*>(control);
  switch (message) {
  case WM_COMMAND:
    Guarded([&] { Command(window, wParam, lParam); });
    return 0;
  case WM_DRAWITEM: {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (auto* button = dynamic_cast<TBitBtn*>(ControlOf(item->hwndItem))) DrawButtonFace(*button, *item);
    // TRUE reports the item as drawn.
    return TRUE;
  }
  case WM_CLOSE:
    // Returning without DefWindowProcW keeps the window from being destroyed here; it goes when
    // RunModal ends. A form without a system menu ignores the request.
    if (form && (form->BorderIcons & biSystemMenu)) form->Close();
    return 0;
  case WM_SIZE:
    // The user's resizing reaches the form, which aligns its controls.
    if (form && !FApplying && wParam != SIZE_MINIMIZED) {
      // The client size plus the form's frame gives the outer size. Example: a form 416 wide with
      // a 400-pixel client, dragged to a 500-pixel client, gets width 516.
      const int width = LOWORD(lParam) + form->Width() - form->ClientWidth();
      const int height = HIWORD(lParam) + form->Height() - form->ClientHeight();
      Guarded([&] { form->SetBounds(form->Left(), form->Top(), width, height); });
    }
    return 0;
  case WM_PAINT:
    if (auto* panel = dynamic_cast<TPanel*>(control); panel && panel->BevelOuter() != bvNone) {
      PAINTSTRUCT paint{};
      HDC dc = ::BeginPaint(window, &paint);
      RECT rect{};
      ::GetClientRect(window, &rect);
      ::DrawEdge(dc, &rect, panel->BevelOuter() == bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
      ::EndPaint(window, &paint);
      return 0;
    }
    // Panels without a bevel and all other windows paint through the default procedure.
    break;
  default:
    // Application messages from WM_USER up to the registered range at 0xC000 go to the form's
    // Dispatch, and its Result is returned. The dialog manager's DM_ messages share that range and
    // are excluded.
    if (form && message >= WM_USER && message < 0xC000 && !DialogManagerMessage(message)) {
      TMessage posted{message, static_cast<std::intptr_t>(wParam), lParam, 0};
      Guarded([&] { form->Dispatch(posted); });
      return posted.Result;
    }
    break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace run::ui::win32
