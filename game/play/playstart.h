// The developer and test start straight into a level: "-level N" in the start string, with
// "-track T" (2 career, the default; 5 endless; 7 premium) to pick the track.
#pragma once

struct CPlayStart {
  int nLevel = 0;  // 0: no direct start
  int nTrack = 2;
  int nMode = 0;
};

// The direct start the text asks for; nLevel stays 0 when it asks for none or a bad one.
CPlayStart ParsePlayStart(const char* pszStartString);
// Takes the start: the level, track and mode become those of a new game. False for none.
bool ApplyPlayStart(const CPlayStart& start);
