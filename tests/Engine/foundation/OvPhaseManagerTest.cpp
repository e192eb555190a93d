/*
 * Queues requests on a phase manager and compares the calls that reach the phases, in exact order,
 * with a written list. Request only queues; ProcessRequests applies the queue to the stack of
 * phases, and Tick and Render walk that stack. The phases write into one shared log, so the order
 * between phases is visible too, and Take empties it between steps. Hooks in Start and Update let
 * a phase queue requests while the manager is still in the middle of its own loop.
 */
#include "Engine/foundation/OvPhaseManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> calls;

// Writes every call into one shared log: "A.Start", "B.Covered(C)" ...
class RecordingPhase final : public OvAbstractPhase
{
public:
    explicit RecordingPhase(std::string name) : name(std::move(name)) {}

    void Start() override
    {
        // Logged before the hook, so that anything the hook sets off stands after this entry.
        Log("Start");
        if (onStart)
            onStart();
    }
    void End() override { Log("End"); }
    void OnCovered(OvAbstractPhase* newPhase) override { Log("Covered(" + NameOf(newPhase) + ")"); }
    void OnUncovered(OvAbstractPhase* popped) override { Log("Uncovered(" + NameOf(popped) + ")"); }
    void HandleInput() override { Log("Input"); }
    bool Update() override
    {
        Log("Update");
        if (onUpdate)
            onUpdate();
        // Returning false does not end the walk: the tick test expects the phases above to be
        // updated as well.
        return false;
    }
    void Render() override { Log("Render"); }

    std::string name;
    std::function<void()> onStart;
    std::function<void()> onUpdate;

private:
    void Log(const std::string& what) { calls.push_back(name + "." + what); }
    // The cast is unchecked and the pointer is read at once, so the manager has to pass a real
    // RecordingPhase here, never null.
    static std::string NameOf(OvAbstractPhase* phase) { return static_cast<RecordingPhase*>(phase)->name; }
};

using Calls = std::vector<std::string>;

class OvPhaseManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { calls.clear(); }

    Calls Take()
    {
        Calls taken = calls;
        calls.clear();
        return taken;
    }

    OvPhaseManager manager;
    // The fixture owns the phases, and the manager is only given their addresses.
    RecordingPhase a{"A"}, b{"B"}, c{"C"};
};

TEST_F(OvPhaseManagerTest, RequestsWaitForTheNextDrain)
{
    manager.Request(&a, PhaseRequestPush);
    EXPECT_EQ(manager.Depth(), 0);
    EXPECT_TRUE(calls.empty());
    manager.ProcessRequests();
    EXPECT_EQ(Take(), (Calls{"A.Start"}));  // a push on an empty stack: no OnCovered
    EXPECT_EQ(manager.PendingRequests(), 0);
}

