// The game manager's start-up and shutdown, and its options.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/util/fencharmap.h"
#include "engine/util/fencrypt.h"
#include "engine/util/fenlog.h"
#include "engine/net/fenserverpost.h"
#include "engine/util/fenutil.h"
#include "engine/app/fenwnd.h"
#include "game/play/playstart.h"
#include "game/core/buildsettings.h"
#include "game/core/engineseam.h"
#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "game/core/gamecmds.h"
#include "engine/kiln/kilngame.h"
#include "game/util/soundcues.h"
#include "game/core/gamestatemgr.h"
#include "game/core/gamestate.h"
#include "game/core/gamestatics.h"
#include "game/core/filenotices.h"
#include "game/core/kilnseam.h"
#include "game/text/gametext.h"
#include "game/util/gameutil.h"
#include "game/util/iniutil.h"
#include "game/profile/options.h"
#include "game/levels/levelmgr.h"
#include "game/profile/user.h"
#include "game/scores/highscore.h"
#include "screens/msgbox/sysmsgbox.h"
#include "platform/win/winime.h"
#include "platform/win/winmsg.h"
#include "platform/sys/atomicfile.h"
#include "platform/sys/winprofile.h"
#include "platform/sys/winreg.h"
#include "platform/sys/winsys.h"
#include "platform/sys/wintime.h"
#include "platform/win/winwnd.h"

char g_szPartnerLogoF[MAX_PATH] = {};
char g_szPartnerLogoT[MAX_PATH] = {};

