// The render tool's loudness figures against an independent meter, libebur128, on a table of
// signals: integrated loudness, loudness range, the largest momentary and short-term loudness
// (within 0.1 LU), and the sample and true peak (within 0.1 dB).

#include "render/LoudnessAnalysis.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
// One row of the table: the rate and channel count go to both meters, and seconds times the rate,
// rounded, gives the length in frames. Neither meter calls sample itself; only the feed built from
// the row reads it, so a row whose feed comes from elsewhere can leave it null.
struct Signal
{
    const char* name;
    double sampleRate;
    int channels;
    double seconds;
    // Sample i of channel c.
    std::function<double (int c, juce::int64 i, double rate)> sample;
};

// Advances the three one-pole states in place and returns their weighted sum plus a share of the
// white draw, scaled by 0.05. state must point at three doubles that are kept between calls for
// one channel.
double pinkish (juce::Random& r, double* state)
{
    // Paul Kellet's economical pink filter over white noise: enough for a broadband programme.
    const double white = r.nextDouble() * 2.0 - 1.0;
    state[0] = 0.99765 * state[0] + white * 0.0990460;
    state[1] = 0.96300 * state[1] + white * 0.2965164;
    state[2] = 0.57000 * state[2] + white * 1.0526913;
    return (state[0] + state[1] + state[2] + white * 0.1848) * 0.05;
}

// Every channel draws from one generator, so the noise depends on the order of next calls. A feed
// that asks for channel 0 and then channel 1 at each frame gives the same stream whatever its
// block size. That is what lets ours, in 4096-frame blocks, and theirs, in 4800-frame hops at 48
// kHz, see the same audio.
struct Noise
{
    explicit Noise (int seed) : random (seed) {}
    double next (int c)
    {
        return pinkish (random, states[c]);
    }
    juce::Random random;
    // One row of filter state per channel, starting at zero; c must be 0 or 1.
    double states[2][3] {};
};

struct Figures
{
    double integrated, range, momentary, shortTerm, samplePeak, truePeak;
};

// Runs the tool's analyser in blocks of 4096 frames, with the remainder as the last block: 10 s at
// 48 kHz is 480000 frames, so 117 full blocks and one of 768. The feed refills the buffer for each
// block, and only its first n frames are added.
template <typename Feed>
Figures ours (const Signal& s, Feed&& feed)
{
    const int block = 4096;
    LoudnessAnalysis analysis (s.sampleRate, s.channels, block);
    juce::AudioBuffer<double> buffer (s.channels, block);
    const auto total = (juce::int64) std::llround (s.seconds * s.sampleRate);
    for (juce::int64 at = 0; at < total; at += block)
    {
        const int n = (int) std::min<juce::int64> (block, total - at);
        feed (buffer, at, n);
        analysis.add (buffer, 0, n);
    }
    return { analysis.integratedLufs(), analysis.loudnessRangeLu(), analysis.maxMomentaryLufs(),
             analysis.maxShortTermLufs(), analysis.samplePeakDb(), analysis.truePeakDb() };
}

template <typename Feed>
Figures theirs (const Signal& s, Feed&& feed)
{
    // The lambda captures nothing, so it converts to the plain function pointer that the deleter
    // type names. It passes the address of the pointer, as ebur128_destroy takes.
    std::unique_ptr<ebur128_state, void (*) (ebur128_state*)> state (
        ebur128_init ((unsigned) s.channels, (unsigned long) s.sampleRate,
                      EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_TRUE_PEAK),
        [] (ebur128_state* p) { ebur128_destroy (&p); });
    // Fed 100 ms at a time, reading the momentary and short-term loudness after each.
    const int hop = (int) std::lround (s.sampleRate / 10.0);
    juce::AudioBuffer<double> buffer (s.channels, hop);
    // libebur128 takes interleaved frames while AudioBuffer holds one array per channel, so each
    // hop is copied frame by frame.
    std::vector<double> interleaved ((size_t) (hop * s.channels));
    const auto total = (juce::int64) std::llround (s.seconds * s.sampleRate);
    double momentary = -HUGE_VAL, shortTerm = -HUGE_VAL;
    // Only whole hops are fed, so a tail shorter than 100 ms is left out. Every row here divides
    // evenly: 6 s at 44.1 kHz is 60 hops of 4410 frames.
    for (juce::int64 at = 0; at + hop <= total; at += hop)
    {
        feed (buffer, at, hop);
        for (int i = 0; i < hop; ++i)
            for (int c = 0; c < s.channels; ++c)
                interleaved[(size_t) (i * s.channels + c)] = buffer.getSample (c, i);
        ebur128_add_frames_double (state.get(), interleaved.data(), (size_t) hop);
        double m = 0.0, st = 0.0;
        // A momentary reading needs 400 ms and a short-term one 3 s, so a reading counts only
        // after four and thirty hops: at 48 kHz, from 19200 and 144000 frames on. Both start at
        // minus infinity, so the first reading always wins.
        if (at + hop >= hop * 4 && ebur128_loudness_momentary (state.get(), &m) == EBUR128_SUCCESS)
            momentary = std::max (momentary, m);
        if (at + hop >= hop * 30 && ebur128_loudness_shortterm (state.get(), &st) == EBUR128_SUCCESS)
            shortTerm = std::max (shortTerm, st);
    }
    Figures f {};
    ebur128_loudness_global (state.get(), &f.integrated);
    ebur128_loudness_range (state.get(), &f.range);
    f.momentary = momentary;
    f.shortTerm = shortTerm;
    // The peaks come back linear, one per channel. The largest over all channels is turned into
    // decibels, so a signal of all zeros would give minus infinity.
    double samplePeak = 0.0, truePeak = 0.0;
    for (int c = 0; c < s.channels; ++c)
    {
        double p = 0.0;
        ebur128_sample_peak (state.get(), (unsigned) c, &p);
        samplePeak = std::max (samplePeak, p);
        ebur128_true_peak (state.get(), (unsigned) c, &p);
        truePeak = std::max (truePeak, p);
    }
    f.samplePeak = 20.0 * std::log10 (samplePeak);
    f.truePeak = 20.0 * std::log10 (truePeak);
    return f;
}
} // namespace

