// kind=townicons (a .gen file): the small pictures over the town's lots, written below game/images and
// game/anis:
//   houses/icons/<name>: state and event icons on a round badge; the 20-frame sets pop in over
//     frames 1..10, swell and settle over 11..20 (frame 12 is the resting one), the harvest
//     rewards rise over 1..50; upgrades 0..5 (bought parts), workers and farmers (+ lightning for
//     the fast jobs) 0..8 by trucks arrived, drive 1..7 the trucks; single pictures at frame 0.
//   houses/meters/<job>: frame 1 the trough, frame 2 the 100-pixel fill.
//   houses/explo, houses/splash, particles/...: bursts played once.
//   numbers/gold|blue|red, earnings/numbers, bar/numbers/offer, topbar/numbers: digit fonts
//     (0..9, 10 S, 11 comma, 12 P, 13 minus; 13 colon, 14 plus, 15 minus for the top bar).
//   dummy/maps (0, 1: the two 1024 by 768 pages of the town backdrop), map/title (0, 1).
//   anis: the reminders, PRIME, CYCLE75, FORWARD125.
//   maps/decor/fountain|flag|boat (0..5): the map's decor sprites.
//   fireworks/f|l|i|p (0..3, twinkling): the letter rockets; their breakup01 (1..16) the pieces
//     they burst into, cut from frame 0 at the burst's offsets.
//   gameover (1 the sign, 2 the space-bar hint under it).
//
//   [generate]  seed
#include <functional>

#include "engine/util/feninfo.h"
#include "tools/contentbuild/contentbuild.h"
#include "tools/contentbuild/townpaint.h"

using namespace townpaint;

namespace {

// An animation item from the text of an anim recipe; empty when the text is wrong.
std::vector<BYTE> AniFromText(const std::string& text) {
  // A fresh recipe is parsed from the text and handed to the builder with default settings. The
  // error text stays local, so an empty result is the one sign of failure that callers get; out is
  // cleared on failure so that half-built bytes can't pass for an animation.
  CFenInfo recipe;
  std::vector<BYTE> out;
  std::string sError;
  if (!recipe.Load(text.data(), static_cast<int>(text.size()), nullptr) ||
      !BuildAniRecipe(recipe, CContentSettings{}, out, sError))
    out.clear();
  return out;
}

}  // namespace

// Writes a recipe whose first step moves to the next frame every nWaitMs. With bOnce that step
// continues until the last frame and a second, idle step finishes the run; without it there is one
// step that continues with next. It sits between the two unnamed namespaces because other files
// may call it through townpaint. Returns empty bytes when the recipe is rejected.
std::vector<BYTE> townpaint::CycleAnimation(const std::string& sName, int nWaitMs, bool bOnce) {
  return AniFromText("[recipe]\nkind=anim\nname=" + sName + "\n[step]\naction=next\nwait=" + std::to_string(nWaitMs) +
                     "\ncontinue=" + (bOnce ? "untillast\n[step]\naction=none\ncontinue=finish\n" : "next\n"));
}

namespace {

using Glyph = std::function<void(CHouseRaster&, double cx, double cy, double s)>;

const Colour kPaper = {250, 244, 226};
const Colour kWater = {70, 140, 210};
const Colour kBrick = {178, 92, 66};
const Colour kPink = {220, 90, 150};

// The glyph functions share one convention: (cx, cy) is the middle of the picture and s scales the
// offsets around it, with 1 the normal size. The mark on the coin keeps a width of at least 1
// pixel: at s 0.5 it would be 0.75 and is raised to 1.
void Coin(CHouseRaster& r, double cx, double cy, double s) {
  Disc(r, cx, cy, 8 * s, 8 * s, kGold);
  Segment(r, cx, cy - 4 * s, cx, cy + 4 * s, Dark(kGold), std::max(1.0, 1.5 * s));
}

// Order matters: the hat is painted after the head, and at half-width 3.4 against 3 its brim
// sticks out past the face. The body starts at cy - 2 * s, where the head ends.
void Person(CHouseRaster& r, double cx, double cy, double s, Colour shirt) {
  Disc(r, cx, cy - 5 * s, 3 * s, 3 * s, {240, 200, 160});
  Disc(r, cx, cy - 7 * s, 3.4 * s, 1.8 * s, kGold, 255, false);  // hard hat
  Disc(r, cx, cy + 3 * s, 4 * s, 5 * s, shirt);
}

// Thickness comes from repeating the thin zigzag, each copy half a pixel further left, until the
// shift reaches 2.5 * s. At s 1 that is five copies (0 to 2), at s 0.5 three (0 to 1), so small
// bolts stay slim.
void Bolt(CHouseRaster& r, double cx, double cy, double s, Colour c) {
  for (double w = 0; w < 2.5 * s; w += 0.5) {
    Segment(r, cx + 3 * s - w, cy - 8 * s, cx - 2 * s - w, cy + 1 * s, c, 1.2);
    Segment(r, cx - 2 * s - w, cy + 1 * s, cx + 2 * s - w, cy + 1 * s, c, 1.2);
    Segment(r, cx + 2 * s - w, cy + 1 * s, cx - 3 * s - w, cy + 9 * s, c, 1.2);
  }
}

// The handle goes down first so that the head covers its upper end. Plate is given whole pixels,
// hence the casts; they drop the fraction, so a plate can jump by a pixel from one scale to the
// next while discs and segments move smoothly.
void Hammer(CHouseRaster& r, double cx, double cy, double s) {
  Segment(r, cx - 5 * s, cy + 6 * s, cx + 3 * s, cy - 3 * s, kTrunk, 2.5 * s);
  Plate(r, static_cast<int>(cx - 1 * s), static_cast<int>(cy - 8 * s), static_cast<int>(cx + 8 * s),
        static_cast<int>(cy - 3 * s), kStone);
}

// The first character of pszMark picks the mark: '$' a coin, 'x' a cross, 'v' a tick. Another
// character, or an empty string, leaves the tag plain. The pointer itself must not be null, since
// it is read at once.
void Tag(CHouseRaster& r, double cx, double cy, double s, Colour c, const char* pszMark) {
  Plate(r, static_cast<int>(cx - 8 * s), static_cast<int>(cy - 6 * s), static_cast<int>(cx + 8 * s),
        static_cast<int>(cy + 6 * s), c);
  if (pszMark[0] == '$') Coin(r, cx, cy, 0.5 * s);
  if (pszMark[0] == 'x') {
    Segment(r, cx - 4 * s, cy - 3 * s, cx + 4 * s, cy + 3 * s, kWhite, 1.5 * s);
    Segment(r, cx + 4 * s, cy - 3 * s, cx - 4 * s, cy + 3 * s, kWhite, 1.5 * s);
  }
  if (pszMark[0] == 'v') {
    Segment(r, cx - 4 * s, cy, cx - 1 * s, cy + 3 * s, kWhite, 1.5 * s);
    Segment(r, cx - 1 * s, cy + 3 * s, cx + 5 * s, cy - 4 * s, kWhite, 1.5 * s);
  }
}

// The two flap lines run from the upper corners and meet at cy + 1 * s. The seal is centred on
// that point and comes last, so it hides the joint.
void Envelope(CHouseRaster& r, double cx, double cy, double s, Colour seal) {
  Plate(r, static_cast<int>(cx - 9 * s), static_cast<int>(cy - 6 * s), static_cast<int>(cx + 9 * s),
        static_cast<int>(cy + 6 * s), kPaper);
  Segment(r, cx - 9 * s, cy - 6 * s, cx, cy + 1 * s, kOutline);
  Segment(r, cx + 9 * s, cy - 6 * s, cx, cy + 1 * s, kOutline);
  Disc(r, cx, cy + 1 * s, 2.5 * s, 2.5 * s, seal);
}

void Cross(CHouseRaster& r, double cx, double cy, double s, Colour c) {
  Plate(r, static_cast<int>(cx - 2.5 * s), static_cast<int>(cy - 7 * s), static_cast<int>(cx + 2.5 * s),
        static_cast<int>(cy + 7 * s), c);
  Plate(r, static_cast<int>(cx - 7 * s), static_cast<int>(cy - 2.5 * s), static_cast<int>(cx + 7 * s),
        static_cast<int>(cy + 2.5 * s), c);
}

// A round belly with a tip built from flat slices. The slices widen from 0.5 at cy - 6 * s to
// about 0.5 + 4 * s near cy + 1 * s, where they run into the disc of radius 5 * s; a coarser step
// in t would show as stairs on the slope.
void Drop(CHouseRaster& r, double cx, double cy, double s) {
  Disc(r, cx, cy + 2 * s, 5 * s, 5 * s, kWater);
  for (double t = 0; t < 1; t += 0.05) Disc(r, cx, cy - 6 * s + t * 7 * s, 0.5 + t * 4 * s, 0.8 * s, kWater, 255, false);
}

void Leaf(CHouseRaster& r, double cx, double cy, double s) {
  Disc(r, cx, cy, 7 * s, 4 * s, kLeaf);
  Segment(r, cx - 6 * s, cy, cx + 6 * s, cy, Dark(kLeaf));
}

// Both vehicles face right. The tractor returns early because it shares nothing with the lorry
// below. Its wheels differ in size but stand on nearly the same ground: the lower edges are at 4 +
// 4.5 = 8.5 and 5 + 3 = 8 times s.
void Truck(CHouseRaster& r, double cx, double cy, double s, Colour body, bool bTractor) {
  if (bTractor) {
    Plate(r, static_cast<int>(cx - 8 * s), static_cast<int>(cy - 4 * s), static_cast<int>(cx + 3 * s),
          static_cast<int>(cy + 3 * s), body);
    Plate(r, static_cast<int>(cx - 4 * s), static_cast<int>(cy - 10 * s), static_cast<int>(cx + 2 * s),
          static_cast<int>(cy - 4 * s), Light(body));
    Disc(r, cx - 5 * s, cy + 4 * s, 4.5 * s, 4.5 * s, kOutline, 255, false);
    Disc(r, cx + 5 * s, cy + 5 * s, 3 * s, 3 * s, kOutline, 255, false);
    return;
  }
  Plate(r, static_cast<int>(cx - 10 * s), static_cast<int>(cy - 6 * s), static_cast<int>(cx + 3 * s),
        static_cast<int>(cy + 3 * s), body);
  Plate(r, static_cast<int>(cx + 3 * s), static_cast<int>(cy - 3 * s), static_cast<int>(cx + 9 * s),
        static_cast<int>(cy + 3 * s), Light(body));
  Plate(r, static_cast<int>(cx + 4 * s), static_cast<int>(cy - 2 * s), static_cast<int>(cx + 7 * s),
        static_cast<int>(cy), {168, 214, 240});
  Disc(r, cx - 6 * s, cy + 4 * s, 2.5 * s, 2.5 * s, kOutline, 255, false);
  Disc(r, cx + 5 * s, cy + 4 * s, 2.5 * s, 2.5 * s, kOutline, 255, false);
}

// One row of an icon table. IconFrame paints the badge and then calls glyph with the badge's
// centre and scale, so a glyph needs to stay within the badge's radius of 13 * s to look right.
// The path is kept as a bare pointer, which suits the string literals used here.
struct IconDef {
  const char* pszPath;  // below houses/icons
  Colour badge;
  Glyph glyph;
};

// The icons of the lot states and events; the badge colour says the kind (red trouble, gold money,
// blue mail and offers, green the land).
std::vector<IconDef> StateIcons() {
  // These four are the badge colours by kind; a few rows take a colour of their own instead. The
  // row order has no effect on the result, as each row writes to its own folder. Folders may nest:
  // collectrent/gold lies inside collectrent, beside that icon's frames.
  const Colour kTrouble = {214, 84, 64}, kMoney = {250, 222, 120}, kMail = {120, 170, 230}, kLand = {130, 200, 110};
  return {
      {"damaged", kTrouble, [](CHouseRaster& r, double x, double y, double s) { Hammer(r, x, y, s); }},
      {"forsale/gold", kGold, [](CHouseRaster& r, double x, double y, double s) { Tag(r, x, y, s, Dark(kGold), "$"); }},
      {"forsale/blue", kMail, [](CHouseRaster& r, double x, double y, double s) { Tag(r, x, y, s, kBlue, "$"); }},
      {"forsale/red", kTrouble, [](CHouseRaster& r, double x, double y, double s) { Tag(r, x, y, s, kRed, "$"); }},
      {"buyoffer", kMail, [](CHouseRaster& r, double x, double y, double s) { Envelope(r, x, y, s, kGold); }},
      {"taxes", kTrouble, [](CHouseRaster& r, double x, double y, double s) { Envelope(r, x, y, s, kRed); }},
      {"chance", kMail, [](CHouseRaster& r, double x, double y, double s) {
         // A die showing three: the pips lie on the falling diagonal at -3.5, 0 and 3.5 times s
         // from the middle.
         Plate(r, static_cast<int>(x - 7 * s), static_cast<int>(y - 7 * s), static_cast<int>(x + 7 * s),
               static_cast<int>(y + 7 * s), kWhite);
         for (int i = -1; i <= 1; ++i) Disc(r, x + i * 3.5 * s, y + i * 3.5 * s, 1.6 * s, 1.6 * s, kOutline, 255, false);
       }},
      {"helpwanted", kMoney, [](CHouseRaster& r, double x, double y, double s) { Person(r, x, y, s, kBlue); }},
      {"parkdirty", kLand, [](CHouseRaster& r, double x, double y, double s) {
         // The brown heap is drawn after the leaf and overlaps its lower right part.
         Leaf(r, x - 2 * s, y - 2 * s, s);
         Disc(r, x + 4 * s, y + 4 * s, 4 * s, 3 * s, {130, 110, 80});
       }},
      {"communitychest", kMoney, [](CHouseRaster& r, double x, double y, double s) {
         Plate(r, static_cast<int>(x - 8 * s), static_cast<int>(y - 5 * s), static_cast<int>(x + 8 * s),
               static_cast<int>(y + 6 * s), kTrunk);
         Plate(r, static_cast<int>(x - 2 * s), static_cast<int>(y - 2 * s), static_cast<int>(x + 2 * s),
               static_cast<int>(y + 2 * s), kGold);
       }},
      {"smoke", kMail, [](CHouseRaster& r, double x, double y, double s) { Drop(r, x, y, s); }},
      {"medic", kWhite, [](CHouseRaster& r, double x, double y, double s) { Cross(r, x, y, s, kRed); }},
      {"rowdy", {90, 90, 110}, [](CHouseRaster& r, double x, double y, double s) { Bolt(r, x, y, s, kGold); }},
      {"royaltycheck", kMoney, [](CHouseRaster& r, double x, double y, double s) { Tag(r, x, y, s, kGreen, "$"); }},
      {"harvest", kLand, [](CHouseRaster& r, double x, double y, double s) {
         // Three stalks, 4 * s apart at the foot and 3 * s at the top, so they lean together like
         // a sheaf. Each ear is painted over the end of its own stalk.
         for (int i = -1; i <= 1; ++i) {
           Segment(r, x + i * 4 * s, y + 8 * s, x + i * 3 * s, y - 4 * s, Dark(housepalette::kWheat), 1.5 * s);
           Disc(r, x + i * 3 * s, y - 5 * s, 2 * s, 4 * s, housepalette::kWheat);
         }
       }},
      {"collectrent", kMoney, [](CHouseRaster& r, double x, double y, double s) { Coin(r, x, y, s); }},
      {"collectrent/gold", kGold, [](CHouseRaster& r, double x, double y, double s) {
         Coin(r, x - 3 * s, y + 2 * s, 0.8 * s);
         Coin(r, x + 3 * s, y - 2 * s, 0.8 * s);
       }},
      {"sold", kGreen, [](CHouseRaster& r, double x, double y, double s) { Tag(r, x, y, s, Dark(kGreen), "v"); }},
      {"rejectoffer", kTrouble, [](CHouseRaster& r, double x, double y, double s) { Tag(r, x, y, s, kRed, "x"); }},
      {"compound", kTrouble, [](CHouseRaster& r, double x, double y, double s) {
         // The second envelope covers part of the first, which gives a stack; the scale of 0.8
         // makes room for the shift of 2 * s each way.
         Envelope(r, x - 2 * s, y + 2 * s, 0.8 * s, kRed);
         Envelope(r, x + 2 * s, y - 2 * s, 0.8 * s, kRed);
       }},
  };
}

// The shadow's shift of 1 right and 2 down is in pixels and does not scale. This sets the size of
// the picture: at the largest pop scale, 1.14, the radius is 14.82, so the shadow ends at 18 + 2 +
// 14.82 = 34.82, just inside the 36 pixels of IconFrame. A bigger swell or shift would be cut off.
void Badge(CHouseRaster& r, double cx, double cy, double s, Colour c) {
  Disc(r, cx + 1, cy + 2, 13 * s, 13 * s, {0, 0, 0}, 70, false);  // shadow
  Disc(r, cx, cy, 13 * s, 13 * s, c);
}

// The pop of an icon: growing over frames 1..10, swelling to 15 and back to its size at 20.
double PopScale(int nFrame) {
  // Linear growth: frame 1 gives 0.28, frame 5 gives 0.6 and frame 10 gives 1.0, which is also
  // where the swell below begins, so there is no jump between the two.
  if (nFrame <= 10) return 0.2 + 0.8 * nFrame / 10.0;
  // Half a sine wave: 1.14 at frame 15 and back to 1.0 at frame 20. Frames 12 and 18 mirror each
  // other and both give about 1.08, which Reminder relies on to pulse around its resting frame.
  return 1.0 + 0.14 * std::sin((nFrame - 10) / 10.0 * M_PI);
}

// Makes one finished picture: badge first, glyph on top, then an optional fade of the whole. The
// glyph gets the same centre and scale as the badge, so the two grow together.
CHouseRaster IconFrame(const IconDef& icon, double s, double lift = 0, int nAlpha = 255) {
  CHouseRaster r(36, 36 + static_cast<int>(lift));
  double cy = 18 + lift * 0;
  Badge(r, 18, cy, s, icon.badge);
  icon.glyph(r, 18, cy, s);
  // The fade scales each fourth byte, the alpha, and leaves the colours alone. With nAlpha 155 an
  // opaque pixel goes from 255 to 155 and a clear one stays 0, so the soft edges keep their shape.
  // nAlpha must not be negative.
  if (nAlpha < 255)
    for (size_t i = 3; i < r.rgba.size(); i += 4) r.rgba[i] = static_cast<uint8_t>(r.rgba[i] * nAlpha / 255);
  return r;
}

// The frame number is written without leading zeros: "upgrades" and 3 give upgrades/frame3.png.
// sDir must come without a slash at its end.
std::string Frame(const std::string& sDir, int n) { return sDir + "/frame" + std::to_string(n) + ".png"; }

// Appends to files and stops at the first picture that can't be added, leaving the earlier ones in
// the list; the other builders below work the same way.
bool Icons(std::vector<CGeneratedFile>& files, std::string& sError) {
  const std::string sDir = "game/images/houses/icons/";
  for (const IconDef& icon : StateIcons())
    for (int f = 1; f <= 20; ++f)
      if (!AddPng(files, Frame(sDir + icon.pszPath, f), IconFrame(icon, PopScale(f)), sError)) return false;
  // The harvest rewards: coins or bricks that pop in, then float up and away over 50 frames.
  const IconDef kHarvest[2] = {
      {"harvestmoney", {250, 222, 120}, [](CHouseRaster& r, double x, double y, double s) { Coin(r, x, y, s); }},
      {"harvestmaterials", {230, 170, 140}, [](CHouseRaster& r, double x, double y, double s) {
         // Three bricks: two side by side that share the edge at x, and one above that straddles
         // the joint from x - 4 * s to x + 4 * s.
         Plate(r, static_cast<int>(x - 8 * s), static_cast<int>(y - 1 * s), static_cast<int>(x), static_cast<int>(y + 5 * s), kBrick);
         Plate(r, static_cast<int>(x), static_cast<int>(y - 1 * s), static_cast<int>(x + 8 * s), static_cast<int>(y + 5 * s), kBrick);
         Plate(r, static_cast<int>(x - 4 * s), static_cast<int>(y - 7 * s), static_cast<int>(x + 4 * s), static_cast<int>(y - 1 * s), kBrick);
       }}};
  for (const IconDef& icon : kHarvest)
    for (int f = 1; f <= 50; ++f) {
      // PopScale is back at 1.0 by frame 20, so holding 1.0 from frame 21 on makes no visible
      // step. PopScale itself is not meant for frames past 20, as its sine would turn negative and
      // shrink the icon.
      double s = f <= 20 ? PopScale(f) : 1.0;
      // Opaque up to frame 40, then 20 less per frame: 235 at frame 41, 155 at 45 and 55 at 50.
      // More than 12 fading frames at this step would take the value below zero.
      int alpha = f <= 40 ? 255 : 255 - (f - 40) * 20;
      if (!AddPng(files, Frame(sDir + icon.pszPath, f), IconFrame(icon, s, 0, alpha), sError)) return false;
    }
  // Bought upgrade parts: five pips, as many lit.
  for (int n = 0; n <= 5; ++n) {
    // The five stars have their centres at 6, 19, 32, 45 and 58 with a radius of 6, which just
    // fills the width of 64. Star i is gold when i < n, so n 0 is all grey and n 5 all gold.
    CHouseRaster r(64, 14);
    for (int i = 0; i < 5; ++i) StarShape(r, 6 + i * 13, 7, 6, 2.7, i < n ? kGold : Colour{150, 150, 150});
    if (!AddPng(files, Frame(sDir + "upgrades", n), r, sError)) return false;
  }
  // The crew on a job: one more figure for each truck that has arrived (none shows nothing);
  // lightning for fast jobs.
  for (int kind = 0; kind < 4; ++kind) {
    // The index carries two choices that the drawing below reads back: an odd kind is a farmer
    // (green shirt), and kind 2 or 3 adds lightning. Reordering the names would mix up the
    // pictures.
    static const char* const kNames[] = {"workers", "farmers", "workers/lightning", "farmers/lightning"};
    for (int n = 0; n <= 8; ++n) {
      CHouseRaster r(60, 28);
      // Zero trucks still gets its own file, so that the truck count can serve as the frame
      // number; nothing is drawn on it, not even the panel.
      if (n == 0) {
        if (!AddPng(files, Frame(sDir + kNames[kind], n), r, sError)) return false;
        continue;
      }
      Plate(r, 0, 4, 59, 27, {250, 244, 226}, 200);
      // There is room for four figures, at x 8, 19, 30 and 41. From the fifth truck on a star at x
      // 53 stands for the rest, so frames 5 to 8 of a set look the same. In the lightning sets the
      // bolt is painted over the star, on the same spot.
      for (int i = 0; i < std::min(n, 4); ++i) Person(r, 8 + i * 11, 16, 1.0, kind % 2 ? kGreen : kBlue);
      if (n > 4) StarShape(r, 53, 14, 5, 2, kGold);
      if (kind >= 2) Bolt(r, 53, 16, 0.9, kGold);
      if (!AddPng(files, Frame(sDir + kNames[kind], n), r, sError)) return false;
    }
  }
  // The trucks: 1 worker, 2 fast worker, 3 water, 4 utility, 5 medic, 6 tractor, 7 fast tractor.
  for (int n = 1; n <= 7; ++n) {
    // Entry 0 is a filler so that the frame number 1..7 can be the index. The tests on n below
    // follow the same numbering: 6 and up are tractors, 5 carries the cross, 2 and 7 the bolt.
    static const Colour kBodies[8] = {{}, {236, 176, 40}, {236, 176, 40}, kWater, {240, 150, 50}, kWhite, kRed, kRed};
    CHouseRaster r(30, 24);
    Truck(r, 15, 12, 1.1, kBodies[n], n >= 6);
    if (n == 5) Cross(r, 10, 8, 0.35, kRed);
    if (n == 2 || n == 7) Bolt(r, 24, 6, 0.5, kGold);
    if (!AddPng(files, Frame(sDir + "drive", n), r, sError)) return false;
  }
  // Single pictures.
  const IconDef kSingles[] = {
      {"inspected", {130, 200, 110}, [](CHouseRaster& r, double x, double y, double s) { Tag(r, x, y, s, kGreen, "v"); }},
      {"donate", {240, 170, 200}, [](CHouseRaster& r, double x, double y, double s) {
         // A heart: two discs side by side for the lobes, then slices that narrow from 6.5 * s
         // towards nothing at y + 7 * s for the point.
         Disc(r, x - 3 * s, y - 2 * s, 4 * s, 4 * s, kPink);
         Disc(r, x + 3 * s, y - 2 * s, 4 * s, 4 * s, kPink);
         for (double t = 0; t < 1; t += 0.1) Disc(r, x, y + t * 7 * s, (1 - t) * 6.5 * s, 1.5 * s, kPink, 255, false);
       }},
      {"appeal/pos", {130, 200, 110}, [](CHouseRaster& r, double x, double y, double s) { Leaf(r, x, y, s); }},
      {"appeal/neg", {180, 150, 120}, [](CHouseRaster& r, double x, double y, double s) {
         Disc(r, x, y + 2 * s, 6 * s, 4 * s, {130, 110, 80});
       }},
      {"lightning", {90, 90, 110}, [](CHouseRaster& r, double x, double y, double s) { Bolt(r, x, y, s, kGold); }},
      {"permit", {250, 222, 120}, [](CHouseRaster& r, double x, double y, double s) {
         // A sheet of paper with three lines of writing, 3 * s apart, and a red seal painted last
         // over the lower right corner.
         Plate(r, static_cast<int>(x - 6 * s), static_cast<int>(y - 8 * s), static_cast<int>(x + 6 * s), static_cast<int>(y + 8 * s), kPaper);
         for (int i = 0; i < 3; ++i) Segment(r, x - 3 * s, y - 4 * s + i * 3 * s, x + 3 * s, y - 4 * s + i * 3 * s, kOutline);
         Disc(r, x + 3 * s, y + 5 * s, 2.5 * s, 2.5 * s, kRed);
       }},
  };
  // These have no pop, so one picture at scale 0.8 is enough, stored as frame 0 where the animated
  // sets begin at 1.
  for (const IconDef& icon : kSingles)
    if (!AddPng(files, Frame(sDir + icon.pszPath, 0), IconFrame(icon, 0.8), sError)) return false;
  // The prime lot's star, twinkling through its animation.
  for (int f = 0; f < 4; ++f) {
    // The outer radius switches between 11 and 10 from frame to frame, and the last argument grows
    // by 0.1 each time. The white glint is on frames 1 and 2; commas join its three dots into one
    // statement, so the if governs all of them.
    CHouseRaster r(26, 26);
    StarShape(r, 13, 13, 11 - (f % 2), 5, kGold, 5, 255, f * 0.1);
    if (f == 1 || f == 2) Plot(r, 9, 8, kWhite), Plot(r, 10, 8, kWhite), Plot(r, 9, 9, kWhite);
    if (!AddPng(files, Frame(sDir + "prime", f), r, sError)) return false;
  }
  return true;
}

bool Meters(std::vector<CGeneratedFile>& files, std::string& sError) {
  struct Meter {
    const char* pszName;
    Colour fill;
  };
  const Meter kMeters[] = {{"repair", {214, 84, 64}},   {"upgrade", kGold},           {"construct", {236, 176, 40}},
                           {"demolish", {150, 110, 80}}, {"inspect", kGreen},          {"paint", {150, 90, 190}},
                           {"landscape", kLeaf},         {"clean", {120, 200, 220}},   {"assign", kBlue},
                           {"restore", {200, 140, 90}},  {"water", {70, 140, 210}},    {"utilityco", {240, 150, 50}},
                           {"medic", {230, 70, 80}},     {"harvest", housepalette::kWheat}};
  // The two pictures are sized to fit together: the dark channel covers columns 2..101 and rows
  // 2..11 of the trough, exactly the 100 by 10 pixels of the fill. A change to one size needs the
  // same change in the other.
  for (const Meter& m : kMeters) {
    const std::string sDir = std::string("game/images/houses/meters/") + m.pszName;
    CHouseRaster trough(104, 14);
    Plate(trough, 0, 0, 103, 13, {90, 80, 70});
    for (int x = 2; x <= 101; ++x)
      for (int y = 2; y <= 11; ++y) Plot(trough, x, y, {60, 52, 46});
    CHouseRaster fill(100, 10);
    // Shading by rows for a rounded look: 0..2 light, 3..7 the plain colour, 8 and 9 dark.
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 100; ++x) Plot(fill, x, y, y < 3 ? Light(m.fill) : (y > 7 ? Dark(m.fill) : m.fill));
    if (!AddPng(files, Frame(sDir, 1), trough, sError) || !AddPng(files, Frame(sDir, 2), fill, sError)) return false;
  }
  return true;
}

// A burst: nSparks rays of dots thrown out and fading over nFrames.
std::vector<CHouseRaster> Burst(int nSize, int nFrames, int nSparks, Colour a, Colour b, uint32_t uSeed, bool bSmoke) {
  std::vector<CHouseRaster> frames;
  for (int f = 0; f < nFrames; ++f) {
    // t runs from 1 / nFrames to exactly 1. At 1 both the smoke's and the sparks' alpha are 0, so
    // the last frame of a burst shows nothing and the effect ends without a cut.
    double t = (f + 1.0) / nFrames;
    CHouseRaster r(nSize, nSize);
    // Seeding again in each frame is what holds the burst together: spark i draws the same two
    // numbers every time and so keeps its direction and reach. With one generator for the whole
    // run the sparks would jump about from frame to frame.
    Random rnd(uSeed);
    double c = nSize / 2.0;
    if (bSmoke) Disc(r, c, c, c * (0.3 + 0.6 * t), c * (0.3 + 0.6 * t), kSmoke, static_cast<int>(230 * (1 - t)), false);
    for (int i = 0; i < nSparks; ++i) {
      // The square root makes sparks start fast and slow down: a quarter of the way through the
      // time they have covered half their reach. The reach itself is 0.55 to 0.95 of the half
      // size. The angle is drawn before the reach; swapping the two changes every burst made from
      // a given seed.
      double ang = 2 * M_PI * i / nSparks + rnd.Unit() * 0.3, reach = c * (0.55 + 0.4 * rnd.Unit()) * std::sqrt(t);
      double x = c + reach * std::cos(ang), y = c + reach * std::sin(ang) + t * t * 6;
      // Sparks stay opaque until t is 0.375 and then fade evenly: at t 0.5 the alpha is 0.8 * 255
      // = 204. Meanwhile they shrink, and the t * t * 6 above lets them sag by up to 6 pixels.
      int alpha = static_cast<int>(255 * std::min(1.0, 1.6 * (1 - t)));
      Disc(r, x, y, 2.2 * (1.2 - t), 2.2 * (1.2 - t), i % 2 ? a : b, alpha, false);
    }
    // The white flash covers the sparks' start, so it is drawn last. It is on the first three
    // frames, both for runs of 10 (t 0.1 to 0.3) and for runs of 8 (0.125 to 0.375).
    if (t < 0.4) Disc(r, c, c, c * 0.25 * (1 - t), c * 0.25 * (1 - t), kWhite, 255, false);
    frames.push_back(std::move(r));
  }
  return frames;
}

// Picture i of the run becomes frame nFirst + i. An empty run adds nothing and counts as success.
bool AddRun(std::vector<CGeneratedFile>& files, const std::string& sDir, const std::vector<CHouseRaster>& run, int nFirst,
            std::string& sError) {
  for (size_t i = 0; i < run.size(); ++i)
    if (!AddPng(files, Frame(sDir, nFirst + static_cast<int>(i)), run[i], sError)) return false;
  return true;
}

bool Particles(std::vector<CGeneratedFile>& files, uint32_t uSeed, std::string& sError) {
  // Each burst gets its own seed, uSeed to uSeed + 5, so that no two throw their sparks in the
  // same pattern. The || chain makes a burst only after the one before it was added.
  const std::string sP = "game/images/particles/";
  if (!AddRun(files, sP + "fireworks/red", Burst(64, 10, 16, kRed, {255, 160, 120}, uSeed, false), 0, sError) ||
      !AddRun(files, sP + "fireworks/purple", Burst(64, 10, 16, {160, 80, 210}, {230, 170, 250}, uSeed + 1, false), 0, sError) ||
      !AddRun(files, sP + "fireworks/yellow", Burst(64, 10, 16, kGold, {255, 250, 200}, uSeed + 2, false), 0, sError) ||
      !AddRun(files, sP + "sparkle", Burst(20, 8, 6, kWhite, kGold, uSeed + 3, false), 0, sError) ||
      !AddRun(files, "game/images/houses/explo", Burst(96, 10, 20, {250, 150, 50}, kRed, uSeed + 4, true), 0, sError) ||
      !AddRun(files, "game/images/houses/splash", Burst(48, 8, 10, {212, 190, 150}, kSmoke, uSeed + 5, true), 0, sError))
    return false;
  for (int n = 1; n <= 2; ++n)
    for (int f = 0; f < 6; ++f) {
      CHouseRaster r(22, 22);
      // Both stars shrink as they go, from radii 10 and 4 in frame 0 to 7 and 3 in frame 5.
      StarShape(r, 11, 11, 10 - f * 0.6, 4 - f * 0.2, n == 1 ? kGold : Colour{255, 236, 150}, n == 1 ? 5 : 4, 255, f * 0.25);
      if (!AddPng(files, Frame(sP + "stars/star0" + std::to_string(n), f), r, sError)) return false;
    }
  // The empty first entry lets the flower number 1..4 be the index.
  const Colour kBlooms[5] = {{}, {220, 60, 90}, {246, 196, 48}, {180, 90, 210}, {250, 250, 240}};
  for (int n = 1; n <= 4; ++n)
    for (int f = 0; f < 6; ++f) {
      CHouseRaster r(18, 18);
      for (int p = 0; p < 5; ++p) {
        // Five petals, 72 degrees apart, turned by 0.35 radians (about 20 degrees) per frame. They
        // reach 4.2 + 3.2 = 7.4 pixels from the middle, inside the half size of 9. The gold centre
        // goes on after them to cover where they meet.
        double a = p * 2 * M_PI / 5 + f * 0.35;
        Disc(r, 9 + 4.2 * std::cos(a), 9 + 4.2 * std::sin(a), 3.2, 3.2, kBlooms[n]);
      }
      Disc(r, 9, 9, 2.2, 2.2, kGold, 255, false);
      if (!AddPng(files, Frame(sP + "flowers/flower" + std::to_string(n), f), r, sError)) return false;
    }
  return true;
}

// Stroke digits on a 6 by 10 grid: polylines of points, the pair -1, -1 ends a line.
const std::vector<int>& Strokes(int nGlyph) {
  // The index is a glyph number, not a frame number; Fonts maps one to the other. It is not
  // checked, so it must be 0..16. The comma goes down to row 12, below the grid, which is why
  // DigitGlyph adds 2 * s to the height. The table is built once, so the returned reference stays
  // valid.
  static const std::vector<int> kGlyphs[17] = {
      {1, 0, 5, 0, 5, 10, 1, 10, 1, 0},                    // 0
      {2, 2, 3, 0, 3, 10, -1, -1, 2, 10, 4, 10},              // 1
      {1, 1, 2, 0, 5, 0, 5, 4, 1, 10, 5, 10},             // 2
      {1, 0, 5, 0, 3, 4, 5, 6, 5, 10, 1, 10},             // 3
      {4, 10, 4, 0, 1, 7, 5, 7},                          // 4
      {5, 0, 1, 0, 1, 4, 5, 4, 5, 10, 1, 10},             // 5
      {5, 0, 1, 0, 1, 10, 5, 10, 5, 5, 1, 5},             // 6
      {1, 0, 5, 0, 2, 10},                                // 7
      {1, 0, 5, 0, 5, 10, 1, 10, 1, 0, -1, -1, 1, 5, 5, 5},   // 8
      {5, 5, 1, 5, 1, 0, 5, 0, 5, 10, 1, 10},             // 9
      {5, 1, 4, 0, 1, 0, 1, 4, 5, 6, 5, 10, 2, 10, 1, 9},  // S
      {3, 9, 3, 10, 2, 12},                               // ,
      {5, 2, 4, 1, 2, 1, 1, 2, 1, 4, 5, 6, 5, 8, 4, 9, 2, 9, 1, 8, -1, -1, 3, 0, 3, 10},  // $, the money prefix
      {1, 5, 5, 5},                                       // -
      {3, 3, 3, 4, -1, -1, 3, 7, 3, 8},                   // :
      {1, 5, 5, 5, -1, -1, 3, 3, 3, 7},                       // +
      {1, 5, 5, 5},                                       // -
  };
  return kGlyphs[nGlyph];
}

CHouseRaster DigitGlyph(int nGlyph, int nHeight, Colour fill) {
  // Three pixels are kept free above and below the ten grid rows for the thick strokes. For height
  // 18, s is 1.2, a normal glyph is 7 + 6 = 13 wide and the picture 18 + 2 = 20 high.
  double s = (nHeight - 6) / 10.0;
  // The comma and the colon use just the middle columns of the grid, so they get a picture two
  // grid steps narrower and are moved one step to the left to sit inside it.
  bool narrow = nGlyph == 11 || nGlyph == 14;
  int w = narrow ? static_cast<int>(4 * s) + 6 : static_cast<int>(6 * s) + 6;
  CHouseRaster r(w, nHeight + static_cast<int>(2 * s));
  const std::vector<int>& pts = Strokes(nGlyph);
  double ox = narrow ? -1 * s + 3 : 3, oy = 3;
  // The whole outline is drawn before any of the fill. Doing both stroke by stroke would let the
  // dark edge of a later stroke cut across an earlier one wherever they touch.
  for (int pass = 0; pass < 2; ++pass) {
    double width = pass == 0 ? 2.2 * s + 2 : 2.2 * s;
    // Takes each point with the one after it. Writing the test as i + 3 < size keeps it right for
    // an empty list, where subtracting from the unsigned size would wrap round.
    for (size_t i = 0; i + 3 < pts.size(); i += 2) {
      // A lift marker cuts the line on both sides. In the 1, the points (3,10), (-1,-1), (2,10)
      // make two pairs and both are skipped, so the stem is not joined to the foot.
      if (pts[i] < 0 || pts[i + 2] < 0) continue;
      // Each point is moved up and left by half the pen's width: 2.32 pixels for the outline and
      // 1.32 for the fill at height 18, so the outline begins one pixel further out.
      double x0 = ox + pts[i] * s - width / 2, y0 = oy + pts[i + 1] * s - width / 2;
      double x1 = ox + pts[i + 2] * s - width / 2, y1 = oy + pts[i + 3] * s - width / 2;
      Segment(r, x0, y0, x1, y1, pass == 0 ? kOutline : fill, width);
    }
  }
  return r;
}

bool Fonts(std::vector<CGeneratedFile>& files, std::string& sError) {
  // nLast is the last frame of the font and also tells which set of signs it has: 15 stands for
  // the top bar's colon, plus and minus.
  struct Font {
    const char* pszDir;
    Colour fill;
    int nHeight, nLast;
  };
  const Font kFonts[] = {{"game/images/numbers/gold", kGold, 18, 13},
                         {"game/images/numbers/blue", {110, 170, 250}, 18, 13},
                         {"game/images/numbers/red", {240, 90, 70}, 18, 13},
                         {"game/images/earnings/numbers", {250, 230, 120}, 22, 13},
                         {"game/images/bar/numbers/offer", {250, 244, 226}, 16, 13},
                         {"game/images/topbar/numbers", {250, 244, 226}, 16, 15}};
  // Frames 0..12 are the same glyph in all the fonts. In the top bar 13, 14 and 15 become glyphs
  // 14, 15 and 16; in the others 13 stays 13. Raising another font's nLast to 15 would therefore
  // turn its minus into a colon.
  for (const Font& f : kFonts)
    for (int g = 0; g <= f.nLast; ++g) {
      // The top bar's 13 is a colon (its times); the others' a minus.
      int glyph = g == 13 && f.nLast == 15 ? 14 : (g == 14 ? 15 : (g == 15 ? 16 : g));
      if (!AddPng(files, Frame(f.pszDir, g), DigitGlyph(glyph, f.nHeight, f.fill), sError)) return false;
    }
  return true;
}

// The map's decor sprites, six frames each that the lot files cycle: a fountain whose jets rise
// and fall, a flag waving on its pole, and a rowing boat bobbing on its ripples.
bool Decor(std::vector<CGeneratedFile>& files, std::string& sError) {
  const std::string sDir = "maps/decor/";
  for (int f = 0; f < 6; ++f) {
    // Six steps of 60 degrees make one full turn, so a frame 6 would match frame 0 and the cycle
    // closes without a jump. Changing the number of frames means changing this step too.
    const double phase = f * M_PI / 3;
    CHouseRaster fountain(44, 44);
    // The basin is built from the back: a dark rim one pixel lower, the stone, the water, then the
    // column standing in it.
    Disc(fountain, 22, 34, 19, 8, Dark(kStone));
    Disc(fountain, 22, 33, 17, 6.5, kStone);
    Disc(fountain, 22, 33, 14, 4.5, kWater);
    Plate(fountain, 20, 18, 24, 33, kStone);
    for (int j = -1; j <= 1; ++j) {
      // Three jets, to the left, straight up and to the right. The shift of 2.1 radians, about a
      // third of a turn, makes them rise one after another; their height swings between 6 and 14
      // pixels.
      const double h = 10 + 4 * std::sin(phase + j * 2.1);
      for (double t = 0; t <= 1.0; t += 0.08) {
        // Each drop follows an arc that starts at the column's top (y 18); the t * 12 term pulls
        // it down towards the basin, and j * 7 * t carries it sideways.
        const double x = 22 + j * 7 * t, y = 18 - h * std::sin(t * M_PI * 0.85) + t * 12;
        Disc(fountain, x, y, 1.4, 1.4, Light(kWater), 230, false);
      }
    }
    CHouseRaster flag(34, 46);
    Plate(flag, 3, 2, 4, 45, kTrunk);
    Disc(flag, 3.5, 2, 2, 2, kGold, 255, false);
    for (int x = 5; x < 31; ++x) {
      // The wave grows with the distance from the pole: the factor is 1/26 at column 5 and 1 at
      // column 30, so the cloth stays fixed at the pole and swings by up to 2.5 pixels, rounded,
      // at the free end. Whole columns are shifted, which keeps the stripes the same height.
      const int dy = static_cast<int>(std::lround(2.5 * std::sin(phase + x * 0.35) * (x - 4) / 26.0));
      for (int y = 5; y < 21; ++y) Plot(flag, x, y + dy, y < 10 ? kRed : y < 16 ? kWhite : kBlue);
    }
    CHouseRaster boat(40, 26);
    const double bob = 1.5 * std::sin(phase);
    for (int k = 0; k < 2; ++k) {
      // Two rings of ripples that widen by a pixel per frame and start again after three, so they
      // run through twice in one bob of the boat. They are drawn before the hull, which then
      // covers their middle.
      const double rx = 16 + 2 * k + f % 3, ry = 4 + k;
      for (double a = 0; a < 2 * M_PI; a += 0.05)
        Plot(boat, static_cast<int>(20 + rx * std::cos(a)), static_cast<int>(19 + ry * std::sin(a)), Light(kWater), 160);
    }
    // The hull loses one pixel on each side per row, from 26 wide at the top to 16 at the bottom.
    // The cast drops the fraction, so its top row sits at 13, 14, 14, 13, 11, 11 over the six
    // frames, while the oar below uses the exact value.
    for (int y = 0; y < 6; ++y)
      for (int x = 7 + y; x < 33 - y; ++x) Plot(boat, x, static_cast<int>(13 + bob) + y, y == 0 ? Dark(kTrunk) : kTrunk);
    Segment(boat, 12, 11 + bob, 28, 17 + bob, Dark(kTrunk), 1.2);
    if (!AddPng(files, Frame(sDir + "fountain", f), fountain, sError) ||
        !AddPng(files, Frame(sDir + "flag", f), flag, sError) || !AddPng(files, Frame(sDir + "boat", f), boat, sError))
      return false;
  }
  return true;
}

