/*
 * Turns a time into a position along key-point, orbit, chained, figure-eight, ballistic and
 * bouncing paths. Init does the costly work once, such as solving for speeds or filling a table or
 * segment list, and GetPos evaluates the result; a key path needs its points added in between. The
 * key path and the figure-eight search from where the last query landed, so asking for a position
 * changes the object.
 */
#include "engine/sprite/fenpath.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <new>

namespace {

constexpr double kTwoPi = 6.2831853;
constexpr double kTwoPiHalf = 6.283185307;  // the figure-eight's start-angle range
constexpr double kPi = 3.1415926535;
constexpr double kHalfPi = 1.57079632675;
constexpr double kQuarterPi = 0.785398163375;

}  // namespace

// Casting a double outside the int range is undefined, so the limits are tested first, and NaN,
// which would pass by both, on its own. 3e9 gives 2147483647 and -2.9 gives -2.
int FenPathToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

bool CFenPath::GetPos(float t, float& x, float& y) {
  double dx = x, dy = y;
  if (!GetPos(static_cast<double>(t), dx, dy)) return false;
  x = static_cast<float>(dx);
  y = static_cast<float>(dy);
  return true;
}

bool CFenPath::GetPos(int t, int& x, int& y) {
  double dx = x, dy = y;
  if (!GetPos(static_cast<double>(t), dx, dy)) return false;
  x = FenPathToInt(dx);
  y = FenPathToInt(dy);
  return true;
}

// ---- key path ----

bool CFenKeyPath::Init(double dStartTime, double dTimeBase, bool bLoop, int nCapacity) {
  Term();
  if (nCapacity <= 0) return false;
  m_pPoints.reset(new (std::nothrow) Point[static_cast<size_t>(nCapacity)]);
  if (!m_pPoints) return false;
  m_nCapacity = nCapacity;
  m_dStartTime = dStartTime;
  m_dTimeBase = dTimeBase;
  m_bLoop = bLoop;
  m_nCount = 0;
  m_nCursor = 0;
  m_bEnded = false;
  m_dLoopOffset = 0;
  m_bValid = true;
  return true;
}

void CFenKeyPath::Term() {
  m_pPoints.reset();
  m_nCapacity = 0;
  m_nCount = 0;
  m_nCursor = 0;
  m_bValid = false;
}

bool CFenKeyPath::Insert(double dRelTime, double x, double y) {
  // The search runs from the back, so points given in time order shift nothing; among 0, 10, 20 a
  // new 15 moves only 20. NaN has no place in the order.
  if (!m_bValid || m_nCount >= m_nCapacity || std::isnan(dRelTime)) return false;
  int i = m_nCount;
  while (i > 0 && m_pPoints[i - 1].t > dRelTime) --i;
  // Times stay strictly increasing, which keeps Lerp's divisor above zero.
  if (i > 0 && m_pPoints[i - 1].t == dRelTime) return false;
  for (int j = m_nCount; j > i; --j) m_pPoints[j] = m_pPoints[j - 1];
  m_pPoints[i] = {dRelTime, x, y};
  ++m_nCount;
  return true;
}

bool CFenKeyPath::AddPoint(double t, double x, double y) { return Insert(t - m_dTimeBase, x, y); }

bool CFenKeyPath::AddPointAtSpeed(double dSpeed, double x, double y) {
  if (!m_bValid || m_nCount >= m_nCapacity || m_nCount < 1 || !(dSpeed > 0)) return false;
  const Point& last = m_pPoints[m_nCount - 1];
  double d = std::hypot(x - last.x, y - last.y);
  if (d == 0) return false;
  return Insert(last.t + d / dSpeed, x, y);
}

void CFenKeyPath::Lerp(double u, double& x, double& y) const {
  const Point& cur = m_pPoints[m_nCursor];
  // The cursor names the end of the current line; at index 0 there is no earlier point, so the
  // first one is held.
  if (u == cur.t || m_nCursor == 0) {
    x = cur.x;
    y = cur.y;
    return;
  }
  const Point& prev = m_pPoints[m_nCursor - 1];
  double f = (u - prev.t) / (cur.t - prev.t);
  x = prev.x + (cur.x - prev.x) * f;
  y = prev.y + (cur.y - prev.y) * f;
}

