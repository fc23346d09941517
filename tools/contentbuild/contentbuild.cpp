#include "tools/contentbuild/contentbuild.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/sys/atomicfile.h"
#include "engine/util/feninfo.h"

namespace {

const char kRecipeSuffix[] = ".recipe";

bool ReadAll(const std::string& sPath, std::vector<BYTE>& out) {
  std::string s;
  if (!fenplat::ReadWholeFile(sPath.c_str(), s)) return false;
  out.assign(s.begin(), s.end());
  return true;
}

// Writes the bytes unless the file already holds them.
bool WriteIfChanged(const std::string& sPath, const std::vector<BYTE>& bytes) {
  std::vector<BYTE> old;
  if (ReadAll(sPath, old) && old == bytes) return true;
  return fenplat::WriteFileAtomic(sPath.c_str(), bytes.data(), bytes.size());
}

std::vector<std::string> List(const std::string& sDir) {
  std::vector<std::string> names;
  if (DIR* p = opendir(sDir.c_str())) {
    while (dirent* e = readdir(p)) {
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    }
    closedir(p);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool EndsWith(const std::string& s, const char* pszEnd) {
  size_t n = strlen(pszEnd);
  return s.size() > n && strcasecmp(s.c_str() + s.size() - n, pszEnd) == 0;
}

// Removes what an earlier build made but this one did not.
void RemoveStale(const std::string& sDir, const std::vector<std::string>& made) {
  for (const std::string& sName : List(sDir)) {
    std::string sPath = sDir + "/" + sName;
    struct stat st;
    if (stat(sPath.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      RemoveStale(sPath, made);
      rmdir(sPath.c_str());  // only when empty
    } else if (std::find(made.begin(), made.end(), sPath) == made.end()) {
      remove(sPath.c_str());
    }
  }
}

}  // namespace

namespace {

// Reads a recipe text and finds its kind among the kinds given; null with the reason otherwise.
template <typename Kind>
const Kind* FindKind(const std::string& sText, const std::vector<Kind>& kinds, CFenInfo& recipe, std::string& sError) {
  if (!recipe.Load(sText.data(), static_cast<int>(sText.size()), nullptr)) {
    sError = "empty recipe";
    return nullptr;
  }
  std::string sKind = recipe.GetStringWhere("recipe", nullptr, nullptr, "kind", "", true);
  for (const Kind& kind : kinds)
    if (strcasecmp(kind.pszName, sKind.c_str()) == 0) return &kind;
  sError = "unknown recipe kind \"" + sKind + "\"";
  return nullptr;
}

}  // namespace

bool CContentBuilder::BuildRecipe(const std::string& sRecipeText, std::vector<BYTE>& out) {
  CFenInfo recipe;
  const CRecipeKind* kind = FindKind(sRecipeText, GetRecipeKinds(), recipe, m_sError);
  return kind && kind->pfnBuild(recipe, m_Settings, out, m_sError);
}

bool CContentBuilder::BuildSetRecipe(const std::string& sRecipeText, std::vector<CContentFile>& files) {
  CFenInfo recipe;
  const CSetRecipeKind* kind = FindKind(sRecipeText, GetSetRecipeKinds(), recipe, m_sError);
  return kind && kind->pfnBuild(recipe, files, m_sError);
}

bool CContentBuilder::WriteSet(const std::string& sDir, const std::vector<CContentFile>& files,
                               std::vector<std::string>& made) {
  for (const CContentFile& f : files) {
    if (f.sPath.empty() || f.sPath[0] == '/' || f.sPath.find("..") != std::string::npos) {
      m_sError = "a set file has a bad path \"" + f.sPath + "\"";
      return false;
    }
    for (size_t at = 0; (at = f.sPath.find('/', at)) != std::string::npos; ++at)
      mkdir((sDir + "/" + f.sPath.substr(0, at)).c_str(), 0755);
    std::string sOut = sDir + "/" + f.sPath;
    if (std::find(made.begin(), made.end(), sOut) != made.end()) {
      m_sError = sOut + " is made twice";
      return false;
    }
    if (!WriteIfChanged(sOut, f.bytes)) {
      m_sError = "cannot write " + sOut;
      return false;
    }
    made.push_back(sOut);
  }
  return true;
}

bool CContentBuilder::BuildDir(const std::string& sSource, const std::string& sOutput,
                               std::vector<std::string>& made) {
  mkdir(sOutput.c_str(), 0755);
  for (const std::string& sName : List(sSource)) {
    std::string sIn = sSource + "/" + sName;
    struct stat st;
    if (stat(sIn.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (!BuildDir(sIn, sOutput + "/" + sName, made)) return false;
      continue;
    }
    std::vector<BYTE> bytes;
    std::string sOut = sOutput + "/" + sName;
    if (!ReadAll(sIn, bytes)) {
      m_sError = "cannot read " + sIn;
      return false;
    }
    if (EndsWith(sName, kRecipeSuffix) && sName.find('.') == sName.size() - strlen(kRecipeSuffix)) {
      std::vector<CContentFile> files;
      if (!BuildSetRecipe(std::string(bytes.begin(), bytes.end()), files) || !WriteSet(sOutput, files, made)) {
        m_sError = sIn + ": " + m_sError;
        return false;
      }
      continue;
    }
    if (EndsWith(sName, kRecipeSuffix)) {
      sOut.resize(sOut.size() - strlen(kRecipeSuffix));
      std::vector<BYTE> recipeBytes = std::move(bytes);
      if (!BuildRecipe(std::string(recipeBytes.begin(), recipeBytes.end()), bytes)) {
        m_sError = sIn + ": " + m_sError;
        return false;
      }
    }
    if (std::find(made.begin(), made.end(), sOut) != made.end()) {
      m_sError = sOut + " is made twice";
      return false;
    }
    if (!WriteIfChanged(sOut, bytes)) {
      m_sError = "cannot write " + sOut;
      return false;
    }
    made.push_back(sOut);
  }
  return true;
}

bool CContentBuilder::Build(const std::string& sSourceDir, const std::string& sOutputDir) {
  struct stat st;
  if (stat(sSourceDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    m_sError = "no source folder " + sSourceDir;
    return false;
  }
  std::vector<std::string> made;
  if (!BuildDir(sSourceDir, sOutputDir, made)) return false;
  RemoveStale(sOutputDir, made);
  return true;
}
