// The career's screens between levels and beside them: the globe, the level dialog, the endless
// map and the home village.
#pragma once

void InstallCampaignScreens();
