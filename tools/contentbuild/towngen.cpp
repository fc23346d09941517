// kind=towns: the levels' town files from compact descriptions.
//
//   [generate]  maps = the map description file, tracks = the level description files (comma
//               separated), all relative to the folder of the .gen file.
//
// A map description file holds one [map] section per map picture and lot file:
//   name, theme (meadow, orchard, riverside, autumn, hills, winter), seed, avenues (x of the
//   north-south roads, between lot places; 191 runs up from the depot), street1..street5
//   ("y:mask": an east-west street at y, the last one passing the depot at 612, and a mask of its
//   seven lot places, "x" a lot, "." grass), trees (how many), pond1..pond4 ("x,y,rx,ry").
// A level description file holds one [level] section per level:
//   track, level, map (the lot file the level's record names), layout (its layout name), fixed
//   ("lot:model:owner:rundown:prime" items), player, game, playerrundown, gamerundown ("model:count"
//   items), and the level file's own keys, which are copied as they stand.
#include "tools/contentbuild/towngen.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "engine/util/feninfo.h"
#include "platform/sys/atomicfile.h"
#include "tools/contentbuild/contentbuild.h"

namespace towngen {

// Builds the corner points of the drive from the depot to the lot: along the depot street, up or
// down one avenue, then along the lot's street. With avenues 191 and 471, a lot at x = 401 on a
// street at 300 gives (191, 612), (471, 612), (471, 300), (401, 300). It needs at least one avenue
// and a valid lot.nStreet, which ParseMap ensures.
std::vector<std::pair<int, int>> TruckPath(const Map& m, const Lot& lot) {
  std::vector<std::pair<int, int>> path;
  auto add = [&](int x, int y) {
    // A point equal to the previous one is dropped. This happens when the chosen avenue is the
    // depot's own, as the first corner is then the starting point.
    if (path.empty() || path.back() != std::make_pair(x, y)) path.emplace_back(x, y);
  };
  add(kDepotX, kDepotStreetY);
  int street = m.streets[lot.nStreet];
  // Lots on the depot street need no avenue, so their path is just the depot and the lot.
  if (street != kDepotStreetY) {
    // The avenue nearest to the lot wins, not the one nearest to the depot. The comparison is
    // strict, so on a tie the avenue listed first stays: a lot at 261 between 191 and 331 uses
    // whichever the map names first.
    int best = m.avenues[0];
    for (int a : m.avenues)
      if (std::abs(a - lot.x) < std::abs(best - lot.x)) best = a;
    add(best, kDepotStreetY);
    add(best, street);
  }
  add(lot.x, street);
  return path;
}

}  // namespace towngen

