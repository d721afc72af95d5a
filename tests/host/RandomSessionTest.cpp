// Randomized sessions through the real VST3 and LV2 wrappers, as unplanned hosts run them: sample
// rates from 22.05 to 192 kHz, block sizes from 1 to 4096 changing from block to block, mono and
// stereo, every parameter automated (its ends included), state saved and restored and the
// plug-in prepared again in the middle of the stream, host bypass toggled.
// Every output sample must be finite, the reported latency must follow the settings, and a
// restored state must save back as the same bytes.

#include "HostSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace
{
using namespace host_support;

constexpr double sampleRates[] = { 22050.0, 32000.0, 44100.0, 48000.0, 64000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
constexpr int episodesPerSession = 4;
constexpr int blocksPerEpisode = 40;

// The plug-in's own 29 parameters, by display name.
struct Controls
{
    explicit Controls (juce::AudioPluginInstance& plugin)
    {
        for (auto* p : plugin.getParameters())
            if (p != plugin.getBypassParameter())
                own.add (p);
        bypass = byName (plugin, "Bypass");
        osSwitch = byName (plugin, "OS SW");
        osType = byName (plugin, "OS Type");
        clipper = byName (plugin, "Clip SW");
    }

    // The plug-in snaps each value to its parameter's step: Bypass and OS SW to whole numbers,
    // Clip SW to tenths (on above zero), OS Type to 0, 1 or 2.
    bool bypassed() const { return bypass->getValue() >= 0.5f; }
    bool oversampling() const { return osSwitch->getValue() >= 0.5f; }
    bool clipping() const { return clipper->getValue() >= 0.05f; }
    int oversamplingType() const { return juce::roundToInt (osType->getValue() * 2.0f); }

    juce::Array<juce::AudioProcessorParameter*> own;
    juce::AudioProcessorParameter *bypass, *osSwitch, *osType, *clipper;
};

// Where two state blobs part, as text, for a readable failure.
std::string firstDifference (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    const auto ta = a.toString(), tb = b.toString();
    int at = 0;
    while (at < ta.length() && at < tb.length() && ta[at] == tb[at])
        ++at;
    const int from = juce::jmax (0, at - 60);
    return ("saved:    ..." + ta.substring (from, at + 80) + "\nrestored: ..." + tb.substring (from, at + 80)).toStdString();
}

using SessionCase = std::tuple<hosting::Format, int>;

class RandomSession : public ::testing::TestWithParam<SessionCase>
{
protected:
    hosting::Format format() const { return std::get<0> (GetParam()); }
    bool isVst3() const { return format() == hosting::Format::vst3; }

    static float randomValue (juce::Random& random)
    {
        switch (random.nextInt (4))
        {
            case 0: return 0.0f;
            case 1: return 1.0f;
            default: return random.nextFloat();
        }
    }

    // Runs one block of `n` samples of noise in the plug-in's current precision and checks it.
    void processNoise (juce::AudioPluginInstance& plugin, int channels, int n, juce::Random& random)
    {
        juce::MidiBuffer midi;
        if (plugin.isUsingDoublePrecision())
        {
            juce::AudioBuffer<double> block (channels, n);
            fill (block, random);
            plugin.processBlock (block, midi);
            expectFinite (block);
        }
        else
        {
            juce::AudioBuffer<float> block (channels, n);
            fill (block, random);
            plugin.processBlock (block, midi);
            expectFinite (block);
        }
    }

    template <typename Sample>
    static void fill (juce::AudioBuffer<Sample>& block, juce::Random& random)
    {
        // Noise with the odd full-scale step, so the clipper and saturators work hard.
        const Sample scale = random.nextInt (8) == 0 ? Sample (2) : Sample (0.5);
        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (c, i, scale * (Sample) (random.nextDouble() * 2.0 - 1.0));
    }

    template <typename Sample>
    void expectFinite (const juce::AudioBuffer<Sample>& block)
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                if (! std::isfinite (block.getSample (c, i)))
                {
                    ADD_FAILURE() << "non-finite output at channel " << c << ", sample " << i;
                    ++nonFinite;
                    return;
                }
    }

    int nonFinite = 0;
};

} // namespace

