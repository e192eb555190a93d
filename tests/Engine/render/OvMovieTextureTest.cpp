// Movie textures without a GPU: the ring of three frame buffers (its index sequence, the row copy,
// a fast writer against the reader), and the movie player over the scripted fake movie on the
// recording device: looping, the end of a movie that does not loop, a mode change in mid-play,
// refused movies and the movie's sound. The real decoder reads the build's "menu.seq".

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvExeDirectory.h"
#include "Engine/render/OvMovieSound.h"
#include "Engine/render/OvMovieTextureRenderer.h"
#include "Engine/render/OvVideoTextureRenderer.h"
#include "platform/media/FakeMovie.h"
#include "tests/Engine/foundation/AudioLoopback.h"
#include "tests/Engine/render/RenderTestSupport.h"
#include "tools/SampleMovies.h"

namespace media = platform::media;

namespace
{

TEST(OvVideoTextureRing, FollowsTheWriterAndTheReader)
{
    OvVideoTextureRenderer ring;
    // A negative height means rows arrive top down. Two by two pixels of four bytes make the 16
    // bytes of the picture.
    ASSERT_TRUE(ring.SetMediaType(2, -2));
    const std::vector<uint8_t> picture(16, 7);
    // The three indices are the state expected after the step.
    struct Step
    {
        bool write;  // else the main thread takes the newest
        int32_t read, write_, last;
    };
    // A write fills the write slot, makes it the newest, then moves on to the slot that is neither
    // being read nor newest. With three slots there is always one, so the writer need not wait for
    // the reader.
    const Step steps[] = {
        {true, 0, 2, 1},   // written to 1; 2 is neither read nor newest
        {false, 1, 2, 1},  // the main thread takes 1
        {true, 1, 0, 2},   // written to 2; 1 is read, so 0
        {true, 1, 2, 0},   // written to 0; the reader still holds 1
        {false, 0, 2, 0},
        {true, 0, 1, 2},
    };
    // Read and newest both start at 0, so the first picture goes to slot 1.
    const OvVideoTextureRenderer::Indices start = ring.RingIndices();
    EXPECT_EQ(start.read, 0);
    EXPECT_EQ(start.write, 1);
    EXPECT_EQ(start.last, 0);
    int index = 0;
    for (const Step& step : steps)
    {
        if (step.write)
            ASSERT_TRUE(ring.DoRenderSample(picture.data()));
        else
            EXPECT_EQ(ring.TakeNewest(), step.read);
        const OvVideoTextureRenderer::Indices now = ring.RingIndices();
        EXPECT_EQ(now.read, step.read) << "step " << index;
        EXPECT_EQ(now.write, step.write_) << "step " << index;
        EXPECT_EQ(now.last, step.last) << "step " << index;
        ++index;
    }
}

TEST(OvVideoTextureRing, CopiesBottomUpAndTopDownRows)
{
    // Rows are 12 bytes of pixels in a stride of 20. With 240 rows each row number fits in a byte,
    // so a misplaced row shows by its value.
    constexpr int32_t kWidth = 3, kHeight = 240, kStride = kWidth * 4 + 8;  // padded rows
    std::vector<uint8_t> source(size_t(kStride) * kHeight, 0xEE);
    for (int32_t row = 0; row < kHeight; ++row)
        for (int32_t byte = 0; byte < kWidth * 4; ++byte)
            source[size_t(row) * kStride + byte] = uint8_t(row);
    for (const int32_t signedHeight : {kHeight, -kHeight})
    {
        OvVideoTextureRenderer ring;
        ASSERT_TRUE(ring.SetMediaType(kWidth, signedHeight));
        ASSERT_TRUE(ring.DoRenderSample(source.data(), kStride));
        const uint8_t* slot = ring.SlotPixels(ring.TakeNewest());
        for (int32_t row = 0; row < kHeight; ++row)
        {
            // A positive height is a bottom-up picture: slot row 0 must hold source row 239. A
            // negative one keeps the order.
            const uint8_t expected = uint8_t(signedHeight > 0 ? kHeight - 1 - row : row);
            // The slot is tightly packed at 12 bytes a row, so the source's padding must not be
            // copied along.
            for (int32_t byte = 0; byte < kWidth * 4; ++byte)
                ASSERT_EQ(slot[row * kWidth * 4 + byte], expected) << "height " << signedHeight << " row " << row;
        }
    }
}

TEST(OvVideoTextureRing, RefusesPicturesWithoutARing)
{
    OvVideoTextureRenderer ring;
    const uint8_t pixel[4] = {};
    EXPECT_FALSE(ring.DoRenderSample(pixel));  // no size yet
    EXPECT_FALSE(ring.SetMediaType(0, 10));
    EXPECT_FALSE(ring.SetMediaType(10, 0));
    // The refused sizes have not left a half-made ring behind.
    EXPECT_FALSE(ring.DoRenderSample(pixel));
    ASSERT_TRUE(ring.SetMediaType(1, 1));
    EXPECT_FALSE(ring.DoRenderSample(nullptr));
    // Having a size is not enough: until a picture is complete there is no slot to take, and -1
    // says so.
    EXPECT_EQ(ring.TakeNewest(), -1);  // nothing complete yet
    EXPECT_FALSE(ring.GetTexture());
}

// A writer as fast as it can go against a reader that holds each slot it takes for a while: the
// slot read never changes under the reader, and every picture read is whole.
TEST(OvVideoTextureRing, AFastWriterNeverTouchesTheSlotBeingRead)
{
    constexpr int32_t kSide = 64;
    OvVideoTextureRenderer ring;
    ASSERT_TRUE(ring.SetMediaType(kSide, -kSide));
    std::atomic<bool> done{false};
    // Each picture is filled with a single byte value, so a slot that mixes two neighbouring
    // pictures gives itself away.
    std::thread writer([&] {
        std::vector<uint8_t> picture(size_t(kSide) * kSide * 4);
        for (uint32_t frame = 1; !done.load(); ++frame)
        {
            std::fill(picture.begin(), picture.end(), uint8_t(frame));
            ring.DoRenderSample(picture.data());
        }
    });
    // Failures are counted and checked after the join. A fatal assertion in between would leave
    // the test with the thread still joinable, and its destructor would end the program.
    int taken = 0, changedUnderReader = 0, torn = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end)
    {
        // Negative until the writer has finished its first picture. After that the slot belongs to
        // the reader until the next TakeNewest.
        const int32_t slot = ring.TakeNewest();
        if (slot < 0)
            continue;
        ++taken;
        // The generation is odd while a write is under way, so a slot in the reader's hands must
        // be even and stay the same.
        const uint32_t before = ring.SlotGeneration(slot);
        const uint8_t* pixels = ring.SlotPixels(slot);
        const uint8_t first = pixels[0];
        for (int32_t i = 0; i < kSide * kSide * 4; ++i)
            if (pixels[i] != first)
            {
                ++torn;
                break;
            }
        // Gives the writer time to run while the slot is still held.
        std::this_thread::yield();
        if (ring.SlotGeneration(slot) != before || (before & 1) != 0)
            ++changedUnderReader;
    }
    // Must come before the join, or the writer would never leave its loop.
    done = true;
    writer.join();
    EXPECT_GT(taken, 0);
    EXPECT_EQ(changedUnderReader, 0);
    EXPECT_EQ(torn, 0);
}

