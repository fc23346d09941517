// The program's built-in resources.
#include <cstring>

#include "data/builtincontent.h"
#include "game/core/startup.h"
#include "screens/dialogs/windialogs.h"

namespace {

const char kStartupText[] = "[startup]\nnowindowmenu=false\n";

const FENMENUITEM kMainMenu[] = {
    {MF_POPUP, 0, "&Game"},
    {MF_STRING, 40014, "&Options\tCtrl+O"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, 40002, "E&xit\tCtrl+X"},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_STRING, 42060, "&Help\tF1"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, 40007, "&About\tCtrl+A"},
};

const ACCEL kMainAccel[] = {
    {FVIRTKEY | FCONTROL, 'A', 40007}, {FVIRTKEY | FCONTROL, 'B', 44233}, {FVIRTKEY | FCONTROL, 'E', 40020},
    {FVIRTKEY | FCONTROL, 'N', 45044}, {FVIRTKEY | FCONTROL, 'O', 40014}, {FVIRTKEY | FCONTROL, 'U', 45239},
    {FVIRTKEY | FCONTROL, 'V', 42104}, {FVIRTKEY, VK_F1, 42060},          {FVIRTKEY, VK_F5, 42059},
    {FVIRTKEY | FALT, VK_RETURN, 40009}, {FVIRTKEY | FCONTROL, 'X', 40002},
};

}  // namespace

void RegisterGameResources() {
  RegisterBuiltInContent();
  fenplat::RegisterResource("FIFFILE", "STARTUP", kStartupText, std::strlen(kStartupText));
  fenplat::RegisterMenuResource(kGameBaseName, kMainMenu, static_cast<int>(std::size(kMainMenu)));
  fenplat::RegisterAcceleratorResource(kGameBaseName, kMainAccel, static_cast<int>(std::size(kMainAccel)));
  RegisterDialogTemplates();
}
