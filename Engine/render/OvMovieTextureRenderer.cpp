/*
 * Plays a movie file into a texture, with sound if wanted, and takes the live movies through loss,
 * reset and closing of the render device. Open wires a decoder to two sinks, the picture ring and
 * the sound source, and keeps the three only if the opening succeeds. From then on the decoder
 * feeds the sinks, Update starts, loops or halts it once a frame, and GetTexture hands out the
 * picture. A shared list under one mutex lets the walks at the end reach the movies.
 */
#include "Engine/render/OvMovieTextureRenderer.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvExeDirectory.h"
#include "Engine/render/OvMovieSound.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvVideoTextureRenderer.h"
#include "platform/media/Movie.h"

namespace media = platform::media;

namespace
{

// The render device's list of live movies and its lock.
std::mutex& MovieListLock()
{
    // Made on first use, so a movie constructed during static initialisation elsewhere already
    // finds the mutex ready. The mutex is not recursive: nothing called while it is held may
    // construct or destroy a movie.
    static std::mutex lock;
    return lock;
}
std::vector<OvMovieTextureRenderer*>& MovieList()
{
    static std::vector<OvMovieTextureRenderer*> list;
    return list;
}

// The media layer's traces join the engine's (they may come from decode threads; the trace is
// thread-safe).
void RouteMediaTraces()
{
    static std::once_flag once;
    std::call_once(once, [] {
        media::SetMediaTrace([](const std::string& line) { OvDebugTrace("%s\n", line.c_str()); });
    });
}

int32_t LargestTexture()
{
    const platform::gpu::Caps* caps = gRenderDevice.GetDeviceCaps();
    return caps && caps->maxTextureSize > 0 ? caps->maxTextureSize : 4096;
}

}  // namespace

// Traced: ".\Movies\menu.seq" turns into "./Movies/menu.seq", then "Movies/menu.seq", then the
// executable's folder, a '/' and that rest. An empty or absolute path comes back without the
// folder.
OvString OvMoviePath(const OvString& name)
{
    std::string path(name.Text());
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.rfind("./", 0) == 0)
        path.erase(0, 2);
    if (path.empty() || path[0] == '/')
        return OvString(path.c_str());
    OvString full = GetExeDirectory();
    // With no folder known the slash is left out, since it would turn the relative path into an
    // absolute one.
    if (!full.IsEmpty())
        full.AppendChar('/');
    full.AppendText(path.c_str());
    return full;
}

OvMovieTextureRenderer::OvMovieTextureRenderer()
{
    std::lock_guard guard(MovieListLock());
    MovieList().push_back(this);
}

