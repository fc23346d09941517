// Operations on the groups of sprites of the game's engine: every sprite of one feature shares a
// group id. Only sprites and parent sprites count; each operation finds nothing while the engine
// is not valid.
#pragma once

class CSprite;
class CSpriteMgr;

// The sprite list of the engine the game runs on, or null while it is not valid.
CSpriteMgr* GetGameSpriteMgr();

// Marks the group's sprites for removal and returns their number; with bDeleteNow they go at once
// (behaviours that asked for it get their removal call first).
int RemoveSpriteGroup(int nGroup, bool bDeleteNow);
bool RemoveSprite(int nKey, bool bDeleteNow);
int CountSpriteGroup(int nGroup);
bool SpriteGroupExists(int nGroup);
// The first sprite of the group whose behaviour is in the state (sprites without one are skipped).
CSprite* FindSpriteInGroupByState(int nGroup, int nState);
void RunSpriteLogic(CSprite* pSprite);
// Runs every behaviour of the group once; returns the group's size.
int RunSpriteGroupLogic(int nGroup);
// Runs each behaviour once in the given state and puts its own state back; returns the number run.
int RunSpriteGroupLogicAs(int nGroup, int nState);
// Sets the state of every behaviour of the group not in nExceptState; returns the number changed.
int SetSpriteGroupState(int nGroup, int nState, int nExceptState);
// The point lies in the sprite's current frame (placed by its hot spot), widened by the margins.
bool PointInSpriteRect(const CSprite* pSprite, int x, int y, int nMarginX, int nMarginY);