TEST(OvMoviePath, GameNamesBecomePathsBesideTheExecutable)
{
    const std::string exe = GetExeDirectory().Text();
    // Backslashes become slashes and a leading dot folder is dropped. Relative names go under the
    // executable's folder, and absolute ones stay as they are.
    const struct
    {
        const char* name;
        std::string path;
    } cases[] = {
        {".\\Movies\\menu.seq", exe + "/Movies/menu.seq"},
        {"Movies\\Intro.seq", exe + "/Movies/Intro.seq"},
        {"./Movies/menu.seq", exe + "/Movies/menu.seq"},
        {"/tmp/x.seq", "/tmp/x.seq"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(OvMoviePath(c.name).Text()), c.path) << c.name;
}

// The movie player over fake movies of 2 s at 25 frames per second on the recording device.
class OvMoviePlayerFake : public render_test::RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        info.width = 32;
        info.height = 16;
        info.sourceWidth = 32;
        info.sourceHeight = 16;
        // 2 seconds at 25 frames per second make frames 0 to 49.
        info.durationSeconds = 2.0;
        info.framesPerSecond = 25.0;
        // Installed before any test opens a movie, since Open takes whatever opener is set at that
        // moment.
        UseFakeMovies(info);
        ASSERT_TRUE(Start(640, 480));
    }
    void TearDown() override
    {
        // The opener captures this fixture, so it may not outlive it. An empty one brings back the
        // real decoder.
        media::SetMovieOpener({});
        RenderFixture::TearDown();
    }
    void UseFakeMovies(const media::MovieInfo& movieInfo)
    {
        // Each opened movie reports itself here, so fake points to the latest one. The fixture
        // does not own it, and it is of no use once its player has closed.
        media::SetMovieOpener(media::FakeMovieOpener(movieInfo, [this](media::FakeMovie& made) { fake = &made; }));
    }
    // The blue byte of the texture's first texel: the fake frame it holds.
    int BlueOfTexture(platform::gpu::TextureHandle texture)
    {
        std::vector<uint8_t> bytes;
        // No byte equals -1, so a missing texture or a failed read cannot pass for a frame number.
        if (!texture || !Device().ReadTexture(texture, 0, 0, &bytes) || bytes.empty())
            return -1;
        return bytes[0];
    }

    media::MovieInfo info;
    media::FakeMovie* fake = nullptr;
};

