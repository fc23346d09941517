// The title's own scenery beside the town: the house that rises out of the ground on the first
// entry, the clouds drifting over the town by day, the passers-by walking along the lowest street,
// and the choice of the scenery itself (day, night or snow).
#pragma once

class CLogicRegistry;
class CBuildSettings;

enum ETitleScenery : int { kSceneryNormal = 1, kScenerySnow = 2, kSceneryNight = 3 };

// The build settings' locked theme, else their default theme, when it names "Normal", "Snow" or
// "Night" (any case); the normal scenery otherwise.
ETitleScenery ReadTitleScenery(const char* pszLockTheme, const char* pszDefaultTheme);
ETitleScenery TitleScenery();
// The scenery's house style, as the town's pictures are named.
const char* TitleSceneryStyle(ETitleScenery e);

enum : int {
  kTitleGroupHouse = 1702,
  kTitleGroupCloud = 1703,
  kTitleGroupPerson = 5701,
  kTitleGroupBlink = 5702
};

// The house rises on the first entry of a run (its arrival posts the music and extra buttons
// command) and stands at rest on later ones.
void AddTitleHouse(bool bRise);
// Clouds by day and in the snow, and the passers-by.
void AddTitleSceneSprites(ETitleScenery e);
void ClearTitleScene();

bool RegisterTitleSceneLogics(CLogicRegistry* pRegistry);
