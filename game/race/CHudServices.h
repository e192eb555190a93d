#pragma once

#include "game/race/CRaceServices.h"

class CUberText;
class OvFont;

// The race's text services answered by the HUD: every text the race shows becomes a CUberText in
// the HUD's message list, found again by its handle until it is done or deleted.
class CHudRaceServices : public CRaceServices
{
public:
    bool IsPanelOn() override;
    int32_t ShowText(const CRaceText& text) override;
    void DeleteText(int32_t handle) override;
    void DrawText(const OvString& text, float x, float y, RaceFont font, const float colour[4]) override;
    void SetTimeEndingLevel(float level) override;

    // The text of a handle while it is alive, else null.
    CUberText* FindText(int32_t handle);
};

OvFont* HudFont(RaceFont font);
