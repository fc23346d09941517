/*
 * Hands each save image to a worker thread that owns its copy, and joins that thread for the
 * result.
 */
#include "game/play/savewriter.h"

#include <utility>

#include "game/core/gamemgr.h"

void CSaveFileWriter::Start(std::string sPath, std::vector<char> image) {
  // Assigning over a joinable std::thread would end the program.
  Wait();
  m_bDone = false;
  m_thread = std::thread([this, sPath = std::move(sPath), image = std::move(image)] {
    m_bOk = CGameMgr::WriteSaveImage(sPath, image);
    m_bDone = true;
  });
}

bool CSaveFileWriter::Wait() {
  if (!m_thread.joinable()) return true;
  m_thread.join();
  return m_bOk.load();
}

CSaveFileWriter& GetSaveFileWriter() {
  static CSaveFileWriter s_Writer;
  return s_Writer;
}
