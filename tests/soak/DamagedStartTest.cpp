// The real executable started over a damaged "Packages.dat" or damaged map files (cut short, bits
// flipped, the map reader's fuzz corpus): it starts or refuses with its message, and never crashes
// or trips the sanitizers. Each run gets a folder of its own with the executable linked in beside
// the damaged files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{
struct Damage
{
    const char* name;
    double cutAt;         // keep this share of the file (1: all of it)
    double flipAt;        // flip a byte at this share of the file (negative: none)
    const char* trace = nullptr;  // what the game must say about it, if anything in particular
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

std::vector<char> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::vector<char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Cut to a share of the file, then eight bytes flipped from a share of what is left.
std::vector<char> Damaged(std::vector<char> bytes, double cutAt, double flipAt)
{
    bytes.resize(size_t(double(bytes.size()) * cutAt));
    if (flipAt >= 0.0 && !bytes.empty())
        for (size_t i = 0; i < 8; ++i)
        {
            const size_t at = std::min(bytes.size() - 1, size_t(double(bytes.size()) * flipAt) + i * 7);
            bytes[at] = char(bytes[at] ^ 0x5a);
        }
    return bytes;
}

bool Contains(const fs::path& path, const char* text)
{
    const std::vector<char> bytes = ReadAll(path);
    return std::string_view(bytes.data(), bytes.size()).find(text) != std::string_view::npos;
}

class DamagedStartTest : public ::testing::TestWithParam<Damage>
{
protected:
    void SetUp() override
    {
        const char* bin = std::getenv("KORV_TEST_BIN");
        ASSERT_NE(bin, nullptr);
        source = bin;
        ASSERT_TRUE(fs::exists(source / "korvathane"));
        // Beside the build, so the executable can be hard-linked rather than copied.
        root = fs::path(source).parent_path() / "tests" / ("soak-start-" + std::to_string(getpid()));
        fs::create_directories(root / "game");
        fs::create_directories(root / "runtime");
        fs::create_directories(root / "documents");
        fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_hard_link(source / "korvathane", root / "game" / "korvathane");
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(root, error);
    }

