// The town and the player's resources of the goal environment, reading as empty when not set.
#pragma once

#include "game/town/plotcounts.h"

const CPlotCounts& GoalPlots();
const CPlayerResCounts& GoalRes();
