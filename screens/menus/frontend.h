// The screens between the logos and a level: the title, the profiles, the options, the small
// dialogs and the guides, with the behaviours of their sprites.
#pragma once

class CLogicRegistry;

void InstallFrontEndScreens(CLogicRegistry* pRegistry);
