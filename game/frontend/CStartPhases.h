#pragma once

#include "Engine/foundation/OvPhaseManager.h"

// The phase of the first application pass. Movies are not played yet, so it shows nothing: its
// first update closes the game window, which ends the pass.
class CIntroPhase final : public OvAbstractPhase
{
public:
    static CIntroPhase& Get();

    void Start() override { closed = false; }
    bool Update() override;

private:
    bool closed = false;
};

// The phase that starts the second pass. Nothing is loaded and no menu is built yet: the screen
// stays black until Esc closes the game window.
class CLoadMenuPhase final : public OvAbstractPhase
{
public:
    static CLoadMenuPhase& Get();

    // Loads the profiles and hands the current one's bindings to the options.
    void Start() override;
    void HandleInput() override;
};