namespace {

constexpr const char* kMainRezName = "GABLESTONE5.rez";
// Where the text engine finds the system's faces when a font is not in the archives.
constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/";

// Empty means that the executable's own folder is used.
char g_szProgramFolderOverride[MAX_PATH] = {};
HIMC g_hSavedImeContext = nullptr;

// Copies as much as fits and always ends the text: with a size of 4, "abcdef" becomes "abc". The
// size must be at least 1, since a size of 0 would wrap in the subtraction.
void CopyCut(char* dst, size_t size, const std::string& s) {
  size_t n = s.size() < size ? s.size() : size - 1;
  std::memcpy(dst, s.data(), n);
  dst[n] = 0;
}

// True when the folder is there afterwards. Something of that name which is not a folder gives
// false, and one level is made at most, so the parent must exist.
bool EnsureFolder(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  return ::mkdir(path.c_str(), 0755) == 0;
}

// A language name becomes part of file names: letters, digits, "_" and "-" only.
bool IsSafeLanguageName(const char* psz) {
  // Null, empty and overlong names are refused here. Neither "." nor "/" passes the loop below, so
  // a name such as "../x" cannot lead LoadLanguage out of its folder.
  if (!psz || !*psz || std::strlen(psz) > 64) return false;
  for (const char* p = psz; *p; ++p) {
    char c = *p;
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Loose info files are read from the program folder, where the archives also lie, not from
// whatever the current folder is.
std::string LooseFile(const char* pszName) { return std::string(g_szProgramFolder) + pszName; }

// A loose file that exists decides the matter: when it fails to load, the copy in the archive is
// not tried. LoadLanguage differs here and goes on to its next source.
bool LoadLooseOrArchive(const char* pszName) {
  std::string loose = LooseFile(pszName);
  if (FileExists(loose.c_str())) return g_GameInfo.Load(loose.c_str(), nullptr, nullptr);
  std::string item = std::string("info\\") + pszName;
  return g_GameInfo.Load(item.c_str(), &g_RezFileLoader, nullptr);
}

// An archive that opens may still lack what the game is made of (an empty folder, another
// program's archive): it is then treated as a damaged one.
bool HasGameContent() {
  // A single missing item or folder is enough to make the archive count as damaged.
  for (const char* item : {"INFO\\GAME.FIF", "INFO\\CONFIG.FIF", "INFO\\LANG-ENGLISH.FIF"})
    if (!g_RezMgr.GetItemByPath(item, RezExtToType("FIF"))) return false;
  for (const char* dir : {"GAME", "PLAY", "TITLE", "MAPS"})
    if (!g_RezMgr.GetDirByPath(dir)) return false;
  return true;
}

// Opens the main archive beside the program. On false the manager holds no archive from here, so
// Init can go on to the built-in one.
bool OpenMainRez() {
  // File names on disk may be in any case; try the usual spellings.
  for (const char* name : {kMainRezName, "GABLESTONE5.REZ", "gablestone5.rez"}) {
    std::string path = std::string(g_szProgramFolder) + name;
    struct stat st {};
    // A spelling that does not exist or does not open just leads to the next one.
    if (::stat(path.c_str(), &st) != 0 || !g_RezMgr.Open(path.c_str())) continue;
    if (HasGameContent()) return true;
    // The built-in archive goes beneath it; what the archive does hold still wins.
    g_RezMgr.Close();
    // The built-in archive has to be opened as the base before the file can be laid over it, which
    // is why the file was closed first.
    if (!g_RezMgr.OpenResource(nullptr, "MAIN", "REZFILE")) return false;
    g_RezMgr.OpenAdditional(path.c_str(), true);
    std::fprintf(stderr, "%s lacks the game's content: using the built-in one beneath it\n", path.c_str());
    DebugLog("%s lacks the game's content: using the built-in one beneath it\n", path.c_str());
    return true;
  }
  return false;
}

// The file beside the program is preferred and the built-in resource is used when it is absent or
// will not open. A null resource name means there is nothing to fall back on.
bool OpenOptionalRez(const char* pszFile, const char* pszResource) {
  std::string path = std::string(g_szProgramFolder) + pszFile;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && g_RezMgr.OpenAdditional(path.c_str(), true)) return true;
  return pszResource && g_RezMgr.OpenAdditionalResource(nullptr, pszResource, true);
}

// Picks the language and loads its texts from the first source that works: a loose meta file, a
// loose language file, a meta file in the archives, the plain language file in the archives.
// g_LanguageMeta is filled just for the two meta cases, so the data-file loaders know where to
// look for their own blocks.
void LoadLanguage() {
  char lang[1024];
  GetInfoText(lang, sizeof lang, "language", "default", "english");
  if (!IsSafeLanguageName(lang)) {
    DebugLog("Language name refused, using english\n");
    std::snprintf(lang, sizeof lang, "english");
  }
  std::snprintf(g_szLanguage, sizeof g_szLanguage, "%s", lang);
  // Compared without regard to case, so "English" counts too. Init later uses this when it decides
  // about the input method.
  g_bEnglish = strcasecmp(g_szLanguage, "english") == 0;

  std::string file = std::string("lang-") + g_szLanguage + ".fif";
  std::string block = "info\\" + file;
  std::string meta = std::string("meta-") + g_szLanguage + ".fif";
  g_LanguageMeta = CLanguageMeta();

  std::string looseMeta = LooseFile(meta.c_str());
  // The meta file holds many blocks, so the language file's archive name is passed as the block
  // wanted and the meta file as the place to find it.
  if (FileExists(looseMeta.c_str()) && g_GameInfo.Load(block.c_str(), nullptr, looseMeta.c_str())) {
    g_Log.Print("loaded %s section from meta file %s in exe directory\n", block.c_str(), meta.c_str());
    g_LanguageMeta.bActive = true;
    g_LanguageMeta.bLoose = true;
    CopyCut(g_LanguageMeta.szMetaFile, sizeof g_LanguageMeta.szMetaFile, looseMeta);
    return;
  }
  std::string looseLang = LooseFile(file.c_str());
  // A loose file that exists but does not load is passed over, and the archives get their turn.
  if (FileExists(looseLang.c_str()) && g_GameInfo.Load(looseLang.c_str(), nullptr, nullptr)) {
    g_Log.Print("loaded %s from file in exe directory\n", file.c_str());
    return;
  }
  std::string archiveMeta = "info\\" + meta;
  if (g_GameInfo.Load(block.c_str(), &g_RezFileLoader, archiveMeta.c_str())) {
    g_Log.Print("loaded %s section from meta file %s\n", block.c_str(), archiveMeta.c_str());
    g_LanguageMeta.bActive = true;
    CopyCut(g_LanguageMeta.szMetaFile, sizeof g_LanguageMeta.szMetaFile, archiveMeta);
    return;
  }
  if (g_GameInfo.Load(block.c_str(), &g_RezFileLoader, nullptr)) {
    g_Log.Print("loaded %s\n", block.c_str());
  } else {
    // A language that loads from nowhere is logged and does not stop the start.
    g_Log.Print("failed to load %s\n", block.c_str());
  }
}

// Installs a character table when the system version lies in the range the info files give, both
// ends included. Missing entries give a range of 0 to 0 and an empty file name, and then no table
// is used.
void LoadTranslationTable() {
  int low = g_GameInfo.GetIntWhere("TRANSLATIONTABLE", nullptr, nullptr, "VERSION_LOW", 0, true);
  int high = g_GameInfo.GetIntWhere("TRANSLATIONTABLE", nullptr, nullptr, "VERSION_HIGH", 0, true);
  char file[1024];
  GetInfoText(file, sizeof file, "TRANSLATIONTABLE", "FILE", "");
  g_Log.Print("translation table low = %i high = %i file = %s\n", low, high, file);
  // A table of an earlier Init is dropped first, so a range that no longer fits leaves none
  // behind.
  g_pCharMap.reset();
  if (low <= g_nWinVersion && g_nWinVersion <= high && file[0]) {
    g_pCharMap = std::make_unique<CCharMap>();
    g_pCharMap->Reset();
    if (g_pCharMap->Load(&g_RezFileLoader, file)) {
      g_Log.Print("Translation table loaded successfully.\n");
    } else {
      g_Log.Print("Translation table failed to load!\n");
    }
  }
}

// How many items the loading bar will see for the archive folder.
int CountGlobalItems(int nKind, const char* pszFolder) {
  const int n = GetEngineSeam()->CountGlobalItems(nKind, g_RezMgr.GetDirByPath(pszFolder));
  DebugLog("%s holds %i items to load\n", pszFolder, n);
  return n;
}

// pszAdded is used as a format and must hold exactly one %i, for the number of sets added. A
// missing folder is logged and otherwise ignored.
void AddGlobalSets(int nKind, const char* pszFolder, const char* pszLoading, const char* pszAdded) {
  DebugLog("%s", pszLoading);
  CGameEngineSeam* engine = GetEngineSeam();
  if (CRezDir* dir = g_RezMgr.GetDirByPath(pszFolder)) {
    DebugTrace(pszAdded, engine->AddGlobalSets(nKind, dir));
  } else {
    DebugTrace("No %s sub-dir found in the rez file\n", pszFolder);
  }
}

}  // namespace

// Takes effect when Init next looks for its folders, so it must be called before Init. Null clears
// the override.
void CGameMgr::OverrideProgramFolder(const char* pszFolder) {
  std::snprintf(g_szProgramFolderOverride, sizeof g_szProgramFolderOverride, "%s", pszFolder ? pszFolder : "");
}

namespace {

// Room the data folder leaves for the longest name the game makes in it, a saved game:
// "Gablestone5_Track7_" + a GUID of up to 44 characters + ".sav".
constexpr size_t kLongestDataFileName = 68;

// The result ends in "/", so callers can append a file name directly.
std::string DataFolderPath(const char* pszSpecial, const char* pszSubName) {
  return std::string(pszSpecial) + "/" + pszSubName + "/Gablestone5/";
}

// Makes the folder; when only its first level could be made, that is removed again.
bool MakeDataFolder(const char* pszSpecial, const char* pszSubName) {
  // The path has two levels of its own and EnsureFolder makes one at a time, so the first level is
  // made before the second.
  const std::string base = std::string(pszSpecial) + "/" + pszSubName;
  struct stat st {};
  // Noted before anything is made, because afterwards a new folder could not be told from one that
  // was there already.
  const bool bNew = ::stat(base.c_str(), &st) != 0;
  if (!EnsureFolder(base)) return false;
  if (EnsureFolder(DataFolderPath(pszSpecial, pszSubName))) return true;
  // rmdir removes nothing but an empty folder, so files put there in the meantime would stay.
  if (bNew) ::rmdir(base.c_str());
  return false;
}

}  // namespace

// Tries the configured subfolder, then the default one, then settles for the fallback. Failures go
// to stderr because the log file itself lives in the data folder and is not open yet.
std::string FindDataFolder(const std::string& sFallback) {
  char special[MAX_PATH];
  if (!GetSpecialFolderPath(special, CSIDL_COMMON_APPDATA, true)) return sFallback;
  std::string data = DataFolderPath(special, g_szDataPathSubName);
  // The longest name is 19 + 44 + 4 = 67 characters, so the 68 set aside cover it. Checking now
  // avoids a folder that works for the settings but is too deep for a saved game.
  const bool bFits = data.size() + kLongestDataFileName < MAX_PATH;
  if (bFits && MakeDataFolder(special, g_szDataPathSubName)) return data;
  // When the default name itself has failed, a second try would only repeat it.
  if (std::strcmp(g_szDataPathSubName, kDefaultDataPathSubName) != 0) {
    std::fprintf(stderr, "data folder: DataPathSubName \"%.40s%s\" %s, using \"%s\"\n", g_szDataPathSubName,
                 std::strlen(g_szDataPathSubName) > 40 ? "..." : "",
                 bFits ? "names a folder that cannot be made" : "makes the path too long", kDefaultDataPathSubName);
    // The global is changed along with the path, so it names the folder really in use.
    std::snprintf(g_szDataPathSubName, sizeof g_szDataPathSubName, "%s", kDefaultDataPathSubName);
    data = DataFolderPath(special, g_szDataPathSubName);
    if (data.size() + kLongestDataFileName < MAX_PATH && MakeDataFolder(special, g_szDataPathSubName)) return data;
  }
  std::fprintf(stderr, "data folder: none can be made under %s, using the program folder\n", special);
  return sFallback;
}

// Called by the constructor, so the manager starts out in full screen until options are loaded.
void CGameMgr::Clear() {
  m_Options.bFullScreen = 1;
  m_nScreenWidth = m_nScreenHeight = 0;
  CFenGame::Reset();
}

// Fills the folder globals in the order they depend on each other: the program folder, the data
// folder that may fall back on it, then the settings and registry files inside the data folder.
bool CGameMgr::FindFolders(const char* pszStartString) {
  char exe[MAX_PATH];
  if (!GetModuleFileNameA(nullptr, exe, sizeof exe)) exe[0] = 0;
  std::string program = exe;
  // For "/opt/gs/Game.bin" the folder is "/opt/gs/", the base "Game.bin" and the program name
  // "Game". Without a slash, as when the path could not be read, the folder becomes "./".
  size_t slash = program.find_last_of('/');
  std::string base = slash == std::string::npos ? program : program.substr(slash + 1);
  program = slash == std::string::npos ? std::string("./") : program.substr(0, slash + 1);
  // The override moves the folder alone; the program's name and path still come from the
  // executable.
  if (g_szProgramFolderOverride[0]) {
    program = g_szProgramFolderOverride;
    if (program.back() != '/') program += '/';
  }
  CopyCut(g_szProgramFolder, sizeof g_szProgramFolder, program);
  size_t dot = base.find_last_of('.');
  m_sProgramName = dot == std::string::npos ? base : base.substr(0, dot);
  m_sProgramPath = exe;

  std::string data = FindDataFolder(program);
  CopyCut(g_szDataFolder, sizeof g_szDataFolder, data);
  CopyCut(g_szIniPath, sizeof g_szIniPath, data + "Gablestone5.ini");
  // The check must be registered before the settings file is first read, which Init does for the
  // logging switch right after this method.
  fenplat::SetCheckedProfile(g_szIniPath, CUserList::IsWholeIni);
  fenplat::SetRegistryFile((data + "registry.ini").c_str());
  // What writes cut short by a crash or a kill left behind.
  if (const int n = fenplat::RemoveStaleTempFiles(g_szDataFolder))
    std::fprintf(stderr, "data folder %s: %i file(s) of interrupted writes removed\n", g_szDataFolder, n);

  // A null start string is tested before strstr would read it and leaves developer mode off.
  g_bDevMode = pszStartString && std::strstr(pszStartString, "-JVNRESR:567") != nullptr;
  return true;
}

// Each part needs what came before it: folders, log, window, archives, info files, language, build
// settings, profiles, engine, global images and sounds, and at last the first state. On false the
// start has failed partway; Term can still be called, because the flags tell it what was loaded.
bool CGameMgr::Init(CFenWnd* pWnd, const char* pszStartString) {
  m_bTermDone = false;
  // Cleared first, since Term saves only what these flags say was read.
  m_bOptionsLoaded = m_bUsersLoaded = false;
  g_bInitDone = m_bInitDone = false;
  ResetGameInfo();
  g_Build = CBuildSettings();
  CGameEngineSeam* engine = GetEngineSeam();
  // Null when the seam is not a state host as well.
  SetGameStateHost(dynamic_cast<CGameStateHost*>(engine));
  g_KilnSeam.SetFrameTimer(this);

  // Folders and developer mode.
  g_bLoggingOn = false;
  engine->KeepImageAlpha();
  // Needed early: the translation table and the input method decision below both compare against
  // it.
  g_nWinVersion = GetWindowsVersionCode();
  FindFolders(pszStartString);

  // The log.
  if (ReadIniSwitch("Internal", "EnableLogging", false, g_szIniPath)) {
    std::string log = std::string(g_szDataFolder) + m_sProgramName + ".log";
    ::unlink(log.c_str());
    // A log left open by an earlier Init is closed before the new one is opened.
    if (g_Log.IsOpen()) g_Log.Close();
    g_Log.Open(log.c_str(), true, false);
    g_bLoggingOn = true;
    g_Log.Print("Logging intitialized (with flushing)\n");
    g_Log.Print("Application %s started\n", m_sProgramPath.c_str());
  }

  // The engine's game object and its timing.
  DebugLog("CGameMgr::Init() - Enter\n");
  if (!CFenGame::Init(pWnd, pszStartString)) return false;
  if (ReadIniSwitch("Internal", "EnableSleep", false, g_szIniPath)) SetUseSleep(true);
  // From here on the error boxes below have a window to belong to.
  g_hMainWnd = pWnd->GetHandle();
  g_i64ProgStart = GetSystemFileTime();
  m_dwLastTick = GetTickCount();
  m_nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  m_nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  m_bPalettized = false;  // no desktop here has a palette
  SetTargetFps(60);
  fenplat::SeedRand(GetTickCount());

  // Archives.
  DebugLog("Initializing RezMgr by opening the main rez file...\n");
  // The archive beside the program is preferred to the built-in one. Without any, the start ends
  // here, because the info files, texts and pictures all come from it.
  bool bMain = OpenMainRez() || g_RezMgr.OpenResource(nullptr, "MAIN", "REZFILE") || OpenMainRez();
  if (!bMain) {
    DebugTrace("ERROR - Can't open MAIN rez file: %s%s\n", g_szProgramFolder, kMainRezName);
    DebugLog("Unable to add external main rez file.\n");
    SysMessageBoxRaw("ERROR - Can't load main data file. Please re-install the game.",
                     "Gablestone 5 - The Lantern Years", g_hMainWnd, MB_OK | MB_ICONSTOP);
    return false;
  }
  DebugLog("Added MAIN rez file\n");
  DebugLog("Attempting to add optional EDITION rez file...\n");
  // The optional archives are added on top of the main one, and a missing one is merely noted in
  // the log.
  DebugLog(OpenOptionalRez("edition.rez", "EDITION") ? "Added EDITION rez file\n" : "EDITION rez file not found\n");
  DebugLog("Attempting to add optional PARTNER rez file...\n");
  DebugLog(OpenOptionalRez("partner.rez", "PARTNER") ? "Added PARTNER rez file\n" : "PARTNER rez file not found\n");
  DebugLog("Attempting to add optional LOCALIZE rez file...\n");
  if (OpenOptionalRez("localize.rez", nullptr)) {
    DebugLog("Added LOCALIZE rez file\n");
  } else {
    g_RezMgr.OpenAdditionalResource(nullptr, "GableStone5L", true);
  }
  DebugLog("Attempting to add optional EXTRA rez file...\n");
  DebugLog(OpenOptionalRez("extra.rez", "EXTRA") ? "Added EXTRA rez file\n" : "EXTRA rez file not found\n");

  // Logo pictures, fonts, info files.
  FindImagePath("plogof", g_szPartnerLogoF, sizeof g_szPartnerLogoF);
  FindImagePath("plogot", g_szPartnerLogoT, sizeof g_szPartnerLogoT);
  DebugLog("Initializing FreeType library...\n");
  // The font library has to be up before InitText sets up the text engine further down.
  engine->InitFontLibrary();
  g_GameInfo.SetLog(&g_Log);
  DebugLog("Loading fif files...\n");
  // Results are ignored on purpose of a tolerant start: a build may lack some of these files, and
  // the reads below pass defaults. A loose copy beside the program takes the place of the
  // archive's.
  for (const char* name : {"game.fif", "build.fif", "config.fif", "localize.fif", "ingamead.fif", "partner.fif"}) {
    LoadLooseOrArchive(name);
  }
  std::string looseLanguage = LooseFile("language.fif");
  // Here a loose file that fails to load still leads on to the archive's copy.
  if (FileExists(looseLanguage.c_str()) && g_GameInfo.Load(looseLanguage.c_str(), nullptr, nullptr)) {
    g_Log.Print("loaded info\\language.fif from file in exe directory\n");
  } else if (g_GameInfo.Load("info\\language.fif", &g_RezFileLoader, nullptr)) {
    g_Log.Print("loaded info\\language.fif\n");
  } else {
    g_Log.Print("failed to load info\\language.fif\n");
  }
  // Unlike the files above, these are taken from the archives alone; a loose copy has no effect.
  for (const char* item : {"info\\recolor.fif", "info\\edition.fif", "info\\premium.fif"}) {
    g_GameInfo.Load(item, &g_RezFileLoader, nullptr);
  }
  // Read after the edition file is in, as that can carry the switch. The answer decides whether
  // the premium partner texts are loaded, and later the version string and window title.
  g_bPremium = g_GameInfo.GetBoolWhere("EDITION", nullptr, nullptr, "Premium", false, true);
  if (g_bPremium) g_GameInfo.Load("info\\PartnerPremium.fif", &g_RezFileLoader, nullptr);
  // Built after recolor.fif was loaded, since the tables are made from the info data.
  engine->BuildRecolorTables(g_GameInfo);

  // Language and settings.
  LoadLanguage();
  g_GameInfo.DumpToLog();
  LoadServerSettings();
  // A test aid that alters the loaded texts. It must follow LoadLanguage to reach the language's
  // own texts.
  if (g_GameInfo.GetBoolWhere("debug", nullptr, nullptr, "relpacexchartest", false, true)) {
    for (const char* type : {"text", "text1", "text2", "text3", "text4", "text5", "text6", "string"}) {
      g_GameInfo.ReplaceChars(type, "val", 'X', " ");
    }
  }

  // Build settings, channel id, version.
  DebugLog("Loading build parameter overrides...\n");
  LoadBuildSettings();
  // The channel id has three sources, and the later ones win: the build settings, then the
  // portal's own key, then the registry value. A source that finds nothing leaves the earlier id
  // in place.
  CopyCut(g_szChannelId, sizeof g_szChannelId, g_Build.szChannelId);
  DebugLog("Looking for a custom channel id...\n");
  if (FindCustomChannelId()) {
    DebugLog("Custom channel id found: %s\n", g_szChannelId);
  } else {
    DebugLog("Custom channel id not found\n");
  }
  DebugLog("Loading build parameter overrides from the registry...\n");
  char channel[128];
  // Read into a local buffer, so a failed read cannot spoil the id found so far.
  if (RegReadString("ChannelID", g_Build.szRegistryFolder, channel, sizeof channel)) {
    CopyCut(g_szChannelId, sizeof g_szChannelId, channel);
  }
  std::string version = "v1.1";
  for (const char* suffix : {g_Build.szPartnerVersionSuffix, g_Build.szVersionSuffix, g_Build.szLocalizeVersionSuffix}) {
    // Empty suffixes add no dot: "ab", "" and "de" in a premium game give "v1.1.ab.de.pm".
    if (*suffix) version += std::string(".") + suffix;
  }
  if (g_bPremium) version += ".pm";
  CopyCut(g_szVersion, sizeof g_szVersion, version);
  DebugLog("Version string is %s...\n", g_szVersion);
  // The date and time are those at which this source was compiled, not those of the start.
  std::snprintf(g_szVersionStamp, sizeof g_szVersionStamp, "%s (%s %s)", g_szVersion, __DATE__, __TIME__);
  DebugLog("Version string with time stamp is %s\n", g_szVersionStamp);
  if (g_szChannelId[0]) {
    DebugLog("Channel ID is %s\n", g_szChannelId);
  } else {
    DebugLog("Channel ID is empty\n");
  }

  // Text engine, translation table, title, network.
  DebugLog("Initializing FenText...\n");
  // Needs the font library and the loaded info data.
  engine->InitText(g_GameInfo, &g_RezFileLoader, kSystemFontFolder);
  LoadTranslationTable();
  DebugLog("Performing version adjustments...\n");
  // The title is itself a localised text, so it can be set only after the language is loaded.
  UpdateWindowTitle();
  DebugLog("Initializing network communications...\n");
  // The log is attached before Init so that the network start can be logged too.
  if (g_bLoggingOn) g_ServerPost.SetLog(&g_Log);
  g_ServerPost.Init();
  {
    // The pointers lead to globals and literals, which outlive this block. Empty settings are
    // replaced by defaults, and an empty channel id is passed as null.
    CHighScoreServer server;
    server.pszHost = g_Build.szHighScoreServer;
    server.pszVersion = g_szVersion;
    server.pszLanguage = g_szLanguage[0] ? g_szLanguage : "english";
    server.pszRegion = g_Build.szRegion[0] ? g_Build.szRegion : "northamerica";
    server.pszChannelId = g_szChannelId[0] ? g_szChannelId : nullptr;
    // Failing here is only logged; the game runs without online tables.
    if (!StartOnlineScoreTables(&g_ServerPost, server)) DebugLog("The online score tables could not start\n");
    if (g_bWorldRecordsForcedOff) {
      DebugLog("World records are off: no leader-board host is configured\n");
    } else {
      DebugLog("World records can be posted to %s\n", g_Build.szHighScoreServer);
    }
  }

  // Options and profiles.
  DebugLog("Loading option settings...\n");
  // Comes before the profiles and the engine: the window mode, volumes and switches used below
  // have to be settled by then.
  LoadOptions();
  DebugLog("Initializing and loading the user manager...\n");
  // A track is passed or perfect over the levels its table holds.
  CUser::SetTrackLevelCounter(GetNumLevelsOfTrack);
  g_UserList.Clear();
  g_UserList.ReadIni(g_szIniPath);
  // After this there is a profile to play with even when the settings file held none.
  g_UserList.EnsureDefaultUser();
  m_bUsersLoaded = true;
  const char* current = g_Build.szVersionSuffix;
  const char* saved = g_szSavedVersionSuffix;
  // Profiles of another edition are dropped, except when either side is "fen" or "int". Saved
  // "plw" under current "tmb" clears them; saved "fen" under "tmb" keeps them. An empty saved
  // suffix keeps them as well, while an empty current one does not.
  auto isKeep = [](const char* s) { return strcasecmp(s, "fen") == 0 || strcasecmp(s, "int") == 0; };
  if (saved[0] && strcasecmp(saved, current) != 0 && !isKeep(saved) && !isKeep(current)) {
    g_UserList.Clear();
    g_CurrentUser.Clear();
    g_UserList.EnsureDefaultUser();
  }

  // Window mode and the engine.
  DebugLog("Checking for valid window mode settings...\n");
  if (!m_Options.bFullScreen) {
    const char* keys[] = {m_bPalettized ? "ERROR_DESKTOP_BITDEPTH" : nullptr,
                          m_nScreenHeight < 800 ? "ERROR_DESKTOP_RESOLUTION" : nullptr};
    for (const char* key : keys) {
      // A yes to the first question already means full screen, so the second is not asked. A no
      // closes the window and ends the start.
      if (!key || m_Options.bFullScreen) continue;
      if (SysMessageBoxLocalised(key, "GAME_TITLE", g_hMainWnd, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        m_Options.bFullScreen = 1;
      } else {
        PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
        return false;
      }
    }
  }
  // Without kKilnWindowed the engine starts in full screen.
  DWORD flags = m_Options.bFullScreen ? kKilnSysMemCopies : kKilnSysMemCopies | kKilnWindowed;
  if (g_bDisableSysMemToVid) flags &= ~static_cast<DWORD>(kKilnSysMemCopies);
  if (g_bPreLoadAllImages) flags |= kKilnPreload;
  flags |= kKilnPrioritySound | kKilnCapSleep;
  int depth = g_bFullScreen32Bit ? 32 : 16;
  DebugLog("Initializing Kiln with Flags value = %i\n", static_cast<int>(flags));
  DebugLog("StartFullScreen = %s\n", m_Options.bFullScreen ? "true" : "false");
  bool ok = engine->InitEngine(g_hMainWnd, 1024, 768, depth, flags);
  // A failed full-screen start at 32 bits is tried again at 16, and then at 16 in a window. A
  // start that was windowed or at 16 bits to begin with gets no second try.
  if (!ok && !(flags & kKilnWindowed) && depth != 16) {
    DebugLog("Trying to initialize Kiln again but in full-screen 16-bit color this time...\n");
    ok = engine->InitEngine(g_hMainWnd, 1024, 768, 16, flags);
    if (!ok) {
      flags |= kKilnWindowed;
      ok = engine->InitEngine(g_hMainWnd, 1024, 768, 16, flags);
    }
  }
  // Taken from the engine and not from the option, because the retries may have ended in a window
  // although full screen was wanted.
  m_bWindowed = ok && engine->IsWindowed();
  if (!ok) {
    DebugLog("ERROR - Can't initialize KILN32!\n");
    SysMessageBoxLocalised("ERROR_CANTINITKILN", "GAME_TITLE", g_hMainWnd, MB_OK | MB_ICONSTOP);
    return false;
  }

  // Sets, sound, decoders, behaviours.
  engine->SetupSets(g_nEffectsVolume);
  if (g_bDisableAllAudio) {
    g_Log.Print("All audio is disabled.\n");
    engine->SwitchSoundsOff();
  } else if (engine->HasSoundManager()) {
    const char* device = engine->GetSoundDeviceName();
    if (device) {
      DebugLog("Sound Device Name is %s\n", device);
    } else {
      DebugLog("Sound Device Name is NULL\n");
    }
    // The device name may be null, so it is tested before the comparison; the setting alone is
    // enough to switch frequency control off.
    if (g_bDisableFreqControl || (device && strcasecmp(device, "Emu10k1m.sys") == 0)) {
      g_Log.Print("Frequency control is disabled.\n");
      engine->DisableFrequencyControl();
    }
  }
  DebugLog("Kiln has been successfully initialized.\n");
  DebugLog("Adding OggVorbis sound decoder...\n");
  DebugLog("Adding Fim decoder...\n");
  // Decoders must be in place before the global sounds and pictures are added below, as those may
  // need them.
  engine->AddDecoders();
  DebugLog("Adding logics...\n");
  engine->RegisterLogics();
  DebugLog("Setting up house data...\n");
  engine->LocaliseHouseData();

  // States, global sets, sounds.
  DebugLog("Initializing the State manager...\n");
  g_GameStateMgr.Term();  // Init forgets whatever it held; nothing may be left over
  g_GameStateMgr.Init(nullptr);
  // The loading bar runs over the items these folders of the archive hold.
  const int nLoadItems = CountGlobalItems(0, "GAME_IMAGES") + CountGlobalItems(1, "GAME_SOUNDS");
  // The total goes to the loading state as its first argument, so both folders are counted before
  // the state begins. The animations are not part of the count.
  g_GameStateMgr.ChangeState(kStateLoading, nLoadItems, 0, 0);
  // The sets are added while the loading state is current, images first and then sounds.
  AddGlobalSets(0, "GAME_IMAGES", "Loading global images...\n", "Added %i global game image sets\n");
  engine->CreateCoverSpriteHolder();
  AddGlobalSets(1, "GAME_SOUNDS", "Loading global sounds...\n", "Added %i global game sounds\n");
  AddGlobalSets(2, "GAME_ANIS", "Loading global animations...\n", "Added %i global game anis\n");
  DebugLog("Initializing message box draw statics...\n");
  // Made once the global images are in, which is also before any state could open a box over
  // itself.
  engine->CreateMessageBoxStatics();
  // Has to follow the sounds, because the format is taken from the first of them. Failure is only
  // logged.
  if (engine->SetPrimarySoundFormat()) {
    DebugLog("Successfully set primary audio buffer format to first sound's settings\n");
  } else {
    DebugLog("WARNING - Unable to set the primary buffer format for the sounds!\n");
  }
  // The gaps name sounds of the GAME_SOUNDS folder and are therefore set after it has been added.
  engine->SetSoundGap("GAME_A_SHORT_SOUND", 33);
  for (const char* sound : {"GAME_HOUSE_TRAININCOME", "GAME_HOUSE_COLLECTRENT1", "GAME_HOUSE_COLLECTRENT2",
                            "GAME_BAR_GOALCHECK", "GAME_BAR_GOALUNCHECK", "GAME_HOUSE_DAMAGEAPPEAR",
                            "GAME_HOUSE_HARVESTAPPEAR"}) {
    engine->SetSoundGap(sound, 100);
  }
  engine->SetSoundGap("GAME_HOUSE_ADDEARNINGSLAND", 300);
  engine->SetSoundGap("GAME_HOUSE_DOORBELL", 1500);
  DebugLog("Initializing the music loader...\n");
  engine->ClearSoundCache();
  DebugLog("Initializing the house image manager...\n");
  engine->ClearHouseStyle();

  // The first state.
  int first = g_Build.bSkipLogo1 ? kStateTitle : kStateLogo;
  // A developer or test start goes straight into the level it names.
  if (ApplyPlayStart(ParsePlayStart(pszStartString))) first = kStatePlay;
  DebugLog("Setting starting state (%i)...\n", first);
  // If the first state cannot be entered the start has failed, and neither done flag is set.
  if (!g_GameStateMgr.ChangeState(first, 0, 0, 0)) return false;
  g_bInitDone = m_bInitDone = true;
  if (g_Build.bEnableImeOnlyInTextDialogs || (g_nWinVersion < g_Build.nEnableImeMinVersion && !g_bEnglish)) {
    // Takes the input method away from the window, either because the build wants it in text
    // dialogs alone or because the system is older than the set minimum and the language is not
    // English. The old context is kept for Term to give back.
    g_hSavedImeContext = ImmAssociateContext(g_hMainWnd, nullptr);
  }
  DebugLog("CGameMgr::Init() - Exit\n");
  return true;
}

// Runs once; options and profiles are written only when they were read, so that a start that
// failed early never replaces the player's file with defaults.
void CGameMgr::Term() {
  // Set again by Init, so a manager that is started anew can also be taken down anew.
  if (m_bTermDone) {
    DebugLog("CGameMgr::Term() - Exit (one-shot early return)\n");
    return;
  }
  m_bTermDone = true;
  CGameEngineSeam* engine = GetEngineSeam();
  DebugLog("CGameMgr::Term() - Enter\n");
  DebugLog("Terminating the state manager...\n");
  // States go first, while the engine, sounds and archives they may use on leaving are still
  // there.
  g_GameStateMgr.Term();
  {
    // The options and the profiles go into the settings and registry files in one write each.
    fenplat::CDeferredWrites saveOnce;
    if (m_bOptionsLoaded) {
      DebugLog("Saving options...\n");
      // SaveOptions asks the engine for its window mode and volume, so it must run before
      // TermEngine.
      SaveOptions();
    }
    if (m_bUsersLoaded) {
      DebugLog("Saving users...\n");
      // g_CurrentUser is a working copy; what was played is carried back into the list before the
      // list is written. If its GUID is not in the list, the list is written as it stands.
      if (CUser* user = g_UserList.FindByGuid(g_CurrentUser.m_szGuid)) user->Copy(g_CurrentUser);
      g_UserList.WriteIni(g_szIniPath, g_CurrentUser.m_szGuid);
    }
  }
  m_bOptionsLoaded = m_bUsersLoaded = false;
  // Called after the block above has ended and its collected writes have been carried out, so that
  // their faults can be told as well.
  TellFileFaultsAtExit();
  DebugLog("Terminating the User manager...\n");
  g_UserList.Clear();
  DebugLog("Terminating the HighScores manager...\n");
  // The score tables were given g_ServerPost at the start and so end before it does.
  TermScoreTables();
  FreeCryptBuffers();
  DebugLog("Terminating the music loader...\n");
  engine->ClearSoundCache();
  if (g_Build.bDoSurveyLink && !m_bSurveyOpened && g_Build.szSurveyLink[0]) {
    // Marked before opening, so the page opens once for this manager even if it is started and
    // ended again.
    m_bSurveyOpened = true;
    OpenUrl(g_Build.szSurveyLink);
  }
  // The cover sprites are placed in the engine and have to go before it.
  engine->DeleteCoverSpriteHolder();
  DebugLog("Terminating HouseImageMgr...\n");
  engine->ClearHouseStyle();
  DebugLog("Terminating Kiln...\n");
  engine->TermEngine();
  engine->FreeRecolorTables();
  DebugLog("Closing RezMgr...\n");
  // Closed after the engine, whose images and sounds came from the archives. It may be closed
  // already when the start failed early.
  if (g_RezMgr.IsOpen()) g_RezMgr.Close();
  DebugLog("Terminating FenText...\n");
  engine->TermText();
  DebugLog("Terminating the FreeType library...\n");
  // The reverse of the start: the text engine ends before the font library it was set up on.
  engine->TermFontLibrary();
  if (engine->HasDecoders()) {
    DebugLog("Deleting the OggVorbis decoder...\n");
    DebugLog("Deleting the Fim decoder...\n");
    engine->RemoveDecoders();
  }
  DebugLog("Terminating the leaderboards...\n");
  DebugLog("Terminating the network communications...\n");
  g_ServerPost.Term();
  DebugLog("Terminating the base class...\n");
  g_bInitDone = m_bInitDone = false;
  if (g_hSavedImeContext) {
    // Done while the window handle is still known. The handle is cleared afterwards, so a second
    // run cannot give the same context back twice.
    ImmAssociateContext(g_hMainWnd, g_hSavedImeContext);
    g_hSavedImeContext = nullptr;
  }
  SetGameStateHost(nullptr);
  CFenGame::Term();
  DebugLog("Terminating the log system - END\n");
  // The log closes last so that the steps above can still write to it.
  if (g_bLoggingOn) {
    g_bLoggingOn = false;
    g_Log.Close();
  }
}

// Chooses the portal's reader by the build's version suffix, ignoring case. False leaves
// g_szChannelId untouched, so the id from the build settings stays.
bool CGameMgr::FindCustomChannelId() {
  if (strcasecmp(g_Build.szVersionSuffix, "plw") == 0) return ReadPlwChannelId();
  if (strcasecmp(g_Build.szVersionSuffix, "tmb") == 0) return ReadTmbChannelId();
  return false;
}

// The portal keys live under HKEY_CLASSES_ROOT and HKEY_LOCAL_MACHINE, which are always empty
// here, so both report nothing.
bool CGameMgr::ReadPlwChannelId() {
  DebugLog("Looking for PLW channel id...\n");
  HKEY hKey = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "Software\\Dovemarlings\\Pellowgate\\1.2\\Preferences\\MainApp", 0,
                    KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(hKey);
  return false;
}

bool CGameMgr::ReadTmbChannelId() {
  DebugLog("Looking for TMB channel id...\n");
  HKEY hKey = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\TamblewickPlays\\300", 0, KEY_QUERY_VALUE, &hKey) !=
      ERROR_SUCCESS) {
    return false;
  }
  DWORD value = 0, size = sizeof value, type = 0;
  // Accepted only when the value is a REG_DWORD, because just four bytes are offered for it; a
  // text value gives false.
  bool ok = RegQueryValueExA(hKey, "ChannelID", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD;
  // Closed before the result is looked at, so neither return leaves the key open.
  RegCloseKey(hKey);
  if (!ok) return false;
  // The number is stored as decimal text: 42 becomes "42".
  std::snprintf(g_szChannelId, sizeof g_szChannelId, "%lu", static_cast<unsigned long>(value));
  DebugLog("Tmb channel id = %s\n", g_szChannelId);
  return true;
}

// Builds the title from the game's name and at most one suffix. A premium game tries the partner's
// suffix first and uses the edition's when that is empty; other games go straight to the
// edition's. The fixed English name stands in when the text is missing.
void CGameMgr::UpdateWindowTitle() {
  char title[100];
  GetText("GAME_TITLE", title, sizeof title, "Gablestone: The Lantern Years");
  char suffix[62] = {};
  if (g_bPremium) GetInfoText(suffix, sizeof suffix, "PartnerEdition", "PartnerPremiumWindowTitleSuffix", "");
  if (!suffix[0]) GetInfoText(suffix, sizeof suffix, "EDITION", "WindowTitleSuffix", "");
  std::string text = title;
  if (suffix[0]) text += std::string(" ") + suffix;
  SetWindowTextA(g_hMainWnd, text.c_str());
  CFenState* state = g_GameStateMgr.GetCurrentState();
  // A title screen that is already up is started again so that it shows the change. The command is
  // posted, so the state is not replaced while this method may be running inside it.
  if (state && state->GetId() == kStateTitle) PostMessageA(g_hMainWnd, WM_COMMAND, kCmdTitleAgain, 0);
}

void CGameMgr::LoadOptions() {
  LoadGameOptions(m_Options, g_szIniPath);
  // Each run starts on a play music of its own.
  PickRandomMusicNumber();
  // From now on Term may write the options back; before this it would have replaced the player's
  // file with defaults.
  m_bOptionsLoaded = true;
}

// The engine's own values are gathered only while it is valid. Otherwise bValid is false and tells
// SaveGameOptions not to rely on the rest of the state.
void CGameMgr::SaveOptions() {
  CGameEngineSeam* engine = GetEngineSeam();
  CEngineOptionState state;
  state.bValid = engine->IsValid();
  if (state.bValid) {
    state.bWindowed = engine->IsWindowed();
    state.bSoundsOff = engine->AreSoundsOff();
    state.nEffectsVolume = engine->GetEffectsVolume();
  }
  SaveGameOptions(m_Options, state, g_szIniPath);
}
