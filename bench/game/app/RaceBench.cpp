// The race benchmark: the game itself (its application, engine, phases and renderer) runs six
// AI-driven crafts on each sample track and times a fixed number of frames after the countdown.
// Prints a table per track and, when asked, the same figures as JSON for comparing commits.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/app/CGameApplication.h"
#include "game/frontend/CLoadMapPhase.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CStartPhases.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"
#include "platform/gpu/Device.h"
#include "platform/system/System.h"

namespace
{
using Clock = std::chrono::steady_clock;

struct BenchOptions
{
    int32_t frames = 600;
    int32_t width = 1024;
    int32_t height = 768;
    int32_t shadows = -1;  // -1: the options' default
    int32_t flares = -1;
    int32_t anisotropy = -1;
    int32_t motionBlur = -1;    // the options' motion-blur mode: 0 off, 1 radial, 2 per pixel
    int32_t depthOfField = -1;
    int32_t reflection = -1;  // the video option's reflection quality, 1 to 4
    std::vector<std::string> tracks;
    std::string json;
};

// One profile section's share of the measured frames.
struct SectionFigure
{
    int32_t index = 0;
    std::string label;
    double millisecondsPerFrame = 0.0;
};

struct TrackFigures
{
    std::string track;
    bool ran = false;
    std::string error;
    double loadSeconds = 0.0;
    int32_t frames = 0;
    double meanFps = 0.0;
    double medianMs = 0.0;
    double p99Ms = 0.0;
    double maxMs = 0.0;
    double physicsCollectMs = 0.0;   // main thread waiting for the step and taking its reports
    double physicsSimulateMs = 0.0;  // the step itself, on the worker thread
    double cpuMsPerFrame = 0.0;      // process CPU time (all threads) per frame
    double drawCalls = 0.0;
    double stateChanges = 0.0;
    double textureBinds = 0.0;
    double programBinds = 0.0;
    int64_t peakRssKb = 0;
    std::vector<SectionFigure> sections;
};

void Usage()
{
    std::printf(
        "race_run [--frames=N] [--size=WxH] [--track=NAME]... [--json=FILE] [--shadows=0|1] [--flares=0|1]\n"
        "          [--anisotropy=N] [--reflection=1..4] [--motion-blur=0|1|2] [--dof=0|1]\n"
        "  Runs six AI crafts on each track (default: the sample tracks) and times N frames after\n"
        "  the countdown, on the package and maps beside the program.\n");
}

bool ParseSize(const std::string& text, int32_t& width, int32_t& height)
{
    return std::sscanf(text.c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
}

bool ParseArguments(int argc, char** argv, BenchOptions& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const auto value = [&](const char* key) -> const char* {
            const size_t length = std::strlen(key);
            return argument.compare(0, length, key) == 0 ? argument.c_str() + length : nullptr;
        };
        if (const char* text = value("--frames="))
            options.frames = std::max(1, std::atoi(text));
        else if (const char* text = value("--size="))
        {
            if (!ParseSize(text, options.width, options.height))
                return false;
        }
        else if (const char* text = value("--track="))
            options.tracks.push_back(text);
        else if (const char* text = value("--json="))
            options.json = text;
        else if (const char* text = value("--shadows="))
            options.shadows = std::atoi(text) != 0;
        else if (const char* text = value("--flares="))
            options.flares = std::atoi(text) != 0;
        else if (const char* text = value("--anisotropy="))
            options.anisotropy = std::max(1, std::atoi(text));
        else if (const char* text = value("--motion-blur="))
            options.motionBlur = std::clamp(std::atoi(text), 0, 2);
        else if (const char* text = value("--dof="))
            options.depthOfField = std::atoi(text) != 0;
        else if (const char* text = value("--reflection="))
            options.reflection = std::clamp(std::atoi(text), 1, 4);
        else
            return false;
    }
    return true;
}

// The sample tracks: one per track source of the content, by the map name it builds. The
// shipyard's garages ("_garage_<world>") are scenes, not races.
std::vector<std::string> SampleTracks()
{
    std::vector<std::string> names;
    std::error_code error;
    const std::filesystem::path sources = std::filesystem::path(KORV_BUILD_SOURCE_DIR) / "content/Maps/Tracks";
    for (const auto& entry : std::filesystem::directory_iterator(sources, error))
        if (entry.path().extension() == ".track" && !entry.path().stem().string().starts_with("_"))
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The process's resident-memory peak so far, from the kernel's status file.
int64_t PeakResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atoll(line.c_str() + 6);
    return 0;
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5));
    return values[index];
}

