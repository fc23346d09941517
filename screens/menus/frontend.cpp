#include "screens/menus/frontend.h"

#include "screens/guide/guidestate.h"
#include "screens/menus/smalldialogs.h"
#include "screens/options/optionsstate.h"
#include "screens/title/titlestate.h"
#include "screens/users/userstates.h"

void InstallFrontEndScreens(CLogicRegistry* pRegistry) {
  InstallTitleScreen();
  InstallUserScreens();
  InstallOptionsScreen();
  InstallSmallDialogs();
  InstallGuideScreens();
  RegisterTitleLogics(pRegistry);
}
