// The forwarders of the binding watch. A getter whose code the plug-in reads is handed out as a
// copy of its first bytes on a page of its own that starts inaccessible: the first read faults,
// a vectored handler records it, opens the page for reading and lets the read run again.
#include "host/runtime/binding_watch.h"

#include <cctype>
#include <cstring>

#include "host/runtime/import_slot.h"

namespace host {
namespace {

// Protection applies to whole pages, so each copy gets one to itself and opening it leaves the
// others closed.
constexpr size_t kPageSize = 4096;
constexpr size_t kCopiedCode = 16;  // the operand at byte 6 and a little more

// The getters whose code, not whose call, tells the plug-in where a host variable is.
constexpr const char* kLocatingGetters[] = {
    "?GetPickDistance@@YAKXZ", "?GetPickVectorX@@YAKXZ", "?GetPickVectorY@@YAKXZ",
    "?GetPickVectorZ@@YAKXZ",  "?UpdatePtr@@YA_NH@Z",
};

// The page belongs to the watch and is freed in StopWatchingBinding.
struct CodeCopy {
  unsigned char* page;
  std::string name;
};

struct Watch {
  HMODULE plugin = nullptr;
  std::vector<HiddenEntry> hidden;
  bool record = false;
  std::vector<std::string> events;
  std::vector<CodeCopy> copies;
  void* handler = nullptr;
  void* originalGetProcAddress = nullptr;
  void* originalLoadLibraryA = nullptr;
};

// There is one watch at a time, because the forwarders and the exception handler have no parameter
// through which to receive their state.
Watch watch;

void Record(const std::string& event) {
  if (watch.record) watch.events.push_back(event);
}

// Lower case makes events independent of how the path is spelled: a path ending in "\KERNEL32.DLL"
// gives "kernel32.dll". If the lookup fails, the zeroed buffer gives an empty name.
std::string FileNameOf(HMODULE module) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(module, path, MAX_PATH);
  std::string name(path);
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

template <class Function>
Function As(FARPROC address) {
  Function f = nullptr;
  std::memcpy(&f, &address, sizeof f);
  return f;
}

template <class Function>
FARPROC AsFarProc(Function f) {
  FARPROC address = nullptr;
  std::memcpy(&address, &f, sizeof address);
  return address;
}

// The real functions behind the recorders, filled in by CreationRecorder before a recorder's
// address is handed out. StopWatchingBinding leaves them set, so a recorder the plug-in has kept
// still reaches the host and merely records nothing.
int(__cdecl* makeVector3)(int) = nullptr;
int(__cdecl* makeMatrix)(int) = nullptr;
void(__cdecl* setIdentityMatrix)(int) = nullptr;

int __cdecl RecordedMakeVector3(int id) {
  Record("MakeVector3(" + std::to_string(id) + ")");
  return makeVector3(id);
}

int __cdecl RecordedMakeMatrix(int id) {
  Record("MakeMatrix(" + std::to_string(id) + ")");
  return makeMatrix(id);
}

void __cdecl RecordedSetIdentityMatrix(int id) {
  Record("SetIdentityMatrix(" + std::to_string(id) + ")");
  setIdentityMatrix(id);
}

// The creation functions handed out as recorders of their calls.
FARPROC CreationRecorder(const char* name, FARPROC found) {
  if (std::strcmp(name, "?MakeVector3@@YAHH@Z") == 0) {
    makeVector3 = As<decltype(makeVector3)>(found);
    return AsFarProc(&RecordedMakeVector3);
  }
  if (std::strcmp(name, "?MakeMatrix@@YAHH@Z") == 0) {
    makeMatrix = As<decltype(makeMatrix)>(found);
    return AsFarProc(&RecordedMakeMatrix);
  }
  if (std::strcmp(name, "?SetIdentityMatrix@@YAXH@Z") == 0) {
    setIdentityMatrix = As<decltype(setIdentityMatrix)>(found);
    return AsFarProc(&RecordedSetIdentityMatrix);
  }
  return found;
}

// A locating getter handed out as the inaccessible copy of its code; null when it is none.
FARPROC CodeCopyOf(const char* name, FARPROC found) {
  bool locating = false;
  for (const char* getter : kLocatingGetters) locating = locating || std::strcmp(name, getter) == 0;
  if (!locating) return nullptr;
  auto* page = static_cast<unsigned char*>(
      VirtualAlloc(nullptr, kPageSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  // Null here has the same effect as for a name that is not a locating getter: the caller goes on
  // to CreationRecorder, which hands back the real address.
  if (page == nullptr) return nullptr;
  // The bytes have to be copied while the page is still writable, before access is taken away.
  std::memcpy(page, reinterpret_cast<const void*>(found), kCopiedCode);
  DWORD old = 0;
  VirtualProtect(page, kPageSize, PAGE_NOACCESS, &old);
  watch.copies.push_back({page, name});
  return reinterpret_cast<FARPROC>(page);
}

// Matches the faulting address, the second exception parameter, against the copies. A first read
// at byte 6 of a copy is recorded as its name followed by " + 6"; later reads of that page no
// longer fault, so they leave no event.
LONG CALLBACK RecordFirstRead(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD& e = *info->ExceptionRecord;
  if (e.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || e.NumberParameters < 2) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  const auto* address = reinterpret_cast<const unsigned char*>(e.ExceptionInformation[1]);
  for (const CodeCopy& copy : watch.copies) {
    if (address < copy.page || address >= copy.page + kPageSize) continue;
    DWORD old = 0;
    VirtualProtect(copy.page, kPageSize, PAGE_READONLY, &old);
    Record("read(" + copy.name + " + " + std::to_string(address - copy.page) + ")");
    // Runs the faulting instruction again, which now finds the page readable. Faults outside the
    // copies go on to the next handler.
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

FARPROC WINAPI WatchedGetProcAddress(HMODULE module, LPCSTR name) {
  // An ordinal is passed in place of a string pointer, so it cannot be printed or compared. Such
  // lookups go straight through, neither recorded nor hidden.
  if (IS_INTRESOURCE(name)) return GetProcAddress(module, name);
  // Recorded before the lookup, so names that are hidden or not found appear among the events too.
  Record("GetProcAddress(" + FileNameOf(module) + ", " + name + ")");
  for (const HiddenEntry& h : watch.hidden) {
    if (h.module == module && h.name == name) return nullptr;
  }
  const FARPROC found = GetProcAddress(module, name);
  // Without recording, the plug-in gets the real addresses and only the hidden entries make a
  // difference.
  if (!watch.record || found == nullptr) return found;
  const FARPROC copy = CodeCopyOf(name, found);
  return copy != nullptr ? copy : CreationRecorder(name, found);
}

HMODULE WINAPI WatchedLoadLibraryA(LPCSTR fileName) {
  // std::string cannot be built from a null pointer, so null is recorded as an empty name while
  // the call itself still receives null.
  Record(std::string("LoadLibraryA(") + (fileName != nullptr ? fileName : "") + ")");
  return LoadLibraryA(fileName);
}

}  // namespace

bool WatchBinding(HMODULE plugin, const std::vector<HiddenEntry>& hidden, bool record) {
  StopWatchingBinding();
  // Both imports are checked before either is changed, so a false return leaves this plug-in's
  // imports alone. An earlier watch has already ended by then.
  if (FindImportSlot(plugin, "kernel32.dll", "GetProcAddress") == nullptr ||
      FindImportSlot(plugin, "kernel32.dll", "LoadLibraryA") == nullptr) {
    return false;
  }
  watch.plugin = plugin;
  watch.hidden = hidden;
  watch.record = record;
  watch.originalGetProcAddress = RedirectImport(plugin, "kernel32.dll", "GetProcAddress",
                                                reinterpret_cast<void*>(&WatchedGetProcAddress));
  watch.originalLoadLibraryA = RedirectImport(plugin, "kernel32.dll", "LoadLibraryA",
                                              reinterpret_cast<void*>(&WatchedLoadLibraryA));
  // Inaccessible pages are made only while recording, so only then is the handler needed. The 1
  // puts it ahead of handlers already registered.
  if (record) watch.handler = AddVectoredExceptionHandler(1, RecordFirstRead);
  return true;
}

// Imports are restored first so that no further copies are handed out, and the pages are freed
// last. Code addresses the plug-in got from the watch are invalid afterwards, and events not yet
// taken are dropped, so call TakeBindingEvents before this. Without a watch it does nothing.
void StopWatchingBinding() {
  if (watch.plugin != nullptr) {
    RedirectImport(watch.plugin, "kernel32.dll", "GetProcAddress", watch.originalGetProcAddress);
    RedirectImport(watch.plugin, "kernel32.dll", "LoadLibraryA", watch.originalLoadLibraryA);
  }
  if (watch.handler != nullptr) RemoveVectoredExceptionHandler(watch.handler);
  for (const CodeCopy& copy : watch.copies) VirtualFree(copy.page, 0, MEM_RELEASE);
  watch = Watch();
}

std::vector<std::string> TakeBindingEvents() {
  std::vector<std::string> taken;
  // The swap empties the list while the watch goes on, so the next call returns only newer events.
  taken.swap(watch.events);
  return taken;
}

}  // namespace host
