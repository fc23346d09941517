// Motion paths: a time in, a position out. Behaviours keep one path per moving object and ask it
// every frame where the object is.
//
// Two families. CFenPath (key, orbit, multi, figure-eight) takes a double time in the caller's
// unit and in/out coordinates; the incoming point matters to the orbit and to chained paths.
// CFenMsPath (arc, bounce) takes integer milliseconds and only writes. All arithmetic is double;
// every conversion to an integer truncates toward zero. A path that is not initialised answers
// false and leaves the coordinates as they were.
#pragma once

#include <memory>

// Truncation toward zero that stays defined for NaN and values beyond the int range.
int FenPathToInt(double v);

class CFenPath {
 public:
  CFenPath() = default;
  virtual ~CFenPath() = default;
  CFenPath(const CFenPath&) = delete;
  CFenPath& operator=(const CFenPath&) = delete;

  virtual bool GetPos(double t, double& x, double& y) = 0;
  // The float and integer forms store back only when the double form succeeds.
  bool GetPos(float t, float& x, float& y);
  bool GetPos(int t, int& x, int& y);
};

// Points {time, x, y} in time order; straight lines between them; holds the first point before
// the start and the last after the end, or repeats with the period last - first time when looping.
class CFenKeyPath : public CFenPath {
 public:
  struct Point {
    double t;
    double x;
    double y;
  };

  ~CFenKeyPath() override { Term(); }
  using CFenPath::GetPos;

  // Point times are given absolute and kept relative to dTimeBase; positions are asked at
  // dStartTime + that relative time.
  bool Init(double dStartTime, double dTimeBase, bool bLoop, int nCapacity);
  void Term();
  bool AddPoint(double t, double x, double y);
  // A point after the last one, as far in time as the distance to it takes at dSpeed.
  bool AddPointAtSpeed(double dSpeed, double x, double y);
  bool GetPos(double t, double& x, double& y) override;

  bool IsValid() const { return m_bValid; }
  bool HasEnded() const { return m_bEnded; }
  int GetCount() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }
  const Point* GetPoints() const { return m_pPoints.get(); }
  void SetStartTime(double t) { m_dStartTime = t; }
  double GetStartTime() const { return m_dStartTime; }

 private:
  bool Insert(double dRelTime, double x, double y);
  void Lerp(double u, double& x, double& y) const;

  bool m_bValid = false;
  double m_dStartTime = 0;
  double m_dTimeBase = 0;
  bool m_bLoop = false;
  bool m_bEnded = false;
  double m_dLoopOffset = 0;
  int m_nCapacity = 0;
  int m_nCount = 0;
  std::unique_ptr<Point[]> m_pPoints;
  int m_nCursor = 0;
};

// Turns the incoming point around a centre: one full turn per period.
class CFenOrbitPath : public CFenPath {
 public:
  using CFenPath::GetPos;
  bool Init(double cx, double cy, double dPeriod, double dStartTime, double dStartAngle, bool bForward);
  void Term() { m_bValid = false; }
  bool GetPos(double t, double& x, double& y) override;
  bool IsValid() const { return m_bValid; }

  // The angle of (dx, dy) in 0..2 pi.
  static double AngleOf(double dx, double dy);

 private:
  double m_dStartTime = 0;
  double m_dCentreX = 0;
  double m_dCentreY = 0;
  double m_dStartAngle = 0;
  double m_dPeriod = 0;
  bool m_bValid = false;
  bool m_bForward = true;
};

// Children evaluated in order, each on the previous one's result (an orbit around a point that
// travels on a key path). With bOwns the children are deleted with the multi path; a path that
// AddPath refuses stays the caller's.
class CFenMultiPath : public CFenPath {
 public:
  ~CFenMultiPath() override { Term(); }
  using CFenPath::GetPos;
  bool Init(int nCapacity, bool bOwnsChildren);
  void Term();
  bool AddPath(CFenPath* pPath);
  bool GetPos(double t, double& x, double& y) override;
  bool IsValid() const { return m_bValid; }
  int GetCount() const { return m_nCount; }

 private:
  std::unique_ptr<CFenPath*[]> m_pPaths;
  int m_nCount = 0;
  int m_nCapacity = 0;
  bool m_bOwns = false;
  bool m_bValid = false;
  bool m_bInside = false;  // a path chained into itself ends the recursion here
};

