#include "screens/menus/frontend.h"

#include "screens/guide/guidestate.h"
#include "screens/menus/smalldialogs.h"
#include "screens/options/optionsstate.h"
#include "screens/title/titlestate.h"
#include "screens/users/userstates.h"

// The title's behaviours are registered with the game's named behaviours.
void InstallFrontEndScreens(CLogicRegistry*) {
  InstallTitleScreen();
  InstallUserScreens();
  InstallOptionsScreen();
  InstallSmallDialogs();
  InstallGuideScreens();
}