TEST_F(OvMoviePlayerFake, ALoopingMovieRestartsAtTheStart)
{
    OvMovieTextureRenderer movie;
    ASSERT_TRUE(movie.Open(".\\Movies\\menu.seq", false, false));
    EXPECT_FALSE(movie.GetTexture());  // nothing before the first frame
    movie.Play(true);
    fake->Advance(1.0);
    movie.Update();
    // One second at 25 frames per second is frame 25, and the fake writes the frame number into
    // the blue byte.
    EXPECT_EQ(BlueOfTexture(movie.GetTexture()), 25);
    // 1.0 + 1.5 seconds lies beyond the 2 second length. The rewind happens in Update, by one seek
    // to 0.
    fake->Advance(1.5);  // past the end
    movie.Update();
    EXPECT_TRUE(movie.IsPlaying());
    EXPECT_EQ(fake->Seeks(), 1);
    EXPECT_DOUBLE_EQ(fake->Position(), 0.0);
    fake->Advance(0.2);
    // 0.2 seconds after the restart is frame 5. GetTexture itself fetches the newest frame, with
    // no Update in between.
    EXPECT_EQ(BlueOfTexture(movie.GetTexture()), 5);
}

TEST_F(OvMoviePlayerFake, AMovieThatDoesNotLoopStopsAndStaysAtItsEnd)
{
    OvMovieTextureRenderer movie;
    ASSERT_TRUE(movie.Open("Movies\\Intro.seq", false, false));
    movie.Play(false);
    fake->Advance(3.0);
    movie.Update();
    EXPECT_FALSE(movie.IsPlaying());
    // Taken after the end, so the check below proves that restarting at the end shows no further
    // frame.
    const int shown = fake->FramesShown();
    // Update runs a movie that is not playing: at its end it must end again at once.
    for (int frame = 0; frame < 2; ++frame)
    {
        movie.Update();
        fake->Advance(0.5);
        movie.Update();
        EXPECT_FALSE(movie.IsPlaying()) << "update " << frame;
    }
    EXPECT_EQ(fake->FramesShown(), shown);
    // No seek: ending again must not come from a rewind and a second showing.
    EXPECT_EQ(fake->Seeks(), 0);
    EXPECT_EQ(BlueOfTexture(movie.GetTexture()), 49);  // the last frame stays
}

TEST_F(OvMoviePlayerFake, AModeChangeStopsTheMovieAndUpdateResumesWhereItStopped)
{
    OvMovieTextureRenderer movie;
    ASSERT_TRUE(movie.Open("menu.seq", false, false));
    EXPECT_EQ(OvLiveMovieTextureCount(), 1);
    movie.Play(true);
    fake->Advance(1.0);
    ASSERT_TRUE(movie.GetTexture());
    // Counts the uploads on the recording device; a second GetTexture with no new frame must add
    // none.
    const int uploads = recording->Count("UpdateTexture");
    movie.GetTexture();
    EXPECT_EQ(recording->Count("UpdateTexture"), uploads);  // an unchanged frame is not sent again

    // The mode change halts the movie, not just its texture: the decoder stops too, so its
    // position is kept.
    ASSERT_TRUE(gRenderDevice.ChangeMode(800, 600, 0, 0, false, 1));
    EXPECT_FALSE(movie.IsPlaying());
    EXPECT_FALSE(fake->IsRunning());
    fake->Advance(0.5);  // stopped: no time passes
    // Update starts a stopped movie again, which is how play resumes after the change without a
    // new call to Play.
    movie.Update();
    EXPECT_TRUE(movie.IsPlaying());
    EXPECT_NEAR(movie.Position(), 1.0, 1e-9);
    // The new texture shows the frame the movie stopped on, then the movie runs on from there.
    EXPECT_EQ(BlueOfTexture(movie.GetTexture()), 25);
    fake->Advance(0.2);
    // 1.0 + 0.2 seconds is frame 30. Had the time spent stopped counted, it would be well past
    // that.
    EXPECT_EQ(BlueOfTexture(movie.GetTexture()), 30);
    EXPECT_EQ(fake->Seeks(), 0);
}

