#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"

class CRaceParticipant;

// The game context's fonts a race text may ask for.
enum class RaceFont : int32_t
{
    Font20,
    Font24,
    Font30,
    Font32,
    Font50,
    Font16,  // the message rows
};

// One animated HUD text as the race asks for it: where, how it comes and goes, how it looks.
// A text in the message rows takes the first free row and ignores the position.
struct CRaceText
{
    OvString text;
    float x = 0.5f;
    float y = 0.5f;
    bool inMessageRow = false;
    int32_t appearEffect = 1;
    int32_t disappearEffect = 1;
    float appearTime = 1.0f;
    float stayTime = 1.0f;
    float disappearTime = 1.0f;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    RaceFont font = RaceFont::Font24;
    int32_t textFlags = 1;
    float startScale = 1.0f;
    bool shadow = true;
};

// What the AI's catch-up reads of a racer's difficulty block.
struct CatchUpSettings
{
    float minimumDistance = 100.0f;
    float minimumDistanceVariation = 100.0f;
    float maximumDistance = 500.0f;
    float speedFactorFront = 0.2f;
    float speedFactorBack = 0.2f;
};

// The campaign's lap times for the current map (the tournament's race line fills them); a
// negative value leaves the map header's in place.
struct CampaignLapTimes
{
    float firstLapTime[3] = {-1.0f, -1.0f, -1.0f};  // easy, medium, hard
    float firstReduction = -1.0f;
    float secondReduction = -1.0f;
};

// What the race rules and the crafts' lap messages ask of the HUD, the AI kernel and the
// campaign. Those subsystems install their own services over this one; until then the stand-in
// answers: the panel switch is on, texts go to the debug trace, voices play as 2-D sounds, the
// catch-up reads the racer's agent (the medium block of the configuration and a fraction of 0
// without one), a hard agent of the AI kernel takes over a finished craft, and no campaign runs.
class CRaceServices
{
public:
    virtual ~CRaceServices() = default;

    // HUD: the panel switch (F1), animated texts (a handle above 0, or 0 when none was made),
    // the end of one text, plain text drawn this frame, the clock's time-ending gauge.
    virtual bool IsPanelOn() { return true; }
    virtual int32_t ShowText(const CRaceText& text);
    virtual void DeleteText(int32_t handle) {}
    virtual void DrawText(const OvString& text, float x, float y, RaceFont font, const float colour[4]) {}
    virtual void SetTimeEndingLevel(float level) {}
    // A voice played once as a 2-D sound, `queued` (when not empty) following on the same sound.
    virtual void PlayVoice(const OvString& name, const OvString& queued);

    // AI: the catch-up values of the racer's agent and its catch-up fraction; without an agent
    // the medium block and a fraction of 0. An agent at level 3 takes over the finished human's
    // craft, on autopilot and not firing.
    virtual void GetCatchUp(const CRaceParticipant& participant, CatchUpSettings& settings, float& fraction);
    virtual void TakeOverFinishedCraft(CRaceParticipant& participant);

    // Campaign: the current map's entry, or null outside a campaign.
    virtual const CampaignLapTimes* GetCurrentMapEntry() { return nullptr; }

    int32_t lastHandle = 0;
};

// The installed services, or the stand-in.
CRaceServices& GetRaceServices();
// Null restores the stand-in. Returns the services it replaces (null: the stand-in).
CRaceServices* SetRaceServices(CRaceServices* services);

// The difficulty block "AI.<level>.*" as the configuration holds it now.
CatchUpSettings ReadCatchUpSettings(const char* levelName);

// `format` (a text from the translation files) with its one placeholder ("%d", "%s", "%i" and
// the like, flags and width allowed) replaced by `argument`; "%%" gives "%", every further
// placeholder is dropped, and the result is cut to `limit` bytes. Data never becomes a format.
OvString FillRaceText(const OvString& format, const OvString& argument, int32_t limit = 999);
// A time as minutes, seconds and hundredths of at least two digits each, joined by `separator`:
// 83.456 s give "01:23:45". A negative or not finite time counts as 0.
OvString FormatRaceTime(float seconds, char separator);
// A gap with three decimals after `prefix` ("+ 1.250"); a negative or not finite gap reads 0.
OvString FormatGap(const char* prefix, float seconds);
