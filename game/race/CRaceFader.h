#pragma once

#include <functional>

#include "Engine/foundation/OvMath.h"

// The fade between screens: the screen is covered with a colour over 1 / speed seconds, the
// callback runs once while it is covered, then the cover fades away over as long again. The
// least form the race needs until the UI's colour frame draws it.
class CRaceFader
{
public:
    static CRaceFader& Get();

    // Starts a fade; a fade already running is replaced and its callback dropped.
    void Start(float speed, float red, float green, float blue, float alpha, std::function<void()> callback);
    // Advances the fade by the frame time.
    void Update(float dt);
    bool IsActive() const { return active; }
    // Cover of the screen from 0 (clear) to 1 (covered).
    float Cover() const { return cover; }
    void Reset();

private:
    bool active = false;
    bool covering = false;
    float speed = 2.0f;
    float cover = 0.0f;
    float colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::function<void()> callback;
};