bool CFenKeyPath::GetPos(double t, double& x, double& y) {
  if (!m_bValid || m_nCount <= 0) return false;
  if (m_nCursor >= m_nCount) m_nCursor = m_nCount - 1;
  // A few rounds at most: a late time skips whole periods at once.
  for (int nRound = 0; nRound < 4; ++nRound) {
    double u = t - (m_dStartTime + m_dLoopOffset);
    if (u > m_pPoints[m_nCursor].t) {
      while (m_nCursor < m_nCount && u > m_pPoints[m_nCursor].t) ++m_nCursor;
      if (m_nCursor >= m_nCount) {
        const Point& first = m_pPoints[0];
        const Point& last = m_pPoints[m_nCount - 1];
        double dPeriod = last.t - first.t;
        if (m_bLoop && m_nCount >= 2 && dPeriod > 0) {
          m_nCursor = 0;
          // Whole periods that bring u back to the last time or below: with points from 0 to 10
          // and u = 37, ceil(27 / 10) = 3 turns, and the next round sees u = 7.
          double dTurns = std::ceil((u - last.t) / dPeriod);
          if (!(dTurns >= 1) || !std::isfinite(dTurns)) dTurns = 1;
          m_dLoopOffset += dTurns * dPeriod;
          continue;
        }
        // A looping path with a single point has no period and ends here too. Only Init clears the
        // flag.
        m_bEnded = true;
        m_nCursor = m_nCount - 1;
        x = last.x;
        y = last.y;
        return true;
      }
    } else if (u < m_pPoints[m_nCursor].t) {
      while (m_nCursor > 0 && u < m_pPoints[m_nCursor - 1].t) --m_nCursor;
    }
    Lerp(u, x, y);
    return true;
  }
  // Only times beyond double's reach get here: hold the last point.
  x = m_pPoints[m_nCount - 1].x;
  y = m_pPoints[m_nCount - 1].y;
  return true;
}

// ---- orbit ----

bool CFenOrbitPath::Init(double cx, double cy, double dPeriod, double dStartTime, double dStartAngle,
                         bool bForward) {
  m_bValid = false;
  if (!(dPeriod > 0)) return false;
  m_dCentreX = cx;
  m_dCentreY = cy;
  m_dPeriod = dPeriod;
  m_dStartTime = dStartTime;
  m_dStartAngle = dStartAngle;
  m_bForward = bForward;
  m_bValid = true;
  return true;
}

double CFenOrbitPath::AngleOf(double dx, double dy) {
  // atan covers only a quarter turn either side of zero, so each quadrant has its own form and
  // offset: (-1, 1) gives atan(1) + 1.57 = 2.36.
  if (dx > 0) return dy >= 0 ? std::atan(dy / dx) : std::atan(-dx / dy) + 4.712388975;
  if (dx == 0) return dy >= 0 ? 1.570796325 : 4.712388975;
  if (dy == 0) return 3.14159265;  // the -dx/dy form would divide by zero
  return dy > 0 ? std::atan(-dx / dy) + 1.570796325 : std::atan(dy / dx) + 3.14159265;
}

bool CFenOrbitPath::GetPos(double t, double& x, double& y) {
  if (!m_bValid) return false;
  // Radius and angle come from the incoming point on every call, so pass the unturned point each
  // time; feeding back the last result would add the turns up. Around (0, 0), a quarter period
  // forward takes (10, 0) to about (0, 10).
  double dx = x - m_dCentreX, dy = y - m_dCentreY;
  double r = std::sqrt(dx * dx + dy * dy);
  double a0 = AngleOf(dx, dy);
  double a = (t - m_dStartTime) / m_dPeriod * kTwoPi;
  double angle = m_bForward ? m_dStartAngle + a : m_dStartAngle - a;
  x = m_dCentreX + r * std::cos(a0 + angle);
  y = m_dCentreY + r * std::sin(a0 + angle);
  return true;
}

// ---- multi path ----

bool CFenMultiPath::Init(int nCapacity, bool bOwnsChildren) {
  Term();
  if (nCapacity <= 0) return false;
  m_pPaths.reset(new (std::nothrow) CFenPath*[static_cast<size_t>(nCapacity)]);
  if (!m_pPaths) return false;
  m_nCapacity = nCapacity;
  m_nCount = 0;
  m_bOwns = bOwnsChildren;
  m_bValid = true;
  return true;
}

void CFenMultiPath::Term() {
  if (m_pPaths && m_bOwns) {
    for (int i = 0; i < m_nCount; ++i) delete m_pPaths[i];
  }
  m_pPaths.reset();
  m_nCount = 0;
  m_nCapacity = 0;
  m_bValid = false;
}

