/*
 * Checks how two sound banks start the sound in a numbered slot and what their Play results mean.
 * The DirectSound bank runs on the Null backend, which must be chosen before the device is
 * created; the other bank calls a small recording player. In both, false can come back although a
 * sound was started.
 */
#include "engine/sound/soundbank.h"

#include <gtest/gtest.h>

#include "platform/sys/fenbackend.h"
#include "tests/platform/wavfixture.h"

namespace {

class SoundBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    ASSERT_EQ(DirectSoundCreate(nullptr, &m_pDS, nullptr), DS_OK);
    m_pDS->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    WAVEFORMATEX f = wavfixture::Pcm(1, 16, 22050);
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, 2000, 0, &f};
    ASSERT_EQ(m_pDS->CreateSoundBuffer(&d, &m_pBuffer, nullptr), DS_OK);
    m_bank.SetDevice(m_pDS);
  }
  // The slot is emptied while the buffer and device are still alive; they are then released in
  // reverse order of creation.
  void TearDown() override {
    m_bank.SetSlot(7, nullptr);
    m_pBuffer->Release();
    m_pDS->Release();
    fenplat::SetBackend(fenplat::Backend::Sdl);
  }
  LPDIRECTSOUND m_pDS = nullptr;
  LPDIRECTSOUNDBUFFER m_pBuffer = nullptr;
  CDSoundBank m_bank;
};

TEST_F(SoundBankTest, PlayingSlotSoundsAgainThroughDuplicates) {
  EXPECT_FALSE(m_bank.SetSlot(256, m_pBuffer));
  ASSERT_TRUE(m_bank.SetSlot(7, m_pBuffer));
  EXPECT_FALSE(m_bank.Play(-1, 0));
  EXPECT_FALSE(m_bank.Play(8, 0));  // empty slot
  EXPECT_FALSE(m_bank.Play(7, 0));  // the slot itself starts, reported as false
  DWORD s = 0;
  m_pBuffer->GetStatus(&s);
  EXPECT_TRUE(s & DSBSTATUS_PLAYING);
  // Seventeen more plays: sixteen voices, then the oldest is stolen.
  for (int i = 0; i < 17; ++i) EXPECT_TRUE(m_bank.Play(7, 0)) << i;
}

TEST(FenSoundBank, DisabledOrWithoutBankPlaysNothing) {
  struct Player : CFenSoundPlayer {
    DWORD dwFlags = 0;
    bool Play(DWORD f) override {
      dwFlags = f;
      return true;
    }
  } player;
  CFenSoundBank bank;
  bank.SetPlayer(3, &player);
  EXPECT_FALSE(bank.Play(3, 0));
  EXPECT_EQ(player.dwFlags, 0u);
  bank.SetEnabled(true);
  EXPECT_FALSE(bank.Play(3, 2));
  // Enabled, the bank calls the player, with flags 7 for the 2 passed in, yet still returns false
  // although the player returned true.
  EXPECT_EQ(player.dwFlags, 7u);
}

}  // namespace