using namespace towngen;

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Splits at commas, spaces and tabs and never returns an empty item, so "3:2, 5:1" gives two
// items. An item must not contain blanks itself: "3 :2" falls apart into "3" and ":2".
std::vector<std::string> Items(const std::string& s) {
  std::vector<std::string> items;
  std::string cur;
  // The added comma flushes the last item without a second copy of the push after the loop.
  for (char c : s + ",") {
    if (c == ',' || c == ' ' || c == '\t') {
      if (!cur.empty()) items.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  return items;
}

// Integers of an item separated by ':' or ','; false when one is not a number.
bool Numbers(const std::string& s, char cSep, std::vector<int>& out) {
  out.clear();
  std::stringstream ss(s);
  std::string part;
  while (std::getline(ss, part, cSep)) {
    char* end = nullptr;
    long v = std::strtol(part.c_str(), &end, 10);
    // strtol stops at the first character it can't use, so anything left at end means the part
    // wasn't a pure number. Blanks before a number pass, blanks after it don't.
    if (part.empty() || *end) return false;
    out.push_back(static_cast<int>(v));
  }
  return true;
}

// An unreadable file and one that doesn't parse give the same message, which names the path.
bool ReadFile(const std::string& sPath, CFenInfo& info, std::string& sError) {
  std::string text;
  if (!fenplat::ReadWholeFile(sPath.c_str(), text) ||
      !info.Load(text.data(), static_cast<int>(text.size()), nullptr)) {
    sError = "cannot read " + sPath;
    return false;
  }
  return true;
}

// Both boxes include their last row and column, so boxes that merely share an edge count as
// overlapping.
bool Overlaps(int ax0, int ay0, int ax1, int ay1, int bx0, int by0, int bx1, int by1) {
  return ax0 <= bx1 && bx0 <= ax1 && ay0 <= by1 && by0 <= ay1;
}

// Fills m in the order avenues, streets with lots, ponds, decor, because each group is checked
// against the ones before it. The lists are appended to, so m must start out empty.
bool ParseMap(const CFenInfoSection& s, Map& m, std::string& sError) {
  m.sName = s.GetString("name", "");
  m.sTheme = Lower(s.GetString("theme", "meadow"));
  m.nSeed = static_cast<unsigned>(s.GetInt("seed", 1));
  m.nTrees = s.GetInt("trees", 0);
  auto fail = [&](const std::string& what) {
    sError = "map " + m.sName + ": " + what;
    return false;
  };
  // The name ends up in file paths and as the key levels refer to, hence the ban on separators,
  // dots and blanks.
  if (m.sName.empty() || m.sName.find_first_of("_/\\:. ") != std::string::npos)
    return fail("needs a plain name");
  static const char* const kThemes[] = {"meadow", "orchard", "riverside", "autumn", "hills", "winter"};
  if (std::none_of(std::begin(kThemes), std::end(kThemes), [&](const char* t) { return m.sTheme == t; }))
    return fail("unknown theme " + m.sTheme);
  if (!Numbers(s.GetString("avenues", "191"), ',', m.avenues)) return fail("avenues are numbers");
  // The depot's own avenue is required, and this also guarantees TruckPath an avenue to begin
  // with.
  if (std::find(m.avenues.begin(), m.avenues.end(), kDepotX) == m.avenues.end())
    return fail("needs the avenue 191");
  // The remainder test accepts the midpoints between lot places. It would also accept midpoints
  // left of the depot, since the remainder of a negative multiple is 0 too, so the lower bound is
  // needed as well. The upper bound is the last lot place.
  for (int a : m.avenues)
    if ((a - kSlotX0 - kSlotStep / 2) % kSlotStep != 0 || a < kDepotX ||
        a > kSlotX0 + kSlotStep * (kSlots - 1))
      return fail("an avenue runs between two lot places (191, 331, ... 891)");
  // Streets must be numbered without gaps: the first missing key ends the list, and a later one is
  // not looked at.
  for (int i = 1; i <= 5; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "street%i", i);
    std::string v = s.GetString(key, "");
    if (v.empty()) break;
    size_t colon = v.find(':');
    std::string mask = colon == std::string::npos ? "" : v.substr(colon + 1);
    // atoi stops at the colon. Text without a number gives 0, which the room test below then
    // refuses.
    int y = std::atoi(v.c_str());
    if (mask.size() != kSlots || mask.find_first_not_of("x.") != std::string::npos)
      return fail(std::string(key) + " is \"y:\" and seven places of \"x\" or \".\"");
    // A prev of 0 stands for no street yet. The spacing test also forces the streets to run from
    // top to bottom, which later code uses by taking front() as the highest and back() as the
    // lowest.
    int prev = m.streets.empty() ? 0 : m.streets.back();
    if (y - kLotAbove - kLotHalfH < 40 || (prev && y - prev < kLotAbove + kLotHalfH + kRoadHalf + 6))
      return fail(std::string(key) + " leaves no room for its lots");
    // Each lot stores the index its street is about to get, which is the list's size before the
    // push below. Pushing the street first would make every lot point one street too far.
    for (int k = 0; k < kSlots; ++k)
      if (mask[k] == 'x')
        m.lots.push_back({kSlotX0 + k * kSlotStep, y - kLotAbove, static_cast<int>(m.streets.size())});
    m.streets.push_back(y);
  }
  if (m.streets.empty() || m.streets.back() != kDepotStreetY)
    return fail("the last street passes the depot at 612");
  // A map with streets but only grass places is refused here as well.
  if (m.lots.empty() || m.lots.size() > 24) return fail("holds 1..24 lots");
  for (int i = 1; i <= 4; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "pond%i", i);
    std::vector<int> v;
    std::string text = s.GetString(key, "");
    // Unlike streets, ponds and decor may skip numbers, so an empty pond2 doesn't hide pond3.
    if (text.empty()) continue;
    // The minimum radius of 8 also protects the decor test further down, which divides by rx and
    // ry.
    if (!Numbers(text, ',', v) || v.size() != 4 || v[2] < 8 || v[3] < 8)
      return fail(std::string(key) + " is x,y,rx,ry");
    Pond p{v[0], v[1], v[2], v[3]};
    // The pond is tested as its bounding box plus 4 pixels on each side, so a corner of the box
    // can be refused even where the ellipse itself would miss the obstacle.
    int x0 = p.x - p.rx - 4, x1 = p.x + p.rx + 4, y0 = p.y - p.ry - 4, y1 = p.y + p.ry + 4;
    bool bad = x0 < 0 || x1 >= kMapWidth || y0 < 36 || y1 >= kTitleTop - 6;
    for (const Lot& l : m.lots)
      bad |=
          Overlaps(x0, y0, x1, y1, l.x - kLotHalfW, l.y - kLotHalfH, l.x + kLotHalfW, l.y + kLotHalfH + 10);
    // A street blocks its whole row across the map, while an avenue blocks only the stretch from
    // the top street down to the depot.
    for (int st : m.streets) bad |= Overlaps(x0, y0, x1, y1, 0, st - kRoadHalf, kMapWidth, st + kRoadHalf);
    for (int a : m.avenues)
      bad |= Overlaps(x0, y0, x1, y1, a - kRoadHalf, m.streets.front(), a + kRoadHalf, kDepotY);
    if (bad) return fail(std::string(key) + " lies on a lot, a road or the map's edge");
    m.ponds.push_back(p);
  }
  for (int i = 1; i <= 6; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "decor%i", i);
    const std::string text = s.GetString(key, "");
    if (text.empty()) continue;
    const size_t comma = text.find(',');
    std::vector<int> v;
    // Without a comma, substr takes the whole text as the kind; the test below then fails on the
    // missing comma before it looks at the position.
    Decor d{Lower(text.substr(0, comma)), 0, 0};
    if (comma == std::string::npos || !Numbers(text.substr(comma + 1), ',', v) || v.size() != 2 ||
        (d.sKind != "fountain" && d.sKind != "flag" && d.sKind != "boat"))
      return fail(std::string(key) + " is fountain, flag or boat and x,y");
    d.x = v[0], d.y = v[1];
    // A boat floats on a pond; the others stand on free ground off the lots.
    bool bOnPond = false;
    // Scales the offset by the pond's radii, so 1 would be the shore. The limit 0.5 keeps a boat
    // within about 0.7 of each radius: with rx = 40 it may be 28 pixels off the centre (0.49) but
    // not 29 (0.53).
    for (const Pond& w : m.ponds) {
      const double dx = (d.x - w.x) / static_cast<double>(w.rx), dy = (d.y - w.y) / static_cast<double>(w.ry);
      bOnPond = bOnPond || dx * dx + dy * dy < 0.5;
    }
    bool bOnLot = false;
    for (const Lot& l : m.lots)
      bOnLot = bOnLot || Overlaps(d.x - 22, d.y - 24, d.x + 22, d.y + 24, l.x - kLotHalfW, l.y - kLotHalfH, l.x + kLotHalfW,
                                  l.y + kLotHalfH + 10);
    // The last comparison covers two cases at once: a boat away from a pond and a fountain or flag
    // on one are both refused. The box test against the lots applies to all three kinds.
    if (d.x < 24 || d.x >= kMapWidth - 24 || d.y < 60 || d.y >= kTitleTop - 24 || bOnLot ||
        (d.sKind == "boat") != bOnPond)
      return fail(std::string(key) + (d.sKind == "boat" ? " floats off its pond" : " stands on a lot, a pond or the edge"));
    m.decor.push_back(d);
  }
  return true;
}

