// The developer and test start straight into a level: "-level N" in the start string, with
// "-track T" (2 career, the default; 5 endless; 7 premium) to pick the track.
#pragma once

#include <string>

struct CPlayStart {
  int nLevel = 0;  // 0: no direct start
  int nTrack = 2;
  int nMode = 0;
};

// False, with the message, when the text names a level or track the game does not have ("-level"
// without a number, or one outside the track's levels; "-track" other than 2, 5 or 7).
bool CheckPlayStart(const char* pszStartString, std::string* pError);
// The direct start the text asks for; nLevel stays 0 when it asks for none or a bad one.
CPlayStart ParsePlayStart(const char* pszStartString);
// Takes the start: the level, track and mode become those of a new game. False for none.
bool ApplyPlayStart(const CPlayStart& start);
