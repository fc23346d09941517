/*
 * Makes states from their ids through a fixed table of slots. A screen's module puts its maker in
 * a slot with SetCreator, and CreateState later looks the slot up and calls it. The table cannot
 * grow at run time, so a new state id needs a slot here before SetCreator will accept it.
 */
#include "game/core/gamestatemgr.h"

#include "game/core/gamestate.h"

CGameStateMgr g_GameStateMgr;

namespace {

struct Slot {
  int nId;
  CGameStateMgr::Creator pfnCreate;
};

// Every id the factory makes (SELECT 16, DOWNLOAD 23 and JOIN 34 have keys but no class).
Slot g_aSlots[] = {
    {1, nullptr},  {2, nullptr},  {3, nullptr},  {4, nullptr},  {5, nullptr},  {6, nullptr},  {7, nullptr},
    {8, nullptr},  {9, nullptr},  {10, nullptr}, {12, nullptr}, {13, nullptr}, {18, nullptr}, {19, nullptr},
    {21, nullptr}, {25, nullptr}, {27, nullptr}, {28, nullptr}, {29, nullptr}, {30, nullptr}, {43, nullptr},
    {44, nullptr}, {46, nullptr}, {47, nullptr}, {48, nullptr}, {49, nullptr}, {51, nullptr}, {52, nullptr},
    {53, nullptr}, {54, nullptr}, {55, nullptr}, {56, nullptr}, {57, nullptr}, {58, nullptr},
};

Slot* FindSlot(int nId) {
  for (Slot& s : g_aSlots) {
    if (s.nId == nId) return &s;
  }
  return nullptr;
}

}  // namespace

CGameStateMgr::~CGameStateMgr() { CFenStateMgr::Term(); }

bool CGameStateMgr::ChangeState(int nId, int a, int b, int c) { return CFenStateMgr::ChangeState(nId, a, b, c); }

CFenState* CGameStateMgr::CreateState(int nId) {
  Slot* s = FindSlot(nId);
  if (!s) return nullptr;
  return s->pfnCreate ? s->pfnCreate() : new CGameState();
}

// Passing null empties the slot, which brings back the plain CGameState for that id.
bool CGameStateMgr::SetCreator(int nId, Creator pfnCreate) {
  Slot* s = FindSlot(nId);
  if (!s) return false;
  s->pfnCreate = pfnCreate;
  return true;
}

// Null can mean an unknown id or a slot without a maker; IsFactoryId tells the two apart.
CGameStateMgr::Creator CGameStateMgr::GetCreator(int nId) {
  const Slot* s = FindSlot(nId);
  return s ? s->pfnCreate : nullptr;
}

bool CGameStateMgr::IsFactoryId(int nId) { return FindSlot(nId) != nullptr; }