// Plots are numbered from 1 in the order of m.lots: street by street from the top, and left to
// right within a street. The level files' "fixed" items count the same order from 0, so turning a
// place into a lot shifts the numbers of those after it.
std::string LotFile(const Map& m) {
  std::string s = "# Lots of the map " + m.sName +
                  ", made by the content builder.\n[Plots]\nNumPlots=" + std::to_string(m.lots.size()) + "\n";
  for (size_t i = 0; i < m.lots.size(); ++i) {
    const Lot& l = m.lots[i];
    s += "\n[Plot " + std::to_string(i + 1) + "]\nxMap=" + std::to_string(l.x) +
         "\nyMap=" + std::to_string(LotFileY(l)) + "\nPrime=0\n";
    auto path = TruckPath(m, l);
    for (size_t k = 0; k < path.size(); ++k) {
      s += "xPath" + std::to_string(k + 1) + "=" + std::to_string(path[k].first) + "\n";
      s += "yPath" + std::to_string(k + 1) + "=" + std::to_string(path[k].second) + "\n";
    }
  }
  s += "\n[Sprites]\nNumSprites=" + std::to_string(m.decor.size()) + "\n";
  for (size_t i = 0; i < m.decor.size(); ++i) {
    // The kind is stored in lower case and raised here, so "boat" becomes MAPS_DECOR_BOAT.
    std::string image = "MAPS_DECOR_" + m.decor[i].sKind;
    std::transform(image.begin(), image.end(), image.begin(), [](unsigned char c) { return std::toupper(c); });
    s += "\n[Sprite " + std::to_string(i + 1) + "]\nx=" + std::to_string(m.decor[i].x) +
         "\ny=" + std::to_string(m.decor[i].y) + "\nImage=" + image + "\nAni=GAME_CYCLE100\n";
  }
  return s;
}