OvMovieTextureRenderer::~OvMovieTextureRenderer()
{
    Close();
    std::lock_guard guard(MovieListLock());
    std::vector<OvMovieTextureRenderer*>& list = MovieList();
    // After OvCloseMovieTextures the list no longer holds this movie, and the erase then removes
    // nothing.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool OvMovieTextureRenderer::Open(const OvString& name, bool wantAudio, bool /*useVmr9*/)
{
    Close();
    RouteMediaTraces();
    fileName = name;
    withAudio = wantAudio ? 1 : 0;

    // Everything is built in locals and moved into the members at the end, so a failed return
    // leaves the object closed. On those returns the locals go in reverse order, the decoder
    // before the ring and the sound its callbacks point to.
    auto renderer = std::make_unique<OvVideoTextureRenderer>();
    OvVideoTextureRenderer* frames = renderer.get();
    auto movieSound = std::make_unique<OvMovieSound>();
    OvMovieSound* soundSink = movieSound.get();

    media::MovieOptions options;
    options.maxSize = LargestTexture();
    options.pixelOrder = media::PixelOrder::Bgra;
    // The sinks reach the ring and the sound through raw pointers: both outlive the decoder.
    options.onFrame = [frames](const media::VideoFrame& frame) { frames->DoRenderSample(frame.pixels, frame.stride); };
    // Otherwise onAudio stays empty, and the test of it further down leaves the sound member null.
    if (withAudio && OvAudioDevice::Instance().IsStarted())
    {
        options.onAudio = [soundSink](const media::AudioBlock& block) {
            soundSink->Push(block.samples, block.frameCount);
        };
    }

    const OvString path = OvMoviePath(name);
    std::unique_ptr<media::MovieDecoder> movie = media::OpenMovie(std::string(path.Text()), options);
    if (!movie)
    {
        OvDebugTrace("movie %s: cannot be opened\n", path.Text());
        return false;
    }
    const media::MovieInfo& info = movie->Info();
    // Top-down pictures: a negative height, as a top-down bitmap gives it.
    if (!frames->SetMediaType(info.width, -info.height))
    {
        OvDebugTrace("movie %s: no texture for %dx%d\n", path.Text(), info.width, info.height);
        return false;
    }
    if (options.onAudio)
    {
        // Without a sound track or a source the sink drops what comes, and the pictures play on.
        if (info.hasAudio)
            soundSink->Create(info.audioSampleRate, info.audioChannels);
        sound = std::move(movieSound);
    }
    videoRenderer = std::move(renderer);
    decoder = std::move(movie);
    playing = 0;
    return true;
}

void OvMovieTextureRenderer::Run()
{
    decoder->Start();
    if (sound)
        sound->Play();
    playing = 1;
}

void OvMovieTextureRenderer::Play(bool loop)
{
    if (!decoder)
        return;
    looping = loop ? 1 : 0;
    Run();
}

void OvMovieTextureRenderer::Stop()
{
    if (decoder)
        decoder->Stop();
    if (sound)
        sound->Pause();
    playing = 0;
}

void OvMovieTextureRenderer::Update()
{
    if (!decoder)
        return;
    if (gRenderDevice.lost)
    {
        Stop();
        return;
    }
    // This also resumes a movie that a lost device stopped: the reset itself starts nothing, the
    // next Update does.
    if (!playing)
        Run();
    if (decoder->TakeComplete())
    {
        if (looping)
        {
            // `playing` stays 1 across the rewind, and the sound source is not paused between two
            // rounds.
            decoder->SeekToStart();
            decoder->Start();
        }
        else
            Stop();
    }
    if (sound)
        sound->Update();
}

platform::gpu::TextureHandle OvMovieTextureRenderer::GetTexture()
{
    return videoRenderer ? videoRenderer->GetTexture() : platform::gpu::TextureHandle{};
}

bool OvMovieTextureRenderer::GetVideoSize(int32_t& width, int32_t& height) const
{
    // When closed, both outputs keep the values the caller put there.
    if (!videoRenderer)
        return false;
    width = videoRenderer->Width();
    height = videoRenderer->Height();
    return true;
}

double OvMovieTextureRenderer::Position() const { return decoder ? decoder->Position() : 0.0; }

void OvMovieTextureRenderer::Close()
{
    // The decoder first: after it is gone no sink runs into the ring or the sound.
    decoder.reset();
    sound.reset();
    videoRenderer.reset();
    playing = 0;
}

void OvMovieTextureRenderer::OnLostDevice()
{
    Stop();
    if (videoRenderer)
        videoRenderer->OnLostDevice();
}

void OvMovieTextureRenderer::OnResetDevice()
{
    if (videoRenderer)
        videoRenderer->OnResetDevice();
}

void OvLoseMovieTextures()
{
    std::lock_guard guard(MovieListLock());
    for (OvMovieTextureRenderer* movie : MovieList())
        movie->OnLostDevice();
}

void OvResetMovieTextures()
{
    std::lock_guard guard(MovieListLock());
    for (OvMovieTextureRenderer* movie : MovieList())
        movie->OnResetDevice();
}

void OvCloseMovieTextures()
{
    std::lock_guard guard(MovieListLock());
    for (OvMovieTextureRenderer* movie : MovieList())
        movie->Close();
    // A movie object that outlives this call is no longer reached by the walks, even if it is
    // opened again.
    MovieList().clear();
}

int32_t OvLiveMovieTextureCount()
{
    std::lock_guard guard(MovieListLock());
    return int32_t(MovieList().size());
}

void OvAddMovieLinks(OvRenderDeviceLinks& links)
{
    links.moviesLost = [] { OvLoseMovieTextures(); };
    links.moviesReset = [] { OvResetMovieTextures(); };
    links.moviesClose = [] { OvCloseMovieTextures(); };
}
