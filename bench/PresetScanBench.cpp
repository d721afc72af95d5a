// The preset library with a large folder: 2,000 presets as the processor writes them. A full scan
// with nothing left to rewrite (what every new instance and every editor opening pays), the
// listing alone (the preset bar's look-ups, the render tool's --list-presets), and a new
// processor instance starting up beside the library.

#include "presets/PresetManager.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
constexpr int presetCount = 2000;

// A home folder of its own, holding the library, for the whole run.
struct Library
{
    Library()
    {
        home = juce::File::createTempFile ("preset-bench");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        manager.presetFolder = PresetManager::defaultPresetFolder();
        manager.presetFolder.createDirectory();

        PluginProcessor factory (PluginProcessor::StartUp::factorySettings);
        juce::MemoryBlock state;
        factory.getStateInformation (state);
        for (int i = 0; i < presetCount; ++i)
        {
            const auto name = i == 0 ? juce::String ("Default") : "Bus " + juce::String (i).paddedLeft ('0', 4);
            manager.presetFolder.getChildFile (name + Globals::PresetExtention).replaceWithData (state.getData(), state.getSize());
        }
        manager.scan(); // from here on every file holds its own name and position
    }

    ~Library() { home.deleteRecursively(); }

    juce::File home;
    PresetManager manager;
};

Library& library()
{
    static Library instance;
    return instance;
}

void fullScanWithNothingToRewrite (benchmark::State& state)
{
    auto& lib = library();
    for (auto _ : state)
        benchmark::DoNotOptimize (lib.manager.scan());
    state.counters["presets"] = presetCount;
}

void listingInBrowserOrder (benchmark::State& state)
{
    auto& lib = library();
    for (auto _ : state)
        benchmark::DoNotOptimize (lib.manager.sortedPresets());
}

void newInstanceStartUp (benchmark::State& state)
{
    library();
    for (auto _ : state)
    {
        PluginProcessor processor;
        benchmark::DoNotOptimize (processor.getLatencySamples());
    }
}
} // namespace

BENCHMARK (fullScanWithNothingToRewrite)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (listingInBrowserOrder)->Unit (benchmark::kMillisecond)->MinTime (1.0);
BENCHMARK (newInstanceStartUp)->Unit (benchmark::kMillisecond)->MinTime (2.0);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
