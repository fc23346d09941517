// Every archive key and text key the code names must be in the built-in archive. The keys are
// found in the sources themselves (SourcesNameOnlyKeysTheArchiveHolds below): literals passed to
// the calls that take keys, every literal shaped like a key, and the ranges declared beside code
// that formats keys. The table below adds what the scan cannot see: info files, their settings,
// fonts and the frame numbers of image sets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/builtincontent.h"
#include "engine/util/feninfo.h"
#include "engine/rez/rezfileloader.h"
#include "engine/rez/rezmgr.h"
#include "game/town/housemodel.h"
#include "game/town/upgradeoption.h"
#include "tests/support/sourcekeys.h"

namespace {

// Tells Has how to split the key string and where to look it up. Kinds with a "|" pack several
// parts into one string, so a table row stays a kind and a literal.
enum class Kind {
  kFile,     // an item by file name: "INFO\\GAME.FIF"
  kDir,      // a directory, e.g. an image set: "GAME_IMAGES"
  kText,     // a text key of the English text table
  kSetting,  // "file|section|key": a key of an info file's first instance of a section
  kItem,     // "path|EXT": an item by path and the type of an extension, e.g. "GAME_SOUNDS_CLICK|WAV"
  kFrames,   // "folder|1,2,3": an image set holding these frame numbers (the number in an item's name)
};

// The key pointer is borrowed. Table rows point at literals; for composed keys the tests pass
// c_str() of a string that must outlive the call to Has.
struct ContentKey {
  Kind kind;
  const char* key;
};

// Some keys stand here more than once, under different groups or in another spelling, which costs
// a repeated lookup and nothing else. A row names the least the archive must hold: extra frames or
// settings beside the listed ones do not fail the test.
const ContentKey kContentKeys[] = {
    // Info files of the start-up.
    {Kind::kFile, "info\\game.fif"},
    {Kind::kFile, "info\\build.fif"},
    {Kind::kFile, "info\\config.fif"},
    {Kind::kFile, "info\\language.fif"},
    {Kind::kFile, "info\\lang-english.fif"},
    {Kind::kFile, "info\\recolor.fif"},
    {Kind::kFile, "info\\edition.fif"},
    {Kind::kFile, "info\\localize.fif"},
    {Kind::kFile, "info\\ingamead.fif"},
    {Kind::kFile, "info\\partner.fif"},
    {Kind::kFile, "info\\premium.fif"},
    {Kind::kFile, "info\\PartnerPremium.fif"},
    {Kind::kSetting, "info\\partner.fif|PARTNER|PARTNER_VERSION_SUFFIX"},
    {Kind::kSetting, "info\\localize.fif|LOCALIZE|LOCALIZE_VERSION_SUFFIX"},
    {Kind::kSetting, "info\\PartnerPremium.fif|PartnerEdition|PartnerPremiumWindowTitleSuffix"},
    // Settings of the start-up.
    {Kind::kSetting, "info\\language.fif|language|default"},
    {Kind::kSetting, "info\\game.fif|locale|region"},
    {Kind::kSetting, "info\\game.fif|servers|highscore"},
    {Kind::kSetting, "info\\game.fif|servers|imagegrid"},
    {Kind::kSetting, "info\\build.fif|BUILD|VERSION_SUFFIX"},
    {Kind::kSetting, "info\\build.fif|BUILD|REGISTRY_FOLDER"},
    {Kind::kSetting, "info\\edition.fif|EDITION|Premium"},
    {Kind::kSetting, "info\\config.fif|font|file"},
    {Kind::kSetting, "info\\config.fif|TRANSLATIONTABLE|VERSION_LOW"},
    {Kind::kSetting, "info\\recolor.fif|recolor|name"},
    // Fonts named by the [font] sections.
    {Kind::kFile, "FONTS\\DEJAVUSANS.TTF"},
    {Kind::kFile, "FONTS\\DEJAVUSANS-BOLD.TTF"},
    {Kind::kFile, "FONTS\\DEJAVUSERIF.TTF"},
    // Goals: the mini goal panel, the goal sounds and the goal texts.
    // The bottom bar: plates, tabs, meters, icons, sounds and texts.
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\MENUS\\PLATES|1,2"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\METERS|2"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\TABS\\FLASH|1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\SPLASH\\WHITE|1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\ICONS\\UPGRADES|1,2,3,4,5"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\ICONS\\UNIQUE|1,2,3,44,45"},
    {Kind::kItem, "GAME_ANIS_FORWARD100|ANI"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\TABS\\MONEY|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\TABS\\MONEY\\CLEAN|2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\TABS\\WORKERS|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\TABS\\WORKERS\\CLEAN|2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\TABS\\MATERIALS|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\TABS\\MATERIALS\\CLEAN|2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\TABS\\FARMERS|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\TABS\\FARMERS\\CLEAN|2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\TABS\\PLOT|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\TABS\\PLOT\\CLEAN|2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\TABS\\WORKERS\\POISON|2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\TABS\\FARMERS\\POISON|2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\ICONS\\MONEY|2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\ICONS\\WORKERS|2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\ICONS\\FARMERS|2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\ICONS\\MATERIALS|2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\ICONS\\HOUSES|2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\ICONS\\CARPENTER|2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\ICONS\\STONEMASON|2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\ICONS\\QUARRY|2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\ICONS\\PERMIT|2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\ICONS\\PRIME|2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\ICONS\\LANDSCAPE|2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\HOUSES\\ICONS\\PRIME\\BAR|1"},
    {Kind::kFrames, "GAME\\IMAGES\\HOUSES\\ICONS\\INSPECTED\\BAR|1"},
    {Kind::kFrames, "GAME\\IMAGES\\HOUSES\\ICONS\\PERMIT\\BAR|1"},
    {Kind::kFrames, "GAME\\IMAGES\\HOUSES\\ICONS\\DONATE\\BAR|1"},
    {Kind::kFrames, "GAME\\IMAGES\\HOUSES\\ICONS\\LIGHTNING\\BAR|1"},
    {Kind::kFrames, "GAME\\IMAGES\\HOUSES\\ICONS\\APPEAL\\NEG|0"},
    {Kind::kFrames, "GAME\\IMAGES\\HOUSES\\ICONS\\APPEAL\\POS|0"},
    {Kind::kItem, "GAME_SOUNDS_BAR_RESGETDONE|WAV"},
    {Kind::kItem, "GAME_SOUNDS_BAR_ILLNESSEVENT|WAV"},
    {Kind::kItem, "GAME_SOUNDS_BAR_TABSLIDEUP|WAV"},
    {Kind::kItem, "GAME_SOUNDS_BAR_TABCLICK|WAV"},
    {Kind::kItem, "GAME_SOUNDS_BAR_TRAININGWORKERS|WAV"},
    {Kind::kItem, "GAME_SOUNDS_BAR_HEALWORKERS|WAV"},
    {Kind::kItem, "GAME_SOUNDS_BAR_DELIVERINGMATERIALS|WAV"},
    {Kind::kItem, "GAME_SOUNDS_BAR_TRAININGFARMERS|WAV"},
    {Kind::kItem, "GAME_SOUNDS_BAR_HEALFARMERS|WAV"},
    {Kind::kText, "FIS_BAR_TAB_MONEY_AND_GOALS"},
    {Kind::kText, "FIS_BAR_TAB_WORKERS"},
    {Kind::kText, "FIS_BAR_TAB_MATERIALS"},
    {Kind::kText, "FIS_BAR_TAB_FARMERS"},
    {Kind::kText, "FIS_BAR_RES_WORKERS_TEMPLATE"},
    {Kind::kText, "FIS_BAR_RES_FARMERS_TEMPLATE"},
    {Kind::kText, "FIS_BASE_1"},
    {Kind::kText, "FIS_BASE_2"},
    {Kind::kText, "FIS_BASE_3"},
    {Kind::kText, "FIS_BASE_8"},
    {Kind::kText, "FIS_BASE_9"},
    {Kind::kText, "FIS_BASE_10"},
    {Kind::kText, "FIS_BASE_11"},
    {Kind::kText, "FIS_BASE_12"},
    {Kind::kText, "FIS_BASE_13"},
    {Kind::kText, "FIS_BASE_14"},
    {Kind::kText, "FIS_BASE_15"},
    {Kind::kText, "FIS_BASE_16"},
    {Kind::kText, "FIS_BASE_17"},
    {Kind::kText, "FIS_BASE_19"},
    {Kind::kText, "FIS_BASE_20"},
    {Kind::kText, "FIS_BASE_21"},
    {Kind::kText, "FIS_BASE_22"},
    {Kind::kText, "FIS_BASE_23"},
    {Kind::kText, "FIS_BASE_OFFER"},
    {Kind::kText, "FIS_HARVEST_MONEY"},
    {Kind::kText, "FIS_HARVEST_MATERIALS"},
    {Kind::kFrames, "GAME\\IMAGES\\GOALS\\MINI|0,1"},
    {Kind::kDir, "GAME_IMAGES_GOALS_MINI"},
    // The radius ring: no effect, a positive and a negative one.
    {Kind::kFrames, "GAME\\IMAGES\\RADIUS\\CIRCLE|0,1,2"},
    {Kind::kItem, "GAME_SOUNDS_GOALREVEALED|WAV"},
    {Kind::kItem, "GAME_SOUNDS_JOBDRIVESTART|WAV"},
    {Kind::kItem, "GAME_SOUNDS_BAR_GOALCHECK|OGG"},
    {Kind::kItem, "GAME_SOUNDS_BAR_GOALUNCHECK|WAV"},
    {Kind::kText, "FIS_GOAL_BASE_1"},
    {Kind::kText, "FIS_GOAL_BASE_2"},
    {Kind::kText, "FIS_HOUSE"},
    {Kind::kText, "FIS_HOUSES"},
    {Kind::kText, "FIS_TYPE_NAME_LOT"},
    {Kind::kText, "FIS_TYPE_NAME_LOT_PLURAL"},
    {Kind::kText, "FIS_TYPE_NAME_HOUSE"},
    {Kind::kText, "FIS_TYPE_NAME_HOUSE_PLURAL"},
    {Kind::kText, "FIS_TYPE_NAME_BUILDING"},
    {Kind::kText, "FIS_TYPE_NAME_BUILDING_PLURAL"},
    {Kind::kText, "FIS_TYPE_NAME_SHOP"},
    {Kind::kText, "FIS_TYPE_NAME_SHOP_PLURAL"},
    {Kind::kText, "FIS_TYPE_NAME_PARK"},
    {Kind::kText, "FIS_TYPE_NAME_PARK_PLURAL"},
    {Kind::kText, "FIS_TYPE_NAME_SERVICE"},
    {Kind::kText, "FIS_TYPE_NAME_SERVICE_PLURAL"},
    {Kind::kText, "FIS_TYPE_NAME_HOTEL"},
    {Kind::kText, "FIS_TYPE_NAME_HOTEL_PLURAL"},
    {Kind::kText, "FIS_TYPE_NAME_FARM"},
    {Kind::kText, "FIS_TYPE_NAME_FARM_PLURAL"},
    {Kind::kText, "FIS_GOAL_BUY_1"},
    {Kind::kText, "FIS_GOAL_BUY_2"},
    {Kind::kText, "FIS_GOAL_BUY_3"},
    {Kind::kText, "FIS_GOAL_BUY_4"},
    {Kind::kText, "FIS_GOAL_CONSTRUCT_1"},
    {Kind::kText, "FIS_GOAL_CONSTRUCT_2"},
    {Kind::kText, "FIS_GOAL_CONSTRUCT_3"},
    {Kind::kText, "FIS_GOAL_CONSTRUCT_4"},
    {Kind::kText, "FIS_GOAL_COUNT_1"},
    {Kind::kText, "FIS_GOAL_COUNT_2"},
    {Kind::kText, "FIS_GOAL_COUNT_3"},
    {Kind::kText, "FIS_GOAL_COUNT_4"},
    {Kind::kText, "FIS_GOAL_DEMOLISH_1"},
    {Kind::kText, "FIS_GOAL_DEMOLISH_2"},
    {Kind::kText, "FIS_GOAL_DEMOLISH_3"},
    {Kind::kText, "FIS_GOAL_DEMOLISH_4"},
    {Kind::kText, "FIS_GOAL_BUYTYPE_1"},
    {Kind::kText, "FIS_GOAL_BUYTYPE_2"},
    {Kind::kText, "FIS_GOAL_BUYTYPE_3"},
    {Kind::kText, "FIS_GOAL_BUYTYPE_4"},
    {Kind::kText, "FIS_GOAL_APPEAL_1"},
    {Kind::kText, "FIS_GOAL_APPEAL_1_NEG"},
    {Kind::kText, "FIS_GOAL_APPEAL_3"},
    {Kind::kText, "FIS_GOAL_APPEAL_3_NEG"},
    {Kind::kText, "FIS_GOAL_BLUEPRINT_1"},
    {Kind::kText, "FIS_GOAL_BLUEPRINT_2"},
    {Kind::kText, "FIS_GOAL_MONEY_1"},
    {Kind::kText, "FIS_GOAL_MONEY_2"},
    {Kind::kText, "FIS_GOAL_RENT_1"},
    {Kind::kText, "FIS_GOAL_RENT_2"},
    {Kind::kText, "FIS_GOAL_HOUSE_1"},
    {Kind::kText, "FIS_GOAL_HOUSE_2"},
    {Kind::kText, "FIS_GOAL_HOUSE_3"},
    {Kind::kText, "FIS_GOAL_HOUSE_4"},
    {Kind::kText, "FIS_GOAL_PREMIER_1"},
    {Kind::kText, "FIS_GOAL_PREMIER_2"},
    {Kind::kText, "FIS_GOAL_PREMIER_3"},
    {Kind::kText, "FIS_GOAL_PREMIER_4"},
    {Kind::kText, "FIS_GOAL_SELL_1"},
    {Kind::kText, "FIS_GOAL_SELL_2"},
    {Kind::kText, "FIS_GOAL_SELL_3"},
    {Kind::kText, "FIS_GOAL_SELL_4"},
    {Kind::kText, "FIS_GOAL_PRIME_1"},
    {Kind::kText, "FIS_GOAL_PRIME_2"},
    {Kind::kText, "FIS_GOAL_PRIME_3"},
    {Kind::kText, "FIS_GOAL_PRIME_4"},
    {Kind::kText, "FIS_GOAL_INSPECT_1"},
    {Kind::kText, "FIS_GOAL_INSPECT_2"},
    {Kind::kText, "FIS_GOAL_INSPECT_3"},
    {Kind::kText, "FIS_GOAL_INSPECT_4"},
    {Kind::kText, "FIS_GOAL_PERMIT_1"},
    {Kind::kText, "FIS_GOAL_PERMIT_2"},
    {Kind::kText, "FIS_GOAL_PERMIT_3"},
    {Kind::kText, "FIS_GOAL_PERMIT_4"},
    {Kind::kText, "FIS_GOAL_DONATE_1"},
    {Kind::kText, "FIS_GOAL_DONATE_2"},
    {Kind::kText, "FIS_GOAL_DONATE_3"},
    {Kind::kText, "FIS_GOAL_DONATE_4"},
    {Kind::kText, "FIS_GOAL_FOURSTAR_1"},
    {Kind::kText, "FIS_GOAL_FOURSTAR_2"},
    {Kind::kText, "FIS_GOAL_FOURSTAR_3"},
    {Kind::kText, "FIS_GOAL_FOURSTAR_4"},
    {Kind::kText, "FIS_GOAL_WORKERS_1"},
    {Kind::kText, "FIS_GOAL_WORKERS_2"},
    {Kind::kText, "FIS_GOAL_WORKERS_3"},
    {Kind::kText, "FIS_GOAL_WORKERS_4"},
    {Kind::kText, "FIS_GOAL_REPAIR_1"},
    {Kind::kText, "FIS_GOAL_REPAIR_2"},
    {Kind::kText, "FIS_GOAL_REPAIR_3"},
    {Kind::kText, "FIS_GOAL_REPAIR_4"},
    {Kind::kText, "FIS_GOAL_RESTORE_1"},
    {Kind::kText, "FIS_GOAL_RESTORE_2"},
    {Kind::kText, "FIS_GOAL_RESTORE_3"},
    {Kind::kText, "FIS_GOAL_RESTORE_4"},
    {Kind::kText, "FIS_GOAL_FARMERS_1"},
    {Kind::kText, "FIS_GOAL_FARMERS_2"},
    {Kind::kText, "FIS_GOAL_FARMERS_3"},
    {Kind::kText, "FIS_GOAL_FARMERS_4"},
    {Kind::kText, "FIS_GOAL_EMPTY_1"},
    {Kind::kText, "FIS_GOAL_EMPTY_2"},
    {Kind::kText, "FIS_GOAL_FULL_1"},
    {Kind::kText, "FIS_GOAL_FULL_2"},
    {Kind::kText, "FIS_GOAL_FULL_3"},
    {Kind::kText, "FIS_GOAL_NONNEGAPPEAL_1"},
    {Kind::kText, "FIS_GOAL_NONNEGAPPEAL_2"},
    {Kind::kText, "FIS_GOAL_NONNEGAPPEAL_3"},
    {Kind::kText, "FIS_GOAL_NORUNDOWN_1"},
    {Kind::kText, "FIS_GOAL_NORUNDOWN_2"},
    {Kind::kText, "FIS_GOAL_NORUNDOWN_3"},
    {Kind::kText, "FIS_GOAL_MINAPPEAL_1"},
    {Kind::kText, "FIS_GOAL_MINAPPEAL_2"},
    {Kind::kText, "FIS_GOAL_MINAPPEAL_3"},
    {Kind::kText, "FIS_GOAL_SICKNESS_1"},
    {Kind::kText, "FIS_GOAL_SICKNESS_2"},
    {Kind::kText, "FIS_GOAL_SICKNESS_3"},
    {Kind::kText, "FIS_GOAL_SICKNESS_4"},
    {Kind::kText, "FIS_GOAL_SICKNESS_5"},
    {Kind::kText, "FIS_GOAL_SICKNESS_6"},
    {Kind::kText, "FIS_GOAL_PAINT_1"},
    {Kind::kText, "FIS_GOAL_PAINT_2"},
    {Kind::kText, "FIS_GOAL_PAINT_3"},
    {Kind::kText, "FIS_GOAL_PAINT_PAINTED"},
    {Kind::kText, "FIS_GOAL_OWNTYPE_1"},
    {Kind::kText, "FIS_GOAL_OWNTYPE_3"},
    {Kind::kText, "FIS_GOAL_OWNTYPE_4"},
    {Kind::kText, "FIS_GOAL_UPGRADE_1"},
    {Kind::kText, "FIS_GOAL_LANDSCAPE_1"},
    {Kind::kText, "FIS_GOAL_LANDSCAPE_2"},
    {Kind::kText, "FIS_GOAL_LANDSCAPEFARMS_1"},
    {Kind::kText, "FIS_GOAL_LANDSCAPEFARMS_2"},
    {Kind::kText, "FIS_GOAL_HOUSEAPPEAL_1"},
    {Kind::kText, "FIS_GOAL_HOUSEAPPEAL_2"},
    {Kind::kText, "FIS_GOAL_OWNTYPE_STAR_1"},
    {Kind::kText, "FIS_GOAL_OWNTYPE_STAR_2"},
    {Kind::kText, "FIS_GOAL_OWNTYPE_STAR_3"},
    {Kind::kText, "FIS_GOAL_OWNTYPE_STAR_4"},
    {Kind::kText, "FIS_GOAL_OWNTYPE_STAR_5"},
    {Kind::kText, "FIS_GOAL_OWNTYPE_STAR_6"},
    {Kind::kText, "FIS_GOAL_OWNTYPE_STAR_7"},
    {Kind::kText, "FIS_GOAL_OWNTYPE_STAR_8"},
    {Kind::kText, "FIS_GOAL_OWNTYPE_STAR_9"},
    {Kind::kText, "FIS_GOAL_OWNTYPE_STAR_10"},
    {Kind::kText, "FIS_GOAL_UPGRADE_2"},
    {Kind::kText, "FIS_GOAL_UPGRADE_3"},
    {Kind::kText, "FIS_GOAL_UPGRADE_4"},
    {Kind::kText, "FIS_GOAL_UPGRADE_5"},
    {Kind::kText, "FIS_GOAL_UPGRADE_6"},
    {Kind::kText, "FIS_GOAL_UPGRADE_7"},
    {Kind::kText, "FIS_GOAL_UPGRADE_8"},
    {Kind::kText, "FIS_GOAL_UPGRADE_9"},
    {Kind::kText, "FIS_GOAL_UPGRADE_10"},
    {Kind::kText, "FIS_GOAL_UPGRADE_11"},
    // Pictures composed by image-meta scripts, and the layouts of their texts.
    {Kind::kFrames, "GAME\\IMAGES\\GUI\\BUTTONOK|1,2,3,4"},
    // The message boxes: box frames, headers and buttons (global image sets "GAME_..."), their texts.
    {Kind::kFrames, "GAME\\IMAGES\\MESSAGEBOXES|1,2,3,4,7,9,10,12,34,36,38"},
    {Kind::kDir, "GAME_IMAGES_MESSAGEBOXES"},
    {Kind::kFrames, "GAME\\IMAGES\\MESSAGEBOXHEADERS\\DEFAULT|1,2"},
    {Kind::kFrames, "GAME\\IMAGES\\MESSAGEBOXHEADERS\\BRAMBLEBUNS|1,2"},
    {Kind::kFrames, "GAME\\IMAGES\\MESSAGEBOXHEADERS\\HIGHSCORES|1,2"},
    {Kind::kDir, "GAME_IMAGES_MESSAGEBOXHEADERS_HIGHSCORES"},
    {Kind::kFrames, "GAME\\IMAGES\\MESSAGEBOXHEADERS\\CASUALLOCKED|1,2"},
    {Kind::kFrames, "GAME\\IMAGES\\MESSAGEBOXHEADERS\\MAPLOCKED|1,2"},
    {Kind::kFrames, "GAME\\IMAGES\\MESSAGEBOXHEADERS\\DELETEPROFILE|1,2"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\OK|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\CANCEL|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\YES|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\NO|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\NEXT|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\BACK|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\MOREGAMES|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\DLGNOTHANKS|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\DLGSUBMIT|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\ONLINESUPPORT|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\SEND|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\CONTINUEGAME|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\NEWGAME|1,2,3,4"},
    {Kind::kText, "MSG_RESETHOMERECORDSCONFIRMATON"},
    {Kind::kText, "CANTRUNWINDOWED"},
    {Kind::kText, "CANTRUNWINDOWED256"},
    // The loading and logo screens: pictures, the logo's sprites and sounds.
    {Kind::kFile, "LOADING\\SCREENS\\LOADING.FIM"},
    {Kind::kFile, "LOGO\\SCREENS\\LOGO.FIM"},
    {Kind::kFile, "LOGO2\\SCREENS\\LOGO2.FIM"},
    {Kind::kFile, "LOGO3\\SCREENS\\LOGO3.FIM"},
    {Kind::kFile, "LOGO4\\SCREENS\\LOGO4.FIM"},
    {Kind::kFile, "LOGO5\\SCREENS\\LOGO5.FIM"},
    {Kind::kFrames, "LOGO\\IMAGES\\BALL|1,2,3,4,5"},
    {Kind::kFrames, "LOGO\\IMAGES\\STAR|0,1,2,3"},
    {Kind::kFrames, "LOGO\\IMAGES\\URL|1,2,3,4"},
    {Kind::kFile, "LOGO\\SOUNDS\\DRUMS.WAV"},
    {Kind::kFile, "LOGO\\SOUNDS\\SYMBAL.WAV"},
    {Kind::kFile, "GAME\\IMAGES\\SIGNS\\WELCOME1.FIM"},
    {Kind::kSetting, "info\\lang-english.fif|text_defaults|scale_font_to_fit_rect_enabled"},
    {Kind::kSetting, "info\\lang-english.fif|text|id"},
    // Global sounds (the folder GAME_SOUNDS loaded with the prefix "GAME": GAME_HOUSE_DOORBELL is
    // GAME\\SOUNDS\\HOUSE\\DOORBELL) with minimum intervals set at start-up, and the GUI's cues.
    {Kind::kFile, "GAME\\SOUNDS\\A\\SHORT\\SOUND.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\TRAININCOME.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\COLLECTRENT1.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\COLLECTRENT2.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\BAR\\GOALCHECK.OGG"},
    {Kind::kFile, "GAME\\SOUNDS\\BAR\\GOALUNCHECK.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\DAMAGEAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\HARVESTAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\ADDEARNINGSLAND.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\DOORBELL.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\BUTTONCLICK.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\BUTTONGROW.WAV"},
    // Global animations (the folder GAME_ANIS loaded with the prefix "GAME": GAME_CYCLE100 is
    // GAME\\ANIS\\CYCLE100).
    {Kind::kItem, "GAME_ANIS_CYCLE100|ANI"},
    {Kind::kItem, "GAME_ANIS_CYCLE50|ANI"},
    {Kind::kItem, "GAME_ANIS_FORWARD100|ANI"},
    // Texts of the start-up and its messages.
    {Kind::kText, "GAME_TITLE"},
    {Kind::kText, "ERROR_DESKTOP_BITDEPTH"},
    {Kind::kText, "ERROR_DESKTOP_RESOLUTION"},
    {Kind::kText, "ERROR_CANTINITKILN"},
    {Kind::kText, "ERROR_LOADGAME"},
    {Kind::kText, "ERROR_SAVEGAME"},
    {Kind::kText, "FIS_USER_GUEST"},
    {Kind::kText, "THOUSANDS_SEPARATOR"},
    {Kind::kText, "CURRENCY_SYMBOL"},
    {Kind::kText, "CURRENCY_SYMBOL_AT_END"},
    // The sound cues (GAME_X is GAME\\SOUNDS\\X, TITLE_X the title screen's TITLE\\SOUNDS\\X) and the music.
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\SOLD.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\SORRY.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\BUYOFFERAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\FORSALEAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\FORSALEUNLIST.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\DEMOLISHEXPLO.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\JOBSTART.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\REVERSE.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\ELEVATOR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\PLOTSELECTED.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\TAXESPAID.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\TAXESAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\TAXESCOMPOUND.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\MAILAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\MAILZOOMIN.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\MAILCOVERAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\MAILBUTTONAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\MAILFADEOUT.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\ROYALTYCHECKAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\FIREWORKLAUNCH.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\UPGRADESTARLAUNCH.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\PAINTGLOWLAUNCH.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\LANDSCAPEFLOWERLAUNCH.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\ADDEARNINGSSTART.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\ADDEARNINGSFLY.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\BUYPERMIT.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\DONATE.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\UNDONATE.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\LIGHTNING.WAV"},
    {Kind::kFile, "TITLE\\SOUNDS\\DEMOLISHEXPLO.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\HELPWANTEDAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\PARKDIRTYAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\ROWDYAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\SMOKEAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\MEDICAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\BADCLICK.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\DIALOGPOPUP.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\GAMEPLAYTIP.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\GAMEPLAYTIPNEXT.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\POPUPTIP.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\CHEAT.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\BONUSSIGNUP.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\BONUSSIGNDOWN.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\LEVELENDSLIDEINSTOP.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\LEVELENDSIGNFADEOUT.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\LEVELENDBONUSSIGNZOOMIN.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\LEVELENDBONUSSIGNAWARD.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\GAMEOVERSLIDEIN.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\GAMEOVERSLIDEINSTOP.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\GAMEOVERSLIDEOUT.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\GAMEOVERFADEEOUT.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\POPUPTIPSIGNSLIDEIN.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\POPUPTIPSIGNSLIDESTOP.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\POPUPTIPSIGNFADEOUT.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\WORKINGDIALOG.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\LEVELFAIL.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\GOALREVEALED.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\BADBARBUTTONCLICK.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\SIGNFALLSTART.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\SIGNFALL.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\SIGNDOCK.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\SIGNCONFETTIAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\STARBURSTLAUNCH.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\GLOBEPINDROP.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\GLOBEPINLAND.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\GLOBECROWNAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\GLOBEGIFTAPPEAR.WAV"},
    {Kind::kFile, "TITLE\\SOUNDS\\HOUSESTOP.WAV"},
    {Kind::kFile, "TITLE\\SOUNDS\\BELL.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\JOBDRIVESTART.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\JOBWATERDRIVESTART.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\JOBUTILITYCODRIVESTART.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\JOBMEDICDRIVESTART.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\JOBWORKERARRIVE.WAV"},
    {Kind::kFile, "TITLE\\SOUNDS\\JOBWORKERARRIVE.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\STARRATED.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\FIREWORKEXPLODE1.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\FIREWORKEXPLODE2.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\HOUSE\\FIREWORKEXPLODE3.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\LEVELENDSIGNDISMISS.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\LEVELENDSIGNDISMISSWITHSTARS.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\GOALSCOMPLETED.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\BUBBLEAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\BUBBLELEAVE.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\BUBBLEDISMISS.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\PERSONAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\PERSONLEAVE.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\MONEYADD.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\SIGNRATINGSAPPEAR.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\APPEALFLOWPOS.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\APPEALFLOWNEG.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\STARRATING0.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\STARRATING1.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\STARRATING2.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\STARRATING3.WAV"},
    {Kind::kFile, "GAME\\SOUNDS\\STARRATING4.WAV"},
    {Kind::kItem, "MUSIC_TITLE|OGG"},
    {Kind::kItem, "MUSIC_GLOBE|OGG"},
    {Kind::kItem, "MUSIC_SHIRE|OGG"},
    {Kind::kItem, "MUSIC_PLAY1|OGG"},
    {Kind::kItem, "MUSIC_PLAY2|OGG"},
    {Kind::kItem, "MUSIC_PLAY3|OGG"},
    {Kind::kItem, "MUSIC_PLAY4|OGG"},
    {Kind::kItem, "MUSIC_PLAY5|OGG"},
    {Kind::kItem, "MUSIC_PLAY6|OGG"},
    {Kind::kItem, "MUSIC_PLAY7|OGG"},
    {Kind::kItem, "MUSIC_PLAY8|OGG"},
    {Kind::kItem, "MUSIC_PLAY9|OGG"},
    {Kind::kItem, "MUSIC_PLAY10|OGG"},
    {Kind::kItem, "MUSIC_PLAY11|OGG"},
    {Kind::kItem, "MUSIC_PLAY12|OGG"},
    {Kind::kItem, "MUSIC_PLAY13|OGG"},
    {Kind::kItem, "MUSIC_PLAY14|OGG"},
    {Kind::kItem, "MUSIC_PLAY15|OGG"},
    {Kind::kItem, "MUSIC_PLAY16|OGG"},
    {Kind::kItem, "MUSIC_PLAY17|OGG"},
    {Kind::kItem, "MUSIC_PLAY18|OGG"},
    {Kind::kItem, "MUSIC_PLAY19|OGG"},
    {Kind::kItem, "MUSIC_PLAY20|OGG"},
    {Kind::kItem, "MUSIC_PLAY21|OGG"},
    {Kind::kItem, "MUSIC_PLAY22|OGG"},
    {Kind::kItem, "MUSIC_PLAY23|OGG"},
    {Kind::kItem, "MUSIC_PLAY24|OGG"},
    {Kind::kItem, "MUSIC_PLAY25|OGG"},
    {Kind::kItem, "MUSIC_PLAY26|OGG"},
    {Kind::kItem, "MUSIC_PLAY27|OGG"},
    {Kind::kItem, "MUSIC_PLAY28|OGG"},
    {Kind::kItem, "MUSIC_PLAY29|OGG"},
    {Kind::kItem, "MUSIC_PLAY30|OGG"},
    // The houses: the bar pictures of the models (frame = owner) and of the upgraded rental houses
    // (frame = the third part's option id), the model names, damage categories and colours.
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE0|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE1|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE2|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE3|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE4|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE5|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE6|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE7|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE8|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE9|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE10|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE11|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE12|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE13|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE14|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE15|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE16|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE17|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE18|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE19|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE20|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE21|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE22|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE23|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE24|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE25|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE26|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE27|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE28|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE29|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE30|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE31|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE32|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE33|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE34|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE35|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE36|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE37|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE38|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE39|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE40|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE41|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE42|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE43|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE44|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE1\\UPGRADES|1,2,3,4,5,6,7,8,9"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE1\\UPGRADES\\NONE|1,2,3,4,5,6,7,8,9"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE2\\UPGRADES|10,11,12,13,14,15,16,17,18"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE2\\UPGRADES\\NONE|10,11,12,13,14,15,16,17,18"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE3\\UPGRADES|19,20,21,22,23,24,25,26,27"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE3\\UPGRADES\\NONE|19,20,21,22,23,24,25,26,27"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE4\\UPGRADES|28,29,30,31,32,33,34,35,36"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE4\\UPGRADES\\NONE|28,29,30,31,32,33,34,35,36"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE5\\UPGRADES|37,38,39,40,41,42,43,44,45"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE5\\UPGRADES\\NONE|37,38,39,40,41,42,43,44,45"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE6\\UPGRADES|46,47,48,49,50,51,52,53,54"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\HOUSES\\MODELS\\HOUSE6\\UPGRADES\\NONE|46,47,48,49,50,51,52,53,54"},
    {Kind::kText, "FIS_HOUSE_NAME_LOT"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_LOT"},
    {Kind::kText, "FIS_HOUSE_NAME_1BR"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_1BR"},
    {Kind::kText, "FIS_HOUSE_NAME_2BR"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_2BR"},
    {Kind::kText, "FIS_HOUSE_NAME_3BR"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_3BR"},
    {Kind::kText, "FIS_HOUSE_NAME_4BR"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_4BR"},
    {Kind::kText, "FIS_HOUSE_NAME_5BR"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_5BR"},
    {Kind::kText, "FIS_HOUSE_NAME_6BR"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_6BR"},
    {Kind::kText, "FIS_HOUSE_NAME_BANK"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_BANK"},
    {Kind::kText, "FIS_HOUSE_NAME_WORKSHOP"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_WORKSHOP"},
    {Kind::kText, "FIS_HOUSE_NAME_QUARRY"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_QUARRY"},
    {Kind::kText, "FIS_HOUSE_NAME_CCNCHANCEOFFICE"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_CCNCHANCEOFFICE"},
    {Kind::kText, "FIS_HOUSE_NAME_WINDMILL"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_WINDMILL"},
    {Kind::kText, "FIS_HOUSE_NAME_STONEMASON"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_STONEMASON"},
    {Kind::kText, "FIS_HOUSE_NAME_WELL"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_WELL"},
    {Kind::kText, "FIS_HOUSE_NAME_APOTHECARY"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_APOTHECARY"},
    {Kind::kText, "FIS_HOUSE_NAME_PUB"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_PUB"},
    {Kind::kText, "FIS_HOUSE_NAME_GARDENSPACE"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_GARDENSPACE"},
    {Kind::kText, "FIS_HOUSE_NAME_THEATRE"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_THEATRE"},
    {Kind::kText, "FIS_HOUSE_NAME_ABBEY"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_ABBEY"},
    {Kind::kText, "FIS_HOUSE_NAME_TAXOFFICE"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_TAXOFFICE"},
    {Kind::kText, "FIS_HOUSE_NAME_BLACKSMITH"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_BLACKSMITH"},
    {Kind::kText, "FIS_HOUSE_NAME_FARM_CROP"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_FARM_CROP"},
    {Kind::kText, "FIS_HOUSE_NAME_FARM_LIVESTOCK"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_FARM_LIVESTOCK"},
    {Kind::kText, "FIS_HOUSE_NAME_CARPENTER"},
    {Kind::kText, "FIS_HOUSE_NAME_PLURAL_CARPENTER"},
    {Kind::kText, "FIS_DAMAGE_CATEGORY_PLUMBING"},
    {Kind::kText, "FIS_DAMAGE_CATEGORY_ELECTRICAL"},
    {Kind::kText, "FIS_DAMAGE_CATEGORY_STRUCTURAL"},
    {Kind::kText, "FIS_DAMAGE_CATEGORY_PEST"},
    {Kind::kText, "FIS_COLOR_BROWN"},
    {Kind::kText, "FIS_COLOR_LIGHTBLUE"},
    {Kind::kText, "FIS_COLOR_PINK"},
    {Kind::kText, "FIS_COLOR_ORANGE"},
    {Kind::kText, "FIS_COLOR_RED"},
    {Kind::kText, "FIS_COLOR_YELLOW"},
    {Kind::kText, "FIS_COLOR_GREEN"},
    {Kind::kText, "FIS_COLOR_BLUE"},
    // Talks and people.
    {Kind::kFile, "Talks\\General.fif"},
    {Kind::kFile, "Talks\\Worker.fif"},
    {Kind::kFile, "Talks\\Tracks\\Track2\\Glober.fif"},
    {Kind::kFile, "Talks\\Tracks\\Track5\\Glober.fif"},
    {Kind::kFile, "Talks\\Tracks\\Track7\\Glober.fif"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_MAYOR01|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_MAYOR02|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_MAYOR03|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_MAYOR04|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_MAYOR05|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_MAYOR06|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_MAYOR07|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_MAYOR08|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_MAYOR09|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_WORKER|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_RUSH01|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_AGENT01|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_MAYOR01_BLINKS|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_MAYOR05_BLINKS|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_MAYOR09_BLINKS|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_WORKER_BLINKS|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_RUSH01_BLINKS|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_AGENT01_BLINKS|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_AGENT02|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_AGENT03|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_PEOPLE_AGENT04_BLINKS|0,1,2,3,4"},
    {Kind::kFrames, "GAME_IMAGES_BAR_OPP_BUBBLES_SMALL|0,1"},
    {Kind::kFrames, "GAME_IMAGES_BAR_OPP_BUBBLES_LARGE|0,1"},
    {Kind::kFrames, "GAME_IMAGES_BAR_OPP_BUBBLES_WORKER|0,1"},
    {Kind::kFrames, "GAME_IMAGES_BAR_OPP_BUBBLES_GLOBAL|0,1"},
    // Player resources: the cue of a delivered purchase.
    {Kind::kFile, "GAME\\SOUNDS\\BAR\\RESGETDONE.WAV"},
    // Level manager: titles, city names and the agent portraits (the levels' own files are
    // walked by the level content test).
    {Kind::kText, "FIS_LEVELMGR_TITLE_CASUAL"},
    {Kind::kText, "FIS_LEVELMGR_TITLE_TUTORIAL"},
    {Kind::kText, "FIS_LEVELMGR_TITLE_CAREER"},
    {Kind::kText, "FIS_LEVELMGR_CASUAL_1"},
    {Kind::kText, "FIS_LEVELMGR_CASUAL_9"},
    {Kind::kText, "FIS_LEVELMGR_CITY_1"},
    {Kind::kText, "FIS_LEVELMGR_CITY_30"},
    {Kind::kFrames, "GAME_PEOPLE_AGENT01|0"},
    {Kind::kFrames, "GAME_PEOPLE_AGENT02|0"},
    {Kind::kFrames, "GAME_PEOPLE_AGENT03|0"},
    {Kind::kFrames, "GAME_PEOPLE_AGENT04|0"},
    // Town life: the mail files, the mail dialog's pictures, the weather and the ambient loops.
    {Kind::kFile, "MAIL\\CAREERMAIL.FIF"},
    {Kind::kFile, "MAIL\\ENDLESSMAIL.FIF"},
    {Kind::kFrames, "GAME_IMAGES_HOUSES_ICONS_CHANCE_ZOOM|1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30"},
    {Kind::kFrames, "GAME_IMAGES_HOUSES_ICONS_CHANCE_COVER|0,1"},
    {Kind::kFrames, "GAME_IMAGES_HOUSES_ICONS_COMMUNITYCHEST_ZOOM|1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30"},
    {Kind::kFrames, "GAME_IMAGES_HOUSES_ICONS_COMMUNITYCHEST_COVER|0,1"},
    {Kind::kFrames, "GAME_IMAGES_HOUSES_ICONS_ROYALTYCHECK_ZOOM|1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30"},
    {Kind::kFrames, "GAME_IMAGES_HOUSES_ICONS_ROYALTYCHECK_COVER|0,1"},
    {Kind::kFrames, "GAME_IMAGES_SPECIALFX_RAIN|0"},
    {Kind::kFrames, "GAME_IMAGES_SPECIALFX_SNOWFLAKES|0"},
    {Kind::kItem, "AMBIENTS_BIRDSINPARK|OGG"},
    {Kind::kItem, "AMBIENTS_BURBBIRDS|OGG"},
    {Kind::kItem, "AMBIENTS_COUNTRYBIRDS|OGG"},
    {Kind::kItem, "AMBIENTS_NIGHT|OGG"},
    {Kind::kItem, "AMBIENTS_SNOW|OGG"},
    {Kind::kItem, "AMBIENTS_RAIN|OGG"},
    // The top bar and the level signs with their celebrations.
    {Kind::kFrames, "GAME\\IMAGES\\TOPBAR\\MAIN|0,1"},
    {Kind::kFrames, "GAME\\IMAGES\\TOPBAR\\ICONS|2,3,4,5,6,7"},
    {Kind::kFrames, "GAME\\IMAGES\\BAR\\OPP\\METER|1,2,3,4,5"},
    {Kind::kFrames, "GAME\\IMAGES\\SIGNS\\MAYORMESSAGE|1,12,99"},
    {Kind::kFrames, "GAME\\IMAGES\\SIGNS\\HEADERS|1,2,3,4,5,6,7,11"},
    {Kind::kFrames, "GAME\\IMAGES\\SIGNS\\RATINGS|1"},
    {Kind::kFrames, "GAME\\IMAGES\\SIGNS\\RATINGS\\STARS|0,1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\SIGNS\\ENDS|1,2"},
    {Kind::kFrames, "GAME\\IMAGES\\SIGNS\\PERFECT|1"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\CONTINUE|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\QUIT|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\REPLAY|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\PASSPORT|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\SHIRE|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\BUTTONS\\MAINMENU|1,2,3,4"},
    {Kind::kFrames, "GAME\\IMAGES\\PARTICLES\\CONFETTI\\RED|0,1,2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\PARTICLES\\CONFETTI\\GREEN|0,1,2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\PARTICLES\\CONFETTI\\BLUE|0,1,2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\PARTICLES\\CONFETTI\\YELLOW|0,1,2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\PARTICLES\\CONFETTI\\ORANGE|0,1,2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\PARTICLES\\CONFETTI\\WHITE|0,1,2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\PARTICLES\\CONFETTI\\BLACK|0,1,2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\PARTICLES\\MONEY\\FLIP1|0,1,2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\PARTICLES\\MONEY\\FLIP2|0,1,2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\PARTICLES\\MONEY\\FLIP3|0,1,2,3"},
    {Kind::kFrames, "GAME\\IMAGES\\PARTICLES\\STARS\\BIGSTAR01|0,1,2,3,4,5,6,7"},
    {Kind::kFrames, "GAME\\IMAGES\\PARTICLES\\STARS\\BIGSTAR02|0,1,2,3,4,5,6,7"},
    {Kind::kText, "FIS_TOPBAR_CAREER_EARNINGS"},
    {Kind::kText, "FIS_TOPBAR_APPEAL"},
    {Kind::kText, "FIS_TOPBAR_NEIGHBORHOOD_GOALS"},
    {Kind::kText, "FIS_TOPBAR_ELAPSED_TIME"},
    // The campaign's screens: layouts and the frames the code picks by number.
    {Kind::kFile, "Maps\\Tracks\\Track2\\Globe\\Globe01.fif"},
    {Kind::kFile, "Maps\\Tracks\\Track5\\Globe\\Globe01.fif"},
    {Kind::kFile, "Maps\\Tracks\\Track7\\Globe\\Globe01.fif"},
    {Kind::kFrames, "GLOBE_IMAGES_SCREENS|2,5,7"},
    {Kind::kFrames, "FIM_GLOBESCREEN_PINS_UNLOCKED|0,1"},
    {Kind::kFrames, "FIM_GLOBESCREEN_PINS_NORMAL|0,1,2,3"},
    {Kind::kFrames, "FIM_GLOBESCREEN_PINS_EXPERT|0,1,2,3"},
    {Kind::kFrames, "ENDLESS_IMAGES_SCREENS|1"},
    {Kind::kFrames, "ENDLESS_IMAGES_LOCKED|2,3,4,5,6,7,8"},
};

// The town's pictures, animations, job sounds and state names: per model and per set, so they are
// listed by rule. Global image sets are GAME\\IMAGES\\..., the house art MAPS_HOUSES_NORMAL_HOUSE%i...
std::vector<std::pair<Kind, std::string>> TownKeys() {
  // Strings are owned here because the keys are composed at run time; a ContentKey made from one
  // holds its c_str() for a single check.
  std::vector<std::pair<Kind, std::string>> keys;
  // Expands an inclusive range into the list HasFrames reads: ("X", 1, 3) becomes "X|1,2,3", and
  // equal ends give one number without a comma. The range has to be spelled out because HasFrames
  // looks for each number by itself and knows no range form.
  auto frames = [&](const std::string& dir, int first, int last) {
    std::string list;
    for (int f = first; f <= last; ++f) list += (f > first ? "," : "") + std::to_string(f);
    keys.push_back({Kind::kFrames, dir + "|" + list});
  };
  // Models 0 to 44, the same 45 that the table's bar pictures and the picture box test go through.
  // A new model needs all three places raised together. Each model adds 13 picture sets and one
  // animation here, and the models with upgrade parts add two sets more.
  for (int m = 0; m < 45; ++m) {
    const std::string house = "MAPS_HOUSES_NORMAL_HOUSE" + std::to_string(m);
    // Overlays kept apart from the house art: this path starts in the global GAME pictures, while
    // the house itself is under MAPS. The two also use different separators, and both forms go to
    // GetDirByPath unchanged.
    const std::string common = "GAME\\IMAGES\\HOUSES\\MODELS\\COMMON\\HOUSE" + std::to_string(m);
    frames(house, 0, 3);
    // The work stages have eight pictures each, twice as many as the four of the standing house.
    // The suffix is joined to the model's own name, so model 3 gives
    // MAPS_HOUSES_NORMAL_HOUSE3_CONSTRUCT with frames 0 to 7.
    for (const char* sub : {"_CONSTRUCT", "_DEMOLISH", "_RESTORE", "_LANDSCAPE", "_LANDSCAPE_NONE"}) frames(house + sub, 0, 7);
    frames(house + "_LANDSCAPEGLOW", 0, 0);
    frames(house + "_ANI", 0, 3);
    // Paint overlays count from 1, unlike the house frames, so frame 0 is not asked for. The glow
    // set needs the same eight numbers as the paint set.
    frames(common + "\\PAINT", 1, 8);
    frames(common + "\\PAINTGLOW", 1, 8);
    frames(common + "\\UPGRADE", 0, 0);
    frames("GAME\\IMAGES\\HOUSES\\MOUSE\\SELECTED\\HOUSE" + std::to_string(m), 0, 3);
    frames("GAME\\IMAGES\\HOUSES\\MOUSE\\HOVER\\HOUSE" + std::to_string(m), 0, 3);
    // One animation item per model, looked up by path and type and not as a frame list.
    keys.push_back({Kind::kItem, "GAME_ANIS_HOUSES_HOUSE" + std::to_string(m) + "|ANI"});
    // Option ids run on across these six models, nine to each: model 1 has 1 to 9, model 3 has (3
    // - 1) * 9 + 1 = 19 to 27, and model 6 ends at 54. The frame number is the option id itself,
    // so the numbering does not restart with each model. The table's UPGRADES rows for the bar use
    // the same ranges.
    if (m >= 1 && m <= 6) {
      frames(house + "_UPGRADEPART", (m - 1) * 9 + 1, m * 9);
      frames(house + "_UPGRADEPART_NONE", (m - 1) * 9 + 1, m * 9);
    }
    // These two models share the ten ids that follow the 54 above, so both sets must hold frames
    // 55 to 64. The talk test below asks for a FirstUpgrade line up to the same 64.
    if (m == 42 || m == 43) {
      frames(house + "_UPGRADEPART", 55, 64);
      frames(house + "_UPGRADEPART_NONE", 55, 64);
    }
  }
  // Prefix of the global pictures named by the rest of this function; it ends in a separator, so
  // the names below are joined without one.
  const std::string images = "GAME\\IMAGES\\";
  frames(images + "HOUSES\\MODELS\\COMMON\\SMOKE", 0, 7);
  // Icons with twenty frames counted from 1. Names with a backslash, such as FORSALE\\GOLD, are
  // folders inside another icon's folder and are checked as sets of their own; COLLECTRENT is
  // needed both by itself and with its GOLD folder.
  for (const char* icon : {"DAMAGED", "FORSALE\\GOLD", "FORSALE\\BLUE", "FORSALE\\RED", "BUYOFFER", "TAXES", "CHANCE",
                           "HELPWANTED", "PARKDIRTY", "COMMUNITYCHEST", "SMOKE", "MEDIC", "ROWDY", "ROYALTYCHECK",
                           "HARVEST", "COLLECTRENT", "COLLECTRENT\\GOLD", "SOLD", "REJECTOFFER", "COMPOUND"})
    frames(images + "HOUSES\\ICONS\\" + icon, 1, 20);
  // The two harvest icons with an amount run to 50 frames, so they cannot join the list of
  // twenty-frame icons above.
  frames(images + "HOUSES\\ICONS\\HARVESTMONEY", 1, 50);
  frames(images + "HOUSES\\ICONS\\HARVESTMATERIALS", 1, 50);
  // Counts from 0 to 5, six pictures, where the icons above start at 1.
  frames(images + "HOUSES\\ICONS\\UPGRADES", 0, 5);
  // The LIGHTNING folders sit inside the crew folders and need the same five frames, 0 to 4, as
  // the crews themselves.
  for (const char* crew : {"WORKERS", "FARMERS", "WORKERS\\LIGHTNING", "FARMERS\\LIGHTNING"})
    frames(images + "HOUSES\\ICONS\\" + crew, 0, 4);
  frames(images + "HOUSES\\ICONS\\DRIVE", 1, 7);
  // Still icons with the single frame 0. The table asks for BAR folders under several of these
  // same names; those are separate sets whose frame is 1.
  for (const char* one : {"PRIME", "INSPECTED", "DONATE", "APPEAL\\POS", "APPEAL\\NEG", "LIGHTNING", "PERMIT"})
    frames(images + "HOUSES\\ICONS\\" + one, 0, 0);
  // Two pictures for each kind of work. A new kind of work with a meter needs its name here, and
  // its loop sound in the list further down if it has one.
  for (const char* meter : {"REPAIR", "UPGRADE", "CONSTRUCT", "DEMOLISH", "INSPECT", "PAINT", "LANDSCAPE", "CLEAN",
                            "ASSIGN", "RESTORE", "WATER", "UTILITYCO", "MEDIC", "HARVEST"})
    frames(images + "HOUSES\\METERS\\" + meter, 1, 2);
  // Short effects with two pictures, frames 0 and 1. They lie in both the HOUSES and the PARTICLES
  // folders, so the folder is part of each name.
  for (const char* burst : {"HOUSES\\EXPLO", "HOUSES\\SPLASH", "PARTICLES\\SPARKLE", "PARTICLES\\FIREWORKS\\RED",
                            "PARTICLES\\FIREWORKS\\PURPLE", "PARTICLES\\FIREWORKS\\YELLOW", "PARTICLES\\STARS\\STAR01",
                            "PARTICLES\\STARS\\STAR02", "PARTICLES\\FLOWERS\\FLOWER1", "PARTICLES\\FLOWERS\\FLOWER2",
                            "PARTICLES\\FLOWERS\\FLOWER3", "PARTICLES\\FLOWERS\\FLOWER4"})
    frames(images + burst, 0, 1);
  // Picture fonts with frames 0 to 13. A missing number fails the whole set, and the failure names
  // the set's full frame list, not the one frame that was absent.
  for (const char* font : {"NUMBERS\\GOLD", "NUMBERS\\BLUE", "NUMBERS\\RED", "EARNINGS\\NUMBERS", "BAR\\NUMBERS\\OFFER"})
    frames(images + font, 0, 13);
  // The top bar's numbers have two frames more than the fonts above, 0 to 15, hence the separate
  // call.
  frames(images + "TOPBAR\\NUMBERS", 0, 15);
  frames(images + "DUMMY\\MAPS", 0, 1);
  frames(images + "MAP\\TITLE", 0, 1);
  // Animations are single items, so the name is joined to the GAME_ANIS_ prefix and the type
  // follows the bar: PRIME becomes "GAME_ANIS_PRIME|ANI". The std::string around the first literal
  // is needed, since two character pointers cannot be added.
  for (const char* ani : {"DAMAGEREMINDER", "OFFERREMINDER", "TAXREMINDER", "MAILREMINDER", "HELPWANTEDREMINDER",
                          "PARKDIRTYREMINDER", "SMOKEREMINDER", "MEDICREMINDER", "ROWDYREMINDER", "ROYALTYCHECKREMINDER",
                          "HARVESTREMINDER", "PRIME", "CYCLE75", "FORWARD125"})
    keys.push_back({Kind::kItem, std::string("GAME_ANIS_") + ani + "|ANI"});
  // Checked as files by full name with extension, so the same sound stored as WAV would not
  // satisfy them. Some names carry LOOP in themselves and some do not; the list holds the stored
  // names, not a rule.
  for (const char* loop : {"REPAIR", "UPGRADE", "CONSTRUCT", "DEMOLISH", "INSPECT", "PAINT", "LANDSCAPE", "ASSIGN",
                           "RESTORE", "WATERRESPONDLOOP", "UTILITYCORESPONDLOOP", "MEDICRESPONDLOOP", "HARVESTLOOP"})
    keys.push_back({Kind::kFile, std::string("GAME\\SOUNDS\\HOUSE\\") + loop + ".OGG"});
  // Text keys, looked up in the English table and not in the archive's folders.
  for (const char* state : {"NORMAL", "DAMAGED", "REPAIRING", "FORSALE", "UPGRADING", "DEMOLISHING", "CONSTRUCTING",
                            "OFFERTOBUY", "SMOKING", "EMERGENCY", "ROWDY", "HARVESTING"})
    keys.push_back({Kind::kText, std::string("FIS_STATENAME_") + state});
  return keys;
}

// Opens the archive once for the whole suite, because the tests only read from it and reopening it
// for each test would repeat the work. The lookup helpers are static so that they can use the
// shared pointers without a test object, and the source scan's fixture below inherits them.
class ContentKeys : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The content has to be registered before OpenResource, which gets no file name here and so
    // has no file to open instead.
    RegisterBuiltInContent();
    s_mgr = new CRezMgr;
    // A failed ASSERT leaves this function at once, so the loader and the texts are not created
    // after a failed open.
    ASSERT_TRUE(s_mgr->OpenResource(nullptr, "MAIN"));
    // The loader works on the manager and the text table is read through the loader, which fixes
    // the order of these steps.
    s_loader = new CFenRezFileLoader(s_mgr);
    s_texts = new CFenInfo;
    ASSERT_TRUE(s_texts->Load("info\\lang-english.fif", s_loader, nullptr));
  }
  static void TearDownTestSuite() {
    // The reverse of the set-up order, so the manager outlives the loader that was built on it.
    delete s_texts;
    delete s_loader;
    delete s_mgr;
  }

  // Answers for one key whether the archive holds what it names. It records no failure itself; the
  // calling test does, and so can print the key in the form it was written.
  static bool Has(const ContentKey& k) {
    switch (k.kind) {
      case Kind::kFile: {
        // LoadFile reports the length through size. Starting at zero and testing it after the call
        // makes an item without content count as missing.
        int size = 0;
        return s_loader->LoadFile(k.key, nullptr, &size, nullptr, nullptr) && size > 0;
      }
      case Kind::kDir:
        return s_mgr->GetDirByPath(k.key) != nullptr;
      case Kind::kText:
        // First the row with this ID must exist, then the row must have a "val". The null default
        // matters: with a text as default, a missing value could not be told from a present one.
        return s_texts->FindInstance("string", "ID", k.key, true) &&
               s_texts->GetStringWhere("string", "ID", k.key, "val", nullptr, true);
      case Kind::kItem: {
        // "GAME_SOUNDS_CLICK|WAV" is cut at the bar into the path and the extension, and
        // RezExtToType turns the extension into the type the manager searches by. A key without a
        // bar is false before either substr is used.
        std::string s = k.key;
        size_t a = s.find('|');
        return a != std::string::npos &&
               s_mgr->GetItemByPath(s.substr(0, a).c_str(), RezExtToType(s.substr(a + 1).c_str())) != nullptr;
      }
      case Kind::kFrames:
        return HasFrames(k.key);
      case Kind::kSetting: {
        std::string s = k.key;
        // The first and the last bar enclose the section. In "info\\game.fif|locale|region" the
        // bars are at 13 and 20, so the section is the 20 - 13 - 1 = 6 characters after the first,
        // "locale".
        size_t a = s.find('|'), b = s.rfind('|');
        CFenInfo info;
        // Equal positions mean a single bar or none at all, as both searches then return the same
        // value; such a key is malformed and fails. The info file is loaded afresh into a local
        // object for each setting, so nothing carries over from the key checked before.
        if (a == b || !info.Load(s.substr(0, a).c_str(), s_loader, nullptr)) return false;
        // Null for the where-pair puts no condition on the instance. The null default again turns
        // a missing key into a null result.
        return info.GetStringWhere(s.substr(a + 1, b - a - 1).c_str(), nullptr, nullptr,
                                   s.substr(b + 1).c_str(), nullptr, true) != nullptr;
      }
    }
    // Each kind returns inside the switch; this line serves a value outside the enum and gives the
    // function a result on every path.
    return false;
  }

  // The frame number of an image item: the decimal number from the first digit of its name.
  static int FrameOf(const char* name) {
    while (*name && (*name < '0' || *name > '9')) ++name;
    return atoi(name);
  }

  // True when the folder exists and each listed number belongs to some image in it. Items are
  // matched by number and not by name or position, so the order in the folder and the rest of the
  // file name are free.
  static bool HasFrames(const std::string& key) {
    // Without a bar, substr takes the whole key and the check two lines below returns false. That
    // check also has to stand before the second substr, because bar + 1 would wrap to 0 for a
    // missing bar.
    size_t bar = key.find('|');
    CRezDir* dir = s_mgr->GetDirByPath(key.substr(0, bar).c_str());
    if (!dir || bar == std::string::npos) return false;
    // With nothing after the bar the loop does not run, and the existing folder is enough for
    // true.
    std::istringstream frames(key.substr(bar + 1));
    // The folder is searched again from the start for each number, so the list may be in any order
    // and may repeat a number. The first number without an image ends the search with false.
    for (std::string f; std::getline(frames, f, ',');) {
      bool found = false;
      // The picture types are tried in turn and one set may mix them, for example frame 1 as PNG
      // and frame 2 as JPG. HasPictures below has the same list; a new picture type has to be
      // added to both.
      for (const char* ext : {"PNG", "JPG", "JP2", "TGA", "BMP", "PCX", "PID", "FIM"}) {
        CRezType* type = dir->FindType(RezExtToType(ext));
        // The test of found ends this walk at the first match, and for the remaining types it
        // stops the walk before its first step.
        for (CRezItem* i = dir->GetFirstItem(type); i && !found; i = dir->GetNextItem(i)) {
          found = FrameOf(i->GetName()) == atoi(f.c_str());
        }
      }
      if (!found) return false;
    }
    return true;
  }

  // Shared by the tests of a suite and by the derived fixture; set in SetUpTestSuite and deleted
  // in TearDownTestSuite, so they are usable just between the two.
  static CRezMgr* s_mgr;
  static CFenRezFileLoader* s_loader;
  static CFenInfo* s_texts;
};

// Static members declared in the class need one definition outside it. They are null until the
// first suite is set up.
CRezMgr* ContentKeys::s_mgr = nullptr;
CFenRezFileLoader* ContentKeys::s_loader = nullptr;
CFenInfo* ContentKeys::s_texts = nullptr;

TEST_F(ContentKeys, EveryKeyTheCodeNamesIsInTheBuiltInArchive) {
  // EXPECT goes on after a failure, so a single run lists the missing keys together, each by its
  // text.
  for (const ContentKey& k : kContentKeys) EXPECT_TRUE(Has(k)) << k.key;
}

TEST_F(ContentKeys, EveryTownPictureKeyIsInTheBuiltInArchive) {
  // The vector TownKeys returns lives until the loop ends, which keeps the pointer from
  // key.c_str() valid while Has reads it.
  for (const auto& [kind, key] : TownKeys()) EXPECT_TRUE(Has({kind, key.c_str()})) << key;
}

// The house pictures are centred on the lot's anchor, so each model's raster is its picture box
// (GetModelBox) across, and the box's height with room for its offset above (cut to the area the
// town redraws around a lot).
TEST_F(ContentKeys, HousePicturesFitTheirModelBoxes) {
  for (int m = 0; m < 45; ++m) {
    // Filled by GetModelBox. The ASSERT after it matters: going on after a failure would compare
    // the pictures with zeros and report misleading sizes.
    int w = 0, h = 0, off = 0;
    ASSERT_TRUE(GetModelBox(m, &w, &h, &off));
    std::string key = "MAPS_HOUSES_NORMAL_HOUSE" + std::to_string(m);
    CRezDir* dir = s_mgr->GetDirByPath(key.c_str());
    ASSERT_NE(dir, nullptr) << key;
    // Measures one picture per model, the first PNG of its folder. The other frames are not
    // measured here.
    CRezItem* item = dir->GetFirstItem(dir->FindType(RezExtToType("PNG")));
    ASSERT_NE(item, nullptr) << key;
    const unsigned char* p = item->Load();
    ASSERT_NE(p, nullptr) << key;
    // PNG stores numbers with the high byte first. After the 8-byte signature, the 4-byte length
    // and the 4-byte name of the header chunk, the width is at byte 16 and the height at byte 20,
    // so the picture need not be decoded.
    auto be32 = [p](int at) { return int{p[at]} << 24 | int{p[at + 1]} << 16 | int{p[at + 2]} << 8 | p[at + 3]; };
    // The width is the box's, but at most 146: a box 160 across expects a picture of 146, one of
    // 120 expects 120.
    EXPECT_EQ(be32(16), std::min(w, 146)) << key;
    // The offset counts twice because the picture is centred: room added above the house needs the
    // same room below to keep the centre on the anchor. The sum is cut to 148 and then made even
    // by clearing the lowest bit. A height of 101 with an offset of 10 gives 121 and so 120; 140
    // with 10 gives 160 and so 148.
    EXPECT_EQ(be32(20), std::min(h + 2 * off, 148) & ~1) << key;
  }
}

TEST_F(ContentKeys, EveryUpgradeOptionHasItsName) {
  // Runs from 0 to one past kMaxId, both included, so GetTextKey must give a key with a text for
  // the ids at either edge too, not just for those between.
  for (int id = 0; id <= CUpgradeOption::kMaxId + 1; ++id) {
    // GetTextKey writes into this buffer and is told its size. Has reads it at once, so reusing
    // the name in the next round is fine.
    char key[48];
    CUpgradeOption::GetTextKey(id, key, sizeof key);
    EXPECT_TRUE(Has({Kind::kText, key})) << key;
  }
}

// Every topic the game asks the people or the signs to say has a first line in its talk file.
TEST_F(ContentKeys, EveryTalkTopicTheGameNamesHasALine) {
  // Pairs of talk file and topic, gathered first and checked in one loop at the end. The file is
  // kept without "Talks\\" and ".fif", which that loop adds.
  std::vector<std::pair<std::string, std::string>> topics;
  // The key is taken by value and moved into the list, so literals and composed strings can both
  // be passed.
  auto add = [&](const char* file, std::string key) { topics.emplace_back(file, std::move(key)); };
  for (const char* key : {"Intro", "IntroWinner", "Pass", "PassWinner", "PassEndless", "Fail", "Rate", "Gift",
                          "LevelPerfect", "EndCampaign", "EndCampaignExpert", "EndCampaignPremium",
                          "EndCampaignExpertPremium", "ShireIntro", "EndlessIntro", "DeadlineApproaching",
                          "EarningsAdd"})
    add("General", key);
  // Numbered topics are spelled out one by one, so a gap in the talk file fails with the exact
  // name, such as NewGoal5.
  for (int i = 1; i <= 8; ++i) add("General", "NewGoal" + std::to_string(i));
  // One topic for each of the models 0 to 44 that TownKeys lists; raise both together.
  for (int i = 0; i <= 44; ++i) add("General", "FirstTimeHouse_" + std::to_string(i));
  // One topic for each option id: 54 from six models with nine each, and ten more shared by models
  // 42 and 43.
  for (int i = 1; i <= 64; ++i) add("General", "FirstUpgrade_" + std::to_string(i));
  // Every fifth number with two digits: 5 needs the added zero and gives ShireGift05, while 10
  // gives ShireGift10. The last is ShireGift45, matching the 45 levels asked for in track 2 below.
  for (int i = 5; i <= 45; i += 5) add("Tracks\\Track2\\Glober", (i < 10 ? "ShireGift0" : "ShireGift") + std::to_string(i));
  // The names here are the part after "Worker_Cant", which is put in front when they are added:
  // "PaintHouse" asks for Worker_CantPaintHouse. Refusals that do not begin that way stand in the
  // next list with their full names.
  for (const char* key :
       {"AffordLot", "AffordHouse", "AssignWorkerToShop", "BuyFarmers", "BuyHouseBecauseYouOwnIt",
        "BuyLotBecauseYouOwnIt", "BuyMaterials", "BuyMaterialsOnTutorial", "BuyPermit", "BuyWorkers", "CleanPark",
        "ConstructBuilding", "ConstructBuilding_Locked", "ConstructFarm", "ConstructFarm_Locked", "ConstructHotel",
        "ConstructHotel02", "ConstructHotel03", "ConstructHotel04", "ConstructHotel05", "ConstructHouse",
        "ConstructHouse_Locked", "ConstructPark", "ConstructParkUnique", "ConstructPark_Locked",
        "ConstructService", "ConstructService_Locked", "ConstructShop", "DemolishBuilding", "DemolishFarm",
        "DemolishHouse", "DemolishPark", "DemolishService", "DemolishShop", "HarvestFarm", "HarvestFarmNoHarvest",
        "HireBankAdvisor", "InspectHouse", "LandscapeHouse", "PaintHouse", "PerformActionBecauseFarmIsDamaged",
        "PerformActionBecauseHouseIsDamaged", "PerformActionBecauseHouseIsForSale",
        "PerformActionBecauseLotIsForSale", "RepairHouse", "RespondMedic", "RespondUtility", "RespondWater",
        "RestoreFarm", "RestoreHouse", "UpgradeFarm", "UpgradeFarmAlreadyDone", "UpgradeFarmLandscape",
        "UpgradeHouse"})
    add("Worker", std::string("Worker_Cant") + key);
  // The lot menus' refusals that explain themselves.
  for (const char* key : {"Worker_HouseNotForSale", "Worker_NotTheOwnerOfHouse", "Worker_HouseAlreadyAtMaxUpgrade",
                          "Worker_HouseNotDamaged", "Worker_HouseAlreadyInspected", "Worker_HouseAlreadyLandscaped",
                          "Worker_FarmAlreadyAtMaxUpgrade", "Worker_AlreadyPaintedThatColor"})
    add("Worker", key);
  // The globe's and the home village's agent.
  for (int t : {2, 5, 7}) {
    // Each of the three tracks has its own Glober file, so the same topic names are required three
    // times, once per file.
    const std::string file = "Tracks\\Track" + std::to_string(t) + "\\Glober";
    for (const char* key : {"MGSTMAP_NewGame_0", "Glober_SelectLevel_0", "Glober_ContinueLevel_1",
                            "Glober_ClickPlayReminder"})
      topics.emplace_back(file, key);
    // Track 2 has 45 levels, track 5 has 8 and track 7 has 10. Each level needs three topics,
    // which makes 135, 24 and 30. A changed number of levels has to be entered here by hand.
    for (int n = 1; n <= (t == 2 ? 45 : t == 5 ? 8 : 10); ++n)
      for (int k = 1; k <= 3; ++k) {
        char key[32];
        std::snprintf(key, sizeof key, "GSTMAP_Level_%02i_%i", n, k);
        // The buffer is local to the loop; emplace_back makes a std::string from it, so the list
        // keeps a copy.
        topics.emplace_back(file, key);
      }
  }
  // The home village's topics are asked for in the file of track 2 alone, not in those of tracks 5
  // and 7.
  for (const char* key : {"SHIRE_GameIntro_0", "SHIRE_GameIntro_Last", "SHIRE_GameIntro_Last_FromTitle"})
    add("Tracks\\Track2\\Glober", key);
  // All nine pairs from 0_0 to 2_2 are needed, since the code may combine either number with the
  // other.
  for (int a = 0; a <= 2; ++a)
    for (int b = 0; b <= 2; ++b) add("Tracks\\Track2\\Glober", "SHIRE_Welcome_" + std::to_string(a) + "_" + std::to_string(b));
  // The empty lot menu's refusals on a town lot.
  for (const char* key : {"Worker_LotNotForSale", "Worker_NotTheOwnerOfLot"}) add("Worker", key);
  for (const auto& [file, key] : topics) {
    // In a talk file the topic is a section and its first line is the key text1, so a talk topic
    // is checked as a setting: "Talks\\General.fif|Intro|text1". Later lines of a topic are not
    // looked at.
    const std::string setting = "Talks\\" + file + ".fif|" + key + "|text1";
    EXPECT_TRUE(Has({Kind::kSetting, setting.c_str()})) << setting;
  }
}

TEST_F(ContentKeys, TheBuiltInArchiveIsWhatTheBuildWrote) {
  // Filled by GetBuiltInArchive together with the pointer to the raw bytes. The first checks read
  // those bytes directly, the later ones go through the opened manager, so both the data and the
  // way to it are covered.
  size_t size = 0;
  const void* data = GetBuiltInArchive(&size);
  ASSERT_NE(data, nullptr);
  EXPECT_GT(size, 168u);
  EXPECT_EQ(static_cast<const unsigned char*>(data)[126], 0x1A);
  // Checks one font by its content, where the table checks just that the font is there and not
  // empty.
  CRezItem* font = s_mgr->GetItemByFileName("FONTS\\DEJAVUSANS.TTF");
  ASSERT_NE(font, nullptr);
  const unsigned char* p = font->Load();
  ASSERT_NE(p, nullptr);
  // The expected string needs its length of 4, because built from the pointer alone it would end
  // at the leading zero byte and be empty.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 4), std::string("\0\1\0\0", 4));  // TrueType
  // An exact text shows that the language table was read correctly and not merely that the key
  // exists. The empty default makes a missing title fail as a difference in text.
  EXPECT_STREQ(s_texts->GetStringWhere("string", "ID", "GAME_TITLE", "val", "", true),
               "Gablestone: The Lantern Years");
}


// --- Keys found in the sources ---------------------------------------------------------------

// Where the game's code lives; a folder that does not exist yet is passed over.
const char* const kSourceRoots[] = {"game", "screens", "ui"};

// What a literal in the sources is expected to name, and so where Resolves looks for it. kAny is
// for a literal that no listed call explains, and a match of any sort will do. kSoundStem and
// kNone never resolve by themselves; the scan treats both before or instead of a lookup.
enum class KeyKind { kText, kSound, kImage, kAnim, kDir, kAny, kSoundStem, kNone };

// The calls that take a key, and which argument holds it. Extend this table with each new call
// that names content. A "stem" is a key that the callee completes with a number: its numbers
// must be declared beside the call (see tests/support/sourcekeys.h). kNone marks calls whose
// literals name settings or resources, not content (argument -1: every argument).
struct KeyCall {
  // Compared as a whole name, so an entry for "GetText" does not cover a call whose name merely
  // begins that way.
  const char* pszCall;
  // Counted from 0. A call that takes keys in two places has a row for each, and the rows may
  // differ in kind: argument 1 of ShowMessageBox is a picture, argument 2 a text.
  int nArg;
  KeyKind kind;
};
// A call absent from this table is still partly covered: its literals are checked when they look
// like keys, though against any kind of content instead of the right one. Keys without an
// underscore, such as CANTRUNWINDOWED, do not have that look and are checked only through a row
// here.
const KeyCall kKeyCalls[] = {
    {"GetText", 0, KeyKind::kText},
    {"FormatText", 0, KeyKind::kText},
    {"ShowGameMessageBoxKey", 0, KeyKind::kText},
    {"SysMessageBoxLocalised", 0, KeyKind::kText},
    {"SysMessageBoxLocalised", 1, KeyKind::kText},
    {"ShowMessageBox", 2, KeyKind::kText},
    {"StartWork", 1, KeyKind::kText},
    {"AppendRemark", 1, KeyKind::kText},
    {"CopyText", 2, KeyKind::kText},
    {"DrawBodyKey", 0, KeyKind::kText},
    {"DrawTitleKey", 0, KeyKind::kText},
    {"DrawCaptionKey", 0, KeyKind::kText},
    {"DrawCentredTextKey", 0, KeyKind::kText},
    {"DrawTextKey", 0, KeyKind::kText},
    {"DrawRowWideKey", 1, KeyKind::kText},
    {"DrawRowAmountKey", 1, KeyKind::kText},
    {"DrawRowNumber", 1, KeyKind::kText},
    {"ShowGameMessageBoxKeys", 0, KeyKind::kText},
    {"ShowGameMessageBoxKeys", 1, KeyKind::kText},
    {"ShowGameMessageBoxImage", 1, KeyKind::kText},
    {"ShowGameYesNoBoxKeys", 0, KeyKind::kText},
    {"ShowGameYesNoBoxKeys", 1, KeyKind::kText},
    {"ShowGameYesNoBox", 1, KeyKind::kText},
    {"ShowMessageBox", 1, KeyKind::kImage},
    {"ShowMessageBoxText", 1, KeyKind::kImage},
    {"ShowMessageBoxRes", 1, KeyKind::kImage},
    {"SetImageSet", 0, KeyKind::kImage},
    {"FindSet", 0, KeyKind::kImage},
    {"GetImage", 0, KeyKind::kImage},
    {"PlaySoundKey", 0, KeyKind::kSound},
    {"PlaySoundKeyEx", 0, KeyKind::kSound},
    {"BufferOf", 0, KeyKind::kSound},
    {"SetSoundGap", 0, KeyKind::kSound},
    {"PlaySoundKeyNumbered", 0, KeyKind::kSoundStem},
    {"PlaySoundKeyRandom", 0, KeyKind::kSoundStem},
    {"SetAnimation", 0, KeyKind::kAnim},
    {"GetDirByPath", 0, KeyKind::kDir},
    {"AddGlobalSets", 1, KeyKind::kDir},
    {"Bool", -1, KeyKind::kNone},
    {"Int", -1, KeyKind::kNone},
    {"Text", -1, KeyKind::kNone},
    {"GetInfoText", -1, KeyKind::kNone},
    {"GetIntWhere", -1, KeyKind::kNone},
    {"GetBoolWhere", -1, KeyKind::kNone},
    {"GetStringWhere", -1, KeyKind::kNone},
    {"RegisterResource", -1, KeyKind::kNone},
    {"LoadFromResource", -1, KeyKind::kNone},
    {"OpenResource", -1, KeyKind::kNone},
    {"DialogBoxParamA", -1, KeyKind::kNone},
};

// The kinds a range declaration may name.
const std::map<std::string, KeyKind> kDeclaredKinds = {
    {"text", KeyKind::kText}, {"sound", KeyKind::kSound}, {"image", KeyKind::kImage},
    {"anim", KeyKind::kAnim}, {"dir", KeyKind::kDir},
};

// Literals shaped like keys (capitals, digits and "_") that name no content and are passed to no
// call above, each with its reason; everything else shaped like a key must be in the archive.
const std::set<std::string> kNotContent = {
    "HOUSEAPPEAL_1BR", "HOUSEAPPEAL_2BR", "HOUSEAPPEAL_3BR",  // goal type names of the level files
    "HOUSEAPPEAL_4BR", "HOUSEAPPEAL_5BR", "HOUSEAPPEAL_6BR",
    "FIS_GOAL_%i_LEVEL_%i",  // a level's own wording of a goal, used where the language file has it
    "GAME_BAR_MENUS_%s",     // the names of the bar's meter menus, which name no picture
    // the names of the lot menus, which load nothing by them
    "GAME_BAR_MENUS_OFFER", "GAME_BAR_MENUS_BUYHOUSE", "GAME_BAR_MENUS_TAX", "GAME_BAR_MENUS_RESPOND",
    "GAME_BAR_MENUS_PAINT", "GAME_BAR_MENUS_BUILDING", "GAME_BAR_MENUS_PARK", "GAME_BAR_MENUS_SERVICE",
    "GAME_BAR_MENUS_SHOP", "GAME_BAR_MENUS_UPGRADEHOUSE", "GAME_BAR_MENUS_UPGRADEFARM",
    "GAME_IMAGES_SIGNS_GOALS",  // the set the play screen loads the level's goal-sign picture into
    "GAME_HOUSES_MODELS_COMMON",  // the prefix of the style-free house overlays, declared where it is kept
};

// Keys and patterns the code names whose content is not built yet. The test fails on each until it
// is listed here, and again once the archive holds it, so the list only shrinks.
const std::set<std::string> kNotBuiltYet = {
};

std::string ReadSource(const std::filesystem::path& p) {
  // Binary mode and stream buffer iterators hand over the bytes as they are, spaces and line ends
  // included. A file that cannot be opened gives an empty string, from which the scan gets no
  // keys.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// AREA_REST as AREA_<sub>_REST: the folder a state or the global sets load a kind from.
std::string InFolder(const std::string& key, const char* pszSub) {
  // Just the first separator is replaced: "GAME_HOUSE_DOORBELL" with "SOUNDS" is cut at 4 and
  // becomes "GAME_SOUNDS_HOUSE_DOORBELL". Either separator is accepted, and later ones stay as
  // written. Without a separator there is no area to put a folder behind, and the empty result is
  // refused by HasItem and HasPictures.
  const size_t bar = key.find_first_of("_\\");
  return bar == std::string::npos ? std::string() : key.substr(0, bar) + "_" + pszSub + "_" + key.substr(bar + 1);
}

// A suite of its own that reuses the archive set-up: the inherited SetUpTestSuite and
// TearDownTestSuite run for this suite too, so it does not depend on the ContentKeys tests having
// run before.
class SourceKeysInArchive : public ContentKeys {
 protected:
  // True at the first extension under which the path exists. An empty path, as InFolder returns
  // for a key without an area, is never passed to the manager.
  static bool HasItem(const std::string& path, std::initializer_list<const char*> exts) {
    for (const char* e : exts)
      if (!path.empty() && s_mgr->GetItemByPath(path.c_str(), RezExtToType(e))) return true;
    return false;
  }
  // Asks whether a folder holds at least one picture, whatever its number. A key in the sources
  // names the set and not a frame, so the frame numbers are left to the table and to TownKeys.
  static bool HasPictures(const std::string& path) {
    CRezDir* dir = path.empty() ? nullptr : s_mgr->GetDirByPath(path.c_str());
    if (!dir) return false;
    for (const char* ext : {"PNG", "JPG", "JP2", "TGA", "BMP", "PCX", "PID", "FIM"})
      if (CRezType* type = dir->FindType(RezExtToType(ext)); type && dir->GetFirstItem(type)) return true;
    return false;
  }
  // The code may write a key in full or without the folder of its kind, so sounds, pictures and
  // animations are tried in both forms. GAME_HOUSE_DOORBELL and GAME_SOUNDS_HOUSE_DOORBELL thus
  // both lead to the same sound. One hit is enough, so the order of the two forms does not change
  // the answer.
  static bool Resolves(const std::string& key, KeyKind kind) {
    switch (kind) {
      case KeyKind::kText:
        // Keys are looked up in the English table alone; other languages are not part of this
        // check.
        return s_texts->GetStringWhere("string", "ID", key.c_str(), "val", nullptr, true) != nullptr;
      case KeyKind::kSound:
        // Either format will do here, while the table above fixes the format by writing the
        // extension.
        return HasItem(key, {"WAV", "OGG"}) || HasItem(InFolder(key, "SOUNDS"), {"WAV", "OGG"});
      case KeyKind::kImage:
        return HasPictures(InFolder(key, "IMAGES")) || HasPictures(key);
      case KeyKind::kAnim:
        return HasItem(key, {"ANI"}) || HasItem(InFolder(key, "ANIS"), {"ANI"});
      case KeyKind::kDir:
        // The path is used as written, with no second form: a folder key has to name the folder in
        // full.
        return s_mgr->GetDirByPath(key.c_str()) != nullptr;
      case KeyKind::kAny: {
        int size = 0;
        // kAny is not in this list, so the recursion goes one level deep and ends.
        for (KeyKind k : {KeyKind::kText, KeyKind::kSound, KeyKind::kImage, KeyKind::kAnim, KeyKind::kDir})
          if (Resolves(key, k)) return true;
        // Last chance for a literal that is a complete file name. The call needs somewhere to put
        // the length, but the length plays no part in the answer.
        return s_loader->LoadFile(key.c_str(), nullptr, &size, nullptr, nullptr);
      }
      // A stem names nothing until its number is added, so a lookup would always miss; a caller
      // that reaches this line has no content to find.
      case KeyKind::kSoundStem:  // checked through its declared range
      case KeyKind::kNone:
        return false;
    }
    return false;
  }
};

// Works file by file in two passes. The first takes the declared ranges, resolves each key in them
// and remembers their patterns. The second goes through the string literals and sorts them: those
// claimed by a listed call, those with a format in them, and the rest, which count when they look
// like keys. A failure names the file and line in the sources, since that is where the wrong key
// stands.
TEST_F(SourceKeysInArchive, SourcesNameOnlyKeysTheArchiveHolds) {
  // A capital, then at least one further part after an underscore: "GAME_X1" fits, while "GAME",
  // "GAME_" and "Game_X" do not. The pattern form below also admits backslashes and integer or
  // string formats, so "GAME_HOUSE%02i" fits it and "GAME_%x" does not. Both must match the whole
  // literal, so a sentence with a key inside is passed over.
  const std::regex keyShape("[A-Z][A-Z0-9]*(_[A-Z0-9]+)+");
  // A key pattern starts with its area and "_"; "SCREENS\\%s" and such are paths inside a state.
  const std::regex patternShape(R"([A-Z][A-Z0-9]*_(?:[A-Z0-9_\\]|%0?[0-9]*[idus])*)");
  // While the list is empty, each count() on it below is zero, and a missing key is reported as
  // missing in every case. An entry turns the check round: the key must then not resolve.
  const std::set<std::string> notBuilt(std::begin(kNotBuiltYet), std::end(kNotBuiltYet));
  // Counted to show at the end that the scan did look at something.
  int nFiles = 0, nChecked = 0;
  for (const char* root : kSourceRoots) {
    const std::filesystem::path dir = std::filesystem::path(FEN_SOURCE_DIR) / root;
    // Without this check the iterator below would throw for a missing folder and end the test.
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
      const std::string ext = e.path().extension().string();
      // The extension is compared exactly, so other file types, and these two in capitals, are not
      // scanned.
      if (ext != ".cpp" && ext != ".h") continue;
      ++nFiles;
      // Relative to the source root, which keeps the failure messages the same wherever the
      // sources are kept.
      const std::string where = std::filesystem::relative(e.path(), FEN_SOURCE_DIR).string();
      // One scan gives both the range declarations and the literals with the call and argument
      // each one stands in.
      const fentest::SourceKeys keys = fentest::ScanSource(ReadSource(e.path()));
      // Made new for each file, so a range serves just the file it is written in. A second file
      // that formats the same keys must declare the range again.
      std::set<std::string> declared;
      // This pass must be complete before the literals are read: a literal may stand above its
      // declaration in the file and still has to find it.
      for (const fentest::KeyRange& r : keys.ranges) {
        const auto kind = kDeclaredKinds.find(r.sKind);
        // A malformed declaration is reported but not skipped; what could be read of it is still
        // checked.
        EXPECT_TRUE(r.sError.empty()) << where << ":" << r.nLine << ": " << r.sError;
        EXPECT_NE(kind, kDeclaredKinds.end()) << where << ":" << r.nLine << ": no key kind \"" << r.sKind << "\"";
        // EXPECT does not leave the loop, so an unknown kind has to be skipped here before
        // kind->second is read from the end iterator.
        if (kind == kDeclaredKinds.end()) continue;
        // Entered before the test for unbuilt content, because the declaration exists even where
        // the content does not. A stem whose completed pattern is listed as unbuilt would
        // otherwise be told to declare its numbers.
        declared.insert(r.sPattern);
        if (notBuilt.count(r.sPattern)) {
          // An unbuilt range counts as built when its last missing key arrives: with two of three
          // keys present it stays on the list without a failure. Starting from !empty() keeps a
          // range without keys from counting as built.
          bool bAll = !r.keys.empty();
          for (const std::string& k : r.keys) bAll = bAll && Resolves(k, kind->second);
          EXPECT_FALSE(bAll) << where << ":" << r.nLine << ": \"" << r.sPattern
                             << "\" is built now: take it off kNotBuiltYet";
          // Its keys are expected to be missing, so they must not reach the check below.
          continue;
        }
        // Each number of a range is resolved separately, and the message gives the completed key,
        // not the pattern.
        for (const std::string& k : r.keys) {
          ++nChecked;
          EXPECT_TRUE(Resolves(k, kind->second)) << where << ":" << r.nLine << ": no " << r.sKind << " " << k;
        }
      }
      for (const fentest::SourceLiteral& lit : keys.literals) {
        const std::string& t = lit.sText;
        // bClaimed says that a listed call took the literal, bNone that this call's literals name
        // no content. Both begin false for each literal and decide after the loop whether the
        // checks by shape still apply.
        bool bClaimed = false, bNone = false;
        for (const KeyCall& c : kKeyCalls) {
          // A row applies when the name matches and the argument is the row's or the row takes any
          // argument. An empty literal is claimed by nothing, and as it fits neither shape it
          // passes unchecked.
          if (lit.sCall != c.pszCall || (c.nArg != lit.nArg && c.nArg != -1) || t.empty()) continue;
          bClaimed = true;
          bNone = c.kind == KeyKind::kNone;
          // Claimed in both cases, but not looked up: a setting name has no content, and a pattern
          // is not a key until its values are filled in.
          if (bNone || t.find('%') != std::string::npos) break;  // patterns: checked below
          if (notBuilt.count(t)) {
            // The entry has served its purpose once the key resolves, and this failure forces its
            // removal. The break then keeps the key from being demanded as well.
            EXPECT_FALSE(Resolves(t, c.kind)) << where << ":" << lit.nLine << ": \"" << t
                                              << "\" is built now: take it off kNotBuiltYet";
            break;
          }
          ++nChecked;
          if (c.kind == KeyKind::kSoundStem) {
            // The range must be declared as the stem with a plain %i: the stem
            // "GAME_HOUSE_FIREWORKEXPLODE" needs the pattern "GAME_HOUSE_FIREWORKEXPLODE%i", and
            // one ending in %02i would not count. The numbered sounds themselves were resolved in
            // the first pass, so here the declaration alone is tested.
            EXPECT_TRUE(declared.count(t + "%i")) << where << ":" << lit.nLine << ": \"" << t << "\" is completed by "
                                                  << c.pszCall << ": declare its numbers beside it";
          } else {
            // The kind comes from the call, which makes this stricter than the check by shape: a
            // text key passed where a picture is wanted fails, though the archive knows the key.
            // The literal needs no particular shape here.
            EXPECT_TRUE(Resolves(t, c.kind)) << where << ":" << lit.nLine << ": " << c.pszCall << " names \"" << t
                                             << "\", which the archive does not hold";
          }
        }
        // Any literal with a percent sign ends in this block. It has to look like a key pattern to
        // be held to a declaration; a plain format such as "%i of %i" passes over.
        if (t.find('%') != std::string::npos) {
          if (!bNone && !notBuilt.count(t) && !kNotContent.count(t) &&
              std::regex_match(t, patternShape)) {
            // The declared pattern must equal the literal character for character. Whether its
            // keys exist was settled in the first pass.
            EXPECT_TRUE(declared.count(t)) << where << ":" << lit.nLine << ": the key pattern \"" << t
                                           << "\" needs its values declared beside it";
          }
          // A pattern cannot be looked up as it stands, so the checks below would fail it wrongly.
          continue;
        }
        // Claimed literals were judged by their call and must not be judged again by shape. That
        // is also what spares the setting names of the kNone calls, many of which look just like
        // keys.
        if (bClaimed || !std::regex_match(t, keyShape) || kNotContent.count(t)) continue;
        if (notBuilt.count(t)) {
          // The same turn as above for a key without a known call: as long as it is listed,
          // finding it under any kind is the failure.
          EXPECT_FALSE(Resolves(t, KeyKind::kAny)) << where << ":" << lit.nLine << ": \"" << t
                                                   << "\" is built now: take it off kNotBuiltYet";
          continue;
        }
        ++nChecked;
        // No call tells what this key should name, so a hit of any kind is accepted. A literal
        // that is not content belongs in kNotContent with its reason, or its call in kKeyCalls.
        EXPECT_TRUE(Resolves(t, KeyKind::kAny)) << where << ":" << lit.nLine << ": \"" << t
                                                << "\" looks like a key but names nothing in the archive";
      }
    }
  }
  // Lower bounds, not exact counts. With a wrong source folder, or a scanner that returns no
  // literals, no key would be checked and the loops above would pass without a failure; these two
  // lines turn that case into one.
  EXPECT_GT(nFiles, 20);
  EXPECT_GT(nChecked, 100);
}

}  // namespace
