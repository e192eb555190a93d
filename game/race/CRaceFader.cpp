#include "game/race/CRaceFader.h"

#include <utility>

CRaceFader& CRaceFader::Get()
{
    static CRaceFader fader;
    return fader;
}

void CRaceFader::Start(float newSpeed, float red, float green, float blue, float alpha,
                        std::function<void()> newCallback)
{
    // A speed of 0 or less would never cover the screen: cover it at once instead.
    speed = newSpeed > 0.0f ? newSpeed : 1.0e6f;
    colour[0] = red;
    colour[1] = green;
    colour[2] = blue;
    colour[3] = alpha;
    callback = std::move(newCallback);
    cover = 0.0f;
    covering = true;
    active = true;
}

void CRaceFader::Update(float dt)
{
    if (!active)
        return;
    if (covering)
    {
        cover += dt * speed;
        if (cover < 1.0f)
            return;
        cover = 1.0f;
        covering = false;
        // Taken out first: the callback may start the next fade.
        std::function<void()> run = std::move(callback);
        callback = nullptr;
        if (run)
            run();
        return;
    }
    cover -= dt * speed;
    if (cover <= 0.0f)
    {
        cover = 0.0f;
        active = false;
    }
}

void CRaceFader::Reset()
{
    active = false;
    covering = false;
    cover = 0.0f;
    callback = nullptr;
}
