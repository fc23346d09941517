#include "engine/sprite/fenpath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct KeyCase {
  bool bLoop;
  std::vector<double> times;  // asked in this order on one path
  std::vector<double> xs;     // expected x at each (y stays 0)
  bool bEnded;
};

TEST(KeyPath, TimesAroundPointsAndEnd) {
  const KeyCase cases[] = {
      {false, {1050, 900, 1200}, {50, 0, 100}, true},
      {false, {1000, 1100, 1099.5}, {0, 100, 99.5}, false},  // reaching the end is not past it
      {false, {1025, 1075, 1010}, {25, 75, 10}, false},
      {true, {1200, 1250}, {100, 50}, false},
      // Rounds already run are not rewound: an earlier time holds the first point.
      {true, {1050, 1150, 1375, 1010}, {50, 50, 75, 0}, false},
      // A time far past the start skips whole periods at once.
      {true, {1000 + 100.0 * 1e9 + 50}, {50}, false},
  };
  for (const KeyCase& c : cases) {
    CFenKeyPath path;
    ASSERT_TRUE(path.Init(1000, 0, c.bLoop, 10));
    ASSERT_TRUE(path.AddPoint(0, 0, 0));
    ASSERT_TRUE(path.AddPoint(100, 100, 0));
    for (size_t i = 0; i < c.times.size(); ++i) {
      double x = -1, y = -1;
      ASSERT_TRUE(path.GetPos(c.times[i], x, y));
      EXPECT_NEAR(x, c.xs[i], 1e-6) << "loop " << c.bLoop << " t " << c.times[i];
      EXPECT_EQ(y, 0);
    }
    EXPECT_EQ(path.HasEnded(), c.bEnded);
  }
}

TEST(KeyPath, PointsStaySortedAndUnique) {
  CFenKeyPath path;
  double x = 7, y = 8;
  EXPECT_FALSE(path.GetPos(0.0, x, y));
  EXPECT_FALSE(path.AddPoint(0, 1, 1));
  EXPECT_FALSE(path.Init(0, 0, false, 0));
  ASSERT_TRUE(path.Init(0, 1000, false, 4));
  EXPECT_FALSE(path.GetPos(0.0, x, y));  // no points yet
  EXPECT_EQ(x, 7);
  ASSERT_TRUE(path.AddPoint(1200, 20, 0));
  ASSERT_TRUE(path.AddPoint(1000, 0, 0));
  ASSERT_TRUE(path.AddPoint(1100, 10, 5));
  EXPECT_FALSE(path.AddPoint(1100, 99, 99));  // same relative time
  ASSERT_EQ(path.GetCount(), 3);
  const double expect[] = {0, 100, 200};  // kept relative to the time base
  for (int i = 0; i < 3; ++i) EXPECT_EQ(path.GetPoints()[i].t, expect[i]);
  ASSERT_TRUE(path.AddPoint(1300, 30, 0));
  EXPECT_FALSE(path.AddPoint(1400, 40, 0));  // full
  ASSERT_TRUE(path.GetPos(150.0, x, y));
  EXPECT_DOUBLE_EQ(x, 15);
  EXPECT_DOUBLE_EQ(y, 2.5);
  // Init again forgets the points.
  ASSERT_TRUE(path.Init(0, 0, false, 2));
  EXPECT_EQ(path.GetCount(), 0);
}

TEST(KeyPath, PointAtSpeed) {
  CFenKeyPath path;
  ASSERT_TRUE(path.Init(0, 0, false, 5));
  EXPECT_FALSE(path.AddPointAtSpeed(1, 10, 10));  // needs a point to start from
  ASSERT_TRUE(path.AddPoint(10, 0, 0));
  EXPECT_FALSE(path.AddPointAtSpeed(0, 30, 40));
  EXPECT_FALSE(path.AddPointAtSpeed(-1, 30, 40));
  EXPECT_FALSE(path.AddPointAtSpeed(1, 0, 0));  // no distance
  ASSERT_TRUE(path.AddPointAtSpeed(0.5, 30, 40));
  EXPECT_DOUBLE_EQ(path.GetPoints()[1].t, 110);
  ASSERT_TRUE(path.AddPointAtSpeed(2, 30, 0));
  EXPECT_DOUBLE_EQ(path.GetPoints()[2].t, 130);
}

