// The processor as a host meets it: layouts, fixed answers, the parameter listener and both
// audio entry points.

#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <thread>

using namespace testing_support;

namespace
{
// Builds a layout of exactly one input bus and one output bus; a disabled set still occupies its
// bus here, which is how the table below asks about buses with no channels.
juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

TEST (HostShell, AcceptsEqualMonoOrStereoLayoutsOnly)
{
    using Set = juce::AudioChannelSet;
    // Each case pairs an input set with an output set and the expected answer: only the two equal
    // mono and stereo pairs are accepted, so unequal counts, surround sets and disabled buses all
    // fail.
    struct Case { Set in, out; bool accepted; };
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::disabled(), Set::disabled(), false },
    };

    // One instance answers every case in turn, so the check must give the same answer whatever it
    // was asked before.
    PluginProcessor processor;
    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

TEST (HostShell, GivesTheFixedAnswers)
{
    PluginProcessor processor;
    EXPECT_EQ (processor.getName(), "Brenmoor");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_TRUE (processor.supportsDoublePrecisionProcessing());
    EXPECT_TRUE (processor.isUsingDoublePrecision());
    // The host gets no bypass parameter; the processor's own bypass is the ordinary pBypassBtn
    // parameter set in the bypass test below.
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

TEST (HostShell, EveryParameterChangeUpdatesItsMirrorAndFlagsTheChange)
{
    PluginProcessor processor;
    for (int i = 0; i < ParamIndex::numCommon; ++i)
    {
        const auto& id = PluginProcessor::parameterIdAt (i);
        auto& p = parameter (processor, id);
        // Targets the far end of the range from the current value: a normalised value above 0.5
        // goes to 0, anything else to 1, then converts to plain units, so every parameter really
        // changes (a default at normalised 0.7 targets its minimum).
        const float target = p.convertFrom0to1 (p.getValue() > 0.5f ? 0.0f : 1.0f);

        // Cleared first, so only this parameter's change can raise the flag.
        processor.redDot = false;
        setPlain (processor, id, target);
        // The hidden info-dump switch only tells the host the state changed: no edit of the preset.
        EXPECT_EQ (processor.redDot.load(), i != ParamIndex::infoDump) << id;
        EXPECT_FLOAT_EQ (processor.mirror ((ParamIndex::Index) i), target) << id;
    }
}

TEST (HostShell, MirrorsEqualTheParametersAfterPreparation)
{
    PluginProcessor processor;
    setPlain (processor, PluginProcessor::paramMixSlider, 0.37f);
    processor.prepareToPlay (48000.0, 512);
    for (int i = 0; i < ParamIndex::numCommon; ++i)
        EXPECT_FLOAT_EQ (processor.mirror ((ParamIndex::Index) i), getPlain (processor, PluginProcessor::parameterIdAt (i)));
}

TEST (HostShell, EveryInstanceSharesOneLatencyReportingThread)
{
    // Other tests in the same process may have left the shared thread running; comparing against
    // `before` and using jmax (before, 1) accepts either an existing thread or the one started
    // here.
    const int before = LatencyReporter::runningThreads();
    {
        std::vector<std::unique_ptr<PluginProcessor>> session;
        for (int i = 0; i < 8; ++i)
        {
            session.push_back (std::make_unique<PluginProcessor>());
            session.back()->prepareToPlay (48000.0, 512);
        }
        EXPECT_EQ (LatencyReporter::runningThreads(), juce::jmax (before, 1));

        // A change made off the message thread (automation) reaches each instance's host once
        // its audio runs with it, through the one thread.
        std::thread automation ([&]
                                {
                                    // Runs on a separate thread to stand for host automation that
                                    // arrives off the message thread.
                                    for (auto& p : session)
                                        setPlain (*p, PluginProcessor::pOsTypeSlider, 2.0f);
                                });
        automation.join();
        // Each instance processes one block so its audio picks up the new oversampling type; the
        // latency change is expected only after that.
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        for (auto& p : session)
        {
            block.clear();
            p->processBlock (block, midi);
        }
        for (auto& p : session)
        {
            const int expected = (int) p->getRunningLatency();
            // The report reaches the host asynchronously through the shared thread, so this polls
            // up to 400 times at 5 ms (two seconds) before comparing with getRunningLatency.
            for (int wait = 0; wait < 400 && p->getLatencySamples() != expected; ++wait)
                juce::Thread::sleep (5);
            EXPECT_EQ (p->getLatencySamples(), expected);
        }
    }
    // Leaving the scope destroyed all eight instances, which must also stop the thread they
    // started.
    EXPECT_EQ (LatencyReporter::runningThreads(), before) << "the thread outlived the last instance";
}

TEST (HostShell, PreparingAgainChangesNoValueAndMarksNoEdit)
{
    // A host changing rate or block size, or the Standalone's JACK ports being connected,
    // prepares again: the preset is then exactly as modified as it was.
    PluginProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // Both starting states are tried, so preparing again can neither set nor clear the flag.
    for (bool modified : { false, true })
    {
        processor.redDot = modified;
        processor.prepareToPlay (96000.0, 256);
        EXPECT_EQ (processor.redDot.load(), modified);
    }
}

TEST (HostShell, BypassPassesEveryPrecisionBitForBit)
{
    for (int channels : { 1, 2 })
    {
        PluginProcessor processor;
        ASSERT_TRUE (setChannels (processor, channels));
        setPlain (processor, PluginProcessor::pBypassBtn, 1.0f);
        // Bypass is switched on before preparation, and the reported latency is then zero.
        processor.prepareToPlay (44100.0, 256);
        EXPECT_EQ (processor.getLatencySamples(), 0);
        juce::MidiBuffer midi;

        auto floats = noise<float> (channels, 256, 3);
        // An untouched copy for the comparison; ASSERT_EQ with no tolerance demands every bit
        // unchanged.
        const auto floatInput = floats;
        processor.processBlock (floats, midi);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (floats.getSample (c, i), floatInput.getSample (c, i));

        auto doubles = noise<double> (channels, 256, 4);
        const auto doubleInput = doubles;
        processor.processBlock (doubles, midi);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (doubles.getSample (c, i), doubleInput.getSample (c, i));
    }
}

TEST (HostShell, FloatAndDoubleEntryPointsProcessAlike)
{
    // Both drift clocks start at 5 and advance by 30 before each block, so anything in the
    // processing that depends on the clock sees the same times in both instances.
    ManualClockDriftSource driftA (5), driftB (5);
    PluginProcessor a, b;
    a.setDriftSource (&driftA);
    b.setDriftSource (&driftB);
    for (auto* p : { &a, &b })
    {
        setPlain (*p, PluginProcessor::paramSaturationSlider, 0.9f);
        setPlain (*p, PluginProcessor::paramSweetButton, 1.0f);
        setPlain (*p, PluginProcessor::pSweetSlider, 60.0f);
        p->prepareToPlay (48000.0, 256);
    }

    juce::MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
    {
        auto doubles = noise<double> (2, 256, block);
        juce::AudioBuffer<float> floats;
        // Routing the noise through float and back leaves the double input holding only
        // float-representable values, so input rounding does not count against the 1e-6 tolerance
        // below.
        floats.makeCopyOf (doubles);
        doubles.makeCopyOf (floats); // the same input for both
        driftA.advance (30);
        driftB.advance (30);
        a.processBlock (floats, midi);
        b.processBlock (doubles, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                ASSERT_NEAR (floats.getSample (c, i), doubles.getSample (c, i), 1e-6) << "block " << block;
    }
}

TEST (HostShell, EmptyBlocksAreIgnored)
{
    PluginProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::MidiBuffer midi;
    // Two channels but zero samples; the test asks only that all three calls return without
    // changing the buffer's length.
    juce::AudioBuffer<float> none (2, 0);
    juce::AudioBuffer<double> noneDouble (2, 0);
    processor.processBlock (none, midi);
    processor.processBlock (noneDouble, midi);
    processor.processBlockBypassed (none, midi);
    EXPECT_EQ (none.getNumSamples(), 0);
}

// The processor works on blocks of at most its own largest size, whatever the host announces: a
// host block up to that size gives what it always gave, a larger one exactly what the same audio
// gives in pieces of that size.
TEST (HostShell, LargeHostBlocksGiveWhatTheirPiecesGive)
{
    constexpr int largest = PluginProcessor::largestBlock;
    const auto configure = [] (PluginProcessor& p, int announced)
    {
        setPlain (p, PluginProcessor::paramSaturationSlider, 0.9f);
        setPlain (p, PluginProcessor::paramSweetButton, 1.0f);
        setPlain (p, PluginProcessor::pSweetSlider, 60.0f);
        setPlain (p, PluginProcessor::pOsTypeSlider, 2.0f);
        setPlain (p, PluginProcessor::pClipperButton, 1.0f);
        setPlain (p, PluginProcessor::paramMixSlider, 0.3f);
        p.prepareToPlay (48000.0, announced);
    };

    for (const int hostBlock : { 64, 333, largest, 1000, 8192, 65536 })
    {
        SCOPED_TRACE (hostBlock);
        // The host's instance, announced as the host does, against a reference that is given at
        // most `largest` samples at a time (and, for small blocks, is prepared for exactly them).
        ManualClockDriftSource hostDrift (9), referenceDrift (9);
        PluginProcessor host, reference;
        host.setDriftSource (&hostDrift);
        reference.setDriftSource (&referenceDrift);
        // The host instance is prepared with 8192 when its blocks fit within `largest` and with
        // the block size itself otherwise, so its announced size never matches the reference's:
        // for 64 the host announces 8192 and the reference 64, for 65536 the host announces 65536
        // and the reference `largest`.
        configure (host, hostBlock <= largest ? 8192 : hostBlock);
        configure (reference, juce::jmin (hostBlock, largest));

        juce::MidiBuffer midi;
        // Long enough for at least three host blocks and four full pieces; a 64-sample host block
        // gives 4 * largest samples.
        const int total = juce::jmax (3 * hostBlock, 4 * largest);
        auto input = noise<float> (2, total, 11);
        input.applyGain (0.5f);
        auto viaHost = input, viaPieces = input;
        for (int start = 0; start < total; start += hostBlock)
        {
            // The last host block is shorter when total is not a multiple of hostBlock, as with
            // 333.
            const int n = juce::jmin (hostBlock, total - start);
            // Both clocks advance once per host block, not per piece, so all of the reference's
            // pieces within one host block see the same clock time as the host's block.
            hostDrift.advance (20);
            referenceDrift.advance (20);
            // A view onto viaHost's channels starting at `start`, so processing writes its result
            // in place into viaHost; the pieces below do the same for viaPieces.
            juce::AudioBuffer<float> block (viaHost.getArrayOfWritePointers(), 2, start, n);
            host.processBlock (block, midi);
            for (int piece = 0; piece < n; piece += largest)
            {
                juce::AudioBuffer<float> part (viaPieces.getArrayOfWritePointers(), 2, start + piece, juce::jmin (largest, n - piece));
                reference.processBlock (part, midi);
            }
        }
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < total; ++i)
                ASSERT_EQ (viaHost.getSample (c, i), viaPieces.getSample (c, i)) << "channel " << c << ", sample " << i;
    }
}