TEST (LoudnessAnalysis, AgreesWithAnIndependentMeterOnATableOfSignals)
{
    const double pi = juce::MathConstants<double>::pi;
    // The quarter-rate row samples its 0.5 sine at 45°, 135° and so on, so every sample is ±0.354.
    // Its sample peak is then about -9.0 dB, while the wave's true peak is about -6.0 dB. The
    // rising row goes from -40 dBFS to -4 dBFS over its 12 s, which gives the range something to
    // span.
    const Signal signals[] = {
        { "997 Hz sine at -20 dBFS, stereo, 48 kHz", 48000.0, 2, 10.0,
          [pi] (int, juce::int64 i, double rate) { return 0.1 * std::sin (2.0 * pi * 997.0 * (double) i / rate); } },
        { "sine at a quarter of the rate (true peak over the samples), 44.1 kHz", 44100.0, 2, 6.0,
          [pi] (int, juce::int64 i, double) { return 0.5 * std::sin (pi / 2.0 * (double) i + pi / 4.0); } },
        { "1 kHz sine in one channel of two, 96 kHz", 96000.0, 2, 8.0,
          [pi] (int c, juce::int64 i, double rate) { return c == 0 ? 0.3 * std::sin (2.0 * pi * 1000.0 * (double) i / rate) : 0.0; } },
        { "mono 200 Hz sine rising 3 dB a second from -40 dBFS, 48 kHz", 48000.0, 1, 12.0,
          [pi] (int, juce::int64 i, double rate)
          {
              const double t = (double) i / rate;
              return std::pow (10.0, (-40.0 + 3.0 * t) / 20.0) * std::sin (2.0 * pi * 200.0 * t);
          } },
    };
    for (const auto& s : signals)
    {
        // Reading channel by channel works here because each row's sample depends only on the
        // channel and the index.
        auto feed = [&] (juce::AudioBuffer<double>& b, juce::int64 at, int n)
        {
            for (int c = 0; c < s.channels; ++c)
                for (int i = 0; i < n; ++i)
                    b.setSample (c, i, s.sample (c, at + i, s.sampleRate));
        };
        // Each meter makes its own buffer, and the feed overwrites the first n frames of it.
        const auto a = ours (s, feed), b = theirs (s, feed);
        SCOPED_TRACE (s.name);
        EXPECT_NEAR (a.integrated, b.integrated, 0.1);
        EXPECT_NEAR (a.range, b.range, 0.1);
        EXPECT_NEAR (a.momentary, b.momentary, 0.1);
        EXPECT_NEAR (a.shortTerm, b.shortTerm, 0.1);
        EXPECT_NEAR (a.samplePeak, b.samplePeak, 0.1);
        EXPECT_NEAR (a.truePeak, b.truePeak, 0.1);
    }
}

TEST (LoudnessAnalysis, AgreesOnNoiseWithQuietAndLoudPassages)
{
    // Pink noise in 5 s passages at 0, -12, -6, -30 and -80 dB: the range, the gates and the
    // largest short-term value all have something to find.
    const double gains[] = { 1.0, 0.25, 0.5, 0.0316, 0.0001 };
    const Signal s { "passages of pink noise", 48000.0, 2, 25.0, nullptr };
    // Each call builds a fresh Noise seeded 11, so the second meter does not continue from where
    // the first left the generator.
    auto makeFeed = [&]
    {
        return [&, noise = std::make_shared<Noise> (11)] (juce::AudioBuffer<double>& b, juce::int64 at, int n) mutable
        {
            for (int i = 0; i < n; ++i)
            {
                // The passage is the frame index divided by 5 s of frames, capped at 4. At 48 kHz,
                // frame 250000 falls in passage 1 and plays at 0.25.
                const double gain = gains[(size_t) std::min<juce::int64> (4, (at + i) / (juce::int64) (5 * s.sampleRate))];
                for (int c = 0; c < s.channels; ++c)
                    b.setSample (c, i, gain * noise->next (c));
            }
        };
    };
    // The same noise for both meters: each gets a generator of its own from the same seed, and
    // both read the samples in order.
    const auto a = ours (s, makeFeed()), b = theirs (s, makeFeed());
    // Confirms that the quiet passages really push the range past 10 LU, so the comparison of
    // ranges has something to check.
    EXPECT_GT (b.range, 10.0);
    EXPECT_NEAR (a.integrated, b.integrated, 0.1);
    EXPECT_NEAR (a.range, b.range, 0.1);
    EXPECT_NEAR (a.momentary, b.momentary, 0.1);
    EXPECT_NEAR (a.shortTerm, b.shortTerm, 0.1);
    EXPECT_NEAR (a.truePeak, b.truePeak, 0.1);
}
