// Fault runs on the three saves of the game ("options.sav", "profiles.sav", "Highscores.sav"):
// the game killed at random moments while saving, the save folder full, and damaged files read at
// start-up. Each fault runs in a child process, so a crash there fails the test instead of ending
// it. $KORV_SOAK_KILLS sets the length of the kill loop (the soak run takes 200 or more).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/HighscoreTable.h"
#include "game/frontend/SaveFolder.h"

namespace fs = std::filesystem;

namespace
{
using Bytes = std::vector<char>;

Bytes ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

int EnvironmentNumber(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

// Runs `body` in a child process; its exit status (128 + signal when it died of one).
int RunInChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Generation k of every save, written through the game's own save functions. Each file carries
// k in more than one place, so a file mixed from two generations shows.
void SaveGeneration(int32_t k)
{
    COptionsSettings& options = COptionsSettings::Get();
    options.width = 640 + k;
    options.height = 480 + k;
    options.Save();

    // Renamed in place: adding profiles would save the list half built.
    ProfileList& profiles = ProfileList::Get();
    if (profiles.Profiles().Count() != 2)
    {
        profiles.Clear();
        profiles.Add(OvString("first"));
        profiles.Add(OvString("second"));
    }
    int32_t index = 0;
    for (CProfile* profile : profiles.Profiles())
    {
        profile->name = OvString(((index == 0 ? "first " : "second ") + std::to_string(k)).c_str());
        if (index++ == 0)
            profiles.SetCurrent(profile);
    }
    profiles.Save();

    HighscoreTable::Instance().Insert(0, 1, OvString(("racer " + std::to_string(k)).c_str()), k, 1000000 + k,
                                      float(k));
}

// The generation each file holds, or -1 when it is missing, damaged or mixed.
struct Generations
{
    int32_t options = -1, profiles = -1, highscores = -1;
};

int32_t NumberAfter(const OvString& text, const std::string& prefix)
{
    const std::string value = text.Text();
    return value.rfind(prefix, 0) == 0 ? std::atoi(value.c_str() + prefix.size()) : -1;
}

Generations ReadGenerations()
{
    Generations found;
    COptionsSettings options;
    options.width = -1;
    std::error_code error;
    if (fs::file_size(SaveFilePath("options.sav").Text(), error) == size_t(COptionsSettings::kFileSize) &&
        options.LoadFrom(SaveFilePath("options.sav")) && options.height - 480 == options.width - 640)
        found.options = options.width - 640;

    ProfileList& profiles = ProfileList::Get();
    profiles.LoadFrom(SaveFilePath("profiles.sav"));
    if (!profiles.LoadedDamagedFile() && profiles.Profiles().Count() == 2 && profiles.Current())
    {
        const int32_t a = NumberAfter(profiles.Current()->name, "first ");
        CProfile* second = profiles.Find(OvString(("second " + std::to_string(a)).c_str()));
        found.profiles = second ? a : -1;
    }

    HighscoreTable table(SaveFilePath(HighscoreTable::kFileName));
    table.Load();
    const SHighscore best = table.Get(0, 1, 0);
    if (!table.LoadedDamaged() && best.frags == best.score - 1000000 && NumberAfter(best.name, "racer ") == best.frags)
        found.highscores = best.frags;
    return found;
}

class SaveFaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/korv-soak-saves-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        documents = pattern;
        setenv("KORV_DOCUMENTS_DIR", documents.c_str(), 1);
        fs::create_directories(GetSaveFolder().Text());
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(documents, error);
    }

    fs::path documents;
};

// Killed while saving, again and again: afterwards each file is whole, of the generation before
// the kill or a later one, never missing and never a mix of two.
TEST_F(SaveFaultsTest, KilledWhileSavingLeavesTheOldOrTheNewFile)
{
    SaveGeneration(0);
    Generations last = ReadGenerations();
    ASSERT_EQ(last.options, 0);
    ASSERT_EQ(last.profiles, 0);
    ASSERT_EQ(last.highscores, 0);

    const int kills = EnvironmentNumber("KORV_SOAK_KILLS", 12);
    std::mt19937 random(uint32_t(EnvironmentNumber("KORV_SOAK_SEED", 75)));
    int32_t next = 1;
    int survived = 0;
    for (int round = 0; round < kills; ++round)
    {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0)
        {
            ProfileList::Get().Load();
            for (int32_t k = next;; ++k)
                SaveGeneration(k);
        }
        // Each round saves some hundred generations at most, so a kill lands in a varied place.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 60000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFSIGNALED(status))
            ++survived;  // ended on its own: a crash while saving
        const Generations now = ReadGenerations();
        ASSERT_GE(now.options, last.options) << "options.sav after kill " << round;
        ASSERT_GE(now.profiles, last.profiles) << "profiles.sav after kill " << round;
        ASSERT_GE(now.highscores, last.highscores) << "Highscores.sav after kill " << round;
        last = now;
        next = std::max({now.options, now.profiles, now.highscores}) + 1000;
    }
    EXPECT_EQ(survived, 0);
    std::printf("soak: kill loop %d kills, last generations %d %d %d\n", kills, last.options, last.profiles,
                last.highscores);
}

