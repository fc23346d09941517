/*
 * Walks a source folder tree and mirrors it into an output folder, copying plain files and turning
 * recipe and generator texts into the files they describe. Each output goes through Emit, which
 * refuses duplicates, writes changed bytes and notes the path in one list shared by the whole
 * walk. After a walk without errors, that list decides which old outputs are deleted. The first
 * failure stops the build and leaves its reason in m_sError, which has meaning only after a false
 * return.
 */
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
const char kGeneratorSuffix[] = ".gen";

bool ReadAll(const std::string& sPath, std::vector<BYTE>& out) {
  std::string s;
  if (!fenplat::ReadWholeFile(sPath.c_str(), s)) return false;
  out.assign(s.begin(), s.end());
  return true;
}

// Writes the bytes unless the file already holds them.
bool WriteIfChanged(const std::string& sPath, const std::vector<BYTE>& bytes) {
  std::vector<BYTE> old;
  // A file that cannot be read counts as changed, so a first build falls through to the write.
  if (ReadAll(sPath, old) && old == bytes) return true;
  return fenplat::WriteFileAtomic(sPath.c_str(), bytes.data(), bytes.size());
}

// Names starting with a dot are skipped, which keeps description files out of the output and
// dot-files in the output folder out of RemoveStale. Sorting makes the build order independent of
// readdir; a folder that cannot be opened gives an empty list.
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

// The comparison ignores case, and the name must be longer than the suffix, so stripping it never
// leaves an empty name.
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
      // The recursion above has to come first, as rmdir fails on a folder that still holds
      // entries.
      rmdir(sPath.c_str());  // only when empty
    } else if (std::find(made.begin(), made.end(), sPath) == made.end()) {
      remove(sPath.c_str());
    }
  }
}

// A generated path: relative, no empty, "." or ".." parts.
bool IsSafeRelativePath(const std::string& sPath) {
  if (sPath.empty() || sPath[0] == '/') return false;
  size_t start = 0;
  for (;;) {
    size_t end = sPath.find('/', start);
    std::string part = sPath.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Empty parts cover "a//b" and "a/"; besides escaping the folder, odd spellings would not
    // match the path RemoveStale puts together, and the new file would be deleted.
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos) return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// Creates each folder before the last slash: "out/a/b.png" makes "out", then "out/a". Results are
// ignored because the folders often exist already; a real failure shows up when the file is
// written.
void MakeParents(const std::string& sPath) {
  for (size_t i = sPath.find('/', 1); i != std::string::npos; i = sPath.find('/', i + 1))
    mkdir(sPath.substr(0, i).c_str(), 0755);
}

}  // namespace

bool CContentBuilder::BuildGenerated(const std::string& sGenText, const std::string& sSourceDir,
                                     std::vector<CGeneratedFile>& out) {
  CFenInfo gen;
  if (!gen.Load(sGenText.data(), static_cast<int>(sGenText.size()), nullptr)) {
    m_sError = "empty generator file";
    return false;
  }
  std::string sKind = gen.GetStringWhere("generate", nullptr, nullptr, "kind", "", true);
  for (const CGeneratorKind& kind : GetGeneratorKinds()) {
    if (strcasecmp(kind.pszName, sKind.c_str()) != 0) continue;
    out.clear();
    if (!kind.pfnBuild(gen, sSourceDir, m_Settings, out, m_sError)) return false;
    // One bad path rejects the whole set before BuildDir writes any of its files.
    for (const CGeneratedFile& f : out) {
      if (!IsSafeRelativePath(f.sPath)) {
        m_sError = "a generated file has the path \"" + f.sPath + "\"";
        return false;
      }
    }
    return true;
  }
  m_sError = "unknown generator kind \"" + sKind + "\"";
  return false;
}

bool CContentBuilder::Emit(const std::string& sOut, const std::vector<BYTE>& bytes, std::vector<std::string>& made) {
  // Two sources can lead to one output, such as "a.png" beside "a.png.recipe"; without this check
  // the later one would silently replace the earlier.
  if (std::find(made.begin(), made.end(), sOut) != made.end()) {
    m_sError = sOut + " is made twice";
    return false;
  }
  if (!WriteIfChanged(sOut, bytes)) {
    m_sError = "cannot write " + sOut;
    return false;
  }
  made.push_back(sOut);
  return true;
}

bool CContentBuilder::BuildRecipe(const std::string& sRecipeText, std::vector<BYTE>& out) {
  CFenInfo recipe;
  if (!recipe.Load(sRecipeText.data(), static_cast<int>(sRecipeText.size()), nullptr)) {
    m_sError = "empty recipe";
    return false;
  }
  std::string sKind = recipe.GetStringWhere("recipe", nullptr, nullptr, "kind", "", true);
  for (const CRecipeKind& kind : GetRecipeKinds()) {
    // The first kind whose name matches decides the result, and its builder sets m_sError itself.
    if (strcasecmp(kind.pszName, sKind.c_str()) == 0) return kind.pfnBuild(recipe, m_Settings, out, m_sError);
  }
  m_sError = "unknown recipe kind \"" + sKind + "\"";
  return false;
}

bool CContentBuilder::BuildDir(const std::string& sSource, const std::string& sOutput,
                               std::vector<std::string>& made) {
  mkdir(sOutput.c_str(), 0755);
  for (const std::string& sName : List(sSource)) {
    std::string sIn = sSource + "/" + sName;
    struct stat st;
    if (stat(sIn.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      // The same list goes down the recursion, so duplicates are found across folders too.
      if (!BuildDir(sIn, sOutput + "/" + sName, made)) return false;
      continue;
    }
    std::vector<BYTE> bytes;
    std::string sOut = sOutput + "/" + sName;
    if (!ReadAll(sIn, bytes)) {
      m_sError = "cannot read " + sIn;
      return false;
    }
    if (EndsWith(sName, kGeneratorSuffix)) {
      std::vector<CGeneratedFile> files;
      if (!BuildGenerated(std::string(bytes.begin(), bytes.end()), sSource, files)) {
        // Puts the source path before the builder's message, which does not know which file it
        // came from.
        m_sError = sIn + ": " + m_sError;
        return false;
      }
      for (const CGeneratedFile& f : files) {
        std::string sPath = sOutput + "/" + f.sPath;
        MakeParents(sPath);
        if (!Emit(sPath, f.bytes, made)) return false;
      }
      continue;
    }
    if (EndsWith(sName, kRecipeSuffix)) {
      // "logo.png.recipe" becomes "logo.png".
      sOut.resize(sOut.size() - strlen(kRecipeSuffix));
      // The recipe text moves aside so that bytes can receive the result and share the Emit call
      // below with plain files.
      std::vector<BYTE> recipeBytes = std::move(bytes);
      if (!BuildRecipe(std::string(recipeBytes.begin(), recipeBytes.end()), bytes)) {
        m_sError = sIn + ": " + m_sError;
        return false;
      }
    }
    if (!Emit(sOut, bytes, made)) return false;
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
  // Runs only after a complete walk: with a partial list it would delete good outputs of sources
  // not reached yet. Other files without a leading dot in the output folder go as well, so it must
  // belong to the builder alone.
  RemoveStale(sOutputDir, made);
  return true;
}
