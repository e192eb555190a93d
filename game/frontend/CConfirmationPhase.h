#pragma once

#include "Engine/foundation/OvPhaseManager.h"

// The yes/no dialog a screen pushes over itself before an irreversible step. The screen stores
// `resultCallback`, then pushes the phase. Yes, No and Escape each request the pop, then call the
// stored callback at once (true for yes) and clear it, so that requests the callback queues
// apply after that pop in the same tick. Mouse input reaches only the dialog while it is open.
class CConfirmationPhase final : public OvAbstractPhase
{
public:
    using ResultCallback = void (*)(bool yes);

    static CConfirmationPhase& Get();

    void Start() override;
    void End() override;
    void HandleInput() override;

    // Stored by the requesting screen just before the push; null when no one waits.
    static ResultCallback resultCallback;

    // What the Yes button, the No button and Escape do. Only the first answer of an opening
    // counts: two clicks handled before the pop applies would otherwise pop the screen below too.
    static void Answer(bool yes);

private:
    static bool answered;
};
