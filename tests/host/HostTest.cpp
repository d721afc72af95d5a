// The built VST3 and LV2 plug-ins loaded through the framework's hosting code, as a DAW loads
// them: identity, parameters, layouts, state and audio, through the real wrappers.

#include "HostSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace host_support;

struct ExpectedParameter
{
    const char* id;
    const char* name;
    const char* defaultText;
};

const ExpectedParameter expectedParameters[] = {
    { "vx_korv_infodump_btn", "InfoDump", " " },
    { "vx_korv_bypass_btn", "Bypass", "OFF" },
    { "vx_korv_phase_btn", "Polarity Flip", "OFF" },
    { "vx_korv_ostype_btn", "OS Type", "VINT." },
    { "vx_korv_os_btn", "OS SW", "ON" },
    { "vx_korv_delta_Btn", "Delta", "OFF" },
    { "vx_korv_o2_btn", "O2 SW", "OFF" },
    { "vx_korv_oomph_btn", "Oomph SW", "OFF" },
    { "vx_korv_poomph_btn", "Poomph SW", "OFF" },
    { "vx_korv_satpos_btn", "Sat. @ ", "OUTPUT" },
    { "vx_korv_routswitch_btn", "Route SW", "Pre" },
    { "vx_korv_sweet_btn", "Sweet SW", "OFF" },
    { "vx_korv_mod_sldr", "MOD", "OFF" },
    { "vx_korv_saturation_sldr", "Sat", "0.0 %" },
    { "vx_korv_oomph_sldr", "Oomph", "10.0Hz" },
    { "vx_korv_poomph_sldr", "Poomph", "45.0Hz" },
    { "vx_korv_gainin_sldr", "IN Drive", "0.0 dB" },
    { "vx_korv_mix_sldr", "Mix", "0.0 %D" },
    { "vx_korv_mainout_sldr", "Main Out", "0.0 dB" },
    { "vx_korv_o2_sldr", "O2", "0.0%" },
    { "vx_korv_clipper_sldr", "Clip", "0.0dB" },
    { "vx_korv_sweet_sldr", "Sweet", "0.0%" },
    { "vx_korv_sweetfine_sldr", "Sweet FT", "0.0dB" },
    { "vx_korv_clipper_btn", "Clip SW", "OFF" },
    { "vx_korv_clipperoutgain_sldr", "Clip Out", "0.0 dB" },
    { "vx_korv_dualmono_btn", "Dual Mono", "OFF" },
    { "vx_korv_oomphsmoothing_sldr", "Oomph Attn", "0 %" },
    { "vx_korv_poomphsmoothing_sldr", "Poomph Attn", "0 %" },
    { "vx_korv_clip_knee_sldr", "Clip Knee", "0 dB" },
};

class HostedPlugin : public ::testing::TestWithParam<hosting::Format>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        const auto location = locationOf (GetParam());
        if (location.isEmpty())
            return nullptr;
        auto result = host().load (GetParam(), location, 48000.0, 512);
        EXPECT_NE (result.instance, nullptr) << result.error;
        return std::move (result.instance);
    }

    bool isVst3() const { return GetParam() == hosting::Format::vst3; }

    template <typename Sample>
    void expectAudioPassesUnchanged (juce::AudioPluginInstance& plugin, int channels)
    {
        // Bypass on; a first block carries the change in formats that send it with the audio.
        byName (plugin, "Bypass")->setValueNotifyingHost (1.0f);
        juce::MidiBuffer midi;
        auto first = noise<Sample> (channels, 512);
        plugin.processBlock (first, midi);

        auto buffer = noise<Sample> (channels, 512);
        const auto input = buffer;
        plugin.processBlock (buffer, midi);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i)) << "channel " << c << " sample " << i;
    }
};

} // namespace