// A save folder with no room left: each save fails and the old files stay as they were. The room
// runs out through the file-size limit, which fails writes as a full disk does without a mount.
TEST_F(SaveFaultsTest, FullSaveFolderFailsAndKeepsTheOldFiles)
{
    SaveGeneration(7);
    const char* names[] = {"options.sav", "profiles.sav", HighscoreTable::kFileName};
    std::vector<Bytes> before;
    for (const char* name : names)
        before.push_back(ReadBytes(SaveFilePath(name).Text()));

    const int status = RunInChild([] {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with an error
        const rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        COptionsSettings::Get().width = 1;
        const bool options = COptionsSettings::Get().Save();
        ProfileList::Get().Add(OvString("one more"));
        const bool profiles = ProfileList::Get().Save();
        HighscoreTable::Instance().Insert(0, 1, OvString("late"), 9, 2000000, 1.0f);
        const bool highscores = HighscoreTable::Instance().Save();
        return (options ? 1 : 0) | (profiles ? 2 : 0) | (highscores ? 4 : 0);
    });
    EXPECT_EQ(status, 0) << "bit set: that save reported success (1 options, 2 profiles, 4 high scores)";
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(ReadBytes(SaveFilePath(names[i]).Text()), before[i]) << names[i];
}

// Damaged saves at start-up, from the fuzz corpora, cut short and with bits flipped: reading never
// crashes, and the next save keeps the damaged profiles and high scores aside before replacing them.
struct DamagedSave
{
    const char* corpus;
    const char* fileName;
    bool keepsCopy;
};

void PrintTo(const DamagedSave& save, std::ostream* out) { *out << save.fileName; }

class DamagedSaveTest : public SaveFaultsTest, public ::testing::WithParamInterface<DamagedSave>
{
};

std::vector<Bytes> DamagedVariants(const Bytes& original)
{
    std::vector<Bytes> variants{original};
    for (size_t cut : {size_t(0), size_t(1), original.size() / 2, original.size() > 0 ? original.size() - 1 : 0})
        if (cut < original.size())
            variants.emplace_back(original.begin(), original.begin() + std::ptrdiff_t(cut));
    std::mt19937 random(uint32_t(original.size()));
    for (int flips = 0; flips < 6 && !original.empty(); ++flips)
    {
        Bytes flipped = original;
        for (int bit = 0; bit <= flips; ++bit)
            flipped[random() % flipped.size()] ^= char(1 << (random() % 8));
        variants.push_back(flipped);
    }
    return variants;
}

TEST_P(DamagedSaveTest, StartsAndKeepsACopyOfTheDamagedFile)
{
    const DamagedSave& save = GetParam();
    const fs::path corpus = fs::path(KORV_SOAK_SOURCE_DIR) / "tests/fuzz/corpus" / save.corpus;
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    const fs::path path = SaveFilePath(save.fileName).Text();
    const fs::path copy = path.string() + ".damaged";
    int tried = 0;
    for (const auto& entry : fs::directory_iterator(corpus))
        for (const Bytes& bytes : DamagedVariants(ReadBytes(entry.path())))
        {
            ++tried;
            WriteBytes(path, bytes);
            fs::remove(copy);
            // 1: the load said damaged; 0: read as whole; 128+: crashed.
            const int status = RunInChild([&] {
                if (std::string(save.fileName) == "options.sav")
                {
                    COptionsSettings::Get().Load();
                    return COptionsSettings::Get().Save() ? 0 : 3;
                }
                if (std::string(save.fileName) == "profiles.sav")
                {
                    ProfileList::Get().Load();
                    const bool damaged = ProfileList::Get().LoadedDamagedFile();
                    return ProfileList::Get().Save() ? int(damaged) : 3;
                }
                HighscoreTable& table = HighscoreTable::Instance();
                table.Load();
                const bool damaged = table.LoadedDamaged();
                return table.Save() ? int(damaged) : 3;
            });
            ASSERT_LT(status, 2) << entry.path() << " variant " << tried << ": status " << status;
            if (save.keepsCopy && status == 1)
            {
                EXPECT_EQ(ReadBytes(copy), bytes) << entry.path() << " variant " << tried;
            }
        }
    EXPECT_GT(tried, 0);
}

INSTANTIATE_TEST_SUITE_P(Saves, DamagedSaveTest,
                         ::testing::Values(DamagedSave{"fuzz_options", "options.sav", false},
                                           DamagedSave{"fuzz_profiles", "profiles.sav", true},
                                           DamagedSave{"fuzz_highscores", "Highscores.sav", true}),
                         [](const ::testing::TestParamInfo<DamagedSave>& info) {
                             return std::string(info.param.corpus).substr(5);
                         });
}  // namespace
