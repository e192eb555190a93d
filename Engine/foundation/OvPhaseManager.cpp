#include "Engine/foundation/OvPhaseManager.h"

OvPhaseManager& OvPhaseManager::Get()
{
    static OvPhaseManager manager;
    return manager;
}

void OvPhaseManager::Request(OvAbstractPhase* phase, int32_t kind)
{
    requests.PushBack(OvPhaseRequest{kind, phase});
}

void OvPhaseManager::ProcessRequests()
{
    while (!requests.IsEmpty())
    {
        // The request stays queued while it is applied; it is copied because applying it may
        // append to the queue.
        OvPhaseRequest request = requests.Front();
        switch (request.kind)
        {
        case PhaseRequestSwitch:
            Switch(request.phase);
            break;
        case PhaseRequestPush:
            Push(request.phase);
            break;
        case PhaseRequestPop:
            Pop();
            break;
        default:
            break;  // unknown kinds are dropped
        }
        requests.Erase(requests.Front());
        if (topObserver)
            topObserver(Top());
    }
}

void OvPhaseManager::Switch(OvAbstractPhase* phase)
{
    if (!stack.IsEmpty())
    {
        stack.Back()->End();
        RemoveTop();
    }
    stack.PushBack(phase);
    phase->Start();
}

void OvPhaseManager::Push(OvAbstractPhase* phase)
{
    if (!stack.IsEmpty())
        stack.Back()->OnCovered(phase);
    stack.PushBack(phase);
    phase->Start();
}

void OvPhaseManager::Pop()
{
    if (stack.IsEmpty())
        return;
    OvAbstractPhase* popped = stack.Back();
    popped->End();
    RemoveTop();
    if (!stack.IsEmpty())
        stack.Back()->OnUncovered(popped);
}

void OvPhaseManager::Tick()
{
    // Phases change the stack only through requests, so the walk sees a fixed stack.
    for (int32_t i = stack.Count() - 1; i >= 0; --i)
        stack.At(i)->HandleInput();
    for (OvAbstractPhase* phase : stack)
        phase->Update();
}

void OvPhaseManager::Render()
{
    for (OvAbstractPhase* phase : stack)
        phase->Render();
}

void OvPhaseManager::EndAll()
{
    for (int32_t i = stack.Count() - 1; i >= 0; --i)
        stack.At(i)->End();
    stack.RecycleAll();
}