TEST_F(OvMoviePlayerFake, ShutDownClosesEveryLiveMovie)
{
    // Held by pointer so that the player can be destroyed after the device has shut down.
    auto movie = std::make_unique<OvMovieTextureRenderer>();
    ASSERT_TRUE(movie->Open("menu.seq", false, false));
    movie->Play(true);
    gRenderDevice.Shutdown();
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_FALSE(movie->GetTexture());
    int32_t width = 0, height = 0;
    EXPECT_FALSE(movie->GetVideoSize(width, height));
    // Shutdown has already closed this player, so its destructor has to cope with no longer being
    // in the list of live movies.
    movie.reset();  // after the list was emptied
    EXPECT_EQ(OvLiveMovieTextureCount(), 0);
}

TEST_F(OvMoviePlayerFake, RefusedMoviesLeaveThePlayerClosed)
{
    // The path matters to the real decoder alone; the fakes open under any name and are refused
    // for their picture size.
    const char* missing = "/nonexistent/Movies/none.seq";
    media::MovieInfo empty = info;
    empty.width = empty.sourceWidth = 0;
    media::MovieInfo huge = info;
    huge.width = huge.sourceWidth = 9000;  // above the device's largest texture
    const struct
    {
        const char* what;
        const media::MovieInfo* fakeInfo;  // null: the real decoder
    } cases[] = {{"missing file", nullptr}, {"empty picture", &empty}, {"too large", &huge}};
    for (const auto& c : cases)
    {
        if (c.fakeInfo)
            UseFakeMovies(*c.fakeInfo);
        else
            media::SetMovieOpener({});
        // Made anew for each case, so a trace from an earlier refusal cannot satisfy a later one.
        OvDebugTraceCapture traces;
        OvMovieTextureRenderer movie;
        EXPECT_FALSE(movie.Open(missing, false, false)) << c.what;
        int32_t width = 0, height = 0;
        EXPECT_FALSE(movie.GetVideoSize(width, height)) << c.what;
        // Play and Update on a refused movie must do nothing, as the caller may not have looked at
        // Open's result.
        movie.Play(true);
        movie.Update();
        EXPECT_FALSE(movie.IsPlaying()) << c.what;
        EXPECT_FALSE(movie.GetTexture()) << c.what;
        EXPECT_TRUE(traces.Contains("movie")) << c.what;
    }
}

TEST_F(OvMoviePlayerFake, SoundPlaysOnlyWhenAskedFor)
{
    audiotest::LoopbackAudio audio;
    ASSERT_TRUE(audio.Start()) << OvAudioDevice::Instance().GetLastError().Text();
    info.hasAudio = true;
    info.audioSampleRate = 22050;
    info.audioChannels = 1;
    // SetUp installed its opener before the sound fields were filled in, so it is installed again
    // with them.
    UseFakeMovies(info);
    for (const bool withAudio : {false, true})
    {
        OvMovieTextureRenderer movie;
        ASSERT_TRUE(movie.Open("Movies\\Intro.seq", withAudio, false));
        movie.Play(false);
        fake->Advance(0.5);
        movie.Update();
        if (!withAudio)
        {
            // Without sound the player makes no sound object, and the decoder hands over no
            // samples even though the movie has them.
            EXPECT_EQ(movie.Sound(), nullptr);
            EXPECT_EQ(fake->SoundFramesHanded(), 0);
            continue;
        }
        ASSERT_NE(movie.Sound(), nullptr);
        EXPECT_GT(fake->SoundFramesHanded(), 0);
        // Half a second of play and one Update are enough to fill buffers and start the source.
        EXPECT_GT(movie.Sound()->QueuedBuffers(), 0);
        EXPECT_TRUE(movie.Sound()->IsSourcePlaying());
        movie.Stop();
        EXPECT_FALSE(movie.Sound()->IsSourcePlaying());
    }
}