// Tells whether a key may be copied into a level file and, through pLevelSection, whether it
// belongs under [Level] or [Goals]. The flag is also true for an unknown key, so it means
// something only when the function returns true.
bool IsLevelKey(const std::string& key, bool* pLevelSection) {
  static const char* const kGoals[] = {
      "LevelTimeSecs",           "LevelExpertTimeSecs",        "SellFirstTimeSecs",
      "DamageFirstTimeSecs",     "DamageGameIntervalSecs",     "DamageHouseIntervalSecs",
      "TaxesFirstTimeSecs",      "TaxesHouseIntervalSecs",     "TaxesCompoundIntervalSecs",
      "HelpWantedFirstTimeSecs", "HelpWantedIntervalSecs",     "HelpWantedMaxEvents",
      "ParkDirtyFirstTimeSecs",  "ParkDirtyIntervalSecs",      "RowdyFirstTimeSecs",
      "RowdyIntervalSecs",       "SmokeFirstTimeSecs",         "SmokeIntervalSecs",
      "SmokeSpreadIntervalSecs", "IllnessFirstTimeSecs",       "IllnessIntervalSecs",
      "HarvestFirstTimeSecs",    "HarvestIntervalSecs",        "HarvestDurationSecs",
      "HarvestBaseRewardMoney",  "HarvestBaseRewardMaterials", "PlayerStartMoney",
      "PlayerStartWorkers",      "PlayerStartFarmers",         "PlayerStartMaterials"};
  static const char* const kLevel[] = {"Person", "CityID", "MaxProductivity"};
  *pLevelSection = false;
  for (const char* k : kGoals)
    if (strcasecmp(k, key.c_str()) == 0) return true;
  int g = 0;
  // The width 15 in the scan format leaves room for the closing zero in these 16 characters;
  // change both together.
  char rest[16] = {};
  // Accepts Goal1 to Goal4 with Type or Data1 to Data4. "Goal2_Data3" passes; "Goal5_Type" fails
  // on the number and "Goal1_Data10" on the extra digit. The word "Goal" must be spelt exactly so,
  // as sscanf compares it by case, while the part after the underscore may use any case.
  if (std::sscanf(key.c_str(), "Goal%d_%15s", &g, rest) == 2 && g >= 1 && g <= 4 &&
      (strcasecmp(rest, "Type") == 0 ||
       (strncasecmp(rest, "Data", 4) == 0 && rest[4] >= '1' && rest[4] <= '4' && !rest[5])))
    return true;
  *pLevelSection = true;
  for (const char* k : kLevel)
    if (strcasecmp(k, key.c_str()) == 0) return true;
  return false;
}

