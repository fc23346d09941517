// The game's application object: hands the engine the static window and game-manager objects.
#pragma once

#include "engine/app/fenapp.h"

namespace fenplat {
class CHeadlessDriver;
}

class CGameApp : public CFenApp {
 public:
  ~CGameApp() override;

  CFenWnd* NewWindow() override;
  CFenGame* NewGame() override;
  void DeleteWindow() override;
  void DeleteGame() override;
  // Scripted runs (headless or in a window) play their script and count frames around each idle step.
  void OnIdle() override;

  void SetHeadlessDriver(fenplat::CHeadlessDriver* pDriver) { m_pHeadless = pDriver; }

 private:
  fenplat::CHeadlessDriver* m_pHeadless = nullptr;
};
