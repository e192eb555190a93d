/*
 * Gives race code one access point for HUD texts, voices, catch-up values and campaign data, and
 * turns race values into display text. GetRaceServices returns whatever SetRaceServices installed
 * last and otherwise a built-in object of the base class, so callers need no null check. The base
 * methods lead to the trace, the sound class and the AI kernel. The text helpers below keep no
 * state and can be used whichever services are installed.
 */
#include "game/race/CRaceServices.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvSound.h"
#include "game/race/CAIKernel.h"
#include "game/race/CAgent.h"
#include "game/race/CRaceSetup.h"

namespace {

CRaceServices& StandIn()
{
    static CRaceServices standIn;
    return standIn;
}

CRaceServices*& Installed()
{
    // Handed out by reference, so SetRaceServices can assign through the call. The pointer is not
    // owned: an installed object must outlive its installation.
    static CRaceServices* installed = nullptr;
    return installed;
}

// The length of the printf placeholder starting at format[at] == '%': flags, width, precision,
// length letters and the conversion letter; 1 when no conversion letter follows.
size_t PlaceholderLength(const std::string& format, size_t at)
{
    size_t end = at + 1;
    // Blanks count as flags here, so "% d" is one placeholder. "%05.2f" gives 6: the percent sign,
    // four characters skipped here and the conversion letter.
    while (end < format.size() && std::string("-+ #0123456789.*hlLqjzt").find(format[end]) != std::string::npos)
        ++end;
    if (end < format.size() && std::string("diouxXeEfFgGaAcspn").find(format[end]) != std::string::npos)
        return end + 1 - at;
    return 1;
}

}  // namespace

CRaceServices& GetRaceServices()
{
    CRaceServices* installed = Installed();
    return installed ? *installed : StandIn();
}

CRaceServices* SetRaceServices(CRaceServices* services)
{
    CRaceServices* previous = Installed();
    Installed() = services;
    return previous;
}

int32_t CRaceServices::ShowText(const CRaceText& text)
{
    OvDebugTrace("race text: %s\n", text.text.Text());
    // Counting up before returning makes the first handle 1, which keeps 0 free to mean that no
    // text was made.
    return ++lastHandle;
}

void CRaceServices::PlayVoice(const OvString& name, const OvString& queued)
{
    OvSound sound(name, true);
    if (!queued.IsEmpty())
        sound.QueueBuffer(queued);
    sound.Play(false);
}

void CRaceServices::GetCatchUp(const CRaceParticipant& participant, CatchUpSettings& settings, float& fraction)
{
    // An agent without settings is treated like no agent at all, so the fraction is then 0 too.
    if (participant.agent && participant.agent->settings)
    {
        settings = participant.agent->settings->CatchUp();
        fraction = participant.agent->catchUpFraction;
        return;
    }
    settings = ReadCatchUpSettings("Medium");
    fraction = 0.0f;
}

void CRaceServices::TakeOverFinishedCraft(CRaceParticipant& participant)
{
    // A craft that already has a driver keeps it, whether that is an AI racer or an earlier
    // takeover.
    if (participant.agent)
        return;
    CAgent* agent = CAIKernel::Get().AddAgent(participant, ParticipantAIHard);
    agent->SetAutopilot();
    agent->SetMayFire(false);
}

CatchUpSettings ReadCatchUpSettings(const char* levelName)
{
    AIDifficultySettings block;
    CAIKernel::LoadDifficulty(block, levelName);
    return block.CatchUp();
}

OvString FillRaceText(const OvString& format, const OvString& argument, int32_t limit)
{
    const std::string source = format.Text() ? format.Text() : "";
    std::string result;
    bool filled = false;
    for (size_t i = 0; i < source.size();)
    {
        if (source[i] != '%')
        {
            result += source[i++];
            continue;
        }
        if (i + 1 < source.size() && source[i + 1] == '%')
        {
            result += '%';
            i += 2;
            continue;
        }
        const size_t length = PlaceholderLength(source, i);
        if (length == 1)
        {
            result += '%';  // a lone percent sign stays as it is
            ++i;
            continue;
        }
        // Only the first placeholder takes the argument: "Lap %d of %d" with "2" gives "Lap 2 of
        // ". A null argument still uses up that first place.
        if (!filled && argument.Text())
            result += argument.Text();
        filled = true;
        i += length;
    }
    // A negative limit turns the cut off.
    if (limit >= 0 && result.size() > static_cast<size_t>(limit))
        result.resize(static_cast<size_t>(limit));
    return OvString(result.c_str());
}

OvString FormatRaceTime(float seconds, char separator)
{
    if (!std::isfinite(seconds) || seconds < 0.0f)
        seconds = 0.0f;
    // Beyond this the whole seconds no longer fit the integer; nobody races that long.
    seconds = std::fmin(seconds, 2.0e9f);
    const int64_t whole = static_cast<int64_t>(seconds);
    const int64_t minutes = whole / 60;
    const int64_t secs = whole - 60 * minutes;
    // Cut off, not rounded: a fraction of 0.456 becomes 456 thousandths, then 45 hundredths. The
    // result therefore stays below 100 and needs no carry into the seconds. Minutes have no carry
    // into hours either, so 3600 s reads 60 minutes.
    const int64_t hundredths = static_cast<int64_t>((seconds - static_cast<float>(whole)) * 1000.0f) / 10;
    char text[64];
    std::snprintf(text, sizeof text, "%02lld%c%02lld%c%02lld", static_cast<long long>(minutes), separator,
                  static_cast<long long>(secs), separator, static_cast<long long>(hundredths));
    return OvString(text);
}

OvString FormatGap(const char* prefix, float seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.0f)
        seconds = 0.0f;
    OvString text(prefix);
    text.AppendFloat(seconds, 3);
    return text;
}