bool CFenMultiPath::AddPath(CFenPath* pPath) {
  if (!m_bValid || !pPath || pPath == this || m_nCount >= m_nCapacity) return false;
  if (m_bOwns) {
    // Owning the same child twice would delete it twice.
    for (int i = 0; i < m_nCount; ++i)
      if (m_pPaths[i] == pPath) return false;
  }
  m_pPaths[m_nCount++] = pPath;
  return true;
}

bool CFenMultiPath::GetPos(double t, double& x, double& y) {
  if (!m_bValid || m_bInside) return false;
  m_bInside = true;
  // Child results are ignored: a path that answers false leaves the point alone, and the next
  // child carries on from it.
  for (int i = 0; i < m_nCount; ++i) m_pPaths[i]->GetPos(t, x, y);
  m_bInside = false;
  return true;
}

// ---- figure-eight ----

bool CFenSpiralPath::Init(double dStartTime, double cx, double cy, double a, double dPeriod,
                          double dStartAngle, bool bReverse, bool bMirror, bool bConstantSpeed,
                          int nSamples) {
  Term();
  if (!(dPeriod > 0) || nSamples <= 0 || a == 0 || !std::isfinite(a) || !std::isfinite(dStartAngle))
    return false;
  m_dStartTime = dStartTime;
  m_dCentreX = cx;
  m_dCentreY = cy;
  m_dSize = a;
  m_dSize2 = a * a;
  m_dPeriod = dPeriod;
  m_nSamples = nSamples;
  m_bMirror = bMirror;
  m_bReverse = bReverse;
  m_bConstantSpeed = bConstantSpeed;
  // PointAt repeats every pi, so halving makes 2 pi of start angle cover the figure once. The
  // folding below turns a start angle of -pi, with h = -pi/2, into 3 pi/2.
  double h = dStartAngle * 0.5;
  if (h >= kTwoPiHalf)
    h = std::fmod(h, kTwoPiHalf);
  else if (h < 0)
    h = kTwoPiHalf - std::fmod(-h, kTwoPiHalf);
  // Negating both the angle and the direction keeps x and flips y about the centre at every moment
  // of the run.
  if (bMirror) {
    h = kTwoPiHalf - h;
    m_bReverse = !m_bReverse;
  }
  m_dHalfAngle = h;
  if (bConstantSpeed) {
    m_pTable.reset(new (std::nothrow) double[static_cast<size_t>(nSamples)]);
    if (!m_pTable) return false;
    double px, py;
    PointAt(h, px, py);
    // Entry i is the length of the chords after i steps of pi / nSamples, taken in the direction
    // of travel because the lengths ahead of and behind the start can differ.
    m_pTable[0] = 0;
    for (int i = 1; i < nSamples; ++i) {
      double step = i * kPi / nSamples;
      double qx, qy;
      PointAt(m_bReverse ? h - step : h + step, qx, qy);
      m_pTable[i] = m_pTable[i - 1] + std::hypot(qx - px, qy - py);
      px = qx;
      py = qy;
    }
  }
  m_nTableCursor = 0;
  m_bValid = true;
  return true;
}

void CFenSpiralPath::Term() {
  m_pTable.reset();
  m_nTableCursor = 0;
  m_bValid = false;
}

void CFenSpiralPath::PointAt(double dTheta, double& x, double& y) const {
  double r = std::fmod(dTheta, kPi);
  if (r < 0) r += kPi;
  // Centres the right lobe on 0, where cos(2 t1) is positive within a quarter pi. Angles beyond
  // that belong to the left lobe: they shift by half pi into range and x is negated. For a
  // positive size a, theta pi/2 gives (cx + a, cy) and theta 0 gives (cx - a, cy).
  double t1 = r - kHalfPi;
  double sign = 1;
  if (t1 >= kQuarterPi) {
    t1 -= kHalfPi;
    sign = -1;
  } else if (t1 <= -kQuarterPi) {
    t1 += kHalfPi;
    sign = -1;
  }
  // Rounding near the node can make the cosine a hair below zero.
  double c = m_dSize2 * std::cos(2 * t1);
  double rho = c > 0 ? std::sqrt(c) : 0;
  x = m_dCentreX + sign * rho * std::cos(t1);
  y = m_dCentreY + rho * std::sin(t1);
}

