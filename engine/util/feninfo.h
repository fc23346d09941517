// Info files: text files of [type] sections holding key=value lines. One object may take several
// files in turn; their sections accumulate. Look-ups go by type, optionally by the instance whose
// key has a given value, then by key, with a default for everything missing.
#pragma once

#include <string>

#include "engine/util/fenlist.h"
#include "platform/win/windef.h"

class CLog;
class CFenRezFileLoader;
class CFenInfoType;

struct CFenInfoPair : CFenListLink<CFenInfoPair> {
  std::string m_sKey;    // as written before the first "="
  std::string m_sValue;  // as written after it
  const char* GetKey() const { return m_sKey.c_str(); }
  const char* GetValue() const { return m_sValue.c_str(); }
};

// One instance of a section type: its pairs in file order.
class CFenInfoSection : public CFenListLink<CFenInfoSection> {
 public:
  explicit CFenInfoSection(CFenInfoType* pType) : m_pType(pType) {}
  ~CFenInfoSection() { m_Pairs.DeleteAll(); }
  CFenInfoSection(const CFenInfoSection&) = delete;
  CFenInfoSection& operator=(const CFenInfoSection&) = delete;

  // Keys compare ignoring case and surrounding blanks.
  CFenInfoPair* FindKey(const char* pszKey) const;
  const char* GetString(const char* pszKey, const char* pszDefault) const;
  // Base 10, leading blanks and a sign allowed, stops at the first non-digit; the default when the
  // key is missing or no digit follows. Out-of-range values saturate.
  int GetInt(const char* pszKey, int nDefault) const;
  // "true" or "false" ignoring case and surrounding blanks, else the default.
  bool GetBool(const char* pszKey, bool bDefault) const;
  // Adds a key=value line; false when it is dropped (no "=", "=" first, or the key is present).
  bool AddLine(const char* pszLine);

  CFenInfoType* GetType() const { return m_pType; }
  CFenInfoPair* GetFirstPair() const { return m_Pairs.GetHead(); }
  // The next instance of the same type.
  CFenInfoSection* GetNext() const { return m_pNext; }

 private:
  CFenInfoType* m_pType;
  CIntrusiveList<CFenInfoPair> m_Pairs;
};

class CFenInfoType : public CFenListLink<CFenInfoType> {
 public:
  explicit CFenInfoType(std::string sName) : m_sName(std::move(sName)) {}
  ~CFenInfoType() { m_Instances.DeleteAll(); }
  CFenInfoType(const CFenInfoType&) = delete;
  CFenInfoType& operator=(const CFenInfoType&) = delete;

  const char* GetName() const { return m_sName.c_str(); }
  CFenInfoSection* GetFirstInstance() const { return m_Instances.GetHead(); }
  CFenInfoSection* AddInstance();
  CFenInfoType* GetNext() const { return m_pNext; }

 private:
  friend class CFenInfo;
  std::string m_sName;
  CIntrusiveList<CFenInfoSection> m_Instances;
};

// Reads pos past spaces, tabs, carriage returns and line feeds; false when the end is reached.
bool SkipBlanks(const char* pData, int nLength, int& nPos);

class CFenInfo {
 public:
  static constexpr int kLineSize = 10240;

  CFenInfo() = default;
  ~CFenInfo() { m_Types.DeleteAll(); }
  CFenInfo(const CFenInfo&) = delete;
  CFenInfo& operator=(const CFenInfo&) = delete;

  // The log every load writes its lines to; none by default.
  void SetLog(CLog* pLog) { m_pLog = pLog; }
  CLog* GetLog() const { return m_pLog; }

  // Reads pszMetaFile when given (taking the block named pszName) or else pszName, through the
  // archive loader when one is given, else from the disk.
  bool Load(const char* pszName, CFenRezFileLoader* pRez, const char* pszMetaFile);
  // Reads a built-in resource, or with pszMetaResName the block pszResName of that resource.
  bool LoadFromResource(const char* pszResName, const char* pszResType, HMODULE hModule,
                        const char* pszMetaResName);
  // Parses a text. With a block name only the lines of the blocks of that name count. False for
  // no text and for a block marker without "]" (what was read before it stays).
  bool Load(const char* pBuffer, int nLength, const char* pszBlockName);

  const char* GetStringWhere(const char* pszType, const char* pszWhereKey, const char* pszWhereValue,
                             const char* pszKey, const char* pszDefault, bool bIgnoreCase) const;
  int GetIntWhere(const char* pszType, const char* pszWhereKey, const char* pszWhereValue, const char* pszKey,
                  int nDefault, bool bIgnoreCase) const;
  bool GetBoolWhere(const char* pszType, const char* pszWhereKey, const char* pszWhereValue, const char* pszKey,
                    bool bDefault, bool bIgnoreCase) const;
  CFenInfoType* FindType(const char* pszName) const;
  // Without a where-key the first instance; else the first whose where-key value equals the
  // where-value (surrounding blanks ignored, case too with bIgnoreCase); null without a where-value.
  CFenInfoSection* FindInstance(const char* pszType, const char* pszWhereKey, const char* pszWhereValue,
                                bool bIgnoreCase) const;
  CFenInfoType* GetFirstType() const { return m_Types.GetHead(); }

  void DumpToLog() const;
  // In the values of pszKey (all keys when null) of every instance of pszType (all types when
  // null), every character not in pszKeep (all when null) becomes cReplacement.
  void ReplaceChars(const char* pszType, const char* pszKey, char cReplacement, const char* pszKeep);

  // One logical line from pos: blanks before it skipped, escapes resolved, comments dropped.
  // Empty lines are skipped; false at the end of the data. pszLine holds kLineSize bytes.
  static bool ReadLine(const char* pData, int nLength, int& nPos, char* pszLine);

 private:
  bool LoadFromDisk(const char* pszPath, const char* pszBlockName);
  // Fetches the item through the archive loader and parses it.
  bool LoadThroughRez(CFenRezFileLoader* pRez, const char* pszPath, const char* pszBlockName);
  void OpenSection(const char* pszLine);
  void HandleLine(const char* pszLine);

  CIntrusiveList<CFenInfoType> m_Types;
  CFenInfoSection* m_pCurrent = nullptr;
  CLog* m_pLog = nullptr;
};
