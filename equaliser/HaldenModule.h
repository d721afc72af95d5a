#pragma once

// A channel strip with table-driven bands: a fixed low bump, three stepped bands, a two-section
// high shelf, a two-stage "soul" saturation and the "O2" extra-drive difference, with slow random
// drift, optionally confined to the mid or the side of a stereo signal. Three of them make the
// processor's "Sweet" stage.

#include "TptHighpass.h"
#include "dsp/DriftSource.h"
#include "dsp/MIIR2.h"
#include "dsp/Ossel.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

class HaldenModule
{
public:
    HaldenModule (juce::String name, juce::dsp::ProcessSpec spec);

    void prepareToPlay (juce::dsp::ProcessSpec spec);
    // After a preparation: the saturators as after a long silence (preparing keeps their DC
    // blockers and restarts their volume glides).
    void forgetSignal() noexcept;
    void processBlockInDouble (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi);

    // Stores a setting by its index and runs its follow-up; unknown indices are ignored.
    void parameterChanged (int index, float value);

    void checkTheStateOfBandOne (float left, float right);
    void checkTheStateOfBandTwo (float left, float right);
    void checkTheStateOfBandThree (float left, float right);
    void checkTheStateOfHighshelf (float d, float unused);

    // The drift timers start counting from now on the source's clock: bands one and two keep
    // their flat defaults for their first 30 ms.
    void setDriftSource (DriftSource* source) noexcept
    {
        drift = source != nullptr ? source : &ownDrift;
        lastDriftMs.fill (drift->millisecondCounter());
    }
    void setDriftEnabled (bool enabled) noexcept { driftEnabled = enabled; }

    const juce::String& getName() const noexcept { return name; }

    //==============================================================================================
    // Settings, written with atomic stores by the owner.
    struct Band
    {
        std::atomic<float> enabled { 1.0f }, qRange { 0.0f }, qOffset { 0.0f }, frequencyStep { 0.0f },
            frequencyOffsetHz { 0.0f }, gainStep { 0.0f }, gainOffsetDb { 0.0f };
    };

    std::atomic<float> trimDb { -12.0f };
    std::atomic<float> lowBumpFrequency { 10.2f };
    std::array<Band, 3> bands;
    std::atomic<float> shelfEnabled { 0.0f }, shelfHigherMode { 1.0f }, shelfPosition { 0.0f },
        shelfFrequencyOffsetHz { 0.0f }, shelfGainOffsetDb { 0.0f }, shelfInverted { 0.0f };
    std::atomic<float> soulEnabled { 1.0f }, soulAmount { 0.0f };
    std::atomic<float> o2Enabled { 0.0f }, o2Amount { 0.8f }, o2DifferenceGain { 1.0f };
    std::atomic<float> independentDrift { 1.0f }, msMode { 0.0f };
    std::atomic<bool> continuous { true };

    //==============================================================================================
    // For tests and meters.
    MIIR2& bandMain (int band) noexcept { return *bandFilters[(size_t) band].main; }
    MIIR2& bandPartner (int band) noexcept { return *bandFilters[(size_t) band].partner; }
    MIIR2& bandFixed (int band) noexcept { return *bandFilters[(size_t) band].fixed; }
    MIIR2& getLowBump() noexcept { return *lowBump; }
    float getShelfGainTarget() const noexcept { return shelfGain; }
    float getAirGainTarget() const noexcept { return airGain; }
    float getShelfCutoff() const noexcept { return (float) shelfFilter.getCutoffFrequency(); }
    float getAirCutoff() const noexcept { return (float) airFilter.getCutoffFrequency(); }
    const Ossel& soul (bool stage) const noexcept { return stage ? soulStage : soulClip; }
    const Ossel& o2Drive (bool stage) const noexcept { return stage ? o2DriveStage : o2DriveClip; }
    const Ossel& o2Reference (bool stage) const noexcept { return stage ? o2RefStage : o2RefClip; }

private:
    struct BandFilters
    {
        std::unique_ptr<MIIR2> fixed, main, partner;
    };

    void checkBand (int band, float left, float right);
    void updateSoulVolumes();
    void updateO2Volumes();
    void applyShelfSection (juce::AudioBuffer<double>& copy, TptHighpass& filter,
                            float target, float& previous);
    void addO2Difference (juce::AudioBuffer<double>& x);
    void runDrift();
    float driftDraw() noexcept;
    bool timerFires (size_t timer, float intervalMs) noexcept;
    static int oversamplingPowerFor (double sampleRate) noexcept;

    juce::String name;
    juce::dsp::ProcessSpec spec;
    int oversamplingPower;

    std::unique_ptr<MIIR2> lowBump;
    std::array<BandFilters, 3> bandFilters;
    TptHighpass shelfFilter, airFilter;
    float shelfGain = 1.0f, airGain = 1.0f, previousShelfGain = 1.0f, previousAirGain = 1.0f;

    stk::Stk rateHolder;
    Ossel soulClip { &rateHolder }, soulStage { &rateHolder };
    Ossel o2DriveClip { &rateHolder }, o2DriveStage { &rateHolder };
    Ossel o2RefClip { &rateHolder }, o2RefStage { &rateHolder };

    enum DriftTimer : size_t { shelfTimer, lowBumpTimer, bandOneTimer, bandTwoTimer, bandThreeTimer };
    std::array<juce::uint32, 5> lastDriftMs {};
    DriftSource ownDrift;
    DriftSource* drift = &ownDrift;
    bool driftEnabled = true;

    juce::AudioBuffer<double> work, dry, shelfCopy, airCopy, msA, msB, msOut, o2DriveBuffer, o2RefBuffer;
};