// Model:count items into 45 counts.
bool Counts(const std::string& s, std::vector<int>& counts, std::string& sError) {
  counts.assign(45, 0);
  for (const std::string& item : Items(s)) {
    std::vector<int> v;
    if (!Numbers(item, ':', v) || v.size() != 2 || v[0] < 0 || v[0] > 44 || v[1] < 0) {
      sError = "\"" + item + "\" is model:count with a model 0..44";
      return false;
    }
    counts[v[0]] += v[1];
  }
  return true;
}

// Checks the whole level before it adds its two files, so a refused level leaves nothing in out.
// The maps must all be known by now, and seen is shared by the levels of all description files.
bool BuildLevel(const CFenInfoSection& s, const std::map<std::string, Map>& maps, std::set<std::string>& seen,
                std::vector<CGeneratedFile>& out, std::string& sError) {
  int track = s.GetInt("track", 0), level = s.GetInt("level", 0);
  std::string name = "track " + std::to_string(track) + " level " + std::to_string(level);
  auto fail = [&](const std::string& what) {
    sError = name + ": " + what;
    return false;
  };
  if (track < 1 || track > 99 || level < 1 || level > 99) return fail("needs a track and a level 1..99");
  // BuildTowns stores its maps under lower-case names, so the lookup has to lower the name too.
  auto it = maps.find(Lower(s.GetString("map", "")));
  if (it == maps.end()) return fail("names no described map");
  const Map& m = it->second;
  std::string layout = s.GetString("layout", "");
  if (layout.empty() || layout.find_first_of("_/\\:. ") != std::string::npos)
    return fail("needs a plain layout name");
  char levelPath[64];
  std::snprintf(levelPath, sizeof levelPath, "tracks/track%i/levels/level%02i.fif", track, level);
  std::string layoutPath = "tracks/track" + std::to_string(track) + "/layouts/" + Lower(layout) + ".fif";
  // Both paths must be new, so two levels of one track can't share a layout name either. The
  // layout is lowered first, so names that differ only in case collide as well.
  if (!seen.insert(levelPath).second || !seen.insert(layoutPath).second) return fail("is described twice");

  int lots = static_cast<int>(m.lots.size());
  std::string lay =
      "# Buildings of " + name + " on the lots of " + m.sName + ", made by the content builder.\n";
  std::set<int> fixed;
  for (const std::string& item : Items(s.GetString("fixed", ""))) {
    std::vector<int> v;
    // The size is checked first because the later conditions index v. The insertion comes last and
    // so records only valid items; it fails when the lot was already fixed.
    if (!Numbers(item, ':', v) || v.size() != 5 || v[0] < 0 || v[0] >= lots || v[1] < 0 || v[1] > 44 ||
        v[2] < 0 || v[2] > 1 || !fixed.insert(v[0]).second)
      return fail("fixed \"" + item + "\" is lot:model:owner:rundown:prime with a lot of the map, once");
    // Lots count from 0 in the description and from 1 in the file. Any value except 0 for rundown
    // or prime is written as 1.
    lay += "\n[Plot " + std::to_string(v[0] + 1) + "]\nModel=" + std::to_string(v[1]) +
           "\nOwner=" + std::to_string(v[2]) + "\nRundown=" + std::to_string(v[3] ? 1 : 0) +
           "\nPrime=" + std::to_string(v[4] ? 1 : 0) + "\n";
  }
  int asked = 0;
  // The order matters: entry k + 2 is the rundown counterpart of entry k, and the loop that writes
  // the sections depends on it.
  const char* const kKeys[4] = {"player", "game", "playerrundown", "gamerundown"};
  std::vector<int> counts[4];
  for (int k = 0; k < 4; ++k) {
    // Counts leaves its message in sError and fail puts the level's name in front. Handing sError
    // to a function that assigns it works because the new text is complete before the assignment.
    if (!Counts(s.GetString(kKeys[k], ""), counts[k], sError)) return fail(sError);
    for (int c : counts[k]) asked += c;
  }
  // Fixed lots are taken already, so the four lists together must fit into the rest: 12 lots with
  // 3 fixed leave 9. Asking for fewer is accepted.
  if (asked > lots - static_cast<int>(fixed.size()))
    return fail("asks for " + std::to_string(asked) + " free lots of " + std::to_string(lots - fixed.size()));
  // Section 0 takes the player's counts and section 1 the game's. Models with a count of 0 are
  // left out of the file.
  for (int section = 0; section < 2; ++section) {
    lay += section == 0 ? "\n[Player Plots]\n" : "\n[Game Plots]\n";
    for (int mdl = 0; mdl < 45; ++mdl) {
      if (counts[section][mdl])
        lay += "HouseModel" + std::to_string(mdl) + "=" + std::to_string(counts[section][mdl]) + "\n";
      if (counts[section + 2][mdl])
        lay += "RundownModel" + std::to_string(mdl) + "=" + std::to_string(counts[section + 2][mdl]) + "\n";
    }
  }

  std::string goals, levelKeys;
  static const std::set<std::string> kOwn = {"track",  "level", "map",           "layout",     "fixed",
                                             "player", "game",  "playerrundown", "gamerundown"};
  // The remaining pairs are copied with the key and value as written. The value must parse as one
  // whole number, but its text is what gets copied. A key that is neither in kOwn nor known to
  // IsLevelKey stops the build, so a misspelt setting can't pass unnoticed.
  for (const CFenInfoPair* p = s.GetFirstPair(); p; p = p->m_pNext) {
    std::string key = p->GetKey();
    if (kOwn.count(Lower(key))) continue;
    bool bLevel = false;
    if (!IsLevelKey(key, &bLevel)) return fail("unknown key " + key);
    std::vector<int> v;
    if (!Numbers(p->GetValue(), ',', v) || v.size() != 1) return fail(key + " is a number");
    (bLevel ? levelKeys : goals) += key + "=" + p->GetValue() + "\n";
  }
  std::string lvl = "# The record of " + name +
                    " over its built-in row, made by the content builder.\n[Goals]\n" + goals +
                    "\n[Level]\n" + levelKeys;
  out.push_back({layoutPath, std::vector<BYTE>(lay.begin(), lay.end())});
  out.push_back({levelPath, std::vector<BYTE>(lvl.begin(), lvl.end())});
  return true;
}

