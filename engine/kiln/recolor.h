// Named colour transformations from the [recolor] sections of an info file: range maps, channel
// selects and chains of copies of them ("multi"). Entries and tables live until Free.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/libs/DDrawMgr/recolortable.h"

class CFenInfo;

struct CRecolorEntry {
  std::string m_sName;
  CRecolorTable* m_pTable = nullptr;  // first table of the chain (owned by CRecolorTables)
};

class CRecolorTables {
 public:
  CRecolorTables() = default;
  ~CRecolorTables() { Free(); }
  CRecolorTables(const CRecolorTables&) = delete;
  CRecolorTables& operator=(const CRecolorTables&) = delete;

  // Reads every [recolor] instance once; later calls do nothing. Always true.
  bool LoadFromInfo(const CFenInfo* pInfo);
  void Free();
  // The entry of that name, ignoring case; null when there is none.
  CRecolorEntry* FindEntry(const char* pszName);
  bool IsLoaded() const { return m_bLoaded; }
  int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
  int GetTableCount() const { return static_cast<int>(m_tables.size()); }

 private:
  CRecolorTable* NewTable();

  std::vector<std::unique_ptr<CRecolorEntry>> m_entries;
  std::vector<std::unique_ptr<CRecolorTable>> m_tables;  // every table made, chains' copies too
  bool m_bLoaded = false;
};

extern CRecolorTables g_RecolorTables;
