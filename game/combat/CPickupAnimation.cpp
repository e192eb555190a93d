/*
 * Runs the moving pictures that announce a pickup on the HUD. The Announce functions build an
 * object whose constructor does the one-time work at once: it posts the message line, starts the
 * voice and works out the path from the screen centre to the target. UpdatePickupAnimations then
 * advances the entries by the frame time and erases those that report Done, and
 * RenderPickupAnimations draws what is left. Both work on one static list that owns the entries,
 * so a pointer to an entry must not be kept across an update.
 */
#include "game/combat/CPickupAnimation.h"

#include <cmath>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/foundation/OvTimer.h"
#include "game/combat/CPickup.h"
#include "game/combat/CTuberPickups.h"
#include "game/combat/PickupAnnouncements.h"
#include "game/combat/WeaponDescription.h"
#include "game/race/CHudCanvas.h"
#include "game/race/CMainGameInterface.h"
#include "game/race/CPickupFactory.h"
#include "game/race/CUberText.h"

namespace {

// Canvas size in pixels and its ratio to the reference space: 2048 x 1536 gives sx = sy = 2.
struct Screen
{
    int32_t w = 0, h = 0;
    float sx = 1.0f, sy = 1.0f;
};

// Asks the canvas anew on each call. The offsets in the weapon's Render therefore follow a change
// of size, while the path keeps the end points its constructor computed.
Screen ScreenNow()
{
    Screen s;
    GetHudCanvas().GetScreenSize(s.w, s.h);
    s.sx = static_cast<float>(s.w) / 1024.0f;
    s.sy = static_cast<float>(s.h) / 768.0f;
    return s;
}

// Drops the fraction toward zero rather than rounding, so 184.96 becomes 184.
int32_t Truncated(float value) { return static_cast<int32_t>(value); }

// The name is appended straight to the key, so "QuadDamage" plays "Sounds.Voice.PickupQuadDamage".
void PlayVoice(const char* name)
{
    OvSound voice(OvString("Sounds.Voice.Pickup").ConcatText(name), true);
    voice.Play(false);  // a missing voice is silent
}

// Alpha goes into the top byte and must lie in 0 to 255; 191 gives 0xBFFFFFFF.
uint32_t WhiteWithAlpha(int32_t alpha) { return (static_cast<uint32_t>(alpha) << 24) | 0x00FFFFFFu; }

}  // namespace

// Text and Colour must be filled in before this call, which is why the constructors call it only
// after setting both.
void CPickupAnimation::ShowText()
{
    CUberText* text = CUberText::CUberTextInRow(Text, -1, -1, nullptr);
    text->SetColour(Colour[0], Colour[1], Colour[2], Colour[3]);
    CMainGameInterface::Get().AddMessage(text);
}

// These strings are parts of the translation key and the voice key, not text for the player, so
// changing one breaks both lookups.
const char* PickupAbilityName(int32_t code)
{
    switch (code)
    {
    case PickupTypeId::kInvisibility:
        return "Invisibility";
    case PickupTypeId::kInvulnerability:
        return "Invulnerability";
    case PickupTypeId::kVaskEngine:
        return "VaskEngine";
    case PickupTypeId::kQuadDamage:
        return "QuadDamage";
    default:
        return "";
    }
}

// ---- Weapon -----------------------------------------------------------------------------------

CPickupAnimationWeapon::CPickupAnimationWeapon(int32_t code) : Code(code), WeaponId(PickupCodeToWeaponId(code))
{
    Picture = GetWeaponPicture(WeaponId);
    const Screen s = ScreenNow();
    const int32_t side = Truncated(128.0f * s.sy);
    // The lookup by name runs once, for the first weapon announced. Both values are fractions of
    // the canvas width.
    static const float* weaponX = OvConfig::GetFloat("UI.Hud.WeaponX", 0.0f);
    static const float* mineX = OvConfig::GetFloat("UI.Hud.MineX", 0.0f);
    const float endX = CPickupFactory::IsWeapon(code) ? *weaponX : *mineX;
    const int32_t start[4] = {s.w / 2, s.h / 2, side, side};
    // On a 1024 x 768 canvas the centre ends at y = 768 - 64 = 704 with a side of 128, so the
    // picture comes to rest exactly on the bottom edge.
    const int32_t end[4] = {Truncated(static_cast<float>(s.w) * endX), Truncated(static_cast<float>(s.h) - 64.0f * s.sy),
                            side, side};
    for (int i = 0; i < 4; ++i)
    {
        Start[i] = start[i];
        End[i] = end[i];
        Current[i] = start[i];
    }
    const WeaponDescription& weapon = gWeaponDescriptions.Get(WeaponId);
    Text = weapon.DisplayName.ConcatText(" (").ConcatText(std::to_string(weapon.PickupAmmo).c_str()).ConcatText(")");
    Colour[0] = 1.0f, Colour[1] = 0.0f, Colour[2] = 0.0f, Colour[3] = 1.0f;
    ShowText();
    PlayVoice(weapon.Name.Text());
}

void CPickupAnimationWeapon::Update()
{
    static const float* speed = OvConfig::GetFloat("game.Hud.WeaponAnimSpeed", 4.0f);
    // Speed is in flights per second: the default of 4 takes a quarter of a second at any frame
    // rate.
    Progress += *speed * OvTimer::Get().frameTimeF;
    // Clamping keeps the blend below from running past End after a long frame.
    if (Progress >= 1.0f)
    {
        Progress = 1.0f;
        Done = true;
    }
    for (int i = 0; i < 4; ++i)
        Current[i] = Truncated(static_cast<float>(Start[i]) * (1.0f - Progress) + static_cast<float>(End[i]) * Progress);
}

