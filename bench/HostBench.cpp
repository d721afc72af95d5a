// What a plug-in costs in a host: loads VST3 or LV2 plug-ins through the framework's hosting code
// (the host test's loader), feeds each the same generated stereo programme in 512-sample blocks at
// 44.1, 48, 96 and 192 kHz, and prints the audio thread's CPU seconds per second of audio and the
// real-time factor. Then a second of silence after the programme, which must cost no more than the
// programme (no denormal stalls). The machine is shared and noisy: every subject is loaded at
// once and the programme is played to each in turn, round after round; each figure is the least
// a round took, so that a moment when the machine was busy elsewhere does not count. Each rate
// ends with Brenmoor's ratios to its peers, measured in that one run, and the goals they meet.
//
//   brenmoor-host-bench                       Brenmoor in four settings and the peers a user
//                                             would chain for the same job, in one run
//   brenmoor-host-bench --seconds 6 --rounds 3 --rates 48000
//                                             shorter: seconds of programme per round, rounds, rates
//   brenmoor-host-bench --plugin lv2 URI [--set NAME=NORMALISED]...   any one plug-in
//   brenmoor-host-bench --instances N vst3|lv2 BLOCK
//                                             memory and time of adding an instance: N instances of
//                                             Brenmoor in one process, each prepared for the host
//                                             block BLOCK and run once (one figure a process: freed
//                                             memory would flatter the next figure)

#include "PluginHost.h"
#include "programme/DemoProgramme.h"

#include <ctime>
#include <unistd.h>
#include <iostream>

namespace
{
constexpr int blockSize = 512;

struct Setting
{
    juce::String parameterName;
    float normalised;
};

struct Subject
{
    juce::String label;
    hosting::Format format;
    juce::String location;
    std::vector<Setting> settings;
    bool isPeer = false;
};

struct Cost
{
    double cpuPerSecond = 0.0;     // CPU seconds per second of audio
    double silencePerSecond = 0.0; // the same for the second of silence that follows
    juce::String error;
};

// The time this thread, the audio thread, spent.
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

// Runs `source` through in blocks and returns the CPU seconds the processing took.
double runThrough (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& source)
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    double spent = 0.0;
    for (int start = 0; start < source.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, source.getNumSamples() - start);
        block.setSize (2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, source, c, start, n);
        midi.clear();
        const double before = threadCpuSeconds();
        plugin.processBlock (block, midi);
        spent += threadCpuSeconds() - before;
    }
    return spent;
}

// A subject loaded, prepared and set up, with the least cost seen in any round.
struct Measured
{
    const Subject* subject = nullptr;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    Cost cost { 1.0e9, 1.0e9, {} };
};

Measured load (hosting::PluginHost& host, const Subject& subject, double sampleRate)
{
    Measured m;
    m.subject = &subject;
    auto loaded = host.load (subject.format, subject.location, sampleRate, blockSize);
    if (loaded.instance == nullptr)
    {
        m.cost.error = loaded.error;
        return m;
    }
    auto& plugin = *loaded.instance;
    plugin.setProcessingPrecision (juce::AudioProcessor::singlePrecision);
    plugin.prepareToPlay (sampleRate, blockSize);
    for (const auto& s : subject.settings)
    {
        bool found = false;
        for (auto* p : plugin.getParameters())
            if (p->getName (100).equalsIgnoreCase (s.parameterName))
            {
                p->setValueNotifyingHost (s.normalised);
                found = true;
            }
        if (! found)
        {
            m.cost.error = "no parameter \"" + s.parameterName + "\"";
            return m;
        }
    }

    // A few blocks first so that every change is applied and every ramp has started.
    juce::AudioBuffer<float> warmUp (2, blockSize * 8);
    warmUp.clear();
    runThrough (plugin, warmUp);
    m.instance = std::move (loaded.instance);
    return m;
}