// Nothing on the stack or queued between races: the race phase's end gives its map back. A phase
// that queues others as it starts (the start phase queues the menus) is ended with them.
void EndAllPhases()
{
    OvPhaseManager& phases = OvPhaseManager::Get();
    for (int32_t round = 0; round < 8 && (phases.PendingRequests() > 0 || phases.Depth() > 0); ++round)
    {
        phases.ProcessRequests();
        phases.EndAll();
    }
}

TrackFigures RunTrack(const std::string& track, const BenchOptions& options)
{
    TrackFigures figures;
    figures.track = track;
    CGameApplication& application = CGameApplication::Get();
    CPlayGamePhase& race = CPlayGamePhase::Get();

    if (!CLoadMenuPhase::PrepareRace(OvString(track.c_str())))
    {
        figures.error = "the race could not be prepared (see the trace)";
        return figures;
    }
    // The player's slot is driven by the AI too; the camera follows it all the same.
    CRaceParticipant* lead = gRaceSetup.GetParticipant(0);
    gRaceSetup.SetParticipant(0, ParticipantAIMedium, lead->shipName, lead->team);

    // The map loads as in the game, a slice a frame behind the loading screen, until the screen
    // waits for a key; then the race starts as a key press would start it.
    OvPhaseManager& phases = OvPhaseManager::Get();
    CLoadMapPhase& loading = CLoadMapPhase::Get();
    const Clock::time_point loadStart = Clock::now();
    phases.Request(&loading, PhaseRequestPush);
    phases.ProcessRequests();
    constexpr int32_t kMaxLoadFrames = 100000;
    for (int32_t frame = 0; frame < kMaxLoadFrames && phases.Top() == &loading &&
                            loading.state != CLoadMapPhase::StateWaitingForKey;
         ++frame)
        application.RunFrame();
    figures.loadSeconds = std::chrono::duration<double>(Clock::now() - loadStart).count();
    if (phases.Top() != &loading || loading.state != CLoadMapPhase::StateWaitingForKey)
    {
        figures.error = "the map did not load (see the trace)";
        EndAllPhases();
        return figures;
    }
    loading.state = CLoadMapPhase::StateRaceRequested;
    // Started at once: until its Start the phase still holds the last race's state.
    phases.Request(&race, PhaseRequestSwitch);
    phases.ProcessRequests();

    // Intro, preview tour (skipped, as a key press would) and countdown, in game time.
    constexpr int32_t kMaxLeadInFrames = 20000;
    int32_t leadIn = 0;
    for (; leadIn < kMaxLeadInFrames && race.state != RaceState::kRacing; ++leadIn)
    {
        if (race.state == RaceState::kPreviewCameras && !race.previewsDone)
            race.SkipPreviewCameras();
        // The followed craft is the local one, as the player's is (no AI glow in front of the
        // camera); its slot stays an AI slot, so the AI drives it.
        if (!race.playerTuber && gRaceSetup.GetParticipant(0)->craft)
        {
            race.playerTuber = gRaceSetup.GetParticipant(0)->craft;
            race.playerTuber->SetLocalPlayer();
        }
        OvTimer::Get().minFrameTime = 0.0;  // measure the work, not the frame limiter
        application.RunFrame();
    }
    if (race.state != RaceState::kRacing)
    {
        figures.error = "the race never started";
        EndAllPhases();
        return figures;
    }

    OvTimer& timer = OvTimer::Get();
    std::vector<OvProfileSection> before(OvTimer::kSectionCount);
    for (int32_t i = 0; i < OvTimer::kSectionCount; ++i)
        before[i] = timer.Section(i);
    std::vector<double> frameMs;
    frameMs.reserve(size_t(options.frames));
    double simulateSeconds = 0.0;
    platform::gpu::FrameStatistics drawn;
    const platform::gpu::Device* device = gRenderDevice.GetDevice();
    const double cpuStart = ProcessCpuSeconds();
    const Clock::time_point runStart = Clock::now();
    for (int32_t frame = 0; frame < options.frames; ++frame)
    {
        timer.minFrameTime = 0.0;
        const Clock::time_point start = Clock::now();
        application.RunFrame();
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        simulateSeconds += OvPhysics::LastStepSeconds();
        if (device)
        {
            const platform::gpu::FrameStatistics& last = device->LastFrameStatistics();
            drawn.drawCalls += last.drawCalls;
            drawn.renderStateChanges += last.renderStateChanges;
            drawn.textureBinds += last.textureBinds;
            drawn.programBinds += last.programBinds;
        }
    }
    const double runSeconds = std::chrono::duration<double>(Clock::now() - runStart).count();
    const double frames = double(options.frames);
    figures.ran = true;
    figures.frames = options.frames;
    figures.meanFps = frames / runSeconds;
    figures.medianMs = Percentile(frameMs, 0.5);
    figures.p99Ms = Percentile(frameMs, 0.99);
    figures.maxMs = *std::max_element(frameMs.begin(), frameMs.end());
    figures.cpuMsPerFrame = (ProcessCpuSeconds() - cpuStart) * 1000.0 / frames;
    figures.physicsSimulateMs = simulateSeconds * 1000.0 / frames;
    figures.drawCalls = drawn.drawCalls / frames;
    figures.stateChanges = drawn.renderStateChanges / frames;
    figures.textureBinds = drawn.textureBinds / frames;
    figures.programBinds = drawn.programBinds / frames;
    for (int32_t i = 0; i < OvTimer::kSectionCount; ++i)
    {
        const OvProfileSection& now = timer.Section(i);
        if (now.count == before[i].count || !now.label)
            continue;
        const double ms = (now.total - before[i].total) * 1000.0 / frames;
        figures.sections.push_back({i, now.label, ms});
        if (i == 52)
            figures.physicsCollectMs = ms;
    }
    figures.peakRssKb = PeakResidentKilobytes();
    EndAllPhases();
    return figures;
}