// The list of a map's covers (a sprite per piece, at its centre) and the pieces' pictures.
bool AddCutouts(const std::string& sName, std::vector<Cutout>& cuts, std::vector<CGeneratedFile>& out,
                std::string& sError) {
  // A list without pieces counts as an error here, so each theme or map given has to yield at
  // least one cutout.
  if (cuts.empty()) {
    sError = sName + " has nothing to draw over its town";
    return false;
  }
  std::string list;
  for (size_t i = 0; i < cuts.size(); ++i) {
    list += "[SPRITE]\nimagenum=" + std::to_string(i) + "\nxstart=" + std::to_string(cuts[i].x) +
            "\nystart=" + std::to_string(cuts[i].y) + "\n";
    // Moves the picture out of cuts, so the caller's pieces have no usable image data afterwards.
    // The frame number equals the imagenum written above, which ties each list entry to its file.
    out.push_back({"images/cutouts/" + sName + "/frame" + std::to_string(i) + ".png", std::move(cuts[i].png)});
  }
  out.push_back({"images/cutouts/" + sName + ".fif", std::vector<BYTE>(list.begin(), list.end())});
  return true;
}

// A screen's covers alone: name:theme pairs, each a list and its pictures under images/cutouts.
bool BuildCovers(const CFenInfo& gen, std::vector<CGeneratedFile>& out, bool& bAny, std::string& sError) {
  for (const std::string& c : Items(gen.GetStringWhere("generate", nullptr, nullptr, "covers", "", true))) {
    // Set for the first item even if that item fails; BuildTowns uses it to tell a file with only
    // covers from one that forgot its maps.
    bAny = true;
    const size_t colon = c.find(':');
    std::vector<Cutout> cuts;
    // The colon test must come first: without a colon, colon + 1 wraps to 0 and the whole item
    // would be taken as a theme.
    if (colon == std::string::npos || !DrawCornerCutouts(c.substr(colon + 1), cuts, sError) ||
        !AddCutouts(c.substr(0, colon), cuts, out, sError)) {
      // The general message is used only when no more exact one was left by the drawing or the
      // list, as with a missing colon.
      if (sError.empty()) sError = "cover " + c + " is not name:theme";
      return false;
    }
  }
  return true;
}

}  // namespace

