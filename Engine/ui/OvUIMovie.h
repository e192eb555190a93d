#pragma once

#include <cstdint>
#include <memory>

#include "Engine/foundation/OvString.h"
#include "Engine/ui/OvUIComponent.h"

class OvMovieTextureRenderer;

// A movie played into a texture and drawn over the rectangle in the draw colour, so that it fades
// like any widget. Never hit: the pointer reaches what lies under it. Nothing is drawn, children
// included, before the first decoded frame.
class OvUIMovie : public OvUIComponent
{
public:
    OvUIMovie(OvUIComponent* parent, const OvString& name, float x, float y, float width, float height);
    ~OvUIMovie() override;

    // Closes the current movie, then opens the file (".\Movies\menu.seq" style paths). False when
    // it cannot be opened, and without a player.
    bool Load(const OvString& path, bool withAudio);
    void Play(bool loop);

    void Update() override;
    void Render() override;

    std::unique_ptr<OvMovieTextureRenderer> player;
};