double CFenSpiralPath::TableAngle(double s) {
  // Starting from the last hit keeps the search short while time advances steadily. The result is
  // the angle of a table entry, with no blending between entries, so the sample count sets how
  // finely the object moves.
  int i = m_nTableCursor;
  if (i < 0 || i >= m_nSamples) i = 0;
  if (m_pTable[i] < s) {
    while (i < m_nSamples && m_pTable[i] < s) ++i;
    if (i >= m_nSamples) {
      m_nTableCursor = 0;
      return kPi;
    }
  } else {
    while (i > 0 && m_pTable[i] > s) --i;
  }
  m_nTableCursor = i;
  return i * kPi / m_nSamples;
}

bool CFenSpiralPath::GetPos(double t, double& x, double& y) {
  if (!m_bValid) return false;
  double u = t < m_dStartTime ? 0 : t - m_dStartTime;
  double phi;
  if (m_pTable) {
    // Equal times cover equal lengths: a quarter of the period asks for a quarter of the table's
    // total. An infinite time gives NaN here and falls back to the start point.
    double frac = std::fmod(u, m_dPeriod) / m_dPeriod;
    phi = std::isfinite(frac) ? TableAngle(frac * m_pTable[m_nSamples - 1]) : 0;
  } else {
    phi = u / m_dPeriod * kPi;
  }
  PointAt(m_bReverse ? m_dHalfAngle - phi : m_dHalfAngle + phi, x, y);
  return true;
}

// ---- millisecond paths ----

bool CFenMsPath::GetPos(double t, double& x, double& y) {
  // The time loses its fraction first, so 16.9 asks for millisecond 16. An implementation that
  // answers true must have set both coordinates.
  int ix, iy;
  if (!GetPos(FenPathToInt(t), ix, iy)) return false;
  x = ix;
  y = iy;
  return true;
}

bool CFenMsPath::GetPos(float t, float& x, float& y) {
  int ix, iy;
  if (!GetPos(FenPathToInt(t), ix, iy)) return false;
  x = static_cast<float>(ix);
  y = static_cast<float>(iy);
  return true;
}

bool CFenArcPath::Init(int nStartMs, double x0, double y0, double x1, double y1, int nDurationMs,
                       double dArcHeight, double dStartX, bool bClampBefore, bool bClampAfter) {
  m_bValid = false;
  // Without a duration there is no speed to reach the end with.
  if (nDurationMs <= 0) return false;
  double d = nDurationMs * 0.001;
  double h = std::fabs(dArcHeight);
  double a = std::fabs(y0 + h - y1);
  double tApex = d;
  // Under one gravity, rising h and falling a take times in the ratio sqrt(h) to sqrt(a), which
  // places the apex. With y0 = 0, y1 = -3, h = 1 and d = 3, a is 4, the apex comes at 3 / (1 + 2)
  // = 1, g and v are 2, and the end is 6 - 9 = -3.
  if (a > 0) tApex = h > 0 ? d / (1 + std::sqrt(a / h)) : 0;
  double g, v;
  if (tApex > 0) {
    g = 2 * h / (tApex * tApex);
    v = g * tApex;
  } else {
    // No arc height: the fall starts at rest and meets the end height at the end time.
    g = 2 * a / (d * d);
    v = 0;
  }
  double vx = (x1 - x0) / d;
  double avx = std::fabs(vx);
  // Without horizontal speed the start x tells nothing about the time: start at the beginning.
  double tau = 0;
  // Time already flown on reaching dStartX; a start left of x1 counts as flying right. From 0 to
  // 100 in 2 s the speed is 50, so starting at 25 moves the effective start back 0.5 s.
  if (avx > 0) tau = dStartX < x1 ? (dStartX - x0) / avx : (x0 - dStartX) / avx;
  m_bClampBefore = bClampBefore;
  m_bClampAfter = bClampAfter;
  m_dSpanX = x1 - x0;
  m_dDuration = d;
  m_dHeight = h;
  m_dGravity = g;
  m_dStart = nStartMs * 0.001;
  m_dEffectiveStart = m_dStart - tau;
  m_dX0 = x0;
  m_dY0 = y0;
  m_dSpeedX = vx;
  m_dSpeedY = v;
  m_dAbsSpeedX = avx;
  m_dX1 = x1;
  m_dY1 = y1;
  m_dTimeLeft = d - tau;
  m_bValid = true;
  return true;
}

bool CFenArcPath::GetPos(int nMs, int& x, int& y) {
  if (!m_bValid) return false;
  double t = nMs * 0.001 - m_dEffectiveStart;
  // Without its clamp flag the parabola runs on beyond that end. The clamp also returns the exact
  // end point, where a sum a hair short would truncate to one less.
  if (t < 0 && m_bClampBefore) {
    x = FenPathToInt(m_dX0);
    y = FenPathToInt(m_dY0);
  } else if (t >= m_dDuration && m_bClampAfter) {
    x = FenPathToInt(m_dX1);
    y = FenPathToInt(m_dY1);
  } else {
    x = FenPathToInt(m_dX0 + m_dSpeedX * t);
    y = FenPathToInt(m_dY0 + m_dSpeedY * t - m_dGravity * t * t * 0.5);
  }
  return true;
}

