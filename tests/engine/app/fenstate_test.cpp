/*
 * Runs sequences of change, push and pop on a CFenStateMgr and compares the events its states
 * record. The factory makes RecState objects, which log each call with the ids passed to it and
 * keep a count of live states. After each sequence the current, suspended and previous ids are
 * checked too, and the count must be back at zero once the manager is gone.
 */
#include "engine/app/fenstate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;
int g_nAlive = 0;

// -2 stands for "no second number"; -1 cannot, because it is a real value in events such as "enter
// 3 -1".
std::string Ev(const char* what, int a, int b = -2) {
  std::string s = std::string(what) + " " + std::to_string(a);
  if (b != -2) s += " " + std::to_string(b);
  return s;
}

// Records its calls; id 99 fails its Init.
class RecState : public CFenState {
 public:
  RecState() { ++g_nAlive; }
  ~RecState() override {
    --g_nAlive;
    g_log.push_back(Ev("delete", m_nMadeAs));
  }
  bool Init(int nId, int a, int b, int c) override {
    m_nMadeAs = nId;
    g_log.push_back(Ev("init", nId));
    // The base Init runs for id 99 too, so the manager gets the failure from a state that already
    // has its id and values.
    CFenState::Init(nId, a, b, c);
    return nId != 99;
  }
  bool OnEnter(int nPrev) override {
    g_log.push_back(Ev("enter", m_nId, nPrev));
    return true;
  }
  bool OnLeave(int nNext) override {
    g_log.push_back(Ev("leave", m_nId, nNext));
    return true;
  }
  bool OnSuspend(int nOverlay) override {
    g_log.push_back(Ev("suspend", m_nId, nOverlay));
    return true;
  }
  bool OnResume(int nPopped) override {
    g_log.push_back(Ev("resume", m_nId, nPopped));
    return true;
  }

 private:
  int m_nMadeAs = -1;
};

// Id 77 stands for a factory that makes nothing, unlike 99, where an object exists and has to be
// deleted again.
CFenState* Factory(int nId, int, int, int) { return nId == 77 ? nullptr : new RecState; }

enum Op { Change, Push, Pop };
struct Step {
  Op op;
  int id;
  bool ok;
};

struct Case {
  const char* what;
  std::vector<Step> steps;
  std::vector<std::string> log;  // events of the last step
  int current;                   // id, -1 none
  int suspended;
  // Only a change sets this. Change 4, push 5, change 6, pop ends with 5, the state that 6
  // replaced, while push and pop alone leave it at -1.
  int previous;
};

TEST(CFenStateMgr, CallSequences) {
  // A pop gives the old state both a resume and an enter, but a push whose Init fails gives it
  // only the resume. A change destroys the old state before the new one's Init, so a failure there
  // leaves no current state, whereas a null from the factory is noticed before the old state is
  // touched.
  const Case cases[] = {
      {"first change", {{Change, 3, true}}, {"init 3", "enter 3 -1"}, 3, -1, -1},
      {"change replaces",
       {{Change, 3, true}, {Change, 4, true}},
       {"leave 3 4", "delete 3", "init 4", "enter 4 3"},
       4,
       -1,
       3},
      {"push then pop",
       {{Change, 4, true}, {Push, 5, true}, {Pop, 0, true}},
       {"leave 5 4", "delete 5", "resume 4 5", "enter 4 5"},
       4,
       -1,
       -1},
      {"push suspends", {{Change, 4, true}, {Push, 5, true}}, {"suspend 4 5", "init 5", "enter 5 -1"}, 5, 4, -1},
      {"refusals leave everything",
       {{Change, 4, true}, {Push, 5, true}, {Change, -1, false}, {Push, -1, false}, {Push, 6, false}},
       {},
       5,
       4,
       -1},
      {"pop without suspended", {{Change, 4, true}, {Pop, 0, false}}, {}, 4, -1, -1},
      {"factory gives nothing", {{Change, 4, true}, {Change, 77, false}}, {}, 4, -1, -1},
      {"change while suspended",
       {{Change, 4, true}, {Push, 5, true}, {Change, 6, true}, {Pop, 0, true}},
       {"leave 6 4", "delete 6", "resume 4 6", "enter 4 6"},
       4,
       -1,
       5},
      {"failing init on change leaves no state",
       {{Change, 4, true}, {Change, 99, false}},
       {"leave 4 99", "delete 4", "init 99", "delete 99"},
       -1,
       -1,
       4},
      {"failing init on push resumes the old state",
       {{Change, 4, true}, {Push, 99, false}},
       {"suspend 4 99", "init 99", "delete 99", "resume 4 99"},
       4,
       -1,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The inner block ends the manager's life before the live states are counted.
      CFenStateMgr mgr;
      ASSERT_TRUE(mgr.Init(Factory));
      for (const Step& s : c.steps) {
        g_log.clear();
        bool ok = s.op == Change ? mgr.ChangeState(s.id, 1, 2, 3) : s.op == Push ? mgr.PushState(s.id, 0, 0, 0)
                                                                                 : mgr.PopState();
        EXPECT_EQ(ok, s.ok) << "step with id " << s.id;
      }
      EXPECT_EQ(g_log, c.log);
      EXPECT_EQ(mgr.GetCurrentState() ? mgr.GetCurrentState()->GetId() : -1, c.current);
      EXPECT_EQ(mgr.GetSuspendedState() ? mgr.GetSuspendedState()->GetId() : -1, c.suspended);
      EXPECT_EQ(mgr.GetPreviousId(), c.previous);
    }
    EXPECT_EQ(g_nAlive, 0);  // the destructor's Term deleted every state exactly once
  }
}

TEST(CFenStateMgr, InitValuesAndDefaults) {
  CFenStateMgr mgr;
  mgr.Init(Factory);
  ASSERT_TRUE(mgr.ChangeState(8, 1, 2, 3));
  CFenState* p = mgr.GetCurrentState();
  EXPECT_EQ(p->GetA(), 1);
  EXPECT_EQ(p->GetC(), 3);
  // The defaults differ: a key is reported as not handled, while Update reports success.
  EXPECT_FALSE(p->OnKeyDown(VK_RETURN, 0));
  EXPECT_TRUE(p->Update());
  // The destructor calls Term again later, so a second call must find nothing left to delete.
  mgr.Term();
  EXPECT_EQ(mgr.GetCurrentState(), nullptr);
  EXPECT_EQ(g_nAlive, 0);
  CFenStateMgr none;
  none.Init(nullptr);
  EXPECT_FALSE(none.ChangeState(1, 0, 0, 0));  // no factory, no override
}

}  // namespace
