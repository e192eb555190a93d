// Stands in for libFuzzer in the normal build: replays every input file given (or found in the
// folders given), then a fixed number of runs on mutations of them made from a fixed seed, so a
// CI run is short and the same every time. Usage: <target> [--runs=N] <file or folder>...
// A crash, sanitizer report or broken invariant ends the process as it would under libFuzzer.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Input = std::vector<uint8_t>;

struct Random {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    uint64_t Next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    size_t Below(size_t bound) { return bound == 0 ? 0 : static_cast<size_t>(Next() % bound); }
};

// Values that sit on the edges of counts, sizes and offsets.
constexpr int32_t kEdgeValues[] = {0, 1, -1, 2, 255, 256, 65535, 65536, 0x7FFFFFFF, INT32_MIN};

void Mutate(Input& input, Random& random)
{
    switch (random.Below(6)) {
    case 0:
        if (!input.empty())
            input[random.Below(input.size())] ^= static_cast<uint8_t>(1u << random.Below(8));
        break;
    case 1:
        if (!input.empty())
            input[random.Below(input.size())] = static_cast<uint8_t>(random.Next());
        break;
    case 2:
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(random.Below(input.size() + 1)), static_cast<uint8_t>(random.Next()));
        break;
    case 3:
        input.resize(random.Below(input.size() + 1));
        break;
    case 4:
        if (!input.empty()) {
            const size_t from = random.Below(input.size());
            const size_t length = 1 + random.Below(std::min<size_t>(input.size() - from, 64));
            input.erase(input.begin() + static_cast<std::ptrdiff_t>(from), input.begin() + static_cast<std::ptrdiff_t>(from + length));
        }
        break;
    case 5:
        if (input.size() >= 4) {
            const int32_t value = kEdgeValues[random.Below(std::size(kEdgeValues))];
            std::memcpy(&input[random.Below(input.size() - 3)], &value, 4);
        }
        break;
    }
}

void Collect(const std::filesystem::path& path, std::vector<std::filesystem::path>& files)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        std::vector<std::filesystem::path> found;
        for (const auto& item : std::filesystem::recursive_directory_iterator(path, error))
            if (item.is_regular_file())
                found.push_back(item.path());
        std::sort(found.begin(), found.end()); // the same order, so the same mutations, every run
        files.insert(files.end(), found.begin(), found.end());
    } else if (std::filesystem::is_regular_file(path, error))
        files.push_back(path);
    else
        std::fprintf(stderr, "skipped (not found): %s\n", path.string().c_str());
}

} // namespace

int main(int argc, char** argv)
{
    long runs = 0;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = std::strtol(argv[i] + 7, nullptr, 10);
        else
            Collect(argv[i], files);
    }

    std::vector<Input> inputs;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(inputs.back().data(), inputs.back().size());
    }
    if (inputs.empty())
        inputs.emplace_back(); // mutations of the empty input still test something

    Random random;
    for (long run = 0; run < runs; ++run) {
        Input input = inputs[static_cast<size_t>(run) % inputs.size()];
        for (size_t mutations = 1 + random.Below(4); mutations > 0; --mutations)
            Mutate(input, random);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("replayed %zu inputs and %ld mutations\n", files.size(), runs);
    return 0;
}