TEST(KeyPath, IntegerAndFloatFormsTruncate) {
  CFenKeyPath path;
  int ix = 5, iy = 6;
  EXPECT_FALSE(path.GetPos(0, ix, iy));
  EXPECT_EQ(ix, 5);
  EXPECT_EQ(iy, 6);
  ASSERT_TRUE(path.Init(0, 0, false, 2));
  ASSERT_TRUE(path.AddPoint(0, -10, 10));
  ASSERT_TRUE(path.AddPoint(10, 10, -10));
  ASSERT_TRUE(path.GetPos(3, ix, iy));  // (-4, 4)
  EXPECT_EQ(ix, -4);
  EXPECT_EQ(iy, 4);
  ASSERT_TRUE(path.GetPos(6, ix, iy));  // (2, -2)
  EXPECT_EQ(ix, 2);
  float fx = 0, fy = 0;
  ASSERT_TRUE(path.GetPos(2.5f, fx, fy));
  EXPECT_FLOAT_EQ(fx, -5);
  EXPECT_FLOAT_EQ(fy, 5);
  EXPECT_EQ(FenPathToInt(-0.9), 0);
  EXPECT_EQ(FenPathToInt(1e300), 2147483647);
  EXPECT_EQ(FenPathToInt(std::nan("")), 0);
}

TEST(OrbitPath, TurnsTheIncomingPoint) {
  struct {
    bool bForward;
    double dStartAngle;
    double t;
    double x, y;
  } cases[] = {
      {true, 0, 250, 0, 10},      {false, 0, 250, 0, -10}, {true, 0, 500, -10, 0},
      {true, M_PI / 2, 0, 0, 10}, {true, 0, 1000, 10, 0},
  };
  for (const auto& c : cases) {
    CFenOrbitPath path;
    ASSERT_TRUE(path.Init(0, 0, 1000, 0, c.dStartAngle, c.bForward));
    double x = 10, y = 0;
    ASSERT_TRUE(path.GetPos(c.t, x, y));
    EXPECT_NEAR(x, c.x, 1e-5) << c.t;
    EXPECT_NEAR(y, c.y, 1e-5) << c.t;
  }
  CFenOrbitPath path;
  EXPECT_FALSE(path.Init(0, 0, 0, 0, 0, true));
  double x = 1, y = 2;
  EXPECT_FALSE(path.GetPos(1.0, x, y));
  EXPECT_EQ(x, 1);
}

TEST(OrbitPath, AngleInEveryQuadrant) {
  struct {
    double dx, dy;
  } cases[] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {3, -0.001}};
  for (const auto& c : cases) {
    double a = CFenOrbitPath::AngleOf(c.dx, c.dy);
    double expect = std::atan2(c.dy, c.dx);
    if (expect < 0) expect += 2 * M_PI;
    EXPECT_NEAR(a, expect, 1e-7) << c.dx << "," << c.dy;
  }
}

// Counts its deletions; moves the point by (1, 0) each call.
struct StepPath : CFenPath {
  explicit StepPath(int* pDeleted) : m_pDeleted(pDeleted) {}
  ~StepPath() override { ++*m_pDeleted; }
  using CFenPath::GetPos;
  bool GetPos(double, double& x, double&) override {
    x += 1;
    return true;
  }
  int* m_pDeleted;
};

TEST(MultiPath, ChainsChildrenOnTheRunningPoint) {
  // An orbit around the origin of a point that a key path moves.
  CFenKeyPath key;
  ASSERT_TRUE(key.Init(0, 0, false, 2));
  ASSERT_TRUE(key.AddPoint(0, 10, 0));
  ASSERT_TRUE(key.AddPoint(1000, 20, 0));
  CFenOrbitPath orbit;
  ASSERT_TRUE(orbit.Init(0, 0, 1000, 0, 0, true));
  CFenMultiPath multi;
  ASSERT_TRUE(multi.Init(2, false));
  ASSERT_TRUE(multi.AddPath(&key));
  ASSERT_TRUE(multi.AddPath(&orbit));
  EXPECT_FALSE(multi.AddPath(&key));  // full
  double x = 0, y = 0;
  ASSERT_TRUE(multi.GetPos(250.0, x, y));
  EXPECT_NEAR(x, 0, 1e-5);
  EXPECT_NEAR(y, 12.5, 1e-5);
}