void CPickupAnimationWeapon::Render()
{
    const Screen s = ScreenNow();
    // Two trailing copies behind and below, fainter, then the picture itself.
    static constexpr struct
    {
        float offset, alpha;
    } kCopies[] = {{30.0f, 204.0f}, {15.0f, 229.5f}, {0.0f, 255.0f}};
    const int32_t w = Current[2], h = Current[3];
    // Drawn faintest first, so that the full picture lies on top of its copies.
    for (const auto& copy : kCopies)
    {
        // Current holds the centre while the quad wants its corner, hence the half size. The
        // copies sit to the right and below whichever way the picture flies.
        const int32_t x = Current[0] - w / 2 + Truncated(copy.offset * s.sx);
        const int32_t y = Current[1] - h / 2 + Truncated(copy.offset * s.sy);
        // Everything fades in with the flight: at Progress 0.5 the alphas are 102, 115 and 128.
        const auto alpha = static_cast<int32_t>(std::lround(Progress * copy.alpha));
        GetHudCanvas().DrawQuad(x, y, w, h, WhiteWithAlpha(alpha), Picture, 1);
    }
}

// ---- Ability ----------------------------------------------------------------------------------

CPickupAnimationAbility::CPickupAnimationAbility(int32_t code, CTuber* craft) : Code(code)
{
    const char* name = PickupAbilityName(code);
    // The key has the form "Pickups: QuadDamage: NAME".
    Text = OvLocalization::Instance().Translate(OvString("Pickups: ").ConcatText(name).ConcatText(": NAME")).ConcatText("!");
    Colour[0] = 0.0f, Colour[1] = 0.0f, Colour[2] = 1.0f, Colour[3] = 1.0f;
    ShowText();
    PlayVoice(name);
    // Left texel of each icon, in steps of 64. The order in the atlas differs from the slot kinds
    // chosen below, so the two mappings must be kept apart.
    switch (code)
    {
    case PickupTypeId::kInvulnerability:
        IconCell = 0;
        break;
    case PickupTypeId::kInvisibility:
        IconCell = 64;
        break;
    case PickupTypeId::kQuadDamage:
        IconCell = 128;
        break;
    case PickupTypeId::kVaskEngine:
        IconCell = 192;
        break;
    default:
        IconCell = -1;
        break;
    }
    // Kind 2 is quad damage and also the fallback for an unknown code.
    const int32_t kind = code == PickupTypeId::kInvisibility      ? 0
                         : code == PickupTypeId::kInvulnerability ? 1
                         : code == PickupTypeId::kVaskEngine      ? 3
                                                                  : 2;
    // Asked once here and the craft is not stored, so the target row stays fixed for the whole
    // flight.
    const int32_t n = craft ? CTuberPickups::AbilitySlotIndex(*craft, kind) : 0;
    const Screen s = ScreenNow();
    Start[0] = s.w / 2;
    Start[1] = s.h / 2;
    // The row step is 64 pixels at every resolution.
    End[0] = Truncated(static_cast<float>(s.w) - 74.0f * s.sx);
    // At 768 lines row 0 gives 168.96 + 16, cut to 184, and row 1 gives 248.
    End[1] = Truncated(0.22f * static_cast<float>(s.h) + 16.0f * s.sy + 64.0f * static_cast<float>(n));
    Current[0] = Start[0], Current[1] = Start[1], Current[2] = Current[3] = 192;
}

void CPickupAnimationAbility::Update()
{
    Progress += OvTimer::Get().frameTimeF;
    // Progress counts seconds here. The finishing step jumps to 1, which makes f 4 and the size
    // negative; the entry must be erased before the next draw, as UpdatePickupAnimations does.
    if (Progress > 0.25f)
    {
        Progress = 1.0f;
        Done = true;
    }
    const float f = 4.0f * Progress;
    Current[0] = Truncated(static_cast<float>(Start[0]) + static_cast<float>(End[0] - Start[0]) * f);
    Current[1] = Truncated(static_cast<float>(Start[1]) + static_cast<float>(End[1] - Start[1]) * f);
    // Shrinks from 192 at the start through 128 halfway to 64 on arrival.
    Current[2] = Current[3] = Truncated((1.0f - f) * 128.0f + 64.0f);
}

void CPickupAnimationAbility::Render()
{
    // A code without an icon draws nothing but still runs its time and is then erased.
    if (IconCell < 0)
        return;
    const float left = static_cast<float>(IconCell);
    GetHudCanvas().DrawImage(Current[0], Current[1], Current[2], Current[3], left, 392.0f, left + 64.0f, 456.0f,
                             WhiteWithAlpha(191), CMainGameInterface::Get().hudAtlas, 1);
}

// ---- The list ---------------------------------------------------------------------------------

std::vector<std::unique_ptr<CPickupAnimation>>& PickupAnimationList()
{
    static std::vector<std::unique_ptr<CPickupAnimation>> list;
    return list;
}

void UpdatePickupAnimations()
{
    auto& list = PickupAnimationList();
    // Update before delete: an announcement's last update is never drawn.
    for (size_t i = 0; i < list.size();)
    {
        // After an erase the next entry slides into index i, so i advances only when the entry
        // stays.
        list[i]->Update();
        if (list[i]->Done)
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void RenderPickupAnimations()
{
    for (const auto& announcement : PickupAnimationList())
        announcement->Render();
}

void ClearPickupAnimations() { PickupAnimationList().clear(); }

void AnnounceWeaponPickup(int32_t code) { PickupAnimationList().push_back(std::make_unique<CPickupAnimationWeapon>(code)); }

void AnnounceAbilityPickup(CTuber& craft, int32_t code)
{
    PickupAnimationList().push_back(std::make_unique<CPickupAnimationAbility>(code, &craft));
}
