// Writes the saved game's file on a worker thread, so that the minute's snapshot costs the frame
// only its encoding. One write at a time; the window thread waits for it before any other write
// of the file and collects its result.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

class CSaveFileWriter {
 public:
  ~CSaveFileWriter() { Wait(); }
  // Starts writing the image to the path (after the previous write has ended).
  void Start(std::string sPath, std::vector<char> image);
  // Waits for a running write; its result, true when none ran.
  bool Wait();
  bool IsBusy() const { return m_thread.joinable() && !m_bDone.load(); }

 private:
  std::thread m_thread;
  std::atomic<bool> m_bDone{true};
  std::atomic<bool> m_bOk{true};
};

CSaveFileWriter& GetSaveFileWriter();
