/* A COM server DLL without a type library for the end-to-end run under Wine: a
   class factory making objects that offer IUnknown, registered by DllRegisterServer
   under its class id and the ProgID "Oru.Speech". */
#define COBJMACROS
#include <windows.h>
#include <objbase.h>
#include <olectl.h>

/* kClassKey and the value written under Oru.Speech\CLSID spell this same class id as registry
   text, so changing the id means changing both strings in step. */
static const CLSID kClassId = {0x6b1d5c2e, 0x3f4a, 0x4b8c, {0x9d, 0x0e, 0x1f, 0x2a, 0x3b, 0x4c, 0x5d, 0x6e}};
static const wchar_t kClassKey[] = L"CLSID\\{6B1D5C2E-3F4A-4B8C-9D0E-1F2A3B4C5D6E}";
static HMODULE module;
/* Count of live Objects, raised in FactoryCreate and lowered when an Object's last reference goes;
   DllCanUnloadNow reads it. */
static LONG objects;

/* iface must stay the first member so that the IUnknown pointer handed to callers can be cast
   straight back to Object in AddRef and Release. */
typedef struct { IUnknown iface; LONG refs; } Object;

static HRESULT STDMETHODCALLTYPE ObjectQuery(IUnknown *self, REFIID iid, void **out) {
  /* Only IUnknown is offered; on any other id the out pointer is cleared before E_NOINTERFACE, as
     COM callers expect. */
  if (!IsEqualIID(iid, &IID_IUnknown)) { *out = NULL; return E_NOINTERFACE; }
  *out = self;
  IUnknown_AddRef(self);
  return S_OK;
}
static ULONG STDMETHODCALLTYPE ObjectAddRef(IUnknown *self) { return InterlockedIncrement(&((Object *)self)->refs); }
static ULONG STDMETHODCALLTYPE ObjectRelease(IUnknown *self) {
  LONG refs = InterlockedDecrement(&((Object *)self)->refs);
  /* The Object is freed only when its count reaches zero, and the module count drops with it. */
  if (refs == 0) { HeapFree(GetProcessHeap(), 0, self); InterlockedDecrement(&objects); }
  return refs;
}
static IUnknownVtbl objectVtbl = {ObjectQuery, ObjectAddRef, ObjectRelease};

static HRESULT STDMETHODCALLTYPE FactoryQuery(IClassFactory *self, REFIID iid, void **out) {
  if (!IsEqualIID(iid, &IID_IUnknown) && !IsEqualIID(iid, &IID_IClassFactory)) { *out = NULL; return E_NOINTERFACE; }
  *out = self;
  return S_OK;
}
/* The factory is one static object that is never freed, so its AddRef and Release return fixed
   numbers, and FactoryQuery hands it out without counting. */
static ULONG STDMETHODCALLTYPE FactoryAddRef(IClassFactory *self) { (void)self; return 2; }
static ULONG STDMETHODCALLTYPE FactoryRelease(IClassFactory *self) { (void)self; return 1; }
static HRESULT STDMETHODCALLTYPE FactoryCreate(IClassFactory *self, IUnknown *outer, REFIID iid, void **out) {
  (void)self;
  *out = NULL;
  /* Aggregation is refused: any outer unknown ends the call with the out pointer already NULL. */
  if (outer) return CLASS_E_NOAGGREGATION;
  Object *object = HeapAlloc(GetProcessHeap(), 0, sizeof *object);
  if (!object) return E_OUTOFMEMORY;
  object->iface.lpVtbl = &objectVtbl;
  /* Starts at 1 so the query and release below settle the count: on success the query raises it to
     2 and the release leaves 1 for the caller; on an unsupported iid the query fails, the release
     drops it to 0, and the Object is freed and uncounted. */
  object->refs = 1;
  InterlockedIncrement(&objects);
  HRESULT result = ObjectQuery(&object->iface, iid, out);
  ObjectRelease(&object->iface);
  return result;
}
static HRESULT STDMETHODCALLTYPE FactoryLock(IClassFactory *self, BOOL lock) { (void)self; (void)lock; return S_OK; }
static IClassFactoryVtbl factoryVtbl = {FactoryQuery, FactoryAddRef, FactoryRelease, FactoryCreate, FactoryLock};
static IClassFactory factory = {&factoryVtbl};

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void *reserved) {
  (void)reserved;
  /* The instance handle is kept so that DllRegisterServer can look up this DLL's own path. */
  if (reason == DLL_PROCESS_ATTACH) module = instance;
  return TRUE;
}

__declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID classId, REFIID iid, void **out) {
  /* Any class id but kClassId is refused, with the out pointer cleared. */
  if (!IsEqualCLSID(classId, &kClassId)) { *out = NULL; return CLASS_E_CLASSNOTAVAILABLE; }
  return FactoryQuery(&factory, iid, out);
}

/* S_FALSE while any Object is alive, so the DLL stays loaded. */
__declspec(dllexport) HRESULT WINAPI DllCanUnloadNow(void) { return objects == 0 ? S_OK : S_FALSE; }

static BOOL SetText(const wchar_t *key, const wchar_t *name, const wchar_t *value) {
  HKEY opened;
  /* Creates the key below HKEY_CLASSES_ROOT, or opens it if it is there, with write access;
     failing that, nothing is written and FALSE comes back. */
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key, 0, NULL, 0, KEY_WRITE, NULL, &opened, NULL) != ERROR_SUCCESS) return FALSE;
  /* The size is in bytes and counts the terminating null: "Apartment" has 9 characters, so (9 + 1)
     * 2 = 20 bytes. */
  LONG result = RegSetValueExW(opened, name, 0, REG_SZ, (const BYTE *)value, (DWORD)((lstrlenW(value) + 1) * sizeof(wchar_t)));
  RegCloseKey(opened);
  return result == ERROR_SUCCESS;
}

__declspec(dllexport) HRESULT WINAPI DllRegisterServer(void) {
  /* key gets kClassKey (44 characters) plus "\InprocServer32" (15), 59 characters and a null, well
     inside 200. */
  wchar_t path[MAX_PATH], key[200];
  if (!GetModuleFileNameW(module, path, MAX_PATH)) return E_FAIL;
  lstrcpyW(key, kClassKey);
  lstrcatW(key, L"\\InprocServer32");
  /* The && chain stops at the first failed write, and keys already written stay in place. In
     order, it writes the class description, the DLL path as the InprocServer32 default, the
     apartment threading model, and the ProgID's link back to the class id. */
  BOOL ok = SetText(kClassKey, NULL, L"ORU sample speech engine") && SetText(key, NULL, path) &&
            SetText(key, L"ThreadingModel", L"Apartment") &&
            SetText(L"Oru.Speech\\CLSID", NULL, L"{6B1D5C2E-3F4A-4B8C-9D0E-1F2A3B4C5D6E}");
  return ok ? S_OK : SELFREG_E_CLASS;
}

__declspec(dllexport) HRESULT WINAPI DllUnregisterServer(void) {
  /* Results are not checked: the call returns S_OK whether or not the keys were there. */
  RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassKey);
  RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Oru.Speech");
  return S_OK;
}
