#pragma once

#include <cstdint>

#include "Engine/foundation/OvList.h"

// One screen of the game (intro, loading, menus, race, pause menu, results). Phases are static
// objects that live for the whole process; the manager holds them by plain pointer and never
// deletes them. Every operation does nothing unless the phase overrides it.
class OvAbstractPhase
{
public:
    virtual void Start() {}
    virtual void End() {}
    virtual void OnCovered(OvAbstractPhase* newPhase) {}
    virtual void OnUncovered(OvAbstractPhase* poppedPhase) {}
    virtual void HandleInput() {}
    virtual bool Update() { return true; }  // the result is ignored by the manager
    virtual void Render() {}

protected:
    ~OvAbstractPhase() = default;  // never deleted through the interface
};

enum PhaseRequestKind : int32_t
{
    PhaseRequestSwitch = 0,  // replace the top
    PhaseRequestPush = 1,
    PhaseRequestPop = 2,
};

struct OvPhaseRequest
{
    int32_t kind;
    OvAbstractPhase* phase;  // ignored by a pop
};

// The stack of active phases, changed only through queued requests that the game tick applies
// before it runs the phases. The first node of the stack is the bottom, the last the top.
class OvPhaseManager
{
public:
    static OvPhaseManager& Get();

    // Queues a change; nothing happens to the stack until the next ProcessRequests.
    void Request(OvAbstractPhase* phase, int32_t kind);
    // Applies every queued request in order, including those queued while applying (by a
    // phase's Start or End), which run in the same drain after the ones already queued.
    void ProcessRequests();
    // HandleInput from the top down, then Update from the bottom up.
    void Tick();
    // Render from the bottom up.
    void Render();
    // End on every phase from the top down, then an empty stack; queued requests stay queued.
    void EndAll();

    // Called after every applied request with the new top (null when the stack emptied). Test
    // support uses it to trace where the game is; the game itself installs none.
    using TopObserver = void (*)(OvAbstractPhase* top);
    void SetTopObserver(TopObserver observer) { topObserver = observer; }

    int32_t Depth() const { return stack.Count(); }
    OvAbstractPhase* Top() { return stack.IsEmpty() ? nullptr : stack.Back(); }
    int32_t PendingRequests() const { return requests.Count(); }

private:
    void Switch(OvAbstractPhase* phase);
    void Push(OvAbstractPhase* phase);
    void Pop();
    void RemoveTop() { stack.Erase(stack.Back()); }

    OvList<OvAbstractPhase*> stack;
    OvList<OvPhaseRequest> requests;
    TopObserver topObserver = nullptr;
};
