// The URL monitor is loaded at run time, as the system always did, so a Windows
// without it still starts and reports "no library". Its downloads report success
// for an HTTP error page and for a connection cut mid-body (Wine's does), so the
// callback also watches the HTTP status and the last progress against its maximum.
#include "platform/url.h"

#include <windows.h>
#include <urlmon.h>

#include "platform/win32/wide.h"

namespace run::platform {

namespace {

using DownloadToCacheFile = HRESULT(WINAPI*)(IUnknown*, const wchar_t*, wchar_t*, DWORD, DWORD, IBindStatusCallback*);
using OpenBlockingStream = HRESULT(WINAPI*)(IUnknown*, const wchar_t*, IStream**, DWORD, IBindStatusCallback*);
using DeleteCacheEntry = BOOL(WINAPI*)(const wchar_t*);

DownloadToCacheFile gDownload = nullptr;
OpenBlockingStream gOpenStream = nullptr;

// Lives on the caller's stack for one download: reference counting is not needed.
class StatusCallback final : public IBindStatusCallback, public IHttpNegotiate {
public:
  explicit StatusCallback(BindStatusCallback* target) : Target(target) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IBindStatusCallback) *object = static_cast<IBindStatusCallback*>(this);
    else if (iid == IID_IHttpNegotiate) *object = static_cast<IHttpNegotiate*>(this);
    else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD, IBinding*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetPriority(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode, LPCWSTR) override {
    if (statusCode < bsBeginDownloadData || statusCode > bsEndDownloadData) return S_OK;
    Last = progress;
    Max = progressMax;
    if (Target && Target->OnProgress(progress, progressMax, statusCode) == hrAbort) {
      Aborted = true;
      return E_ABORT;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD*, BINDINFO*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

  HRESULT STDMETHODCALLTYPE BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR* additional) override {
    *additional = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnResponse(DWORD code, LPCWSTR, LPCWSTR, LPWSTR* additional) override {
    Status = code;
    if (additional) *additional = nullptr;
    return S_OK;
  }

  // The result the download really had.
  std::uint32_t Outcome(HRESULT result) const {
    if (Aborted) return hrAbort;
    if (FAILED(result)) return static_cast<std::uint32_t>(result);
    if (Status == 404 || Status == 410) return inetResourceNotFound;
    if (Status >= 400 || (Max > 0 && Last < Max)) return inetDownloadFailure;
    return 0;
  }

private:
  BindStatusCallback* Target;
  ULONG Last = 0, Max = 0;
  DWORD Status = 0;
  bool Aborted = false;
};

} // namespace

UrlMonitorState UrlMonitorLoad() {
  static const UrlMonitorState state = [] {
    const HMODULE library = ::LoadLibraryW(L"urlmon.dll");
    if (!library) return UrlMonitorState::NoLibrary;
    gDownload = reinterpret_cast<DownloadToCacheFile>(
        reinterpret_cast<void*>(::GetProcAddress(library, "URLDownloadToCacheFileW")));
    gOpenStream = reinterpret_cast<OpenBlockingStream>(
        reinterpret_cast<void*>(::GetProcAddress(library, "URLOpenBlockingStreamW")));
    return gDownload && gOpenStream ? UrlMonitorState::Loaded : UrlMonitorState::NoEntryPoint;
  }();
  return state;
}

std::uint32_t UrlDownloadToCacheFile(const std::string& url, std::string& cacheFile, BindStatusCallback* callback) {
  if (UrlMonitorLoad() != UrlMonitorState::Loaded) return inetDownloadFailure;
  StatusCallback status(callback);
  wchar_t file[MAX_PATH] = L"";
  const std::uint32_t result = status.Outcome(gDownload(nullptr, win32::Wide(url).c_str(), file, MAX_PATH, 0, &status));
  if (result != 0) {
    if (file[0]) ::DeleteFileW(file);  // the error page or the cut file is no cache entry
    return result;
  }
  cacheFile = win32::Narrow(file);
  return 0;
}

std::uint32_t UrlOpenBlockingStream(const std::string& url, FileHandle& stream, BindStatusCallback* callback) {
  if (UrlMonitorLoad() != UrlMonitorState::Loaded) return inetDownloadFailure;
  StatusCallback status(callback);
  IStream* data = nullptr;
  std::uint32_t result = status.Outcome(gOpenStream(nullptr, win32::Wide(url).c_str(), &data, 0, &status));
  if (result != 0) {
    if (data) data->Release();
    return result;
  }
  // The stream is copied into a temporary file that goes when its handle closes, so
  // the caller reads it as any other file.
  wchar_t dir[MAX_PATH], name[MAX_PATH];
  HANDLE file = INVALID_HANDLE_VALUE;
  if (::GetTempPathW(MAX_PATH, dir) && ::GetTempFileNameW(dir, L"url", 0, name))
    file = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  char buffer[65536];
  ULONG read = 0;
  HRESULT hr = S_OK;
  while (file != INVALID_HANDLE_VALUE && SUCCEEDED(hr = data->Read(buffer, sizeof buffer, &read)) && read > 0) {
    DWORD written = 0;
    if (!::WriteFile(file, buffer, read, &written, nullptr) || written != read) break;
    read = 0;
  }
  data->Release();
  LARGE_INTEGER start{};
  if (file == INVALID_HANDLE_VALUE || FAILED(hr) || read > 0 || !::SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
    result = inetDownloadFailure;
  if (result != 0) {
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    return result;
  }
  stream = reinterpret_cast<FileHandle>(file);
  return 0;
}

bool UrlCacheRemove(const std::string& url) {
  // The cache belongs to WinINet, which comes with the URL monitor: without it there
  // is no cache entry to remove.
  static const DeleteCacheEntry remove = [] {
    const HMODULE library = ::LoadLibraryW(L"wininet.dll");
    return library ? reinterpret_cast<DeleteCacheEntry>(
                         reinterpret_cast<void*>(::GetProcAddress(library, "DeleteUrlCacheEntryW")))
                   : nullptr;
  }();
  return remove && remove(win32::Wide(url).c_str()) != 0;
}

} // namespace run::platform