// Runs covers first, then maps, then levels, since levels look up the maps. sError must be empty
// on entry, because the path checks below use it as their failure flag. Files made before a
// failure stay in out.
bool BuildTowns(const CFenInfo& gen, const std::string& sSourceDir, const CContentSettings&,
                std::vector<CGeneratedFile>& out, std::string& sError) {
  bool bCovers = false;
  if (!BuildCovers(gen, out, bCovers, sError)) return false;
  std::string sMaps = gen.GetStringWhere("generate", nullptr, nullptr, "maps", "", true);
  if (sMaps.empty() && bCovers) return true;
  std::vector<std::string> tracks =
      Items(gen.GetStringWhere("generate", nullptr, nullptr, "tracks", "", true));
  // Paths that climb out of the folder or start at the root are refused. Items returns no empty
  // strings, so f[0] exists.
  for (const std::string& f : tracks)
    if (f.find("..") != std::string::npos || f[0] == '/') sError = "description files lie in the folder";
  if (sMaps.empty() || sMaps.find("..") != std::string::npos || sMaps[0] == '/')
    sError = "names its map description";
  if (!sError.empty()) return false;
  CFenInfo mapInfo;
  if (!ReadFile(sSourceDir + "/" + sMaps, mapInfo, sError)) return false;
  std::map<std::string, Map> maps;
  CFenInfoType* pType = mapInfo.FindType("map");
  // A file without [map] sections isn't an error by itself, but every level then fails for want of
  // its map.
  for (CFenInfoSection* s = pType ? pType->GetFirstInstance() : nullptr; s; s = s->GetNext()) {
    Map m;
    if (!ParseMap(*s, m, sError)) return false;
    std::string key = Lower(m.sName);
    // Tested before anything is added, because a second map of that name would write to the same
    // paths. The key is lower case, so "Mill" and "mill" clash.
    if (maps.count(key)) {
      sError = "map " + m.sName + " is described twice";
      return false;
    }
    std::string lotFile = LotFile(m);
    out.push_back({"plots/" + key + ".fif", std::vector<BYTE>(lotFile.begin(), lotFile.end())});
    CGeneratedFile pic{"images/bkgnds/" + key + ".png", {}};
    if (!DrawTownPicture(m, pic.bytes, sError)) return false;
    out.push_back(std::move(pic));
    std::vector<Cutout> cuts;
    if (!DrawTownCutouts(m, cuts, sError) || !AddCutouts(key, cuts, out, sError)) return false;
    // Stays last in the loop: it moves m away, and the picture and cutouts above still need it.
    maps.emplace(key, std::move(m));
  }
  // Lives across all track files, so a level described in two different files is caught too.
  std::set<std::string> seen;
  for (const std::string& f : tracks) {
    CFenInfo info;
    if (!ReadFile(sSourceDir + "/" + f, info, sError)) return false;
    CFenInfoType* pLevels = info.FindType("level");
    for (CFenInfoSection* s = pLevels ? pLevels->GetFirstInstance() : nullptr; s; s = s->GetNext())
      if (!BuildLevel(*s, maps, seen, out, sError)) return false;
  }
  return true;
}