TEST_P (HostedPlugin, LoadsWithItsNameAndParametersInHostOrder)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr) << "set BRENMOOR_VST3 and BRENMOOR_LV2 to the built bundles";

    EXPECT_EQ (plugin->getName(), "Brenmoor");

    const auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), 29);

    if (isVst3())
    {
        for (int i = 0; i < 29; ++i)
        {
            EXPECT_EQ (params[i]->getName (100), juce::String (expectedParameters[i].name)) << "index " << i;
            EXPECT_EQ (params[i]->getCurrentValueAsText(), juce::String (expectedParameters[i].defaultText)) << "index " << i;
        }
    }
    else
    {
        // An LV2 host lists the parameters in its own order and shows plain numbers; the order
        // the plug-in declares is the one in its bundle.
        juce::StringArray names;
        for (auto* p : params)
            if (p != plugin->getBypassParameter())
                names.add (p->getName (100));
        EXPECT_EQ (names.size(), 29);
        for (const auto& expected : expectedParameters)
            EXPECT_TRUE (names.contains (expected.name)) << expected.name;

        // Each parameter's port carries its ID as its symbol, at its index in host order.
        const auto declared = juce::File (locationOf (GetParam())).getChildFile ("dsp.ttl").loadFileAsString();
        const auto stereo = declared.fromFirstOccurrenceOf ("<http://stavrel.audio/plugins/brenmoor>\n", false, false);
        int last = -1;
        for (int i = 0; i < 29; ++i)
        {
            const auto position = stereo.indexOf ("lv2:index " + juce::String (i) + " ;\n\t\tlv2:symbol \"" + juce::String (expectedParameters[i].id) + "\"");
            EXPECT_GT (position, last) << juce::String (expectedParameters[i].id);
            last = position;
        }
    }

    // Anything beyond the 29 is the wrapper's own host-bypass switch, never ours.
    EXPECT_LE (params.size(), 30);
    if (isVst3())
    {
        for (int i = 29; i < params.size(); ++i)
            EXPECT_EQ (params[i], plugin->getBypassParameter()) << params[i]->getName (100);
    }
}

TEST_P (HostedPlugin, AcceptsMonoAndStereoButNotMonoToStereo)
{
    using Set = juce::AudioChannelSet;
    if (! isVst3())
    {
        // An LV2 plug-in's ports are fixed by its description: the bundle holds a mono plug-in
        // beside the stereo one, with the same controls.
        auto loaded = host().load (GetParam(), "http://stavrel.audio/plugins/brenmoor#mono", 48000.0, 512);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
        auto& mono = *loaded.instance;
        EXPECT_EQ (mono.getTotalNumInputChannels(), 1);
        EXPECT_EQ (mono.getTotalNumOutputChannels(), 1);
        EXPECT_EQ (mono.getMainBusNumInputChannels(), 1);
        EXPECT_NE (byName (mono, "Sat"), nullptr);
        mono.prepareToPlay (48000.0, 512);
        expectAudioPassesUnchanged<float> (mono, 1);
        mono.releaseResources();
        return;
    }

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    auto layout = [] (const Set& in, const Set& out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));

    ASSERT_TRUE (plugin->setBusesLayout (layout (Set::mono(), Set::mono())));
    plugin->prepareToPlay (48000.0, 512);
    expectAudioPassesUnchanged<float> (*plugin, 1);
    plugin->releaseResources();
}

TEST_P (HostedPlugin, StateSavedAndRestoredThroughTheWrapper)
{
    auto source = load();
    ASSERT_NE (source, nullptr);
    auto* mix = byName (*source, "Mix");
    auto* oomph = byName (*source, "Oomph");
    ASSERT_NE (mix, nullptr);
    ASSERT_NE (oomph, nullptr);

    // LV2 carries parameter changes with the audio, so every step runs a block.
    source->prepareToPlay (48000.0, 512);
    mix->setValueNotifyingHost (0.5f);
    oomph->setValueNotifyingHost (0.25f);
    runOneBlock (*source);

    juce::MemoryBlock saved;
    source->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 0u);

    auto restored = load();
    ASSERT_NE (restored, nullptr);
    restored->prepareToPlay (48000.0, 512);
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    runOneBlock (*restored);

    // Oomph lands on its 0.1 Hz grid inside the plug-in.
    EXPECT_FLOAT_EQ (byName (*restored, "Mix")->getValue(), 0.5f);
    EXPECT_NEAR (byName (*restored, "Oomph")->getValue(), 0.25f, 0.05f / 35.0f);
    EXPECT_EQ (byName (*restored, "Mix")->getCurrentValueAsText(), mix->getCurrentValueAsText());

    juce::MemoryBlock again;
    restored->getStateInformation (again);
    EXPECT_EQ (again, saved);
}