TEST(MultiPath, OwnershipAndRefusals) {
  int nDeleted = 0;
  {
    CFenMultiPath multi;
    double x = 0, y = 0;
    EXPECT_FALSE(multi.GetPos(0.0, x, y));
    EXPECT_FALSE(multi.Init(0, true));
    ASSERT_TRUE(multi.Init(4, true));
    EXPECT_TRUE(multi.GetPos(0.0, x, y));  // no children is fine
    EXPECT_FALSE(multi.AddPath(nullptr));
    EXPECT_FALSE(multi.AddPath(&multi));
    auto* p = new StepPath(&nDeleted);
    ASSERT_TRUE(multi.AddPath(p));
    EXPECT_FALSE(multi.AddPath(p));  // owned twice would be deleted twice
    ASSERT_TRUE(multi.AddPath(new StepPath(&nDeleted)));
    ASSERT_TRUE(multi.GetPos(0.0, x, y));
    EXPECT_EQ(x, 2);
  }
  EXPECT_EQ(nDeleted, 2);
  // A multi path chained into another that holds it does not recurse forever.
  CFenMultiPath a, b;
  ASSERT_TRUE(a.Init(2, false));
  ASSERT_TRUE(b.Init(2, false));
  ASSERT_TRUE(a.AddPath(&b));
  ASSERT_TRUE(b.AddPath(&a));
  double x = 0, y = 0;
  EXPECT_TRUE(a.GetPos(1.0, x, y));
}

// (x^2 + y^2)^2 = a^2 (x^2 - y^2) around the centre.
double LemniscateError(double x, double y, double a) {
  return (x * x + y * y) * (x * x + y * y) - a * a * (x * x - y * y);
}

TEST(SpiralPath, FigureEightClosesOncePerPeriod) {
  const double a = 300, cx = 512, cy = 384, period = 7000;
  for (bool bTable : {false, true}) {
    for (bool bReverse : {false, true}) {
      CFenSpiralPath path;
      ASSERT_TRUE(path.Init(1000, cx, cy, a, period, 0, bReverse, false, bTable, 5000));
      double x0, y0, x, y;
      ASSERT_TRUE(path.GetPos(500.0, x0, y0));  // before the start counts as the start
      EXPECT_NEAR(x0, cx - a, 1e-6);
      EXPECT_NEAR(y0, cy, 1e-6);
      double maxErr = 0, maxAbsX = 0;
      for (int i = 1; i < 100; ++i) {
        ASSERT_TRUE(path.GetPos(1000 + period * i / 100, x, y));
        maxErr = std::max(maxErr, std::fabs(LemniscateError(x - cx, y - cy, a)) / (a * a * a * a));
        maxAbsX = std::max(maxAbsX, std::fabs(x - cx));
      }
      EXPECT_LT(maxErr, 1e-6);
      EXPECT_LE(maxAbsX, a + 1e-9);
      ASSERT_TRUE(path.GetPos(1000 + period, x, y));
      EXPECT_NEAR(x, x0, 0.5) << bTable << bReverse;
      EXPECT_NEAR(y, y0, 0.5);
      // A quarter of the way it crosses the centre.
      if (!bTable) {
        ASSERT_TRUE(path.GetPos(1000 + period / 4, x, y));
        EXPECT_NEAR(x, cx, 0.01);
        EXPECT_NEAR(y, cy, 0.01);
      }
    }
  }
}

TEST(SpiralPath, TableGivesConstantSpeed) {
  // Steps of equal time: nearly equal lengths with the table, far from it without.
  for (bool bTable : {true, false}) {
    CFenSpiralPath path;
    ASSERT_TRUE(path.Init(0, 0, 0, 100, 1000, 0, false, false, bTable, 50000));
    double px, py, lo = 1e9, hi = 0;
    ASSERT_TRUE(path.GetPos(0.0, px, py));
    for (int t = 10; t < 1000; t += 10) {
      double x, y;
      ASSERT_TRUE(path.GetPos(double(t), x, y));
      lo = std::min(lo, std::hypot(x - px, y - py));
      hi = std::max(hi, std::hypot(x - px, y - py));
      px = x;
      py = y;
    }
    if (bTable) {
      EXPECT_LT(hi / lo, 1.05);
      EXPECT_NEAR(lo, path.GetTableLength() / 100, 0.3);
    } else {
      EXPECT_GT(hi / lo, 1.5);
    }
  }
}

