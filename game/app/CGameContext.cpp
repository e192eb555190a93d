/*
 * Keeps the process-wide context and turns a music choice into a playing stream. PlayMusic records
 * the choice, gets the stream from MusicStreamName and drives the audio device. Choices 2 to 4 are
 * looked up in the configuration by world or map name, so that name must be set beforehand.
 */
#include "game/app/CGameContext.h"

#include "Engine/foundation/OvAppWindow.h"
#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvAudioDevice.h"
#include "game/app/CGameWindow.h"
#include "game/frontend/COptionsSettings.h"
#include "game/race/CPlayGamePhase.h"

namespace
{
// "Sounds.Music." followed by the value of a key, or empty when the key has none.
OvString StreamFromKey(const OvString& key)
{
    const OvString& value = *OvConfig::GetString(key, "");
    return value.IsEmpty() ? OvString() : OvString("Sounds.Music.").Append(value);
}
}  // namespace

// The window is owned and deleted by the destructor; the camera belongs to the race phase and is
// only pointed to.
CGameContext::CGameContext() : window(new CGameWindow), camera(&CPlayGamePhase::Get().camera)
{
}

CGameContext::~CGameContext()
{
    delete window;
}

CGameContext& CGameContext::Get()
{
    static CGameContext context;
    return context;
}

OvString CGameContext::MusicStreamName(int32_t id) const
{
    switch (id)
    {
    case 1:
        return "Sounds.Music.IG_Children of Arakhon";
    case 2:
        return StreamFromKey(OvString("Maps.Worlds.Music:").Append(shipyardWorldName));
    case 3:
        return StreamFromKey(OvString("Maps.").Append(raceMapName).AppendText(".RaceMusic"));
    case 4:
        return StreamFromKey(OvString("Maps.").Append(raceMapName).AppendText(".StatMusic"));
    case 5:
        return "Sounds.Music.IG_Shan-Thore";
    case 6:
        return "Sounds.Music.IG_Who is your god";
    default:
        return OvString();
    }
}

void CGameContext::PlayMusic(int32_t id)
{
    if (id == musicId)
        return;
    // Recorded before the lookup, so a choice without a stream counts as current too and asking
    // for it again returns early.
    musicId = id;
    OvAudioDevice& audio = OvAudioDevice::Instance();
    OvString name = MusicStreamName(id);
    if (name.IsEmpty())
    {
        audio.StopMusic();
        return;
    }
    // Cuts a configured "Sounds.Music.X.ogg" down to "Sounds.Music.X"; names without the extension
    // pass unchanged.
    int32_t extension = name.Find(".ogg");
    if (extension >= 0)
        name = name.Substring(0, extension);
    audio.PlayMusic(name, id != 5);  // the first credits track plays once
    audio.SetMusicVolume(COptionsSettings::Get().musicVolume);
    // Music started in the background waits; the game tick resumes it when the focus returns.
    if (!OvAppWindow::IsApplicationForeground())
        audio.PauseMusic();
}
