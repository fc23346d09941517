/*
 * Calls the install functions of the globe, endless map, level dialog and home village in turn.
 */
#include "screens/globe/campaign.h"

#include "screens/endless/endlessstate.h"
#include "screens/globe/globestate.h"
#include "screens/globe/leveldialog.h"
#include "screens/shire/shirestate.h"

void InstallCampaignScreens() {
  InstallGlobeScreen();
  InstallEndlessScreen();
  InstallLevelDialog();
  InstallShireScreen();
}