TEST_F(OvPhaseManagerTest, OrderingTable)
{
    // The steps share one manager, and each starts from the stack the step before it left. Moving
    // or inserting a row therefore changes what the later rows must expect.
    struct Step
    {
        const char* what;
        // A pop acts on whatever is on top, so its phase is null.
        std::vector<std::pair<OvAbstractPhase*, int32_t>> requests;
        Calls expected;
        std::vector<OvAbstractPhase*> stackAfter;  // bottom first
    };
    const std::vector<Step> steps = {
        {"switch on empty stack", {{&a, PhaseRequestSwitch}}, {"A.Start"}, {&a}},
        {"push covers the top", {{&b, PhaseRequestPush}}, {"A.Covered(B)", "B.Start"}, {&a, &b}},
        {"switch replaces only the top", {{&c, PhaseRequestSwitch}}, {"B.End", "C.Start"}, {&a, &c}},
        {"pop uncovers the one below", {{nullptr, PhaseRequestPop}}, {"C.End", "A.Uncovered(C)"}, {&a}},
        {"pop of the last phase", {{nullptr, PhaseRequestPop}}, {"A.End"}, {}},
        {"pop on an empty stack", {{nullptr, PhaseRequestPop}}, {}, {}},
        {"unknown kinds are dropped", {{&a, 3}, {&a, -1}}, {}, {}},
        {"several requests in arrival order",
         {{&a, PhaseRequestPush}, {&b, PhaseRequestPush}, {nullptr, PhaseRequestPop}},
         {"A.Start", "A.Covered(B)", "B.Start", "B.End", "A.Uncovered(B)"},
         {&a}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        for (const auto& [phase, kind] : step.requests)
            manager.Request(phase, kind);
        manager.ProcessRequests();
        EXPECT_EQ(Take(), step.expected);
        ASSERT_EQ(manager.Depth(), static_cast<int32_t>(step.stackAfter.size()));
        if (!step.stackAfter.empty())
        {
            // Only the top is compared; a wrong phase further down would show in the Uncovered
            // call of a later pop.
            EXPECT_EQ(manager.Top(), step.stackAfter.back());
        }
    }
}

TEST_F(OvPhaseManagerTest, TickWalksTopDownForInputThenBottomUpForUpdateAndRender)
{
    manager.Request(&a, PhaseRequestPush);
    manager.Request(&b, PhaseRequestPush);
    manager.Request(&c, PhaseRequestPush);
    manager.ProcessRequests();
    // Drops the Start and Covered calls, so that the next comparison sees the tick alone.
    Take();
    manager.Tick();
    // Covered phases still get input and updates; being covered does not pause them.
    EXPECT_EQ(Take(), (Calls{"C.Input", "B.Input", "A.Input", "A.Update", "B.Update", "C.Update"}));
    manager.Render();
    EXPECT_EQ(Take(), (Calls{"A.Render", "B.Render", "C.Render"}));
}

TEST_F(OvPhaseManagerTest, StartThatRequestsASwitchRunsInTheSameDrain)
{
    // A's Start appends this switch behind the waiting push of C. A switch replaces the top at the
    // time it is applied, so it ends C and not A, and the stack becomes A, B.
    a.onStart = [&] { manager.Request(&b, PhaseRequestSwitch); };
    manager.Request(&a, PhaseRequestSwitch);
    manager.Request(&c, PhaseRequestPush);  // queued before A's request: applied first
    manager.ProcessRequests();
    EXPECT_EQ(Take(), (Calls{"A.Start", "A.Covered(C)", "C.Start", "C.End", "B.Start"}));
    EXPECT_EQ(manager.Depth(), 2);
    EXPECT_EQ(manager.Top(), &b);
    EXPECT_EQ(manager.PendingRequests(), 0);
}

TEST_F(OvPhaseManagerTest, StartThatSwitchesAwayEndsItselfInTheSameDrain)
{
    // Nothing else is queued this time, so A is still on top when its own switch is applied and is
    // the one that ends.
    a.onStart = [&] { manager.Request(&b, PhaseRequestSwitch); };
    manager.Request(&a, PhaseRequestSwitch);
    manager.ProcessRequests();
    EXPECT_EQ(Take(), (Calls{"A.Start", "A.End", "B.Start"}));
    EXPECT_EQ(manager.Depth(), 1);
    EXPECT_EQ(manager.Top(), &b);
}

TEST_F(OvPhaseManagerTest, RequestsFromUpdateWaitForTheNextTick)
{
    manager.Request(&a, PhaseRequestPush);
    manager.ProcessRequests();
    a.onUpdate = [&] { manager.Request(&b, PhaseRequestPush); };
    Take();
    manager.Tick();
    // B.Start is absent although the request was made during this tick; it stays queued.
    EXPECT_EQ(Take(), (Calls{"A.Input", "A.Update"}));
    EXPECT_EQ(manager.Depth(), 1);
    // Left in place, the hook would push B again on the next update.
    a.onUpdate = nullptr;
    manager.ProcessRequests();
    manager.Tick();
    EXPECT_EQ(Take(), (Calls{"A.Covered(B)", "B.Start", "B.Input", "A.Input", "A.Update", "B.Update"}));
}

TEST_F(OvPhaseManagerTest, EndAllEndsTopDownAndKeepsQueuedRequests)
{
    manager.Request(&a, PhaseRequestPush);
    manager.Request(&b, PhaseRequestPush);
    manager.Request(&c, PhaseRequestPush);
    manager.ProcessRequests();
    // Stays in the queue on purpose, to show that EndAll clears the stack but not the requests.
    manager.Request(&a, PhaseRequestPush);
    Take();
    manager.EndAll();
    // No Uncovered calls appear here, unlike with three single pops.
    EXPECT_EQ(Take(), (Calls{"C.End", "B.End", "A.End"}));
    EXPECT_EQ(manager.Depth(), 0);
    EXPECT_EQ(manager.PendingRequests(), 1);
    manager.ProcessRequests();
    EXPECT_EQ(Take(), (Calls{"A.Start"}));  // the same object starts again on re-entry
}
}  // namespace

TEST_F(OvPhaseManagerTest, TopObserverSeesTheTopAfterEveryAppliedRequest)
{
    // Static, so that the observer can use it without a capture; it outlives the test and is
    // therefore cleared first.
    static std::vector<std::string> tops;
    tops.clear();
    manager.SetTopObserver([](OvAbstractPhase* top) {
        // The observer gets null once the last phase has been popped.
        tops.push_back(top ? static_cast<RecordingPhase*>(top)->name : "none");
    });
    a.onStart = [&] { manager.Request(&b, PhaseRequestSwitch); };  // queued during a drain
    manager.Request(&a, PhaseRequestPush);
    manager.Request(&c, PhaseRequestPush);
    manager.Request(nullptr, PhaseRequestPop);
    manager.Request(nullptr, PhaseRequestPop);
    // The queue grows to push A, push C, pop, pop, switch to B, because A's Start appends the
    // switch at the end. Five applied requests give five reports, one of them for the empty stack.
    manager.ProcessRequests();
    // A is reported as top although its own Start already queued the switch to B.
    EXPECT_EQ(tops, (std::vector<std::string>{"A", "C", "A", "none", "B"}));
}
