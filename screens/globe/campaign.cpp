#include "screens/globe/campaign.h"

#include "screens/endless/endlessstate.h"
#include "screens/globe/globestate.h"

void InstallCampaignScreens() {
  InstallGlobeScreen();
  InstallEndlessScreen();
}