// A figure-eight, the lemniscate r^2 = a^2 cos 2 theta around a centre, drawn once per period;
// optionally at constant speed through a table of cumulative lengths.
class CFenSpiralPath : public CFenPath {
 public:
  ~CFenSpiralPath() override { Term(); }
  using CFenPath::GetPos;
  bool Init(double dStartTime, double cx, double cy, double a, double dPeriod, double dStartAngle,
            bool bReverse, bool bMirror, bool bConstantSpeed, int nSamples);
  void Term();
  bool GetPos(double t, double& x, double& y) override;
  bool IsValid() const { return m_bValid; }
  // The curve point of a half-angle.
  void PointAt(double dTheta, double& x, double& y) const;
  double GetHalfAngle() const { return m_dHalfAngle; }
  bool IsReversed() const { return m_bReverse; }
  bool HasTable() const { return m_pTable != nullptr; }
  // The total of the length table (0 without one).
  double GetTableLength() const { return m_pTable ? m_pTable[m_nSamples - 1] : 0; }

 private:
  double TableAngle(double s);

  bool m_bValid = false;
  double m_dStartTime = 0;
  double m_dCentreX = 0;
  double m_dCentreY = 0;
  double m_dPeriod = 0;
  double m_dHalfAngle = 0;
  bool m_bMirror = false;
  bool m_bReverse = false;
  bool m_bConstantSpeed = false;
  int m_nSamples = 0;
  double m_dSize = 0;
  double m_dSize2 = 0;
  std::unique_ptr<double[]> m_pTable;
  int m_nTableCursor = 0;
};

// Paths asked in integer milliseconds; each implements GetPos, the other forms convert.
class CFenMsPath {
 public:
  CFenMsPath() = default;
  virtual ~CFenMsPath() = default;
  CFenMsPath(const CFenMsPath&) = delete;
  CFenMsPath& operator=(const CFenMsPath&) = delete;

  virtual bool GetPos(int nMs, int& x, int& y) = 0;
  bool GetPos(double t, double& x, double& y);
  bool GetPos(float t, float& x, float& y);
};

// A ballistic arc from (x0, y0) to (x1, y1) over a duration, rising the arc height above the start
// (larger y is higher). It may start part-way: the object is at dStartX at the start time.
class CFenArcPath : public CFenMsPath {
 public:
  using CFenMsPath::GetPos;
  bool Init(int nStartMs, double x0, double y0, double x1, double y1, int nDurationMs, double dArcHeight,
            double dStartX, bool bClampBefore, bool bClampAfter);
  void Term() { m_bValid = false; }
  bool GetPos(int nMs, int& x, int& y) override;
  bool IsValid() const { return m_bValid; }
  double GetGravity() const { return m_dGravity; }
  double GetSpeedY() const { return m_dSpeedY; }

 private:
  bool m_bValid = false;
  bool m_bClampBefore = false;
  bool m_bClampAfter = false;
  double m_dSpanX = 0;
  double m_dDuration = 0;
  double m_dHeight = 0;
  double m_dGravity = 0;
  double m_dEffectiveStart = 0;
  double m_dStart = 0;
  double m_dX0 = 0;
  double m_dY0 = 0;
  double m_dSpeedX = 0;
  double m_dSpeedY = 0;
  double m_dAbsSpeedX = 0;
  double m_dX1 = 0;
  double m_dY1 = 0;
  double m_dTimeLeft = 0;
};

// A fall that bounces on a floor, keeping a share of its energy each time, then rests at the last
// impact. Larger y is higher; the floor is below the start and ay is negative.
class CFenBouncePath : public CFenMsPath {
 public:
  struct Segment {
    double x0, y0, vx, vy, ax, ay, mass, start;
  };

  ~CFenBouncePath() override { Term(); }
  using CFenMsPath::GetPos;
  // vx, vy, ax, ay, mass and the energy kept are in thousandths.
  bool Init(int nStartMs, int x0, int y0, int vx, int vy, int ax, int ay, int nFloorY, int nMass,
            int nEnergyKept, int nBounces);
  void Term();
  bool GetPos(int nMs, int& x, int& y) override;
  // How many leading segments start at or before the time.
  int GetSegmentIndex(int nMs) const;
  bool IsValid() const { return m_bValid; }
  int GetSegmentCount() const { return m_nSegments; }
  const Segment* GetSegments() const { return m_pSegments.get(); }

 private:
  bool m_bValid = false;
  int m_nSegments = 0;
  std::unique_ptr<Segment[]> m_pSegments;
};
