/*
 * Maps each toolkit control to a Win32 window class and styles, creates that window, and later
 * copies the control's state onto it. KindOf picks class, style and extended style by testing the
 * control's type in a fixed order. CreateControlWindow stores the control in the window's user
 * data, which ControlOf reads back. ApplyControl compares font, text, bounds, list items, enabled
 * and visible state with what the window already holds, and sends only what differs.
 */
#include "ui/win32/control_windows.h"

#include "ui/button.h"
#include "ui/draw_grid.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/panel.h"
#include "ui/progress_bar.h"
#include "ui/win32/gdi_font.h"
#include "ui/win32/grid_window.h"

#include <commctrl.h>

#include "platform/win32/wide.h"

namespace run::ui::win32 {

const wchar_t* const FormClassName = L"RunToolkitForm";

namespace {

using platform::win32::Narrow;
using platform::win32::Wide;

// Class name, style and extended style of a control's window; a null class name means the control
// gets no window.
struct TWindowKind {
  const wchar_t* ClassName;
  DWORD Style;
  DWORD ExStyle;
};

// No style here includes WS_VISIBLE, so a form's window starts hidden. Example: bsDialog with
// biSystemMenu and biMinimize gives a system menu but no minimize box.
DWORD FormStyle(const TForm& form) {
  DWORD style = WS_CLIPCHILDREN;
  switch (form.BorderStyle()) {
  case bsNone: style |= WS_POPUP; break;
  case bsSingle: style |= WS_OVERLAPPED | WS_CAPTION | WS_BORDER; break;
  case bsSizeable: style |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME; break;
  case bsDialog: style |= WS_POPUP | WS_CAPTION | WS_DLGFRAME; break;
  }
  if (form.BorderStyle() != bsNone && (form.BorderIcons & biSystemMenu)) {
    style |= WS_SYSMENU;
    if (form.BorderStyle() != bsDialog) {
      if (form.BorderIcons & biMinimize) style |= WS_MINIMIZEBOX;
      if (form.BorderIcons & biMaximize) style |= WS_MAXIMIZEBOX;
    }
  }
  return style;
}

// Centre and right alignment ignore WordWrap; only a left-aligned label chooses between wrapping
// and SS_LEFTNOWORDWRAP.
DWORD LabelStyle(const TLabel& label) {
  switch (label.Alignment) {
  case taCenter: return SS_CENTER;
  case taRightJustify: return SS_RIGHT;
  case taLeftJustify: break;
  }
  return label.WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
}

// The form test must come first, because a form is also a TWinControl and would otherwise get a
// panel's child style. Child styles also lack WS_VISIBLE; ApplyControl shows those windows later.
TWindowKind KindOf(TControl& control) {
  constexpr DWORD child = WS_CHILD | WS_CLIPSIBLINGS;
  if (auto* form = dynamic_cast<TForm*>(&control))
    return {FormClassName, FormStyle(*form),
            WS_EX_CONTROLPARENT | (form->BorderStyle() == bsDialog ? DWORD(WS_EX_DLGMODALFRAME) : 0)};
  if (dynamic_cast<TWinControl*>(&control)) return {FormClassName, child | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
  if (auto* label = dynamic_cast<TLabel*>(&control)) return {L"STATIC", child | SS_NOPREFIX | LabelStyle(*label), 0};
  if (dynamic_cast<TEdit*>(&control)) return {L"EDIT", child | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
  if (dynamic_cast<TListBox*>(&control))
    return {L"LISTBOX", child | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE};
  if (dynamic_cast<TBitBtn*>(&control)) return {L"BUTTON", child | WS_TABSTOP | BS_OWNERDRAW, 0};
  if (dynamic_cast<TFlatButton*>(&control)) return {L"BUTTON", child | BS_PUSHBUTTON | BS_FLAT, 0};
  if (dynamic_cast<TProgressBar*>(&control)) return {PROGRESS_CLASSW, child, 0};
  if (dynamic_cast<TDrawGrid*>(&control)) return {GridClassName, child | WS_TABSTOP | WS_VSCROLL, WS_EX_CLIENTEDGE};
  return {nullptr, 0, 0};
}

std::string WindowText(HWND window) {
  // The extra character holds the terminator that GetWindowTextW writes; only the length it
  // returns is converted.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  const int length = ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  return Narrow(text.c_str(), length);
}

// A label that sizes itself takes the extent of its text in its font.
TRect AutoSized(const TLabel& label, HWND window) {
  const std::wstring text = Wide(label.Caption());
  HDC dc = ::GetDC(window);
  HGDIOBJ old = ::SelectObject(dc, GdiFont(label.Font()));
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  // Left and top stay the label's own. The width is the caption's extent and the height is the
  // font's full cell height, so an empty caption still gets one line.
  return Bounds(label.Left(), label.Top(), size.cx, metrics.tmHeight);
}

void ApplyBounds(TControl& control, HWND window) {
  if (auto* form = dynamic_cast<TForm*>(&control)) {
    RECT client{};
    ::GetClientRect(window, &client);
    // A form compares client sizes only, and SWP_NOMOVE keeps its place. The outer size is
    // computed from the window's current styles.
    if (client.right == form->ClientWidth() && client.bottom == form->ClientHeight()) return;
    const RECT outer = FormWindowRect(*form, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)),
                                      static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)));
    ::SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  TRect bounds = control.BoundsRect();
  if (auto* label = dynamic_cast<TLabel*>(&control); label && label->AutoSize && !label->WordWrap)
    bounds = AutoSized(*label, window);
  RECT now{};
  ::GetWindowRect(window, &now);
  ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&now), 2);
  if (now.left == bounds.Left && now.top == bounds.Top && now.right == bounds.Right && now.bottom == bounds.Bottom)
    return;
  ::SetWindowPos(window, nullptr, bounds.Left, bounds.Top, bounds.Width(), bounds.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void ApplyItems(TListBox& list, HWND window) {
  // The list is cleared and refilled only when the count or some entry's text differs; the
  // comparison stops at the first mismatch.
  bool same = ::SendMessageW(window, LB_GETCOUNT, 0, 0) == list.Count();
  for (int i = 0; same && i < list.Count(); ++i) {
    std::wstring text(static_cast<std::size_t>(::SendMessageW(window, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
    const auto length = ::SendMessageW(window, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    same = Narrow(text.c_str(), static_cast<int>(length)) == list.Item(i);
  }
  if (!same) {
    ::SendMessageW(window, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < list.Count(); ++i)
      ::SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(list.Item(i)).c_str()));
  }
  ::SendMessageW(window, LB_SETITEMHEIGHT, 0, list.ItemHeight);
  // An ItemIndex of -1, cast to WPARAM, clears the selection.
  if (::SendMessageW(window, LB_GETCURSEL, 0, 0) != list.ItemIndex())
    ::SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(list.ItemIndex()), 0);
}

} // namespace

TControl* ControlOf(HWND window) {
  return window ? reinterpret_cast<TControl*>(::GetWindowLongPtrW(window, GWLP_USERDATA)) : nullptr;
}

RECT FormWindowRect(const TForm& form, DWORD style, DWORD exStyle) {
  // AdjustWindowRectEx grows the client rectangle by the frame, leaving left and top negative; the
  // offset then puts the outer corner at Left and Top. Example: for a 300×200 client at (100, 50),
  // with a frame of 8 on three sides and 31 on top, the result is (100, 50)-(416, 289).
  RECT rect{0, 0, form.ClientWidth(), form.ClientHeight()};
  ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  ::OffsetRect(&rect, form.Left() - rect.left, form.Top() - rect.top);
  return rect;
}

HWND CreateControlWindow(TControl& control, HWND parent) {
  const TWindowKind kind = KindOf(control);
  if (!kind.ClassName) return nullptr;
  HWND window = nullptr;
  if (auto* form = dynamic_cast<TForm*>(&control)) {
    const RECT outer = FormWindowRect(*form, kind.Style, kind.ExStyle);
    window = ::CreateWindowExW(kind.ExStyle, kind.ClassName, Wide(form->Caption()).c_str(), kind.Style, outer.left,
                               outer.top, outer.right - outer.left, outer.bottom - outer.top, parent, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
  } else {
    const TRect& bounds = control.BoundsRect();
    window = ::CreateWindowExW(kind.ExStyle, kind.ClassName, Wide(control.Caption()).c_str(), kind.Style, bounds.Left,
                               bounds.Top, bounds.Width(), bounds.Height(), parent, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
  }
  // The control is stored only after creation returns, so messages sent during creation find no
  // control and get the default handling.
  if (window) ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&control));
  return window;
}

void ApplyControl(TControl& control, HWND window) {
  HFONT gdiFont = GdiFont(control.Font());
  // Fonts are cached handles, so a handle comparison tells whether the window already uses this
  // font; FALSE skips the immediate redraw.
  if (reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)) != gdiFont)
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(gdiFont), FALSE);
  // List boxes, grids and progress bars never get the caption as window text.
  if (!dynamic_cast<TListBox*>(&control) && !dynamic_cast<TDrawGrid*>(&control) &&
      !dynamic_cast<TProgressBar*>(&control) && WindowText(window) != control.Caption())
    ::SetWindowTextW(window, Wide(control.Caption()).c_str());
  ApplyBounds(control, window);
  if (auto* list = dynamic_cast<TListBox*>(&control)) ApplyItems(*list, window);
  if (auto* bar = dynamic_cast<TProgressBar*>(&control)) {
    ::SendMessageW(window, PBM_SETRANGE32, static_cast<WPARAM>(bar->Min()), bar->Max());
    ::SendMessageW(window, PBM_SETPOS, static_cast<WPARAM>(bar->Position()), 0);
  }
  if (auto* grid = dynamic_cast<TDrawGrid*>(&control)) GridChanged(*grid, window);
  if (::IsWindowEnabled(window) != static_cast<BOOL>(control.Enabled())) ::EnableWindow(window, control.Enabled());
  // A form's window is shown and hidden by its modal run alone.
  const bool shown = (::GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0;
  // The style bit is compared rather than IsWindowVisible, which reports every child of a
  // still-hidden form as invisible. SW_SHOWNA shows the window without activating it.
  if (!dynamic_cast<TForm*>(&control) && shown != control.Visible())
    ::ShowWindow(window, control.Visible() ? SW_SHOWNA : SW_HIDE);
  // Owner-drawn faces and panel bevels depend on control state the window does not hold, so they
  // are repainted on every apply.
  if (dynamic_cast<TButtonControl*>(&control) || dynamic_cast<TPanel*>(&control)) ::InvalidateRect(window, nullptr, TRUE);
}

} // namespace run::ui::win32