// ---- bounce ----

namespace {

// The first time after 0 at which y0 + vy t + ay t^2 / 2 reaches the floor, or a value <= 0.
double TimeToFloor(double y0, double vy, double ay, double floor) {
  if (ay == 0) {
    if (vy == 0) return 0;
    double t = (floor - y0) / vy;
    return std::isfinite(t) ? t : 0;
  }
  double disc = vy * vy - 2 * ay * (y0 - floor);
  if (!(disc >= 0)) return 0;
  double s = std::sqrt(disc);
  double t1 = (-vy + s) / ay;
  double t2 = (-vy - s) / ay;
  // A bounce starts on the floor, so one root is 0 and must be passed over: from the floor with vy
  // = 5 and ay = -10 the roots are 0 and 1, and 1 is the next impact.
  if (std::isfinite(t1) && t1 > 0) return t1;
  if (std::isfinite(t2) && t2 > 0) return t2;
  return 0;
}

}  // namespace

bool CFenBouncePath::Init(int nStartMs, int x0, int y0, int vx, int vy, int ax, int ay, int nFloorY,
                          int nMass, int nEnergyKept, int nBounces) {
  Term();
  if (nBounces <= 0 || nMass <= 0) return false;
  // Room for the first fall, up to nBounces bounces and the final rest.
  size_t nRoom = static_cast<size_t>(nBounces) + 2;
  m_pSegments.reset(new (std::nothrow) Segment[nRoom]);
  if (!m_pSegments) return false;
  // Energy goes with the square of speed, so keeping 250 thousandths of it keeps half the speed.
  double dKeep = nEnergyKept > 0 ? std::sqrt(nEnergyKept * 0.001) : 0;
  double floor = nFloorY;
  m_pSegments[0] = {double(x0), double(y0), vx * 0.001,    vy * 0.001,
                    ax * 0.001, ay * 0.001, nMass * 0.001, nStartMs * 0.001};
  m_nSegments = 1;
  for (;;) {
    const Segment s = m_pSegments[m_nSegments - 1];
    double dt = TimeToFloor(s.y0, s.vy, s.ay, floor);
    // With no further impact the last segment stays open, and GetPos follows it without end.
    if (!(dt > 0)) break;
    Segment next = s;
    next.x0 = s.x0 + s.vx * dt + s.ax * dt * dt * 0.5;
    next.y0 = floor;
    next.start = s.start + dt;
    next.vx = s.vx + s.ax * dt;
    next.vy = dKeep * std::fabs(s.vy + s.ay * dt);
    // A bounce that leaves without vertical speed would sink through the floor: it rests instead.
    if (m_nSegments < nBounces + 1 && next.vy > 0) {
      m_pSegments[m_nSegments++] = next;
      continue;
    }
    // With no speed or acceleration, GetPos keeps returning the point of this impact.
    next.vx = next.vy = next.ax = next.ay = 0;
    m_pSegments[m_nSegments++] = next;
    break;
  }
  m_bValid = true;
  return true;
}

void CFenBouncePath::Term() {
  m_pSegments.reset();
  m_nSegments = 0;
  m_bValid = false;
}

bool CFenBouncePath::GetPos(int nMs, int& x, int& y) {
  if (!m_bValid || m_nSegments <= 0) return false;
  double t = nMs * 0.001;
  const Segment* s = &m_pSegments[0];
  if (t <= s->start) {
    x = FenPathToInt(s->x0);
    y = FenPathToInt(s->y0);
    return true;
  }
  for (int i = 1; i < m_nSegments && m_pSegments[i].start < t; ++i) s = &m_pSegments[i];
  double dt = t - s->start;
  x = FenPathToInt(s->x0 + s->vx * dt + s->ax * dt * dt * 0.5);
  y = FenPathToInt(s->y0 + s->vy * dt + s->ay * dt * dt * 0.5);
  return true;
}

int CFenBouncePath::GetSegmentIndex(int nMs) const {
  if (!m_bValid) return 0;
  double t = nMs * 0.001;
  int n = 0;
  while (n < m_nSegments && m_pSegments[n].start <= t) ++n;
  return n;
}
