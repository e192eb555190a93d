#pragma once

#include <cstdint>
#include <memory>

#include "Engine/foundation/OvString.h"
#include "platform/gpu/Device.h"

namespace platform::media
{
class MovieDecoder;
}
class OvMovieSound;
class OvVideoTextureRenderer;
struct OvRenderDeviceLinks;

// One movie played into a texture that the canvas draws (`OvCanvas::DrawVideoFrame`): the intro
// movies and the menu background. Each instance is on the render device's list of live movies
// from construction to destruction, so that a mode change stops and resumes it. All members are
// called from the main thread.
class OvMovieTextureRenderer
{
public:
    OvMovieTextureRenderer();
    virtual ~OvMovieTextureRenderer();
    OvMovieTextureRenderer(const OvMovieTextureRenderer&) = delete;
    OvMovieTextureRenderer& operator=(const OvMovieTextureRenderer&) = delete;

    // Closes what was open and opens the movie (".\Movies\menu.seq" style paths: see
    // OvMoviePath). With `withAudio` its sound plays through the audio device. `useVmr9` chose
    // between two video renderers of the original platform; both choices open the same decoder.
    // False with a trace when the file is missing or no movie, or its size is 0 or above the
    // largest texture; the object is closed then.
    bool Open(const OvString& name, bool withAudio, bool useVmr9);
    void Play(bool loop);
    // Halts and keeps the position: running the movie again resumes there.
    void Stop();
    // Once a frame: stops the movie while the device is lost, runs one that is not playing, and
    // takes the end of the stream (rewind and run on when looping, else stop).
    void Update();
    bool IsPlaying() const { return playing != 0; }
    // The texture of the newest complete frame, uploaded when new; none before the first frame.
    platform::gpu::TextureHandle GetTexture();
    bool GetVideoSize(int32_t& width, int32_t& height) const;
    void Close();
    // Called by the render device's walks of its movie list.
    void OnLostDevice();
    void OnResetDevice();

    // Seconds of the movie played so far; 0 when closed.
    double Position() const;
    // The movie's sound source; null without `withAudio` or a started audio device (a movie
    // without a sound track then has a source that stays silent).
    const OvMovieSound* Sound() const { return sound.get(); }

    OvString fileName;
    uint8_t withAudio = 0;
    uint8_t playing = 0;
    uint8_t looping = 0;

private:
    void Run();

    std::unique_ptr<OvVideoTextureRenderer> videoRenderer;
    std::unique_ptr<OvMovieSound> sound;
    // Last, so that it goes first: its thread writes into the two above.
    std::unique_ptr<platform::media::MovieDecoder> decoder;
};

// A movie name as the game gives it, ".\Movies\menu.seq" or "Movies\Intro.seq", as a path:
// '\' read as '/', a leading "./" dropped, and a relative path taken from the executable's folder.
OvString OvMoviePath(const OvString& name);

// The render device's walks of the live movies, under the list's lock: loss, reset, and the
// shut-down, which closes every movie and empties the list.
void OvLoseMovieTextures();
void OvResetMovieTextures();
void OvCloseMovieTextures();
int32_t OvLiveMovieTextureCount();
// Fills the device's movie steps with the walks above.
void OvAddMovieLinks(OvRenderDeviceLinks& links);