TEST_P (HostedPlugin, BypassPassesAudioUnchangedInEveryOfferedPrecision)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    plugin->setProcessingPrecision (juce::AudioProcessor::singlePrecision);
    plugin->prepareToPlay (48000.0, 512);
    expectAudioPassesUnchanged<float> (*plugin, 2);
    plugin->releaseResources();

    if (plugin->supportsDoublePrecisionProcessing())
    {
        plugin->setProcessingPrecision (juce::AudioProcessor::doublePrecision);
        plugin->prepareToPlay (48000.0, 512);
        expectAudioPassesUnchanged<double> (*plugin, 2);
        plugin->releaseResources();
    }
    else
    {
        EXPECT_FALSE (isVst3()) << "the VST3 wrapper offers double precision";
    }
}

// Comparing with the DAW's own bypass button must not move the track: through the host's bypass
// an impulse arrives exactly at the latency the plug-in reports, whatever the oversampling and
// with the clipper on or off.
TEST_P (HostedPlugin, HostBypassArrivesAtTheReportedLatency)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* hostBypass = plugin->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr) << "the wrapper offers the host's bypass";
    plugin->prepareToPlay (48000.0, 2048);

    for (const int type : { 0, 1, 2 })
    {
        for (const bool clip : { false, true })
        {
            byName (*plugin, "OS Type")->setValueNotifyingHost ((float) type / 2.0f);
            byName (*plugin, "Clip SW")->setValueNotifyingHost (clip ? 1.0f : 0.0f);
            hostBypass->setValueNotifyingHost (1.0f);
            runOneBlock (*plugin);

            juce::AudioBuffer<float> buffer (2, 2048);
            juce::MidiBuffer midi;
            int arrival = 0;
            // The plug-in's report reaches a VST3 host through the plug-in's own message thread,
            // which a loaded machine may run late: impulses go through until the host's figure
            // has caught up with the running delay (bounded).
            const auto deadline = juce::Time::getMillisecondCounter() + 10000;
            do
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
                buffer.clear();
                buffer.setSample (0, 100, 0.5f);
                buffer.setSample (1, 100, 0.5f);
                plugin->processBlock (buffer, midi);
                arrival = 0;
                for (int i = 0; i < 2048; ++i)
                    if (std::abs (buffer.getSample (0, i)) > std::abs (buffer.getSample (0, arrival)))
                        arrival = i;
            } while (arrival - 100 != plugin->getLatencySamples() && juce::Time::getMillisecondCounter() < deadline);
            EXPECT_EQ (arrival - 100, plugin->getLatencySamples()) << "OS type " << type << ", clipper " << clip;
            EXPECT_GT (plugin->getLatencySamples(), 0);
            hostBypass->setValueNotifyingHost (0.0f);
            runOneBlock (*plugin);
            runOneBlock (*plugin);

            // Processed, a quiet impulse (every stage linear) arrives at the reported latency
            // within half a sample: where its energy lands (HD's cascaded stages place it a few
            // hundredths of a sample early, hence the margin).
            buffer.clear();
            buffer.setSample (0, 100, 0.01f);
            buffer.setSample (1, 100, 0.01f);
            plugin->processBlock (buffer, midi);
            double moment = 0.0, energy = 0.0;
            for (int i = 0; i < 400; ++i)
            {
                const double e = (double) buffer.getSample (0, i) * (double) buffer.getSample (0, i);
                moment += i * e;
                energy += e;
            }
            EXPECT_NEAR (moment / energy - 100.0, plugin->getLatencySamples(), 0.55) << "OS type " << type << ", clipper " << clip;
        }
    }
    plugin->releaseResources();
}

