#include "platform/win/winres.h"

#include <strings.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Resource {
  std::string type;
  std::string name;
  const void* data;
  size_t size;
};

// Entries are never freed while the program runs, so handles given out stay valid even when an
// entry is replaced (a replaced entry is updated in place).
struct Table {
  std::mutex cs;
  std::vector<std::unique_ptr<Resource>> items;
};

Table& GetTable() {
  static Table table;
  return table;
}

bool IsProgram(HMODULE hModule) { return !hModule || hModule == GetModuleHandleA(nullptr); }

Resource* FindLocked(Table& table, const char* type, const char* name) {
  for (auto& item : table.items) {
    if (strcasecmp(item->type.c_str(), type) == 0 && strcasecmp(item->name.c_str(), name) == 0) {
      return item.get();
    }
  }
  return nullptr;
}

// The handles are the entries' addresses; checking them against the table keeps a stray handle
// from being read as an entry.
Resource* FromHandleLocked(Table& table, const void* handle) {
  if (!handle) return nullptr;
  for (auto& item : table.items) {
    if (item.get() == handle) return item.get();
  }
  return nullptr;
}

}  // namespace

namespace fenplat {

bool RegisterResource(const char* type, const char* name, const void* data, size_t size) {
  if (!type || !name || (!data && size != 0)) return false;
  Table& table = GetTable();
  std::lock_guard<std::mutex> lock(table.cs);
  if (Resource* found = FindLocked(table, type, name)) {
    found->data = data;
    found->size = size;
    return true;
  }
  table.items.push_back(std::make_unique<Resource>(Resource{type, name, data, size}));
  return true;
}

bool UnregisterResource(const char* type, const char* name) {
  if (!type || !name) return false;
  Table& table = GetTable();
  std::lock_guard<std::mutex> lock(table.cs);
  // The entry stays allocated (handles may still point at it) but no longer answers lookups.
  if (Resource* found = FindLocked(table, type, name)) {
    found->type.clear();
    found->name.clear();
    found->data = nullptr;
    found->size = 0;
    return true;
  }
  return false;
}

}  // namespace fenplat

HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
  static HMODULE__ program{};
  // Only the program itself is known; libraries are not modules with resources here.
  return lpModuleName ? nullptr : &program;
}

HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  if (!IsProgram(hModule) || !lpName || !lpType || !*lpName || !*lpType) return nullptr;
  Table& table = GetTable();
  std::lock_guard<std::mutex> lock(table.cs);
  return reinterpret_cast<HRSRC>(FindLocked(table, lpType, lpName));
}

DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  if (!IsProgram(hModule)) return 0;
  Table& table = GetTable();
  std::lock_guard<std::mutex> lock(table.cs);
  Resource* res = FromHandleLocked(table, hResInfo);
  if (!res) return 0;
  return res->size > UINT32_MAX ? UINT32_MAX : static_cast<DWORD>(res->size);
}

HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo) {
  if (!IsProgram(hModule)) return nullptr;
  Table& table = GetTable();
  std::lock_guard<std::mutex> lock(table.cs);
  Resource* res = FromHandleLocked(table, hResInfo);
  if (!res || !res->data) return nullptr;
  return reinterpret_cast<HGLOBAL>(res);
}

LPCVOID LockResource(HGLOBAL hResData) {
  Table& table = GetTable();
  std::lock_guard<std::mutex> lock(table.cs);
  Resource* res = FromHandleLocked(table, hResData);
  return res ? res->data : nullptr;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }
