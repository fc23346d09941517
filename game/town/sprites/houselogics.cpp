/*
 * Steps two sprites that hang over a lot, a price number and a demolition blast, as small state
 * machines on the game clock. Each finds its lot by the index in its kHouseWordPlot word and
 * answers 0 when there is none. State and times live in the sprite's logic, so the functions hold
 * nothing between calls. The price works through a second sprite, the number display, and reaches
 * it by key each time; the blast changes its own sprite and has the town redraw the lot once.
 */
#include "game/town/sprites/houselogics.h"

#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gameglobals.h"
#include "game/logics/gamelogics.h"
#include "game/town/sprites/housesprites.h"
#include "game/town/plothost.h"
#include "game/town/plot.h"
#include "game/town/plotmgr.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"
#include "game/util/spritegroups.h"
#include "engine/kiln/imageset.h"
#include "ui/numbers/spritenum.h"

namespace {

enum { kPriceWaiting = 5, kPriceCreate = 38007, kPriceFadeOut = 38008 };
// The display is kept by key: its group may be removed under it.
constexpr int kPriceWordDisplay = 25;
constexpr DWORD kPriceFlags = kNumCentred | kNumThousands | kNumPrefix;

int Now() { return static_cast<int>(g_dwGameClock); }

bool ShowsPrice(const CPlot& lot) { return lot.m_nState == kPlotForSale || lot.m_nState == kPlotOffer; }

// The offer is tested first, so an offer on a prime lot is red, not gold.
const char* PriceFont(const CPlot& lot) {
  if (lot.m_nState == kPlotOffer) return "GAME_NUMBERS_RED";
  if (lot.m_nPrime) return "GAME_NUMBERS_GOLD";
  return lot.m_House.m_nOwner == kOwnerPlayer ? "GAME_NUMBERS_BLUE" : "GAME_NUMBERS_RED";
}

int PriceValue(const CPlot& lot) {
  return lot.m_nState == kPlotOffer ? lot.m_House.m_nOfferPrice : lot.m_House.GetValue(0);
}

CSpriteNum* Display(CSprite* p) { return FindNumberDisplay(p->GetLogic()->m_anWords[kPriceWordDisplay]); }

void DropDisplay(CSprite* p) {
  if (CSpriteNum* n = Display(p)) n->AddFlags(kSprRemove);
  p->GetLogic()->m_anWords[kPriceWordDisplay] = kNoSpriteKey;
}

}  // namespace

CHouseLevelClock g_HouseLevelClock;

CSpriteNum* FindNumberDisplay(int nKey) {
  CSpriteMgr* mgr = GetGameSpriteMgr();
  if (nKey == kNoSpriteKey) return nullptr;
  // By walking the list: the key look-up answers plain sprites only, and a display is a parent.
  for (CSprite* s = mgr ? mgr->GetHead() : nullptr; s; s = s->m_pNext)
    if (s->GetKey() == nKey) return s->HasFlags(kSprRemove) ? nullptr : dynamic_cast<CSpriteNum*>(s);
  return nullptr;
}

int HousePriceLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  int* w = l->m_anWords;
  // Tested before the lot is looked up, so the number goes with its sprite even when the lot is
  // already gone.
  if (l->m_nState == kStateRemove) {
    DropDisplay(p);
    return 1;
  }
  CPlot* lot = g_PlotMgr.GetPlot(w[kHouseWordPlot]);
  if (!lot) return 0;
  if (l->m_nState == kStateFirst) {
    p->AddFlags(kSprRemoveCall);
    w[kPriceWordDisplay] = kNoSpriteKey;
    l->m_nState = kPriceWaiting;
  }
  switch (l->m_nState) {
    case kPriceWaiting:
      if (ShowsPrice(*lot)) l->m_nState = kPriceCreate;
      else break;
      [[fallthrough]];
    case kPriceCreate: {
      CSpriteNum* n = CSpriteNum::Create(kPriceGroup, PriceValue(*lot), PriceFont(*lot), p->m_nX, p->m_nY + 40, 112,
                                         8, 0, kPriceFlags);
      // Without a display the state stays kPriceCreate, so the next call tries again.
      if (!n) break;
      // 255 is fully transparent: the number starts unseen and the idle state fades it in. Begun
      // at 1000, it stands near 127 at 1150 and reaches 0 at 1300; Lerp is still called after
      // that, so it must hold its end value.
      n->SetDigitsTranslucent(true, 255);
      w[kPriceWordDisplay] = n->GetKey();
      w[kLwStart] = Now();
      w[kLwEnd] = Now() + 300;
      l->m_nState = kStateIdle;
      break;
    }
    case kStateIdle: {
      CSpriteNum* n = Display(p);
      if (!n) {
        // The display was removed from outside; waiting makes a new one on a later call if the lot
        // still shows a price.
        l->m_nState = kPriceWaiting;
        break;
      }
      if (!ShowsPrice(*lot)) {
        w[kLwStart] = Now();
        w[kLwEnd] = Now() + 250;
        l->m_nState = kPriceFadeOut;
        break;
      }
      n->SetValue(PriceValue(*lot));
      n->SetImageSet(PriceFont(*lot), 0);
      n->SetDigitsTranslucent(true, Lerp(w[kLwStart], w[kLwEnd], 255, 0, Now()));
      break;
    }
    case kPriceFadeOut: {
      CSpriteNum* n = Display(p);
      // A price that comes back during these 250 ms doesn't stop the fade: the old display goes
      // first, then waiting makes a new one.
      if (n && Now() < w[kLwEnd]) {
        n->SetDigitsTranslucent(true, Lerp(w[kLwStart], w[kLwEnd], 0, 255, Now()));
        break;
      }
      DropDisplay(p);
      l->m_nState = kPriceWaiting;
      break;
    }
    default: break;
  }
  return 1;
}

int HouseDemolishExploLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  int* w = l->m_anWords;
  const int nPlot = w[kHouseWordPlot];
  CPlot* lot = g_PlotMgr.GetPlot(nPlot);
  if (!lot) return 0;
  if (l->m_nState == kStateFirst) {
    if (lot->m_Job.GetPercent() > 10) {
      p->AddFlags(kSprRemove);
      return 1;
    }
    p->m_nY -= 32;
    p->m_rcClip = {0, 35, 1023, 635};
    p->SetImageSetFirst("GAME_HOUSES_EXPLO");
    PlaySoundKey("GAME_HOUSE_DEMOLISHEXPLO");
    w[kLwStart] = Now();
    w[kExploWordRedrawn] = 0;
    l->m_nState = kStateIdle;
  }
  if (l->m_nState != kStateIdle) return 1;
  if (CImageSet* pSet = p->GetImageSet(); pSet && !pSet->IsEmpty())
    p->SetFrame(Lerp(w[kLwStart], w[kLwStart] + 1000, pSet->GetFirst(), pSet->GetLast(), Now()));
  // Tested before the removal below, so a call that comes as late as 1200 ms still redraws the lot
  // before the blast goes. The word keeps later calls from redrawing again.
  if (!w[kExploWordRedrawn] && Now() >= w[kLwStart] + 300) {
    GetTownHost()->DrawPlot(nPlot);
    w[kExploWordRedrawn] = 1;
  }
  if (Now() >= w[kLwStart] + 1000) p->AddFlags(kSprRemove);
  return 1;
}