// A new rate's latency reaches the host as soon as the plug-in is prepared (an LV2 host reads it
// from the latency port of the first block; a VST3 host reads it while it prepares) and no older
// value overtakes it.
TEST_P (HostedPlugin, ReportsTheLatencyOfANewRate)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    // HD: 8x at 48 kHz, 4x at 96 kHz. An LV2 host writes a control port only with the audio, and
    // the framework's makes a fresh instance as it prepares: the setting goes in once prepared.
    if (isVst3())
        byName (*plugin, "OS Type")->setValueNotifyingHost (1.0f);
    plugin->prepareToPlay (48000.0, 512);
    if (! isVst3())
        byName (*plugin, "OS Type")->setValueNotifyingHost (1.0f);
    // Blocks and the message loop until the latency reads `until` (bounded).
    const auto runUntil = [&] (auto&& until)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (! until() && juce::Time::getMillisecondCounter() < deadline)
        {
            runOneBlock (*plugin);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }
    };
    runUntil ([&] { return plugin->getLatencySamples() > 100; });
    const int at48 = plugin->getLatencySamples();
    EXPECT_GT (at48, 100);
    plugin->releaseResources();

    plugin->prepareToPlay (96000.0, 512);
    // A VST3 host reads the latency as it prepares the plug-in, before any message loop runs.
    if (isVst3())
        EXPECT_EQ (plugin->getLatencySamples(), 119) << "HD at 96 kHz, read as the host prepares";
    // An LV2 host instantiates the plug-in afresh for a new rate and then sends the settings
    // again: until they arrive the fresh instance reports its defaults' latency.
    runUntil ([&] { return plugin->getLatencySamples() != at48 && plugin->getLatencySamples() > 100; });
    const int at96 = plugin->getLatencySamples();
    EXPECT_NE (at96, at48);
    runOneBlock (*plugin);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    runOneBlock (*plugin);
    EXPECT_EQ (plugin->getLatencySamples(), at96) << "no older value overtakes the new one";
    plugin->releaseResources();
}

// Hosts learn from each parameter how its values step: the switches are toggles; the
// oversampling type, the saturation position and the route are stepped with their words; the
// rest is continuous.
TEST_P (HostedPlugin, SwitchesAreTogglesAndChoicesStepThroughTheirWords)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    for (const auto* name : { "Bypass", "Polarity Flip", "OS SW", "Delta", "O2 SW", "Oomph SW", "Poomph SW", "Sweet SW", "MOD",
                              "Clip SW", "Dual Mono" })
    {
        auto* p = byName (*plugin, name);
        ASSERT_NE (p, nullptr) << name;
        // VST3 has no flag for a toggle: a step count of 1 is how it says so.
        if (! isVst3())
            EXPECT_TRUE (p->isBoolean()) << name;
        EXPECT_TRUE (p->isDiscrete()) << name;
        EXPECT_EQ (p->getNumSteps(), 2) << name; // a VST3 step count of 1
    }

    struct Choice { const char* name; juce::StringArray words; };
    for (const auto& c : { Choice { "OS Type", { "VINT.", "INT.", "HD" } }, Choice { "Sat. @ ", { "OUTPUT", "INPUT" } },
                           Choice { "Route SW", { "Pre", "Post" } } })
    {
        auto* p = byName (*plugin, c.name);
        ASSERT_NE (p, nullptr) << c.name;
        EXPECT_TRUE (p->isDiscrete()) << c.name;
        EXPECT_FALSE (p->isBoolean()) << c.name;
        EXPECT_EQ (p->getNumSteps(), c.words.size()) << c.name;
        // Each word stands for its own step (for LV2: the scale points carry the parameter's units).
        for (int i = 0; i < c.words.size(); ++i)
            EXPECT_EQ (p->getText ((float) i / (float) (c.words.size() - 1), 100), c.words[i]) << c.name;
        for (int i = 0; i < c.words.size(); ++i)
            EXPECT_NEAR (p->getValueForText (c.words[i]), (float) i / (float) (c.words.size() - 1), 1e-6f) << c.name << " " << c.words[i];
    }

    for (const auto* name : { "Sat", "Mix", "Main Out", "Clip Knee" })
        EXPECT_FALSE (byName (*plugin, name)->isDiscrete()) << name;

    if (! isVst3())
    {
        // "Default" and the bank in hosts' preset menus, each for the stereo and the mono plug-in;
        // no empty address in what hosts read of the bundle.
        const juce::File bundle (locationOf (GetParam()));
        const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
        int presets = 0;
        for (const auto& line : juce::StringArray::fromLines (manifest))
            presets += line == "\ta pset:Preset ;" ? 1 : 0;
        EXPECT_EQ (presets, 2 * 13);
        for (const auto* name : { "Default", "Warm Bus", "Safety Clipper" })
            EXPECT_TRUE (manifest.contains ("rdfs:label \"" + juce::String (name) + "\"")) << name;
        EXPECT_FALSE (bundle.getChildFile ("dsp.ttl").loadFileAsString().contains ("<>"));
    }
}

