// The stand-in runtime's loading and unloading of the host modules and the plug-in.
#include "host/runtime/host_runtime.h"

#include <cstdio>
#include <cstdlib>

#include "host/common/float_bits.h"
#include "host/runtime/allocation_count.h"
#include "host/runtime/binding_watch.h"

namespace host {
namespace {

// Loads the host modules in table order, lets them look each other up, puts three module handles
// into the core data, then loads the plug-in, redirects its imports and binds it unless the
// options say otherwise. Load failures are not thrown but add lines to error_, and without a
// plug-in the constructor stops there. A row's position in kModuleFiles is also its index in
// modules_, so IndexOf serves both arrays. Teardown goes backwards: unbind, stop the watch, free
// the plug-in, then free the modules from last to first.
struct ModuleFile {
  ModuleBit bit;
  const char* fileName;
};

// Load order: Setup first, so that camera 0 starts with the display's size.
constexpr ModuleFile kModuleFiles[] = {
    {kSetup, "dbprosetupdebug.dll"},     {kCamera, "dbprocameradebug.dll"},
    {kVectors, "dbprovectorsdebug.dll"}, {kBasic3D, "dbprobasic3ddebug.dll"},
    {kMatrix, "dbpromatrixdebug.dll"},
};

// Lets every loaded module resolve its peers' functions anew, once the set of modules changed.
void ResolvePeers(const HMODULE (&modules)[5]) {
  for (HMODULE module : modules) {
    const auto resolve = ExportOf<void(__cdecl*)()>(module, "HostModule_ResolvePeers");
    if (resolve != nullptr) resolve();
  }
}

// Only a value equal to one row's bit is found: kMatrix gives 4, while a combination such as
// kAllModules gives -1.
int IndexOf(ModuleBit bit) {
  for (int i = 0; i < 5; ++i) {
    if (kModuleFiles[i].bit == bit) return i;
  }
  return -1;
}

}  // namespace

std::string Runtime::ProgramDirectory() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string directory(path);
  const size_t slash = directory.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : directory.substr(0, slash + 1);
}

Runtime::Runtime(const RuntimeOptions& options) {
  // The record of boxes is shared by the whole process, so whatever an earlier Runtime left in it
  // is dropped first.
  TakeMessageBoxes();
  const std::string hostDirectory = ProgramDirectory() + "host\\";
  for (int i = 0; i < 5; ++i) {
    if ((options.loadedModules & kModuleFiles[i].bit) == 0) continue;
    const std::string path = hostDirectory + kModuleFiles[i].fileName;
    modules_[i] = LoadLibraryA(path.c_str());
    if (modules_[i] == nullptr) error_ += "cannot load " + path + "\n";
  }
  // Waits for the whole loop, because a module loaded early could not yet find the ones loaded
  // after it.
  ResolvePeers(modules_);

  // A module that the options name but that was not loaded still gives null here.
  auto named = [&](ModuleBit bit) {
    return (options.coreDataModules & bit) != 0 ? module(bit) : nullptr;
  };
  coreData_.basic3d = named(kBasic3D);
  coreData_.matrix = named(kMatrix);
  coreData_.vectors = named(kVectors);

  const std::string pluginPath =
      options.pluginPath.empty() ? ProgramDirectory() + "Mirelo.dll" : options.pluginPath;
  plugin_ = LoadLibraryA(pluginPath.c_str());
  if (plugin_ == nullptr) {
    error_ += "cannot load " + pluginPath + "\n";
    return;
  }
  // Redirected before Bind, so that boxes shown by the plug-in's constructor export are recorded
  // too.
  if (!CaptureMessageBoxes(plugin_)) error_ += "plug-in imports no MessageBoxA\n";
  CountAllocations(plugin_);
  if (!options.hiddenExports.empty() || options.recordBinding) {
    std::vector<HiddenEntry> hidden;
    for (const HiddenExport& h : options.hiddenExports)
      hidden.push_back({module(h.module), h.name});
    watched_ = WatchBinding(plugin_, hidden, options.recordBinding);
    if (!watched_) error_ += "plug-in imports no GetProcAddress or LoadLibraryA\n";
  }
  if (options.bind) Bind();
}

Runtime::~Runtime() {
  // The plug-in's destructor export has to run while the plug-in and the host modules are still
  // loaded.
  if (bound_) Unbind();
  if (watched_) StopWatchingBinding();
  if (plugin_ != nullptr) FreeLibrary(plugin_);
  for (int i = 4; i >= 0; --i) {
    if (modules_[i] != nullptr) FreeLibrary(modules_[i]);
  }
}

HMODULE Runtime::module(ModuleBit which) const {
  const int i = IndexOf(which);
  return i < 0 ? nullptr : modules_[i];
}

void Runtime::ReleaseModule(ModuleBit which) {
  const int i = IndexOf(which);
  if (i < 0 || modules_[i] == nullptr) return;
  FreeLibrary(modules_[i]);
  // Clearing the handle makes ResolvePeers skip this module and keeps the destructor from freeing
  // it twice.
  modules_[i] = nullptr;
  ResolvePeers(modules_);
}

void Runtime::Bind() {
  auto constructor = PluginExport<void(__cdecl*)()>("?Constructor@@YAXXZ");
  auto receive = PluginExport<void(__cdecl*)(void*)>("?ReceiveCoreDataPtr@@YAXPAX@Z");
  // Both exports are checked before either is called, so a failed Bind calls nothing and leaves
  // bound_ false.
  if (constructor == nullptr || receive == nullptr) {
    error_ += "plug-in lacks its entry points\n";
    return;
  }
  constructor();
  receive(&coreData_);
  bound_ = true;
}

void Runtime::Unbind() {
  auto destructor = PluginExport<void(__cdecl*)()>("?Destructor@@YAXXZ");
  if (destructor != nullptr) destructor();
  bound_ = false;
}

std::vector<std::string> Runtime::TakeBindingEvents() { return host::TakeBindingEvents(); }

void Runtime::MissingExport(const char* name) {
  std::fprintf(stderr, "Mirelo.dll has no export %s\n", name);
  std::abort();
}

float Runtime::ReadPickVariable(const char* getter) const {
  auto read = ModuleExport<DWORD(__cdecl*)()>(kBasic3D, getter);
  return FloatOf(read != nullptr ? read() : 0);
}

PickResult Runtime::pickResult() const {
  return {ReadPickVariable("?GetPickVectorX@@YAKXZ"), ReadPickVariable("?GetPickVectorY@@YAKXZ"),
          ReadPickVariable("?GetPickVectorZ@@YAKXZ"), ReadPickVariable("?GetPickDistance@@YAKXZ")};
}

}  // namespace host
