#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/foundation/OvString.h"

class CTuber;
class OvTexture;

// The HUD's announcement of a pickup the local player took: a message line, a spoken name and
// the picture flying from the screen centre to where the HUD shows it. Screen values are pixels
// of the HUD canvas; sx and sy scale the HUD's 1024 x 768 reference space.
class CPickupAnimation
{
public:
    virtual ~CPickupAnimation() = default;
    // Once per race frame; sets Done when finished.
    virtual void Update() {}
    // In the HUD's panel pass.
    virtual void Render() {}
    // Puts Text in the first free message row of the HUD, in Colour.
    void ShowText();

    OvString Text;
    float Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool Done = false;
};

// A weapon or mine picture flying into its slot of the HUD with two trailing copies.
class CPickupAnimationWeapon : public CPickupAnimation
{
public:
    explicit CPickupAnimationWeapon(int32_t code);
    void Update() override;
    void Render() override;

    int32_t Code = 0;
    int32_t WeaponId = 0;
    OvTexture* Picture = nullptr;  // not owned
    int32_t Start[4] = {};         // centre x, centre y, width, height
    int32_t End[4] = {};
    float Progress = 0.0f;
    int32_t Current[4] = {};
};

// An ability icon shrinking into its row of the HUD's ability column.
class CPickupAnimationAbility : public CPickupAnimation
{
public:
    // `craft` is the player's craft, whose action list gives the row; null: the first row.
    CPickupAnimationAbility(int32_t code, CTuber* craft);
    void Update() override;
    void Render() override;

    int32_t Code = 0;
    int32_t Start[2] = {};  // left, top
    int32_t End[2] = {};
    float Progress = 0.0f;
    int32_t IconCell = -1;  // left texel column of the icon in the HUD atlas; -1 none
    int32_t Current[4] = {};  // left, top, width, height
};

// "Invisibility", "Invulnerability", "VaskEngine" or "QuadDamage"; "" for any other code.
const char* PickupAbilityName(int32_t code);

// Every announcement, in creation order; the list owns them.
std::vector<std::unique_ptr<CPickupAnimation>>& PickupAnimationList();
// The race's frame: each announcement's update, then the finished ones deleted.
void UpdatePickupAnimations();
// The HUD's panel pass.
void RenderPickupAnimations();
void ClearPickupAnimations();