// One round: the programme, then a second of silence.
void playRound (Measured& m, const juce::AudioBuffer<float>& programmeAudio, const juce::AudioBuffer<float>& silence, double sampleRate)
{
    if (m.instance == nullptr)
        return;
    const double seconds = programmeAudio.getNumSamples() / sampleRate;
    m.cost.cpuPerSecond = juce::jmin (m.cost.cpuPerSecond, runThrough (*m.instance, programmeAudio) / seconds);
    m.cost.silencePerSecond = juce::jmin (m.cost.silencePerSecond, runThrough (*m.instance, silence) / (silence.getNumSamples() / sampleRate));
}

const juce::String brenmoorDefaultsLabel = "Brenmoor, defaults", calfSaturatorLabel = "Calf Saturator";

// A ratio of two costs and the goal it is held to: every stage on at most 0.7 of the four peers
// together (0.85 with the HD oversampler), the defaults no dearer than the cheapest peer.
void printRatio (const juce::String& label, double ratio, double goal)
{
    std::cout << label.paddedRight (' ', 38) << juce::String (ratio, 3).paddedLeft (' ', 6) << "   goal <= "
              << juce::String (goal, 2) << (ratio <= goal ? "  holds" : "  MISSED") << "\n";
}

std::vector<Subject> standardSubjects()
{
    const juce::String brenmoor = BRENMOOR_BUILT_VST3;
    const std::vector<Setting> everyStage {
        { "Sat", 0.8f / 1.5f }, { "Sweet SW", 1.0f }, { "Sweet", 0.5f }, { "O2 SW", 1.0f }, { "O2", 0.5f },
        { "Oomph SW", 1.0f }, { "Oomph", 20.0f / 35.0f }, { "Oomph Attn", 0.5f }, { "Poomph SW", 1.0f },
        { "Poomph Attn", 0.5f }, { "Clip SW", 1.0f }, { "Clip", 15.0f / 18.0f }, { "Clip Knee", 4.0f / 8.5f },
        { "Mix", 0.2f },
    };
    auto withType = [&] (float type)
    {
        auto s = everyStage;
        s.push_back ({ "OS Type", type });
        return s;
    };

    return {
        { brenmoorDefaultsLabel, hosting::Format::vst3, brenmoor, {} },
        { "Brenmoor, every stage, VINT.", hosting::Format::vst3, brenmoor, withType (0.0f) },
        { "Brenmoor, every stage, INT.", hosting::Format::vst3, brenmoor, withType (0.5f) },
        { "Brenmoor, every stage, HD", hosting::Format::vst3, brenmoor, withType (1.0f) },
        { calfSaturatorLabel, hosting::Format::lv2, "http://calf.sourceforge.net/plugins/Saturator", {}, true },
        { "Calf Bass Enhancer", hosting::Format::lv2, "http://calf.sourceforge.net/plugins/BassEnhancer", {}, true },
        { "Calf Exciter", hosting::Format::lv2, "http://calf.sourceforge.net/plugins/Exciter", {}, true },
        // Oversampling "Full x8(2L)": step 19 of 0 to 20.
        { "LSP Limiter Stereo, 8x", hosting::Format::lv2, "http://lsp-plug.in/plugins/lv2/limiter_stereo",
          { { "Oversampling", 19.0f / 20.0f } }, true },
    };
}

// The process's resident memory in bytes.
juce::int64 residentBytes()
{
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), " ", "");
    return fields[1].getLargeIntValue() * (juce::int64) sysconf (_SC_PAGESIZE);
}