// Letters as strokes on a 4 by 6 grid; -1 lifts the pen.
const std::vector<int>& LetterStrokes(char c) {
  // An empty list that outlives the call, so that a letter missing from the table can be answered
  // by reference too. Such a letter draws nothing.
  static const std::vector<int> kNone;
  static const std::pair<char, std::vector<int>> kLetters[] = {
      {'F', {4, 0, 0, 0, 0, 6, -1, -1, 0, 3, 3, 3}},
      {'L', {0, 0, 0, 6, 4, 6}},
      {'I', {1, 0, 3, 0, -1, -1, 2, 0, 2, 6, -1, -1, 1, 6, 3, 6}},
      {'P', {0, 6, 0, 0, 3, 0, 4, 1, 4, 2, 3, 3, 0, 3}},
      {'G', {4, 1, 3, 0, 1, 0, 0, 1, 0, 5, 1, 6, 3, 6, 4, 5, 4, 3, 2, 3}},
      {'A', {0, 6, 2, 0, 4, 6, -1, -1, 1, 4, 3, 4}},
      {'M', {0, 6, 0, 0, 2, 3, 4, 0, 4, 6}},
      {'E', {4, 0, 0, 0, 0, 6, 4, 6, -1, -1, 0, 3, 3, 3}},
      {'O', {1, 0, 3, 0, 4, 1, 4, 5, 3, 6, 1, 6, 0, 5, 0, 1, 1, 0}},
      {'V', {0, 0, 2, 6, 4, 0}},
      {'R', {0, 6, 0, 0, 3, 0, 4, 1, 4, 2, 3, 3, 0, 3, -1, -1, 2, 3, 4, 6}},
  };
  // The binding has to be a reference: pts then lies in the static table and may be returned,
  // whereas a copy would be gone when the function ends. The match is exact, so lower-case letters
  // are not found.
  for (const auto& [ch, pts] : kLetters)
    if (ch == c) return pts;
  return kNone;
}

// Draws a word of stroke letters from (x, y), each letter s pixels per grid step.
void Word(CHouseRaster& r, const char* psz, double x, double y, double s, double width, Colour c) {
  // A letter is 4 steps wide and the next begins after 6, which leaves a gap of 2. The step is
  // made for unknown characters as well, so a space simply leaves room.
  for (; *psz; ++psz, x += 6 * s) {
    const std::vector<int>& pts = LetterStrokes(*psz);
    for (size_t i = 0; i + 3 < pts.size(); i += 2) {
      if (pts[i] < 0 || pts[i + 2] < 0) continue;
      Segment(r, x + pts[i] * s - width / 2, y + pts[i + 1] * s - width / 2, x + pts[i + 2] * s - width / 2,
              y + pts[i + 3] * s - width / 2, c, width);
    }
  }
}

// The fireworks letters: each a rocket burst drawn as a glowing letter of sparks, twinkling over
// four frames; its pieces are the 16 cuts the burst throws apart.
bool Fireworks(std::vector<CGeneratedFile>& files, uint32_t uSeed, std::string& sError) {
  struct Letter {
    char c;
    Colour colour;
    int x[16], y[16];  // where the burst cuts its pieces (as the burst reads them)
  };
  static const Letter kLetters[] = {
      {'F', {250, 90, 70}, {0, 7, 16, 17, 0, 9, 12, 18, 0, 5, 14, 21, 0, 2, 14, 21},
       {0, 0, 1, 0, 6, 9, 0, 6, 11, 11, 10, 14, 23, 18, 23, 18}},
      {'L', {120, 200, 255}, {0, 5, 10, 20, 0, 6, 14, 22, 0, 9, 16, 21, 0, 7, 14, 20},
       {0, 4, 0, 0, 6, 3, 2, 8, 12, 17, 10, 14, 21, 19, 17, 23}},
      {'I', {250, 220, 80}, {0, 4, 13, 21, 0, 0, 12, 19, 0, 6, 13, 17, 0, 5, 13, 19},
       {0, 0, 0, 0, 5, 6, 8, 7, 14, 14, 12, 14, 21, 22, 19, 17}},
      {'P', {210, 110, 240}, {0, 4, 14, 19, 0, 8, 11, 22, 0, 10, 15, 19, 0, 6, 13, 20},
       {0, 0, 0, 1, 6, 9, 2, 6, 10, 15, 11, 13, 21, 19, 18, 24}},
  };
  // The frame size and the piece size go with the cut offsets above: the largest are 22 across and
  // 24 down, and 22 + 10 = 32 and 24 + 10 = 34 just reach the edges.
  constexpr int kW = 32, kH = 34, kPieceW = 10, kPieceH = 10;
  for (const Letter& l : kLetters) {
    const std::string sDir = std::string("game/images/fireworks/") + static_cast<char>(std::tolower(l.c));
    // The letter is mixed into the seed so that each gets its own sparks. Unlike in Burst, one
    // generator runs on through all four frames, because here the sparks are meant to change
    // place.
    Random rnd(uSeed * 31u + static_cast<uint32_t>(l.c));
    CHouseRaster first;
    for (int f = 0; f < 4; ++f) {
      CHouseRaster r(kW, kH);
      // At 4 pixels per step the letter spans 16 by 24 pixels from (6, 5), which leaves a margin
      // for the glow. The layers are built up in order: the halo made from the letter, the letter
      // itself, then a thin, nearly white core.
      Word(r, std::string(1, l.c).c_str(), 6, 5, 4.0, 5.0, Mix(l.colour, kWhite, 0.15));
      CHouseRaster glow = Glow(r, l.colour, 3, 150);
      Over(glow, r);
      Word(glow, std::string(1, l.c).c_str(), 6, 5, 4.0, 2.0, Mix(l.colour, kWhite, 0.7));
      for (int k = 0; k < 10; ++k) {
        const double sx = rnd.Range(3, kW - 4), sy = rnd.Range(3, kH - 4);
        // An alpha of 0 means the spot lies outside the letter and its halo; a spark there would
        // hang in the air, so it is dropped. Its two random numbers are used up all the same. The
        // number of sparks thus varies from frame to frame, with 10 the most.
        if (glow.At(static_cast<int>(sx), static_cast<int>(sy))[3] == 0) continue;
        StarShape(glow, sx, sy, 2.5 + (f + k) % 2, 1.0, kWhite, 4, 230, f * 0.4);
      }
      // The copy is taken after the sparks are on, so the pieces match the finished frame 0 that
      // they are cut from.
      if (f == 0) first = glow;
      if (!AddPng(files, Frame(sDir, f), glow, sError)) return false;
    }
    for (int i = 0; i < 16; ++i) {
      CHouseRaster piece(kPieceW, kPieceH);
      // Copies the four bytes of each pixel, alpha included. With the present offsets each piece
      // lies fully within the frame; the Inside test matters when an offset or a size is changed,
      // and pixels beyond the edge are then left as they were.
      for (int y = 0; y < kPieceH; ++y)
        for (int x = 0; x < kPieceW; ++x)
          if (Inside(first, l.x[i] + x, l.y[i] + y)) std::copy_n(first.At(l.x[i] + x, l.y[i] + y), 4, piece.At(x, y));
      if (!AddPng(files, Frame(sDir + "/breakup01", i + 1), piece, sError)) return false;
    }
  }
  return true;
}

