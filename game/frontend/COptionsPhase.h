#pragma once

#include <cstdint>

#include "Engine/foundation/OvPhaseManager.h"

class OvSound;

// The options hub: a small framed window with the Audio, Video and Controls buttons, and one page
// phase above it. The main menu replaces itself with the hub; the pause menu pushes it. The hub
// always opens with its first page (the video page once it is installed, else the audio page).
class COptionsPhase final : public OvAbstractPhase
{
public:
    static COptionsPhase& Get();

    void Start() override;
    void End() override;

    // The pages the buttons lead to; a null page plays the denied sound. The audio page is
    // always there; the video and controls pages are set as they are installed.
    struct Pages
    {
        OvAbstractPhase* audio = nullptr;
        OvAbstractPhase* video = nullptr;
        OvAbstractPhase* controls = nullptr;
    };
    Pages pages;

    // Click1, then the chosen page replaces the one shown (nothing more when it is shown).
    static void OnAudioClicked(int32_t, class OvUIComponent*);
    static void OnVideoClicked(int32_t, class OvUIComponent*);
    static void OnControlsClicked(int32_t, class OvUIComponent*);
    static void ShowPage(OvAbstractPhase* page);
};

// Leaves the options from any page: pops the page, then pops the hub over a paused race or
// replaces the hub with the main menu.
void LeaveOptions();
// The Back action of the audio and controls pages: Click2, then LeaveOptions.
void OptionsPageBack();
// The race below the options is paused (the options were opened from the pause menu).
bool OptionsOverPausedRace();
// A menu window dimmed to half alpha and disabled while a dialog or page covers it, or back to
// full alpha and enabled; nothing when it does not exist.
void SetMenuWindowCovered(const char* window, bool covered);
// The page's window and the hub's window covered or uncovered together.
void SetOptionsWindowCovered(const char* pageWindow, bool covered);

// The audio page: the music and effects volume sliders, heard and saved at every change.
class COptionsAudioPhase final : public OvAbstractPhase
{
public:
    static COptionsAudioPhase& Get();

    void Start() override;
    void End() override;
    void OnCovered(OvAbstractPhase* newPhase) override;
    void OnUncovered(OvAbstractPhase* poppedPhase) override;
    void HandleInput() override;
    bool Update() override;

    static void OnMusicVolumeChanged(class OvUIComponent*);
    static void OnSoundVolumeChanged(class OvUIComponent*);

    // The test sound's player; tests record instead. Unset: the page's own sound.
    struct TestSoundHooks
    {
        bool (*isPlaying)() = nullptr;
        void (*play)() = nullptr;
    };
    static TestSoundHooks testSound;

    OvSound* sound = nullptr;
    uint8_t playRequest = 0;
    static inline uint8_t firstChange = 0;
};