// Adds `count` instances of the built plug-in to a host, each prepared for the host block `block`
// and given one block, and prints what each added to the process's resident memory and how long
// adding it took. The first instance, which loads the library, is not counted.
int measureInstances (int count, hosting::Format format, int block)
{
    juce::String location = BRENMOOR_BUILT_VST3;
    if (format == hosting::Format::lv2)
    {
        // The LV2 world finds bundles in its folders: the built one goes into this run's ~/.lv2.
        const juce::File built (BRENMOOR_BUILT_LV2);
        const auto bundle = juce::File ("~/.lv2").getChildFile (built.getFileName());
        bundle.getParentDirectory().createDirectory();
        built.copyDirectoryTo (bundle);
        location = bundle.getFullPathName();
    }
    hosting::PluginHost host;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    juce::AudioBuffer<float> audio (2, block);
    juce::MidiBuffer midi;
    juce::String error;
    const auto add = [&]
    {
        auto loaded = host.load (format, location, 48000.0, block);
        if (loaded.instance == nullptr)
        {
            error = loaded.error;
            return false;
        }
        loaded.instance->prepareToPlay (48000.0, block);
        audio.clear();
        loaded.instance->processBlock (audio, midi);
        instances.push_back (std::move (loaded.instance));
        return true;
    };
    if (! add())
    {
        std::cerr << "brenmoor-host-bench: " << error << "\n";
        return 1;
    }
    const auto memoryBefore = residentBytes();
    const auto timeBefore = juce::Time::getMillisecondCounterHiRes();
    for (int i = 0; i < count; ++i)
        if (! add())
        {
            std::cerr << "brenmoor-host-bench: " << error << "\n";
            return 1;
        }
    const double milliseconds = (juce::Time::getMillisecondCounterHiRes() - timeBefore) / count;
    const double megabytes = (double) (residentBytes() - memoryBefore) / count / (1024.0 * 1024.0);
    std::cout << hosting::formatName (format) << ", host block " << block << ": " << juce::String (megabytes, 2)
              << " MB and " << juce::String (milliseconds, 1) << " ms per added instance (" << count << " instances)\n";
    return 0;
}

int usage (const juce::String& problem)
{
    std::cerr << "brenmoor-host-bench: " << problem << "\n"
              << "usage: brenmoor-host-bench [--seconds S] [--rounds N] [--rates R,R...] [--plugin vst3|lv2 LOCATION [--set NAME=NORMALISED]...]\n"
              << "       brenmoor-host-bench --instances N vst3|lv2 BLOCK\n";
    return 2;
}