void PrintTable(const std::vector<TrackFigures>& all, const BenchOptions& options)
{
    std::printf("\nRace benchmark: %d frames after the countdown at %dx%d, six AI crafts, reflection quality %d\n\n",
                options.frames, options.width, options.height, COptionsSettings::Get().reflection);
    std::printf("%-22s %8s %7s %8s %8s %8s %9s %9s %8s %7s %9s\n", "track", "load s", "fps", "med ms", "p99 ms",
                "max ms", "phys wait", "phys sim", "cpu ms", "draws", "peak MB");
    for (const TrackFigures& f : all)
    {
        if (!f.ran)
        {
            std::printf("%-22s  failed: %s\n", f.track.c_str(), f.error.c_str());
            continue;
        }
        std::printf("%-22s %8.2f %7.1f %8.2f %8.2f %8.2f %9.3f %9.3f %8.2f %7.0f %9.1f\n", f.track.c_str(),
                    f.loadSeconds, f.meanFps, f.medianMs, f.p99Ms, f.maxMs, f.physicsCollectMs, f.physicsSimulateMs,
                    f.cpuMsPerFrame, f.drawCalls, double(f.peakRssKb) / 1024.0);
    }
    for (const TrackFigures& f : all)
    {
        if (!f.ran)
            continue;
        std::printf("\n%s: milliseconds per frame by frame-timer section\n", f.track.c_str());
        for (const SectionFigure& s : f.sections)
            std::printf("  %4d %-34s %8.3f\n", s.index, s.label.c_str(), s.millisecondsPerFrame);
        std::printf("  state changes %.0f, texture binds %.0f, program binds %.0f per frame\n", f.stateChanges,
                    f.textureBinds, f.programBinds);
    }
}

std::string JsonText(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
    return out + "\"";
}

