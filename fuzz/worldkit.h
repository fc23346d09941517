// Shared by the world fuzz target and the seed maker: the good world record the target's forms
// start from.
#pragma once

#include "tests/engine/world/worldrecord.h"

namespace worldkit {

inline const worldrec::Bytes& Template() {
  static const worldrec::Bytes rec = [] {
    worldrec::World w;
    worldrec::Plane main;
    main.dwFlags = kPlaneMain | kPlaneWrapX;
    main.nCols = 6;
    main.nRows = 4;
    main.sets = {"GAME_TREE", "GAME_X"};
    worldrec::Object o;
    o.x = 100;
    o.y = 50;
    o.logic = "ThingLogic";
    o.set = "GAME_TREE";
    o.key = "k";
    worldrec::Object o2 = o;
    o2.logic = "ListLogic";
    o2.nFrame = 2;
    main.objects = {o, o2};
    worldrec::Plane back;
    back.nParX = 50;
    back.dwFlags = kPlaneSizeFromGeom | kPlaneWrapY;
    w.planes = {back, main};
    w.geoms = {worldrec::Flat(6, 4, 1), worldrec::Rect(64, 32, 0, 1, 4, 4, 9, 9),
               worldrec::Map(8, 2, worldrec::Bytes(16, 3))};
    return worldrec::Build(w);
  }();
  return rec;
}

}  // namespace worldkit