int run (const juce::StringArray& args)
{
    double seconds = 12.0;
    int rounds = 5;
    std::vector<double> rates { 44100.0, 48000.0, 96000.0, 192000.0 };
    std::vector<Subject> subjects;

    if (args.size() == 4 && args[0] == "--instances")
    {
        const int count = args[1].getIntValue(), block = args[3].getIntValue();
        const auto format = args[2].toLowerCase();
        if (count < 1 || count > 256 || block < 1 || block > 65536 || (format != "vst3" && format != "lv2"))
            return usage ("--instances takes a count (1 to 256), vst3 or lv2, and a host block (1 to 65536)");
        return measureInstances (count, format == "vst3" ? hosting::Format::vst3 : hosting::Format::lv2, block);
    }

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        if (a == "--seconds" && i + 1 < args.size())
        {
            seconds = args[++i].getDoubleValue();
            if (! (seconds >= 1.0 && seconds <= 3600.0))
                return usage ("--seconds takes 1 to 3600");
        }
        else if (a == "--rounds" && i + 1 < args.size())
        {
            rounds = args[++i].getIntValue();
            if (rounds < 1 || rounds > 100)
                return usage ("--rounds takes 1 to 100");
        }
        else if (a == "--rates" && i + 1 < args.size())
        {
            rates.clear();
            for (const auto& r : juce::StringArray::fromTokens (args[++i], ",", ""))
            {
                const double rate = r.getDoubleValue();
                if (! (rate >= 8000.0 && rate <= 384000.0))
                    return usage ("--rates takes sample rates from 8000 to 384000, separated by commas");
                rates.push_back (rate);
            }
        }
        else if (a == "--plugin" && i + 2 < args.size())
        {
            const auto format = args[++i].toLowerCase();
            if (format != "vst3" && format != "lv2")
                return usage ("the format is vst3 or lv2");
            const auto location = args[++i];
            subjects.push_back ({ location, format == "vst3" ? hosting::Format::vst3 : hosting::Format::lv2, location, {} });
        }
        else if (a == "--set" && i + 1 < args.size() && ! subjects.empty())
        {
            const auto setting = args[++i];
            if (! setting.containsChar ('='))
                return usage ("--set takes NAME=NORMALISED");
            subjects.back().settings.push_back ({ setting.upToFirstOccurrenceOf ("=", false, false).trim(),
                                                  juce::jlimit (0.0f, 1.0f, setting.fromFirstOccurrenceOf ("=", false, false).getFloatValue()) });
        }
        else
        {
            return usage ("unknown argument " + a);
        }
    }
    if (subjects.empty())
        subjects = standardSubjects();

    hosting::PluginHost host;
    bool failed = false;
    for (const double sampleRate : rates)
    {
        const auto programmeAudio = programme::makeDemoMix (sampleRate, seconds);
        juce::AudioBuffer<float> silence (2, (int) sampleRate);
        silence.clear();
        std::cout << "Stereo programme at " << sampleRate / 1000.0 << " kHz, 512-sample blocks, single precision: the least of "
                  << rounds << " rounds of " << seconds << " s.\n\n";
        std::cout << juce::String ("plug-in").paddedRight (' ', 34) << juce::String ("CPU s/s").paddedLeft (' ', 10)
                  << juce::String ("% core").paddedLeft (' ', 9) << juce::String ("RT factor").paddedLeft (' ', 11)
                  << juce::String ("silence/loud").paddedLeft (' ', 14) << "\n";

        std::vector<Measured> measured;
        for (const auto& subject : subjects)
            measured.push_back (load (host, subject, sampleRate));
        for (int round = 0; round < rounds; ++round)
            for (auto& m : measured)
                playRound (m, programmeAudio, silence, sampleRate);

        double peersTogether = 0.0, brenmoorDefaults = 0.0, calfSaturator = 0.0;
        int peersMeasured = 0;
        std::vector<std::pair<juce::String, double>> brenmoorAllOn;
        for (auto& m : measured)
        {
            const auto& subject = *m.subject;
            const auto& cost = m.cost;
            std::cout << subject.label.paddedRight (' ', 34);
            if (cost.error.isNotEmpty())
            {
                std::cout << "  not measured: " << cost.error << "\n";
                failed = failed || ! subject.isPeer;
                continue;
            }
            std::cout << juce::String (cost.cpuPerSecond, 5).paddedLeft (' ', 10)
                      << juce::String (100.0 * cost.cpuPerSecond, 2).paddedLeft (' ', 9)
                      << juce::String (1.0 / juce::jmax (1.0e-12, cost.cpuPerSecond), 1).paddedLeft (' ', 11)
                      << juce::String (cost.silencePerSecond / juce::jmax (1.0e-12, cost.cpuPerSecond), 2).paddedLeft (' ', 14) << "\n";
            if (subject.isPeer)
            {
                peersTogether += cost.cpuPerSecond;
                ++peersMeasured;
                if (subject.label == calfSaturatorLabel)
                    calfSaturator = cost.cpuPerSecond;
            }
            else if (subject.label == brenmoorDefaultsLabel)
            {
                brenmoorDefaults = cost.cpuPerSecond;
            }
            else if (subject.label.contains ("every stage"))
            {
                brenmoorAllOn.emplace_back (subject.label, cost.cpuPerSecond);
            }
            m.instance->releaseResources();
        }

        if (peersMeasured > 0)
        {
            std::cout << "\n" << juce::String ("the " + juce::String (peersMeasured) + " peers together").paddedRight (' ', 34)
                      << juce::String (peersTogether, 5).paddedLeft (' ', 10)
                      << juce::String (100.0 * peersTogether, 2).paddedLeft (' ', 9) << "\n";
            for (const auto& [label, cpu] : brenmoorAllOn)
                printRatio (label + " / peers", cpu / peersTogether, label.endsWith ("HD") ? 0.85 : 0.7);
        }
        if (brenmoorDefaults > 0.0 && calfSaturator > 0.0)
            printRatio ("Brenmoor, defaults / Calf Saturator", brenmoorDefaults / calfSaturator, 1.0);
        std::cout << "\n";
    }
    return failed ? 1 : 0;
}
} // namespace

int main (int argc, char** argv)
{
    // The plug-ins' own start-up writes into the home folder: give them a throw-away one, but keep
    // the system's LV2 plug-ins in view.
    auto home = juce::File::createTempFile ("brenmoor-host-bench-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = run (args);
        juce::DeletedAtShutdown::deleteAll();
    }
    home.deleteRecursively();
    return result;
}