TEST_P (RandomSession, StaysFiniteKeepsItsLatencyAndRestoresWhatItSaved)
{
    const auto location = locationOf (format());
    auto loaded = host().load (format(), location, 48000.0, 512);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;
    Controls controls (plugin);
    ASSERT_EQ (controls.own.size(), 29);

    juce::Random random (std::get<1> (GetParam()));

    // Latency seen per setting (rate, bypass, oversampling switch and type, clipper): it must be
    // the same each time the same setting comes round.
    std::map<std::tuple<double, bool, bool, int, bool>, int> latencySeen;

    for (int episode = 0; episode < episodesPerSession && nonFinite == 0; ++episode)
    {
        const double rate = sampleRates[random.nextInt ((int) std::size (sampleRates))];
        const int maximumBlock = random.nextBool() ? 4096 : 1 + random.nextInt (1024);
        // An LV2 plug-in's ports are fixed by its manifest: stereo.
        const int channels = isVst3() && random.nextBool() ? 1 : 2;
        SCOPED_TRACE (testing::Message() << "episode " << episode << ": " << rate << " Hz, blocks up to "
                                         << maximumBlock << ", " << channels << " channel(s)");

        plugin.releaseResources();
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (plugin.setBusesLayout (layout));
        const bool useDouble = plugin.supportsDoublePrecisionProcessing() && random.nextBool();
        plugin.setProcessingPrecision (useDouble ? juce::AudioProcessor::doublePrecision
                                                 : juce::AudioProcessor::singlePrecision);
        plugin.prepareToPlay (rate, maximumBlock);

        juce::MemoryBlock saved;
        for (int b = 0; b < blocksPerEpisode && nonFinite == 0; ++b)
        {
            // State first, while no automation is pending: formats that carry parameter changes
            // with the audio would otherwise apply them on top of the restored state.
            if (random.nextInt (12) == 0)
            {
                plugin.getStateInformation (saved);
                ASSERT_GT (saved.getSize(), 8u);
            }
            else if (! saved.isEmpty() && random.nextInt (12) == 0)
            {
                plugin.setStateInformation (saved.getData(), (int) saved.getSize());
                processNoise (plugin, channels, 1 + random.nextInt (maximumBlock), random);
                juce::MemoryBlock again;
                plugin.getStateInformation (again);
                EXPECT_TRUE (again == saved) << "a restored state saved back differently\n" << firstDifference (saved, again);
            }

            // Automation: a few parameters a block, often at the ends of their ranges.
            for (int k = random.nextInt (4); --k >= 0;)
                controls.own[random.nextInt (controls.own.size())]->setValueNotifyingHost (randomValue (random));

            if (auto* hostBypass = plugin.getBypassParameter(); hostBypass != nullptr && random.nextInt (10) == 0)
                hostBypass->setValueNotifyingHost (hostBypass->getValue() < 0.5f ? 1.0f : 0.0f);

            processNoise (plugin, channels, 1 + random.nextInt (maximumBlock), random);
        }

        // The settings that decide the latency, given afresh (a restored state may have changed
        // them without the host's copies of the parameters knowing), then time for the plug-in's
        // report to reach the host.
        // Each goes through its opposite first, so that a host which only sends changes sends it.
        for (auto* p : { controls.bypass, controls.osSwitch, controls.osType, controls.clipper })
        {
            const float value = randomValue (random);
            p->setValueNotifyingHost (value < 0.5f ? 1.0f : 0.0f);
            p->setValueNotifyingHost (value);
        }
        processNoise (plugin, channels, maximumBlock, random);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (120);
        processNoise (plugin, channels, maximumBlock, random);

        const bool bypassed = controls.bypassed();
        const bool oversampling = controls.oversampling();
        const int type = controls.oversamplingType();
        const bool clipping = controls.clipping();
        const int latency = plugin.getLatencySamples();

        if (bypassed || (! clipping && ! oversampling))
        {
            EXPECT_EQ (latency, 0);
        }
        else if (! clipping && type == 0)
        {
            EXPECT_EQ (latency, 40); // the hold oversampler (2x) of "VINT."
        }
        else
        {
            EXPECT_GT (latency, 0);
        }

        const auto key = std::make_tuple (rate, bypassed, oversampling, type, clipping);
        const auto [entry, first] = latencySeen.emplace (key, latency);
        if (! first)
        {
            EXPECT_EQ (latency, entry->second) << "the same settings reported another latency";
        }
    }

    plugin.releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Wrappers,
                          RandomSession,
                          ::testing::Combine (::testing::Values (hosting::Format::vst3, hosting::Format::lv2),
                                              ::testing::Values (11, 12, 13)),
                          [] (const auto& testInfo)
                          {
                              return hosting::formatName (std::get<0> (testInfo.param)).toStdString() + "_seed"
                                     + std::to_string (std::get<1> (testInfo.param));
                          });