// The game-over sign that slides up over the town, and the hint under it: a space bar being pressed.
// The checked house: the bar's tick icon and the job loop, a pencil ticking on a clipboard every
// 200 ms. Both are made from recipes written here, as the bar and sound recipes would be read.
bool CheckedHouse(const CContentSettings& settings, std::vector<CGeneratedFile>& files, std::string& sError) {
  // Loads a recipe text, runs the builder given as a function pointer, and adds the file only once
  // that has worked, so a failed one leaves no empty entry in the list.
  auto build = [&](const std::string& text, const char* pszPath,
                   bool (*pfnBuild)(const CFenInfo&, const CContentSettings&, std::vector<BYTE>&, std::string&)) {
    CFenInfo recipe;
    CGeneratedFile f{pszPath, {}};
    if (!recipe.Load(text.data(), static_cast<int>(text.size()), nullptr) ||
        !pfnBuild(recipe, settings, f.bytes, sError))
      return false;
    files.push_back(std::move(f));
    return true;
  };
  // Eight ticks at 0, 200, ... 1400, each 25 long. The last is followed by silence up to 1600,
  // where the loop starts over with the tick at 0, so the beat stays even; the length must remain
  // a multiple of the step. The start time doubles as the seed, which gives each tick its own
  // noise.
  std::string loop = "[recipe]\nkind=sound\nformat=ogg\nrate=22050\nlength=1600\npeak=50\nquality=0.3\nloop=yes\n";
  for (int t = 0; t < 1600; t += 200)
    loop += "[voice]\nwave=noise\nstart=" + std::to_string(t) +
            "\nlength=25\nlevel=40\nattack=1\nrelease=10\ncutoff=5000\nseed=" + std::to_string(t) + "\n";
  return build("[recipe]\nkind=barpicture\npart=icon\nglyph=tick\n",
               "game/images/houses/icons/inspected/bar/icon1.png", BuildBarPicture) &&
         build(loop, "game/sounds/house/inspect.ogg", BuildSoundRecipe);
}

bool GameOver(std::vector<CGeneratedFile>& files, std::string& sError) {
  CHouseRaster sign(420, 190);
  // The post comes first and begins at row 150, so the board, which ends at row 155, overlaps its
  // top and no gap can show.
  Plate(sign, 206, 150, 214, 189, kTrunk);
  Plate(sign, 0, 0, 419, 155, {120, 86, 56});
  Plate(sign, 10, 10, 409, 145, {238, 226, 196});
  // Both words are centred on column 210 by their start: GAME spans 3 * 60 + 40 = 220 pixels from
  // 100, OVER 3 * 42 + 28 = 154 from 133. Another word or scale needs a new start.
  Word(sign, "GAME", 100, 22, 10.0, 8.0, kRed);
  Word(sign, "OVER", 133, 94, 7.0, 6.0, kOutline);
  CHouseRaster hint(150, 40);
  // The key begins at row 4 to leave room above for the gold marker, which is centred on its upper
  // edge and spans rows 0 to 8.
  Plate(hint, 0, 4, 149, 39, {226, 226, 230});
  Plate(hint, 6, 8, 143, 30, kWhite);
  Disc(hint, 75, 4, 6, 4, kGold, 255, false);
  Segment(hint, 72, 0, 78, 0, kOutline, 1.0);
  return AddPng(files, Frame("game/images/gameover", 1), sign, sError) &&
         AddPng(files, Frame("game/images/gameover", 2), hint, sError);
}

bool Backdrops(std::vector<CGeneratedFile>& files, std::string& sError) {
  // The town's two backdrop pages are overwritten with the map picture at load; they only need
  // the screen's size.
  CHouseRaster page(1024, 768);
  // Fills the bytes directly with one opaque green.
  for (size_t i = 0; i < page.rgba.size(); i += 4)
    page.rgba[i] = 106, page.rgba[i + 1] = 176, page.rgba[i + 2] = 76, page.rgba[i + 3] = 255;
  // A strip with a gradient from top to bottom; the first and last rows are outline, so the blend
  // shows from 1/19 to 18/19. The same raster serves for both title frames, as the page does for
  // both map frames.
  CHouseRaster title(1024, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 1024; ++x) Plot(title, x, y, y == 0 || y == 19 ? kOutline : Mix({120, 90, 60}, {90, 64, 42}, y / 19.0));
  return AddPng(files, Frame("game/images/dummy/maps", 0), page, sError, false) &&
         AddPng(files, Frame("game/images/dummy/maps", 1), page, sError, false) &&
         AddPng(files, Frame("game/images/map/title", 0), title, sError, false) &&
         AddPng(files, Frame("game/images/map/title", 1), title, sError, false);
}

// The reminder of a state icon: every couple of seconds a little swell through frames 13..20 and
// back to the resting frame 12.
std::vector<BYTE> Reminder(const std::string& sName) {
  // One round lasts 2200 + 3 * 90 = 2470 ms. By PopScale the sizes are about 1.08, 1.14, 1.08 and
  // 1.14, so the icon beats twice and then rests; frame 18 can stand in for 12 because they are
  // the same size.
  return AniFromText("[recipe]\nkind=anim\nname=" + sName +
                     "\n[step]\naction=set\nvalue=12\nwait=2200\ncontinue=next\n"
                     "[step]\naction=set\nvalue=15\nwait=90\ncontinue=next\n"
                     "[step]\naction=set\nvalue=18\nwait=90\ncontinue=next\n"
                     "[step]\naction=set\nvalue=15\nwait=90\ncontinue=restart\n");
}

bool Animations(std::vector<CGeneratedFile>& files, std::string& sError) {
  static const char* const kReminders[] = {"DAMAGE", "OFFER",  "TAX",   "MAIL",         "HELPWANTED", "PARKDIRTY",
                                           "SMOKE",  "MEDIC",  "ROWDY", "ROYALTYCHECK", "HARVEST"};
  std::vector<CGeneratedFile> anis;
  for (const char* p : kReminders) {
    // One word gives both names: DAMAGE becomes the file damagereminder.ani and the animation
    // DAMAGEREMINDER. The cast to unsigned char is needed because tolower is undefined for
    // negative values.
    std::string lower = p;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    anis.push_back({"game/anis/" + lower + "reminder.ani", Reminder(std::string(p) + "REMINDER")});
  }
  anis.push_back({"game/anis/prime.ani", CycleAnimation("PRIME", 160, false)});
  anis.push_back({"game/anis/cycle75.ani", CycleAnimation("CYCLE75", 75, false)});
  anis.push_back({"game/anis/forward125.ani", CycleAnimation("FORWARD125", 125, true)});
  for (CGeneratedFile& f : anis) {
    // Empty bytes are how AniFromText reports a failure, without a reason, so the message is made
    // here and names the file.
    if (f.bytes.empty()) {
      sError = "cannot make " + f.sPath;
      return false;
    }
    files.push_back(std::move(f));
  }
  return true;
}

}  // namespace

// The chain stops at the first builder that fails and returns its error, with files holding what
// was added up to then. The order of the calls is also the order of the files in the list.
bool BuildTownIcons(const CFenInfo& gen, const std::string&, const CContentSettings& settings,
                    std::vector<CGeneratedFile>& files, std::string& sError) {
  // The seed reaches just Particles and Fireworks; the other pictures come out the same whatever
  // its value. A negative number wraps round to a large unsigned one, which is as good a seed as
  // another.
  const uint32_t uSeed = static_cast<uint32_t>(gen.GetIntWhere("generate", nullptr, nullptr, "seed", 1, true));
  return Icons(files, sError) && Meters(files, sError) && Particles(files, uSeed, sError) && Fonts(files, sError) &&
         Backdrops(files, sError) && Decor(files, sError) && Animations(files, sError) &&
         Fireworks(files, uSeed, sError) && GameOver(files, sError) && CheckedHouse(settings, files, sError);
}
