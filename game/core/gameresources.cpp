// The program's built-in resources.
#include <cstring>

#include "data/builtincontent.h"
#include "game/core/gamecmds.h"
#include "game/core/startup.h"
#include "screens/dialogs/windialogs.h"

namespace {

// Registered below as the FIFFILE resource "STARTUP".
const char kStartupText[] = "[startup]\nnowindowmenu=false\n";

// The list is flat: a popup's items follow it directly, and MF_END marks the last entry of a
// level. "&Help" has MF_END because it closes the top level, and its own items still come after
// it. The text after a tab is just a label; the keys themselves work through kMainAccel.
const FENMENUITEM kMainMenu[] = {
    {MF_POPUP, 0, "&Game"},
    {MF_STRING, kCmdOptions, "&Options\tCtrl+O"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, kCmdExit, "E&xit\tCtrl+X"},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_STRING, kCmdHelp, "&Help\tF1"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, kCmdAbout, "&About\tCtrl+A"},
};

// The other ids belong to the screens that answer them.
const ACCEL kMainAccel[] = {
    {FVIRTKEY | FCONTROL, 'A', kCmdAbout},          {FVIRTKEY | FCONTROL, 'B', 44233},
    {FVIRTKEY | FCONTROL, 'E', 40020},              {FVIRTKEY | FCONTROL, 'N', 45044},
    {FVIRTKEY | FCONTROL, 'O', kCmdOptions},        {FVIRTKEY | FCONTROL, 'U', 45239},
    {FVIRTKEY | FCONTROL, 'V', 42104},              {FVIRTKEY, VK_F1, kCmdHelp},
    {FVIRTKEY, VK_F5, kCmdRedraw},                  {FVIRTKEY | FALT, VK_RETURN, kCmdToggleScreen},
    {FVIRTKEY | FCONTROL, 'X', kCmdExit},
};

}  // namespace

void RegisterGameResources() {
  RegisterBuiltInContent();
  // strlen leaves out the closing zero byte, so the registered length covers the text alone;
  // sizeof would be one more.
  fenplat::RegisterResource("FIFFILE", "STARTUP", kStartupText, std::strlen(kStartupText));
  fenplat::RegisterMenuResource(kGameBaseName, kMainMenu, static_cast<int>(std::size(kMainMenu)));
  fenplat::RegisterAcceleratorResource(kGameBaseName, kMainAccel, static_cast<int>(std::size(kMainAccel)));
  RegisterDialogTemplates();
}