// What an LV2 host reads of each parameter's port: a toggle, an integer with its words, or a
// float with its unit, and its range in the numbers the editor shows.
TEST (Lv2Description, EachPortHasItsKindUnitAndShownRange)
{
    const auto location = locationOf (hosting::Format::lv2);
    ASSERT_TRUE (location.isNotEmpty());
    const auto description = juce::File (location).getChildFile ("dsp.ttl").loadFileAsString();

    // The stereo plug-in's port block that carries the symbol.
    const auto blockOf = [&] (const juce::String& id)
    {
        const auto at = description.indexOf ("lv2:symbol \"" + id + "\"");
        if (at < 0)
            return juce::String();
        const auto start = description.substring (0, at).lastIndexOf ("[\n");
        return description.substring (start, description.indexOf (at, "\n\t]"));
    };

    struct Row { const char* id; const char* kind; const char* unit; const char* minimum; const char* maximum; };
    const Row rows[] = {
        { "vx_korv_delta_Btn", "lv2:toggled", nullptr, "0.0", "1.0" },
        { "vx_korv_clipper_btn", "lv2:toggled", nullptr, "0.0", "1.0" },
        { "vx_korv_dualmono_btn", "lv2:toggled", nullptr, "0.0", "1.0" },
        { "vx_korv_ostype_btn", "lv2:integer, lv2:enumeration", nullptr, "0.0", "2.0" },
        { "vx_korv_satpos_btn", "lv2:integer, lv2:enumeration", nullptr, "0.0", "1.0" },
        { "vx_korv_routswitch_btn", "lv2:integer, lv2:enumeration", nullptr, "0.0", "1.0" },
        { "vx_korv_saturation_sldr", nullptr, "units:pc", "0.0", "150.0" },
        { "vx_korv_mix_sldr", nullptr, "units:symbol \"%D\"", "0.0", "100.0" },
        { "vx_korv_gainin_sldr", nullptr, "units:db", "-6.0", "24.0" },
        { "vx_korv_oomph_sldr", nullptr, "units:hz", "10.0", "45.0" },
        { "vx_korv_o2_sldr", nullptr, "units:pc", "0.0", "100.0" },
        { "vx_korv_clip_knee_sldr", nullptr, "units:db", "0.0", "8.5" },
    };
    for (const auto& row : rows)
    {
        const auto block = blockOf (row.id);
        ASSERT_TRUE (block.contains ("a lv2:InputPort, lv2:ControlPort")) << row.id << block;
        if (row.kind != nullptr)
            EXPECT_TRUE (block.contains ("lv2:portProperty " + juce::String (row.kind))) << block;
        else
            EXPECT_FALSE (block.contains ("lv2:portProperty")) << block;
        if (row.unit != nullptr)
            EXPECT_TRUE (block.contains ("units:unit") && block.contains (row.unit)) << block;
        else
            EXPECT_FALSE (block.contains ("units:unit")) << block;
        EXPECT_TRUE (block.contains ("lv2:minimum " + juce::String (row.minimum) + " ;")) << block;
        EXPECT_TRUE (block.contains ("lv2:maximum " + juce::String (row.maximum) + " ;") || block.contains ("lv2:maximum " + juce::String (row.maximum) + "\n")
                     || block.endsWith ("lv2:maximum " + juce::String (row.maximum)))
            << block;
    }
    // The words sit on the steps the port holds: "HD" is 2.
    EXPECT_TRUE (blockOf ("vx_korv_ostype_btn").contains ("rdfs:label \"HD\" ;\n\t\t\trdf:value 2.0")) << blockOf ("vx_korv_ostype_btn");
    // The host's bypass is the plug-in's Bypass, and the latency is a port of its own.
    EXPECT_TRUE (blockOf ("enabled").contains ("lv2:designation lv2:enabled"));
    EXPECT_TRUE (blockOf ("vx_korv_bypass_btn").contains ("pprops:notOnGUI"));
    EXPECT_TRUE (blockOf ("latency").contains ("lv2:designation lv2:latency"));
}