bool WriteJson(const std::vector<TrackFigures>& all, const BenchOptions& options)
{
    // Written beside and renamed over, so a half-written file never replaces an old result.
    const std::string temporary = options.json + ".tmp";
    {
        std::ofstream out(temporary);
        if (!out)
            return false;
        out << "{\n  \"frames\": " << options.frames << ",\n  \"width\": " << options.width
            << ",\n  \"height\": " << options.height << ",\n  \"tracks\": [";
        for (size_t t = 0; t < all.size(); ++t)
        {
            const TrackFigures& f = all[t];
            out << (t ? "," : "") << "\n    {\"track\": " << JsonText(f.track) << ", \"ran\": " << (f.ran ? "true" : "false");
            if (!f.ran)
            {
                out << ", \"error\": " << JsonText(f.error) << "}";
                continue;
            }
            out << ", \"loadSeconds\": " << f.loadSeconds << ", \"meanFps\": " << f.meanFps
                << ", \"frameMsMedian\": " << f.medianMs << ", \"frameMsP99\": " << f.p99Ms
                << ", \"frameMsMax\": " << f.maxMs << ", \"physicsCollectMs\": " << f.physicsCollectMs
                << ", \"physicsSimulateMs\": " << f.physicsSimulateMs << ", \"cpuMsPerFrame\": " << f.cpuMsPerFrame
                << ", \"drawCalls\": " << f.drawCalls << ", \"stateChanges\": " << f.stateChanges
                << ", \"textureBinds\": " << f.textureBinds << ", \"programBinds\": " << f.programBinds
                << ", \"peakRssKb\": " << f.peakRssKb << ", \"sectionsMsPerFrame\": {";
            for (size_t s = 0; s < f.sections.size(); ++s)
                out << (s ? ", " : "") << JsonText(f.sections[s].label) << ": " << f.sections[s].millisecondsPerFrame;
            out << "}}";
        }
        out << "\n  ]\n}\n";
        if (!out)
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, options.json, error);
    return !error;
}
}  // namespace

int main(int argc, char** argv)
{
    BenchOptions options;
    if (!ParseArguments(argc, argv, options))
    {
        Usage();
        return 2;
    }
    // Headless by default: without a display SDL draws off screen; sound mixes into nothing.
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The player's documents stay untouched: options and profiles live in a folder of the run.
    const std::filesystem::path documents =
        std::filesystem::temp_directory_path() / ("korv-race-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(documents);
    setenv("KORV_DOCUMENTS_DIR", documents.c_str(), 1);
    platform::system::SetWorkingFolder(platform::system::ExecutableFolder());
    if (options.tracks.empty())
        options.tracks = SampleTracks();
    if (options.tracks.empty())
    {
        std::fprintf(stderr, "race: no track sources in %s/content/Maps/Tracks\n", KORV_BUILD_SOURCE_DIR);
        return 1;
    }

    COptionsSettings& settings = COptionsSettings::Get();
    settings.width = options.width;
    settings.height = options.height;
    settings.vsync = 0;
    if (options.shadows >= 0)
        settings.shadows = uint8_t(options.shadows);
    if (options.anisotropy >= 0)
        settings.anisotropy = options.anisotropy;
    if (options.motionBlur >= 0)
        settings.motionBlur = options.motionBlur;
    if (options.depthOfField >= 0)
        settings.depthOfField = uint8_t(options.depthOfField);
    if (options.reflection >= 1)
        settings.reflection = options.reflection;
    settings.Save();

    CGameApplication& application = CGameApplication::Get();
    application.windowedPlay = true;
    int status = 0;
    if (!application.Initialize(2))
    {
        std::fprintf(stderr, "race: the game did not start\n");
        status = 1;
    }
    else
    {
        OvEngine::Get().tickCallback = &EngineTickCallback;
        if (options.flares >= 0)
            gRenderDevice.flares = uint8_t(options.flares);
        // The start phase loads the catalogues the race reads, then the menus would follow.
        OvPhaseManager::Get().ProcessRequests();
        EndAllPhases();
        // The loading menu's game-wide resources (camera descriptions, HUD fonts, in-game assets,
        // sound banks), which ending its phase skipped: without the cameras the view's field of
        // view is 0 and only the sky reaches the screen.
        LoadAllResources();
        std::vector<TrackFigures> all;
        for (const std::string& track : options.tracks)
        {
            std::fprintf(stderr, "race: %s...\n", track.c_str());
            all.push_back(RunTrack(track, options));
            if (!all.back().ran)
                status = 1;
        }
        PrintTable(all, options);
        if (!options.json.empty() && !WriteJson(all, options))
        {
            std::fprintf(stderr, "race: %s could not be written\n", options.json.c_str());
            status = 1;
        }
    }
    application.Shutdown(2);
    std::error_code error;
    std::filesystem::remove_all(documents, error);
    return status;
}
