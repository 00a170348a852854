// The plug-in's view of the host's core-data record: the three module handles it reads, once,
// at binding. The rest of the record belongs to the host.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstring>

constexpr std::size_t kCoreDataBasic3DOffset = 100;
constexpr std::size_t kCoreDataMatrixOffset = 108;
constexpr std::size_t kCoreDataVectorsOffset = 128;

inline HMODULE CoreDataModule(const void* coreData, std::size_t offset) {
  HMODULE module = nullptr;
  if (coreData != nullptr) {
    std::memcpy(&module, static_cast<const unsigned char*>(coreData) + offset, sizeof module);
  }
  return module;
}
