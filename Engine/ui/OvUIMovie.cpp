/*
 * Plays a movie inside a UI widget by leaving the decoding to its movie texture renderer: Load and
 * then Play start it, Update advances it, and Render draws the current texture through the UI host
 * before the children.
 */
#include "Engine/ui/OvUIMovie.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/render/OvMovieTextureRenderer.h"
#include "Engine/ui/OvUIHost.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIRect.h"

OvUIMovie::OvUIMovie(OvUIComponent* parent, const OvString& name, float x, float y, float width, float height)
    : OvUIComponent(parent, name), player(std::make_unique<OvMovieTextureRenderer>())
{
    OvUIComponent::SetRect(x, y, width, height);
    enabled = 0;
}

// Defined here, where OvMovieTextureRenderer is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
OvUIMovie::~OvUIMovie() = default;

bool OvUIMovie::Load(const OvString& path, bool withAudio)
{
    // Nothing was opened: the caller must not take the widget for a playing movie.
    if (!player)
        return false;
    // Closed first, so a failed Open does not leave the earlier movie playing.
    player->Close();
    if (player->Open(path, withAudio, false))
        return true;
    OvDebugTrace("OvUIMovie %s: cannot open %s; nothing is drawn\n", name.Text(), path.Text());
    return false;
}

void OvUIMovie::Play(bool loop)
{
    if (player)
        player->Play(loop);
}

void OvUIMovie::Update()
{
    if (player)
        player->Update();
    OvUIComponent::Update();
}

void OvUIMovie::Render()
{
    if (!player || !OvUIMain::Get().IsDrawnInCurrentLayer(this))
        return;
    const platform::gpu::TextureHandle frame = player->GetTexture();
    if (!frame)
        return;
    OvGetUIHost().DrawVideoFrame(GetScreenX(), GetScreenY(), pixelRect.width, pixelRect.height, 0.0f, 0.0f, 1.0f,
                                 1.0f, OvUIColorToArgb(drawColor), frame, 1);
    RenderChildren();
}
