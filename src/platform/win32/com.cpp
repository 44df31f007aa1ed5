/*
 * Wraps COM for the platform layer: GUIDs are copied byte for byte into native GUIDs, objects
 * travel as opaque ComObject values that are IUnknown pointers, and results come back as HRESULTs
 * cast to unsigned. ComInvoke reaches a method by name through IDispatch, passing every argument
 * as a string and reading the answer back as a string. The dispatch reference it takes is released
 * before it returns.
 */
#include "platform/com.h"

#include <windows.h>
#include <oleauto.h>

#include <cstring>

#include "platform/win32/wide.h"

namespace run::platform {

namespace {
// The static_assert ties the memcpy to matching layouts, so a Guid of another size fails to
// compile instead of being copied short.
GUID Native(const Guid& guid) {
  static_assert(sizeof(GUID) == sizeof(Guid));
  GUID native;
  std::memcpy(&native, &guid, sizeof native);
  return native;
}

IUnknown* AsUnknown(ComObject object) { return reinterpret_cast<IUnknown*>(object); }
} // namespace

std::uint32_t ComInitialize() { return static_cast<std::uint32_t>(::CoInitialize(nullptr)); }

void ComUninitialize() { ::CoUninitialize(); }

std::uint32_t ComCreateInstance(const Guid& classId, const Guid& interfaceId, ComObject& object) {
  const GUID clsid = Native(classId), iid = Native(interfaceId);
  void* created = nullptr;
  // Only in-process servers are asked for; object is written on failure too, holding whatever the
  // call left in created.
  const HRESULT result = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, &created);
  object = reinterpret_cast<ComObject>(created);
  return static_cast<std::uint32_t>(result);
}

std::uint32_t ComClassFromProgID(const std::string& progId, Guid& classId) {
  CLSID clsid;
  const HRESULT result = ::CLSIDFromProgID(win32::Wide(progId).c_str(), &clsid);
  // classId keeps its old value when the ProgID is unknown.
  if (SUCCEEDED(result)) std::memcpy(&classId, &clsid, sizeof classId);
  return static_cast<std::uint32_t>(result);
}

std::uint32_t ComQueryInterface(ComObject object, const Guid& interfaceId, ComObject& result) {
  // result is cleared first, so a null object or a failed query never leaves a stale value behind.
  result = 0;
  if (!object) return hrFail;
  const GUID iid = Native(interfaceId);
  void* answered = nullptr;
  const HRESULT hr = AsUnknown(object)->QueryInterface(iid, &answered);
  result = reinterpret_cast<ComObject>(answered);
  return static_cast<std::uint32_t>(hr);
}

void ComRelease(ComObject object) {
  if (object) AsUnknown(object)->Release();
}

std::uint32_t ComInvoke(ComObject object, const std::string& method, const std::vector<std::string>& args,
                        std::string& result) {
  IDispatch* dispatch = nullptr;
  if (!object) return hrFail;
  HRESULT hr = AsUnknown(object)->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  if (FAILED(hr)) return static_cast<std::uint32_t>(hr);
  std::wstring name = win32::Wide(method);
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (SUCCEEDED(hr)) {
    // IDispatch takes the arguments last first.
    std::vector<VARIANT> values(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
      // Example: args {a, b, c} land as values {c, b, a}.
      VARIANT& value = values[args.size() - 1 - i];
      ::VariantInit(&value);
      value.vt = VT_BSTR;
      value.bstrVal = ::SysAllocString(win32::Wide(args[i]).c_str());
    }
    DISPPARAMS params{values.data(), nullptr, static_cast<UINT>(values.size()), 0};
    VARIANT answer;
    ::VariantInit(&answer);
    // Both flags are given so that the name may be either a method or a property read.
    hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, &answer,
                          nullptr, nullptr);
    // A non-empty answer is converted to a string in place; a successful call with an empty or
    // unconvertible answer clears result, and a failed call leaves result untouched.
    if (SUCCEEDED(hr) && answer.vt != VT_EMPTY && SUCCEEDED(::VariantChangeType(&answer, &answer, 0, VT_BSTR)))
      result = win32::Narrow(answer.bstrVal, static_cast<int>(::SysStringLen(answer.bstrVal)));
    else if (SUCCEEDED(hr))
      result.clear();
    ::VariantClear(&answer);
    // Frees the BSTRs allocated for the arguments.
    for (VARIANT& value : values) ::VariantClear(&value);
  }
  dispatch->Release();
  return static_cast<std::uint32_t>(hr);
}

} // namespace run::platform
