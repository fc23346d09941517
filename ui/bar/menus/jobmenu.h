// The job-in-progress menu (16): the meter of the selected lot's running job, its caption, title,
// picture and the values the lot will have; it hands the bar back to the lot's own menu as soon
// as the job is over.
#pragma once

#include "ui/bar/barmenu.h"

class CHouse;
class CPlot;

struct CJobMenuRow {
  int nJob;
  const char* pszWord;  // after "GAME_BAR_METERS_"
  const char* pszCaptionKey;
  const char* pszTitleKey;  // null: no title
};

class CBarMenuJobInProgress : public CBarMenu {
 public:
  const char* GetName() const override;
  int GetTab() const override { return 6; }
  bool Update() override;
  bool CreateMeters() override;
  void DestroyMeters() override;
  bool DrawContent() override;

  // The row of a job type, null for types the menu has no row for.
  static const CJobMenuRow* FindRow(int nJob);
  // The income and value rows of the job on the lot: keys and amounts, at most two.
  struct CValueRow {
    const char* pszKey;
    int nAmount;
  };
  static int GetValueRows(const CPlot& lot, CValueRow* pRows);

 private:
  bool DrawTitleFor(const CPlot& lot, const CJobMenuRow& row);
  bool DrawPictureFor(const CPlot& lot);

  bool m_bLotMenuPosted = false;
};

CBarMenu* MakeJobMenu();