// A host sets a switch, a stepped control and two percentages on their ports; the plug-in saves
// them as its own values (the preset format's bytes), and a second instance restored from that
// state holds them again.
TEST (Lv2Session, ValuesSetOnThePortsComeBackAfterARestore)
{
    const auto location = locationOf (hosting::Format::lv2);
    ASSERT_TRUE (location.isNotEmpty());
    auto loaded = host().load (hosting::Format::lv2, location, 48000.0, 512);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& source = *loaded.instance;
    source.prepareToPlay (48000.0, 512);

    struct Setting { const char* name; float normalised; };
    // The host's normalised values run straight over the port's range: Mix 0.5 of 0 to 100 %D is
    // 50, Sat 0.5 of 0 to 150 % is 75.
    const Setting settings[] = { { "Delta", 1.0f }, { "OS Type", 1.0f }, { "Route SW", 1.0f }, { "Mix", 0.5f }, { "Sat", 0.5f } };
    for (const auto& s : settings)
    {
        auto* p = byName (source, s.name);
        ASSERT_NE (p, nullptr) << s.name;
        p->setValueNotifyingHost (s.normalised);
    }
    runOneBlock (source);

    juce::MemoryBlock saved;
    source.getStateInformation (saved);

    // The state is the plug-in's own: its values, not the numbers the host showed (Mix 0.5,
    // Sat 0.75, OS Type 2).
    // A long literal is written in triple quotes over several lines.
    const auto encoded = saved.toString()
                             .fromFirstOccurrenceOf ("brenmoor#state> ", false, false)
                             .trimCharactersAtStart ("\"")
                             .upToFirstOccurrenceOf ("\"", false, false)
                             .removeCharacters (" \t\r\n");
    juce::MemoryOutputStream chunk;
    ASSERT_TRUE (juce::Base64::convertFromBase64 (chunk, encoded)) << saved.toString();
    const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getDataSize());
    ASSERT_NE (xml, nullptr) << saved.toString();
    const auto valueOf = [&] (const char* id)
    {
        for (auto* e : xml->getChildIterator())
            if (e->getStringAttribute ("id") == id)
                return (float) e->getDoubleAttribute ("value", -1.0);
        return -1.0f;
    };
    EXPECT_FLOAT_EQ (valueOf ("vx_korv_mix_sldr"), 0.5f) << xml->toString();
    EXPECT_NEAR (valueOf ("vx_korv_saturation_sldr"), 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ (valueOf ("vx_korv_ostype_btn"), 2.0f);
    EXPECT_FLOAT_EQ (valueOf ("vx_korv_delta_Btn"), 1.0f);

    auto restoredLoad = host().load (hosting::Format::lv2, location, 48000.0, 512);
    ASSERT_NE (restoredLoad.instance, nullptr) << restoredLoad.error;
    auto& restored = *restoredLoad.instance;
    restored.prepareToPlay (48000.0, 512);
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    runOneBlock (restored);

    for (const auto& s : settings)
        EXPECT_NEAR (byName (restored, s.name)->getValue(), s.normalised, 1e-4f) << s.name;
    juce::MemoryBlock again;
    restored.getStateInformation (again);
    EXPECT_TRUE (again.toString().removeCharacters (" \t\r\n").contains (encoded)) << "the same bytes saved again";
}