// ---- The real decoder on the build's menu background ---------------------------------------

std::filesystem::path MenuMovie()
{
    const char* bin = std::getenv("KORV_TEST_BIN");
    // An empty variable counts as unset and falls back to the build's folder.
    return std::filesystem::path(bin && *bin ? bin : KORV_BUILD_BIN_DIR) / "Movies" / "menu.seq";
}

// Mean difference per channel between a decoded picture and a generated one.
double MeanDifference(const uint8_t* decoded, const std::vector<uint8_t>& generated)
{
    double total = 0.0;
    size_t count = 0;
    for (size_t i = 0; i < generated.size(); i += 4)
        for (size_t c = 0; c < 3; ++c, ++count)
            total += std::abs(int(decoded[i + c]) - int(generated[i + c]));
    return total / double(count);
}

std::vector<uint8_t> MenuFrame(int index)
{
    std::vector<uint8_t> picture(size_t(kMenuMovieWidth) * kMenuMovieHeight * 4);
    DrawMenuMovieFrame(index, kMenuMovieWidth, kMenuMovieHeight, picture.data(), kMenuMovieWidth * 4);
    return picture;
}

TEST(OvMovieRealDecode, TheMenuMovieShowsTheGeneratedPictures)
{
    OvVideoTextureRenderer ring;
    ASSERT_TRUE(ring.SetMediaType(kMenuMovieWidth, -kMenuMovieHeight));
    // Atomic because the frame callback may run on another thread than the waiting loop.
    std::atomic<double> lastTime{-1.0};
    media::MovieOptions options;
    options.onFrame = [&](const media::VideoFrame& frame) {
        // The picture goes into the ring before its time is published, so a waiter that sees the
        // time finds that picture, or a newer one, in the ring.
        ring.DoRenderSample(frame.pixels, frame.stride);
        lastTime = frame.timeSeconds;
    };
    std::unique_ptr<media::MovieDecoder> movie = media::OpenMovie(MenuMovie().string(), options);
    ASSERT_TRUE(movie) << MenuMovie();
    EXPECT_EQ(movie->Info().width, kMenuMovieWidth);
    EXPECT_EQ(movie->Info().height, kMenuMovieHeight);
    EXPECT_NEAR(movie->Info().durationSeconds, double(kMenuMovieFrames) / kMenuMovieFramesPerSecond, 0.1);
    movie->Start();
    // A limit on the wait: a decoder that delivers nothing fails the check below instead of
    // hanging the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (lastTime < 0.5 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Stopped before reading, so that the last time and the newest slot belong to the same frame.
    movie->Stop();
    ASSERT_GE(lastTime.load(), 0.5);
    // Rounded, since a time stamp a hair under its frame would truncate to the one before.
    const int frame = int(std::lround(lastTime.load() * kMenuMovieFramesPerSecond));
    const uint8_t* decoded = ring.SlotPixels(ring.TakeNewest());
    const double same = MeanDifference(decoded, MenuFrame(frame));
    // The control: a picture half the movie away must differ at least twice as much, or the first
    // comparison would say little.
    const double other = MeanDifference(decoded, MenuFrame(frame + kMenuMovieFrames / 2));
    EXPECT_LT(same, 6.0);
    EXPECT_GT(other, 2.0 * same);
}

TEST(OvMovieRealDecode, CutAndForeignFilesAreRefused)
{
    std::ifstream in(MenuMovie(), std::ios::binary);
    ASSERT_TRUE(in) << MenuMovie();
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure that the cut at 300 bytes below really loses most of the file.
    ASSERT_GT(whole.size(), 4096u);
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "korv-movie-fixtures";
    std::filesystem::create_directories(scratch);
    std::vector<uint8_t> noise(whole.size());
    // Fixed arithmetic instead of a random source, so a failure repeats with the same bytes.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 2654435761u >> 13);
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut.seq", std::vector<uint8_t>(whole.begin(), whole.begin() + 300)},
        {"empty.seq", {}},
        {"noise.seq", noise},
    };
    for (const auto& c : cases)
    {
        const std::filesystem::path path = scratch / c.name;
        // The stream is a temporary: it is closed at the end of this statement, so the bytes are
        // on file before Open reads them.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                    std::streamsize(c.bytes.size()));
        OvMovieTextureRenderer movie;
        EXPECT_FALSE(movie.Open(path.string().c_str(), false, false)) << c.name;
    }
    std::filesystem::remove_all(scratch);
}

}  // namespace
