// Storage for host data that a plug-in reads in place (mesh vertices and indices, limb lists,
// terrain vertex records): the elements end exactly where an inaccessible page begins, so that
// a read past the last element faults at once instead of quietly reading what follows.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

template <class T>
class GuardedArray {
  static_assert(std::is_trivially_copyable<T>::value, "host data is plain records");

 public:
  GuardedArray() = default;
  // count elements, all bytes zero; empty (data() null) when count is 0 or memory runs out.
  explicit GuardedArray(size_t count) { Allocate(count); }
  // A copy of count elements from source.
  GuardedArray(const T* source, size_t count) {
    if (Allocate(count)) std::memcpy(data_, source, count * sizeof(T));
  }
  ~GuardedArray() { Release(); }

  GuardedArray(GuardedArray&& other) noexcept { *this = std::move(other); }
  GuardedArray& operator=(GuardedArray&& other) noexcept {
    if (this != &other) {
      Release();
      std::swap(block_, other.block_);
      std::swap(data_, other.data_);
      std::swap(size_, other.size_);
    }
    return *this;
  }
  GuardedArray(const GuardedArray&) = delete;
  GuardedArray& operator=(const GuardedArray&) = delete;

  T* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) const { return data_[i]; }

 private:
  static size_t PageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
  }

  bool Allocate(size_t count) {
    if (count == 0 || count > (SIZE_MAX / 2) / sizeof(T)) return false;
    const size_t page = PageSize();
    const size_t bytes = count * sizeof(T);
    const size_t dataPages = (bytes + page - 1) / page;
    auto* block = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, (dataPages + 1) * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (block == nullptr) return false;
    DWORD previous = 0;
    VirtualProtect(block + dataPages * page, page, PAGE_NOACCESS, &previous);
    block_ = block;
    data_ = reinterpret_cast<T*>(block + dataPages * page - bytes);
    size_ = count;
    return true;
  }

  void Release() {
    if (block_ != nullptr) VirtualFree(block_, 0, MEM_RELEASE);
    block_ = nullptr;
    data_ = nullptr;
    size_ = 0;
  }

  void* block_ = nullptr;
  T* data_ = nullptr;
  size_t size_ = 0;
};