TEST(SpiralPath, MirrorFlipsAndRefusals) {
  CFenSpiralPath plain, mirrored;
  ASSERT_TRUE(plain.Init(0, 0, 0, 50, 400, 1.0, false, false, false, 1));
  ASSERT_TRUE(mirrored.Init(0, 0, 0, 50, 400, 1.0, false, true, false, 1));
  EXPECT_TRUE(mirrored.IsReversed());
  for (double t : {0.0, 33.0, 150.0, 390.0}) {
    double x1, y1, x2, y2;
    ASSERT_TRUE(plain.GetPos(t, x1, y1));
    ASSERT_TRUE(mirrored.GetPos(t, x2, y2));
    EXPECT_NEAR(x2, x1, 1e-6) << t;
    EXPECT_NEAR(y2, -y1, 1e-6) << t;
  }
  // Start angles out of range are brought into 0..2 pi as half-angles.
  CFenSpiralPath wrapped;
  ASSERT_TRUE(wrapped.Init(0, 0, 0, 1, 1, -1.0, false, false, false, 1));
  EXPECT_NEAR(wrapped.GetHalfAngle(), 6.283185307 - 0.5, 1e-9);
  ASSERT_TRUE(wrapped.Init(0, 0, 0, 1, 1, 14.0, false, false, false, 1));
  EXPECT_NEAR(wrapped.GetHalfAngle(), 7.0 - 6.283185307, 1e-9);
  CFenSpiralPath bad;
  EXPECT_FALSE(bad.Init(0, 0, 0, 1, 0, 0, false, false, false, 1));
  EXPECT_FALSE(bad.Init(0, 0, 0, 1, 1, 0, false, false, false, 0));
  EXPECT_FALSE(bad.Init(0, 0, 0, 0, 1, 0, false, false, false, 1));
  double x = 3, y = 4;
  EXPECT_FALSE(bad.GetPos(0.0, x, y));
  EXPECT_EQ(x, 3);
}

TEST(ArcPath, ReachesApexAndEnd) {
  CFenArcPath arc;
  int x = -1, y = -1;
  EXPECT_FALSE(arc.GetPos(0, x, y));
  ASSERT_TRUE(arc.Init(2000, 0, 100, 200, 100, 1000, 50, 0, false, false));
  struct {
    int ms, x, y;
  } cases[] = {{2000, 0, 100}, {2500, 100, 150}, {3000, 200, 100}, {2250, 50, 137}};
  for (const auto& c : cases) {
    ASSERT_TRUE(arc.GetPos(c.ms, x, y));
    EXPECT_NEAR(x, c.x, 1) << c.ms;
    EXPECT_NEAR(y, c.y, 1) << c.ms;
  }
  ASSERT_TRUE(arc.GetPos(2500, x, y));
  EXPECT_EQ(y, 150);
  // Unclamped it goes on falling; clamped it holds the ends.
  ASSERT_TRUE(arc.GetPos(3500, x, y));
  EXPECT_LT(y, 100);
  ASSERT_TRUE(arc.Init(2000, 0, 100, 200, 60, 1000, 50, 0, true, true));
  ASSERT_TRUE(arc.GetPos(1000, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 100);
  ASSERT_TRUE(arc.GetPos(4000, x, y));
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 60);
  // A lower end: the apex is still 50 above the start, the end is reached on time.
  ASSERT_TRUE(arc.GetPos(2999, x, y));
  EXPECT_NEAR(y, 60, 1);
  double dx, dy;
  ASSERT_TRUE(arc.GetPos(2500.7, dx, dy));  // the double form truncates the time
  EXPECT_EQ(dx, 100);
}

TEST(ArcPath, StartsPartWayAndDegenerateShapes) {
  CFenArcPath arc;
  int x, y;
  // The object is at x 50 at the start time, a quarter of the way along.
  ASSERT_TRUE(arc.Init(1000, 0, 0, 200, 0, 1000, 80, 50, false, true));
  ASSERT_TRUE(arc.GetPos(1000, x, y));
  EXPECT_EQ(x, 50);
  ASSERT_TRUE(arc.GetPos(1750, x, y));
  EXPECT_EQ(x, 200);
  // Moving left works the same way.
  ASSERT_TRUE(arc.Init(0, 200, 0, 0, 0, 1000, 80, 150, false, false));
  ASSERT_TRUE(arc.GetPos(0, x, y));
  EXPECT_EQ(x, 150);
  // No duration: refused.
  EXPECT_FALSE(arc.Init(0, 0, 0, 100, 0, 0, 10, 0, false, false));
  EXPECT_FALSE(arc.GetPos(0, x, y));
  // Straight up and down: no horizontal speed, still the arc height at half time.
  ASSERT_TRUE(arc.Init(0, 40, 0, 40, 0, 1000, 100, 40, false, false));
  ASSERT_TRUE(arc.GetPos(500, x, y));
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 100);
  // No arc height: a fall from rest that meets the end height at the end.
  ASSERT_TRUE(arc.Init(0, 0, 100, 100, 0, 1000, 0, 0, false, false));
  ASSERT_TRUE(arc.GetPos(0, x, y));
  EXPECT_EQ(y, 100);
  ASSERT_TRUE(arc.GetPos(1000, x, y));
  EXPECT_NEAR(y, 0, 1);
  ASSERT_TRUE(arc.GetPos(500, x, y));
  EXPECT_NEAR(y, 75, 1);
}