    // Runs the game until it ends; one still running after a while (or once its output holds
    // `until`) is asked to end as the system asks it. The exit status (128 + signal when it died
    // of one) and its output.
    int Run(std::string& output, const char* until = nullptr)
    {
        const fs::path log = root / "output.txt";
        const pid_t pid = fork();
        if (pid == 0)
        {
            setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
            setenv("KORV_DOCUMENTS_DIR", (root / "documents").c_str(), 1);
            setenv("KORV_NO_MESSAGE_BOX", "1", 1);
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 1);
            dup2(fd, 2);
            const std::string executable = (root / "game" / "korvathane").string();
            execl(executable.c_str(), executable.c_str(), "--no-movies", static_cast<char*>(nullptr));
            _exit(127);
        }
        // A loaded machine can take far longer than usual to reach the awaited trace, so a run
        // that waits for one is given a minute before it is asked to end.
        const int askAt = until ? 600 : 120;
        int askedAt = -1;
        int status = 0;
        bool ended = false;
        for (int tenth = 0; !ended && (askedAt < 0 || tenth < askedAt + 280); ++tenth)
        {
            if (askedAt < 0 && (tenth == askAt || (until && tenth % 5 == 0 && Contains(log, until))))
            {
                kill(pid, SIGTERM);
                askedAt = tenth;
            }
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!ended)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            output = "did not end when asked";
            return -1;
        }
        std::ifstream in(log);
        output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Neither a signal nor a sanitizer report, whether the game started or refused.
    void ExpectNoCrash(const char* trace = nullptr)
    {
        std::string output;
        const int status = Run(output, trace);
        if (trace)
            EXPECT_NE(output.find(trace), std::string::npos) << "no \"" << trace << "\" in\n" << output;
        EXPECT_GE(status, 0) << output;
        EXPECT_LT(status, 128) << "died of signal " << status - 128 << "\n" << output;
        EXPECT_EQ(output.find("AddressSanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
    }

    fs::path source;
    fs::path root;
};

using DamagedPackageTest = DamagedStartTest;

TEST_P(DamagedPackageTest, StartsOrRefusesWithoutACrash)
{
    const Damage& damage = GetParam();
    const std::vector<char> bytes = ReadAll(source / "Packages.dat");
    ASSERT_FALSE(bytes.empty());
    WriteAll(root / "game" / "Packages.dat", Damaged(bytes, damage.cutAt, damage.flipAt));
    fs::create_directory_symlink(source / "Maps", root / "game" / "Maps");
    ExpectNoCrash();
}

INSTANTIATE_TEST_SUITE_P(Packages, DamagedPackageTest,
                         ::testing::Values(Damage{"empty", 0.0, -1.0}, Damage{"cut_at_16_bytes", 16.0 / 4e7, -1.0},
                                           Damage{"cut_in_half", 0.5, -1.0}, Damage{"flipped_header", 1.0, 0.0},
                                           Damage{"flipped_middle", 1.0, 0.5}, Damage{"flipped_tail", 1.0, 0.99999}),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Every map file damaged at once, since the start reads the header of each one for the map
// choice. Each map is damaged at its own place: the n-th of m maps is cut (or flipped) at the
// share plus n / 2m of the rest, so one start meets several cuts.
using DamagedMapTest = DamagedStartTest;

std::vector<fs::path> MapFiles(const fs::path& maps)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(maps))
        if (entry.path().extension() == ".map")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The game's Maps folder with everything but the map files linked in.
void LinkMapFolder(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.path().extension() != ".map")
            fs::create_symlink(entry.path(), to / entry.path().filename());
}

TEST_P(DamagedMapTest, StartsOrRefusesWithoutACrash)
{
    const Damage& damage = GetParam();
    fs::create_symlink(source / "Packages.dat", root / "game" / "Packages.dat");
    LinkMapFolder(source / "Maps", root / "game" / "Maps");
    const std::vector<fs::path> maps = MapFiles(source / "Maps");
    ASSERT_FALSE(maps.empty());
    for (size_t n = 0; n < maps.size(); ++n)
    {
        const double spread = double(n) / double(maps.size());
        const double cutAt = damage.cutAt < 1.0 ? damage.cutAt + (1.0 - damage.cutAt) * spread * 0.5 : 1.0;
        const double flipAt = damage.flipAt >= 0.0 ? damage.flipAt + (1.0 - damage.flipAt) * spread * 0.5 : -1.0;
        WriteAll(root / "game" / "Maps" / maps[n].filename(), Damaged(ReadAll(maps[n]), cutAt, flipAt));
    }
    ExpectNoCrash(damage.trace);
}

// The map reader's fuzz corpus, one input in place of each map file (in turn, as many starts as
// it takes to use every input once).
using DamagedMapCorpusTest = DamagedStartTest;

TEST_F(DamagedMapCorpusTest, StartsOverTheFuzzCorpusWithoutACrash)
{
    const char* sourceDir = std::getenv("KORV_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    std::vector<fs::path> corpus;
    for (const auto& entry : fs::directory_iterator(fs::path(sourceDir) / "tests/fuzz/corpus/fuzz_map"))
        corpus.push_back(entry.path());
    std::sort(corpus.begin(), corpus.end());
    ASSERT_FALSE(corpus.empty());
    fs::create_symlink(source / "Packages.dat", root / "game" / "Packages.dat");
    LinkMapFolder(source / "Maps", root / "game" / "Maps");
    const std::vector<fs::path> maps = MapFiles(source / "Maps");
    ASSERT_FALSE(maps.empty());
    for (size_t first = 0; first < corpus.size(); first += maps.size())
    {
        for (size_t n = 0; n < maps.size(); ++n)
        {
            const fs::path& input = corpus[(first + n) % corpus.size()];
            SCOPED_TRACE(input.filename().string() + " as " + maps[n].filename().string());
            WriteAll(root / "game" / "Maps" / maps[n].filename(), ReadAll(input));
        }
        ExpectNoCrash();
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, DamagedMapTest,
                         ::testing::Values(Damage{"cut_in_the_header", 0.0003, -1.0, "the header record is cut short"},
                                           Damage{"cut_short", 0.3, -1.0},
                                           Damage{"flipped_header", 1.0, 0.0}, Damage{"flipped_body", 1.0, 0.3}),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });
}  // namespace