namespace
{
// The processor's own state inside what the framework's VST3 host saves: the component's stream
// starts with it (the wrapper adds data of its own after it).
juce::MemoryBlock processorStateInVst3 (const juce::MemoryBlock& hostState)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* element = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock component;
    if (element == nullptr || ! component.fromBase64Encoding (element->getAllSubText()) || component.getSize() < 9)
        return {};
    // The container: magic, the text's length L, the text, a zero byte.
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (component.getData()) + 4);
    return { component.getData(), juce::jmin (component.getSize(), 8 + length + 1) };
}

juce::MemoryBlock vst3HostStateHolding (const juce::MemoryBlock& processorState)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (processorState.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (state, result);
    return result;
}

// The state chunk inside what the framework's LV2 host saves (a Turtle text), and that text with
// another chunk in its place.
juce::String lv2ChunkLiteral (const juce::String& hostState)
{
    return hostState.fromFirstOccurrenceOf ("brenmoor#state> ", false, false).upToFirstOccurrenceOf ("^^xsd:base64Binary", false, false);
}

juce::MemoryBlock processorStateInLv2 (const juce::MemoryBlock& hostState)
{
    juce::MemoryOutputStream chunk;
    juce::Base64::convertFromBase64 (chunk, lv2ChunkLiteral (hostState.toString()).removeCharacters ("\" \t\r\n"));
    return chunk.getMemoryBlock();
}

juce::MemoryBlock lv2HostStateHolding (const juce::MemoryBlock& hostState, const juce::MemoryBlock& processorState)
{
    const auto text = hostState.toString();
    const auto replaced = text.replace (lv2ChunkLiteral (text), "\"" + juce::Base64::toBase64 (processorState.getData(), processorState.getSize()) + "\"");
    return { replaced.toRawUTF8(), replaced.getNumBytesAsUTF8() + 1 };
}
} // namespace