TEST(BouncePath, BouncesAtHalfSpeedThenRests) {
  CFenBouncePath path;
  // From 400 with no vertical speed, gravity -1000 px/s^2, floor 100, a quarter of the energy kept.
  ASSERT_TRUE(path.Init(1000, 0, 400, 100000, 0, 0, -1000000, 100, 1000, 250, 3));
  ASSERT_EQ(path.GetSegmentCount(), 5);
  const CFenBouncePath::Segment* s = path.GetSegments();
  double impact = std::sqrt(2 * 1000.0 * 300);  // speed after falling 300 px
  EXPECT_NEAR(s[1].vy, impact / 2, 1e-6);
  EXPECT_NEAR(s[2].vy, impact / 4, 1e-6);
  EXPECT_NEAR(s[3].vy, impact / 8, 1e-6);
  EXPECT_EQ(s[4].vx, 0);
  EXPECT_EQ(s[4].vy, 0);
  EXPECT_EQ(s[4].ay, 0);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(s[i].y0, 100);
  // Each bounce at half the speed rises a quarter as high.
  int x, y;
  double tPeak = s[1].start + s[1].vy / 1000;
  ASSERT_TRUE(path.GetPos(static_cast<int>(tPeak * 1000), x, y));
  EXPECT_NEAR(y, 100 + 75, 1);
  // Before the start: the start point; long after: resting at the last impact.
  ASSERT_TRUE(path.GetPos(0, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 400);
  ASSERT_TRUE(path.GetPos(100000, x, y));
  EXPECT_EQ(y, 100);
  EXPECT_EQ(x, FenPathToInt(s[4].x0));
  EXPECT_EQ(path.GetSegmentIndex(0), 0);
  EXPECT_EQ(path.GetSegmentIndex(1000), 1);
  EXPECT_EQ(path.GetSegmentIndex(100000), 5);
}

TEST(BouncePath, RefusalsAndDeadEnds) {
  CFenBouncePath path;
  int x = 9, y = 9;
  EXPECT_FALSE(path.GetPos(0, x, y));
  EXPECT_EQ(path.GetSegmentIndex(5), 0);
  EXPECT_FALSE(path.Init(0, 0, 0, 0, 0, 0, -1000, 0, 1000, 500, 0));
  EXPECT_FALSE(path.Init(0, 0, 0, 0, 0, 0, -1000, 0, 1000, 500, -2));
  EXPECT_FALSE(path.Init(0, 0, 0, 0, 0, 0, -1000, 0, 0, 500, 2));
  // No vertical motion at all: never reaches the floor, one segment.
  ASSERT_TRUE(path.Init(0, 0, 50, 1000, 0, 0, 0, 0, 1000, 500, 2));
  EXPECT_EQ(path.GetSegmentCount(), 1);
  ASSERT_TRUE(path.GetPos(2000, x, y));
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 50);
  // Starting below the floor while falling: no impact either.
  ASSERT_TRUE(path.Init(0, 0, -10, 0, 0, 0, -1000000, 0, 1000, 500, 2));
  EXPECT_EQ(path.GetSegmentCount(), 1);
  // Nothing kept: it rests at the first impact instead of sinking through the floor.
  ASSERT_TRUE(path.Init(0, 0, 100, 0, 0, 0, -1000000, 0, 1000, 0, 4));
  EXPECT_EQ(path.GetSegmentCount(), 2);
  ASSERT_TRUE(path.GetPos(60000, x, y));
  EXPECT_EQ(y, 0);
  // A constant fall (ay 0) meets the floor too, and leaves it for good.
  ASSERT_TRUE(path.Init(0, 0, 100, 0, -100000, 0, 0, 0, 1000, 1000, 1));
  ASSERT_EQ(path.GetSegmentCount(), 2);
  EXPECT_NEAR(path.GetSegments()[1].start, 1.0, 1e-9);
  EXPECT_NEAR(path.GetSegments()[1].vy, 100, 1e-9);
}

}  // namespace
