// The stand-in language runtime: loads the host modules from bin/host/, builds the core data,
// loads Mirelo.dll, captures its message boxes, counts its allocations (AllocationCount),
// on request hides exports from it and records its binding (BindingWatch),
// calls its three entry points in order and hands out its exports and the modules' scene
// functions. One runtime per process at a time.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "host/common/module_export.h"
#include "host/runtime/core_data.h"
#include "host/runtime/message_box_capture.h"

namespace host {

enum ModuleBit : unsigned {
  kBasic3D = 1u << 0,
  kCamera = 1u << 1,
  kVectors = 1u << 2,
  kSetup = 1u << 3,
  kMatrix = 1u << 4,
  kAllModules = 0x1Fu,
};

// An export of a stand-in module that the plug-in's GetProcAddress does not find.
struct HiddenExport {
  ModuleBit module;
  std::string name;  // decorated
};

struct RuntimeOptions {
  unsigned loadedModules = kAllModules;    // stand-in modules the runtime loads
  unsigned coreDataModules = kAllModules;  // which of Basic3D, Matrix, Vectors the core data names
  bool bind = true;                        // call the constructor and hand over the core data
  std::string pluginPath;                  // empty: Mirelo.dll beside the program
  std::vector<HiddenExport> hiddenExports;
  bool recordBinding = false;  // keep the binding's events for TakeBindingEvents()
};

// Modules and plug-in loaded, but the plug-in not yet bound: for programs that bind the
// plug-in's own objects themselves, or that look at the state before binding.
inline RuntimeOptions UnboundOptions() {
  RuntimeOptions options;
  options.bind = false;
  return options;
}

// A runtime that loads the modules of loaded and names those of named in the core data: for
// programs that take modules away from the plug-in.
inline RuntimeOptions ModuleOptions(unsigned loaded, unsigned named) {
  RuntimeOptions options;
  options.loadedModules = loaded;
  options.coreDataModules = named;
  return options;
}

// The four pick-result variables, read through the host's own getters.
struct PickResult {
  float x, y, z, distance;
};

class Runtime {
 public:
  explicit Runtime(const RuntimeOptions& options = RuntimeOptions());
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Empty when the modules and the plug-in loaded; otherwise what failed.
  const std::string& error() const { return error_; }

  HMODULE plugin() const { return plugin_; }
  HMODULE module(ModuleBit which) const;
  // Drops the runtime's own reference to a module it loaded.
  void ReleaseModule(ModuleBit which);
  HostCoreData& coreData() { return coreData_; }

  // The host's constructor call and core-data hand-over; done by the constructor unless
  // options.bind is false.
  void Bind();
  // The host's destructor call; the destructor of Runtime does it when still bound.
  void Unbind();

  // An export of Mirelo.dll, or null.
  template <class Function>
  Function PluginExport(const char* name) const {
    return ExportOf<Function>(plugin_, name);
  }

  // An export of a loaded stand-in module, or null.
  template <class Function>
  Function ModuleExport(ModuleBit which, const char* name) const {
    return ExportOf<Function>(module(which), name);
  }

  // Calls a command of Mirelo.dll by its export name with the exact signature R(Args...).
  template <class R, class... Args>
  R Call(const char* exportName, Args... args) const {
    auto command = PluginExport<R(__cdecl*)(Args...)>(exportName);
    if (command == nullptr) {
      MissingExport(exportName);
      return R();
    }
    return command(args...);
  }

  // Message boxes shown since the last call.
  std::vector<MessageBoxCall> TakeMessageBoxes() { return host::TakeMessageBoxes(); }

  // With options.recordBinding, what binding did, in order (host/runtime/binding_watch.h).
  std::vector<std::string> TakeBindingEvents();

  // The pick-result variables as the host's getters return them (zeros without Basic3D).
  PickResult pickResult() const;

  // The folder of the running program, with a trailing backslash.
  static std::string ProgramDirectory();

 private:
  static void MissingExport(const char* name);
  float ReadPickVariable(const char* getter) const;

  HMODULE modules_[5] = {};
  HMODULE plugin_ = nullptr;
  HostCoreData coreData_ = {};
  bool bound_ = false;
  bool watched_ = false;
  std::string error_;
};

}  // namespace host