// The state is the preset format's bytes in every format: what the VST3 saves restores in the
// LV2, and what the LV2 then saves restores in the VST3, unchanged both ways.
TEST (Lv2Session, AStateMovesBetweenTheVst3AndTheLv2Unchanged)
{
    auto vst3Load = host().load (hosting::Format::vst3, locationOf (hosting::Format::vst3), 48000.0, 512);
    auto lv2Load = host().load (hosting::Format::lv2, locationOf (hosting::Format::lv2), 48000.0, 512);
    ASSERT_NE (vst3Load.instance, nullptr) << vst3Load.error;
    ASSERT_NE (lv2Load.instance, nullptr) << lv2Load.error;
    auto& vst3 = *vst3Load.instance;
    auto& lv2 = *lv2Load.instance;
    vst3.prepareToPlay (48000.0, 512);
    lv2.prepareToPlay (48000.0, 512);

    struct Setting { const char* name; float normalised; };
    const Setting settings[] = { { "Mix", 0.25f }, { "OS Type", 1.0f }, { "Clip SW", 1.0f }, { "Main Out", 0.4f } };
    for (const auto& s : settings)
        byName (vst3, s.name)->setValueNotifyingHost (s.normalised);
    runOneBlock (vst3);
    juce::MemoryBlock vst3Saved;
    vst3.getStateInformation (vst3Saved);
    const auto fromVst3 = processorStateInVst3 (vst3Saved);
    ASSERT_GT (fromVst3.getSize(), 9u);

    juce::MemoryBlock lv2Fresh;
    lv2.getStateInformation (lv2Fresh);
    const auto intoLv2 = lv2HostStateHolding (lv2Fresh, fromVst3);
    // The host's ports keep what it stored beside the state (here: the defaults); the state wins
    // over those, so what the LV2 saves next is the VST3's state.
    lv2.setStateInformation (intoLv2.getData(), (int) intoLv2.getSize());
    runOneBlock (lv2);

    juce::MemoryBlock lv2Saved;
    lv2.getStateInformation (lv2Saved);
    const auto fromLv2 = processorStateInLv2 (lv2Saved);
    EXPECT_EQ (fromLv2, fromVst3) << "the LV2 saves the bytes the VST3 wrote";

    auto backLoad = host().load (hosting::Format::vst3, locationOf (hosting::Format::vst3), 48000.0, 512);
    ASSERT_NE (backLoad.instance, nullptr) << backLoad.error;
    auto& back = *backLoad.instance;
    back.prepareToPlay (48000.0, 512);
    const auto intoVst3 = vst3HostStateHolding (fromLv2);
    back.setStateInformation (intoVst3.getData(), (int) intoVst3.getSize());
    runOneBlock (back);
    for (const auto& s : settings)
        EXPECT_EQ (byName (back, s.name)->getCurrentValueAsText(), byName (vst3, s.name)->getCurrentValueAsText()) << s.name;
    juce::MemoryBlock backSaved;
    back.getStateInformation (backSaved);
    EXPECT_EQ (processorStateInVst3 (backSaved), fromVst3) << "and back in the VST3, unchanged";
}

// A host's preset menu lists "Default" and the bank; choosing one loads it as the editor's list
// does: its settings on the ports and in effect, its name and place in the library, no red dot.
TEST (Lv2Presets, ChoosingOneInTheHostLoadsItAsTheEditorsListDoes)
{
    auto loaded = host().load (hosting::Format::lv2, locationOf (hosting::Format::lv2), 48000.0, 512);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;
    plugin.prepareToPlay (48000.0, 512);

    juce::StringArray names;
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        names.add (plugin.getProgramName (i));
    EXPECT_EQ (names.size(), 13) << names.joinIntoString (", ");
    for (const auto* name : { "Default", "Warm Bus", "Safety Clipper", "Air and Presence" })
        EXPECT_TRUE (names.contains (name)) << name;

    plugin.setCurrentProgram (names.indexOf ("Warm Bus"));
    runOneBlock (plugin);
    // Warm Bus: Sat 50 % of the port's 0 to 150, OUT -4.8 dB.
    EXPECT_NEAR (byName (plugin, "Sat")->getValue(), 50.0f / 150.0f, 1e-5f);
    EXPECT_EQ (byName (plugin, "Main Out")->getCurrentValueAsText().getFloatValue(), -4.8f);

    juce::MemoryBlock saved;
    plugin.getStateInformation (saved);
    const auto state = processorStateInLv2 (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    const auto valueOf = [&] (const char* id)
    {
        for (auto* e : xml->getChildIterator())
            if (e->getStringAttribute ("id") == id)
                return e->getStringAttribute ("value");
        return juce::String();
    };
    EXPECT_EQ (valueOf ("vx_korv_presetname"), "Warm Bus");
    EXPECT_EQ (valueOf ("vx_korv_presetindex").getIntValue(), 12) << "last of the library's thirteen";
    EXPECT_EQ (valueOf ("vx_korv_reddotstate").getIntValue(), 0);
    EXPECT_EQ (valueOf ("vx_korv_saturation_sldr").getDoubleValue(), 0.5);
}

INSTANTIATE_TEST_SUITE_P (Wrappers,
                          HostedPlugin,
                          ::testing::Values (hosting::Format::vst3, hosting::Format::lv2),
                          [] (const auto& testInfo) { return hosting::formatName (testInfo.param).toStdString(); });
