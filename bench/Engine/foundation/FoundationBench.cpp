// Strings and the string-keyed map side by side with std::string and std::unordered_map.
#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvString.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Times text building, growing and joining, then map inserts and look-ups, running each workload
// once on the engine's types and once on the standard library's so that the two results can be
// compared. The map benchmarks draw on two key tables, the second converted from the first, so
// both maps see the same texts in the same order. Set-up stays outside the timed loops where it is
// not part of the question, and results go through DoNotOptimize so that the compiler cannot
// discard the work.
constexpr int kKeyCount = 100000;

// Keys shaped like the engine's resource and setting names.
const std::vector<std::string>& Keys()
{
    // Built on the first call and shared from then on; the benchmarks call this before their timed
    // loop, so the building is not measured. The level repeats every 97 keys but the surface
    // number does not, which keeps the keys distinct: i = 98 gives "textures.level1.surface98".
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        k.reserve(kKeyCount);
        for (int i = 0; i < kKeyCount; ++i)
            k.push_back("textures.level" + std::to_string(i % 97) + ".surface" + std::to_string(i));
        return k;
    }();
    return keys;
}

const std::vector<OvString>& OvKeys()
{
    static const std::vector<OvString> keys = [] {
        std::vector<OvString> k;
        k.reserve(kKeyCount);
        for (const std::string& key : Keys())
            k.emplace_back(key.c_str());
        return k;
    }();
    return keys;
}

// A short key assembled from parts, as a frame does many times.
void OvStringAppend(benchmark::State& state)
{
    for (auto _ : state)
    {
        OvString s("Sounds");
        s.AppendChar('.').AppendText("Balance").AppendChar('.').AppendText("Menu.Click");
        s.AppendNumber(static_cast<uint32_t>(state.iterations()), 0, 10, false);
        benchmark::DoNotOptimize(s.Text());
    }
}
BENCHMARK(OvStringAppend);

void StdStringAppend(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::string s("Sounds");
        s.append(1, '.').append("Balance").append(1, '.').append("Menu.Click");
        s += std::to_string(state.iterations());
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(StdStringAppend);

// Growing one text byte by byte up to the given length.
void OvStringGrow(benchmark::State& state)
{
    for (auto _ : state)
    {
        // A new string each iteration, so the time covers the whole growth from empty: 64 or 4096
        // appends, as registered below.
        OvString s;
        for (int64_t i = 0; i < state.range(0); ++i)
            s.AppendChar('x');
        benchmark::DoNotOptimize(s.Text());
    }
}
BENCHMARK(OvStringGrow)->Arg(64)->Arg(4096);

void StdStringGrow(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::string s;
        for (int64_t i = 0; i < state.range(0); ++i)
            s.push_back('x');
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(StdStringGrow)->Arg(64)->Arg(4096);

void OvStringConcat(benchmark::State& state)
{
    // Both operands are made before the loop, leaving only the join and the release of its result
    // to be timed.
    OvString folder("Packages.Textures.");
    OvString name("Hull_Diffuse");
    for (auto _ : state)
    {
        OvString joined = folder.Concat(name);
        benchmark::DoNotOptimize(joined.Text());
    }
}
BENCHMARK(OvStringConcat);

void StdStringConcat(benchmark::State& state)
{
    std::string folder("Packages.Textures.");
    std::string name("Hull_Diffuse");
    for (auto _ : state)
    {
        std::string joined = folder + name;
        benchmark::DoNotOptimize(joined.data());
    }
}
BENCHMARK(StdStringConcat);

void OvHashMapInsert(benchmark::State& state)
{
    const std::vector<OvString>& keys = OvKeys();
    for (auto _ : state)
    {
        // The map lives for one iteration, so its destruction is timed along with the 100,000
        // inserts.
        OvHashMap<int> map;
        for (int i = 0; i < kKeyCount; ++i)
            map.Insert(keys[i], i);
        benchmark::DoNotOptimize(map.Count());
    }
    state.SetItemsProcessed(state.iterations() * kKeyCount);
}
BENCHMARK(OvHashMapInsert)->Unit(benchmark::kMillisecond);

void StdUnorderedMapInsert(benchmark::State& state)
{
    const std::vector<std::string>& keys = Keys();
    for (auto _ : state)
    {
        // No reserve here: the rehashes on the way to 100,000 entries are part of the figure.
        std::unordered_map<std::string, int> map;
        for (int i = 0; i < kKeyCount; ++i)
            map.emplace(keys[i], i);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * kKeyCount);
}
BENCHMARK(StdUnorderedMapInsert)->Unit(benchmark::kMillisecond);

// 127 buckets hold about 800 keys each at 10^5 keys: the map is built for a few hundred names,
// and this shows the price of the chain walk at the large end.
void OvHashMapFind(benchmark::State& state)
{
    const std::vector<OvString>& keys = OvKeys();
    OvHashMap<int> map;
    for (int i = 0; i < kKeyCount; ++i)
        map.Insert(keys[i], i);
    int64_t sum = 0;
    for (auto _ : state)
    {
        // The stride picks keys 0, 97, 194 and so on up to 99,910. Each of them has i % 97 == 0,
        // so the probed keys all begin with "textures.level0." and differ only in the surface
        // number.
        for (int i = 0; i < kKeyCount; i += 97)
        {
            int value = 0;
            map.Find(keys[i], value);
            sum += value;
        }
    }
    benchmark::DoNotOptimize(sum);
    // The division rounds up to match the loop: (100000 + 96) / 97 = 1031 look-ups per iteration.
    // Change it together with the stride.
    state.SetItemsProcessed(state.iterations() * ((kKeyCount + 96) / 97));
}
BENCHMARK(OvHashMapFind);

void StdUnorderedMapFind(benchmark::State& state)
{
    const std::vector<std::string>& keys = Keys();
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < kKeyCount; ++i)
        map.emplace(keys[i], i);
    int64_t sum = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kKeyCount; i += 97)
        {
            // Each probed key was inserted above, so find cannot return end() and the dereference
            // below is valid.
            auto it = map.find(keys[i]);
            sum += it->second;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * ((kKeyCount + 96) / 97));
}
BENCHMARK(StdUnorderedMapFind);
}  // namespace
