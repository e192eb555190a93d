// The real executable started over a damaged "Packages.dat" (cut short, bits flipped): it starts or
// refuses with its message, and never crashes or trips the sanitizers. Each run gets a folder of
// its own with the executable linked in beside the damaged archive.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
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
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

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
        fs::create_directory_symlink(source / "Maps", root / "game" / "Maps");
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(root, error);
    }

    // Runs the game until it ends; one still running after a while is asked to end as the system
    // asks it. The exit status (128 + signal when it died of one) and its output.
    int Run(std::string& output)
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
        int status = 0;
        bool ended = false;
        for (int tenth = 0; tenth < 400 && !ended; ++tenth)
        {
            if (tenth == 120)
                kill(pid, SIGTERM);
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

    fs::path source;
    fs::path root;
};

TEST_P(DamagedStartTest, StartsOrRefusesWithoutACrash)
{
    const Damage& damage = GetParam();
    std::ifstream in(source / "Packages.dat", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    bytes.resize(size_t(double(bytes.size()) * damage.cutAt));
    if (damage.flipAt >= 0.0 && !bytes.empty())
        for (size_t i = 0; i < 8; ++i)
        {
            const size_t at = std::min(bytes.size() - 1, size_t(double(bytes.size()) * damage.flipAt) + i * 7);
            bytes[at] = char(bytes[at] ^ 0x5a);
        }
    std::ofstream(root / "game" / "Packages.dat", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

    std::string output;
    const int status = Run(output);
    EXPECT_GE(status, 0) << output;
    EXPECT_LT(status, 128) << "died of signal " << status - 128 << "\n" << output;
    EXPECT_EQ(output.find("AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Packages, DamagedStartTest,
                         ::testing::Values(Damage{"empty", 0.0, -1.0}, Damage{"cut_at_16_bytes", 16.0 / 4e7, -1.0},
                                           Damage{"cut_in_half", 0.5, -1.0}, Damage{"flipped_header", 1.0, 0.0},
                                           Damage{"flipped_middle", 1.0, 0.5}, Damage{"flipped_tail", 1.0, 0.99999}),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });
}  // namespace
