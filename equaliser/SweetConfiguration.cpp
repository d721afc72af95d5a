/*
 * Sets a module's fixed Sweet settings from its name. Mid and side modules get band three at a
 * fixed step, with soul and O2 on and no shelf. The stereo module gets the shelf and per-channel
 * drift, with band three, soul and O2 off. Every band-three or shelf store is followed at once by
 * that section's state check.
 */
#include "SweetConfiguration.h"

namespace SweetConfiguration
{
void configure (HaldenModule& m)
{
    const auto& name = m.getName();
    const bool stereo = name == stereoName;
    // A name matching none of the three gives 0 and, not being stereo, takes the mid/side
    // band-three settings.
    const float msMode = name == midName ? 1.0f : name == sideName ? 2.0f : 0.0f;

    // The check runs after each single store, so it always sees the value just written.
    auto setBandThree = [&m] (std::atomic<float>& field, float value)
    {
        field.exchange (value);
        m.checkTheStateOfBandThree (0.0f, -1.0f);
    };
    auto setShelf = [&m] (std::atomic<float>& field, float value)
    {
        field.exchange (value);
        m.checkTheStateOfHighshelf (0.0f, 0.0f);
    };

    auto& band = m.bands[2];
    setBandThree (band.enabled, stereo ? 0.0f : 1.0f);
    if (! stereo)
    {
        setBandThree (band.qRange, 0.0f);
        setBandThree (band.qOffset, 0.0f);
        setBandThree (band.frequencyOffsetHz, 0.0f);
        setBandThree (band.gainOffsetDb, 0.0f);
        setBandThree (band.frequencyStep, 4.0f); // 4840 Hz
    }

    m.msMode.exchange (msMode);
    m.independentDrift.exchange (stereo ? 1.0f : 0.0f);
    m.o2Enabled.exchange (stereo ? 0.0f : 1.0f);
    m.soulEnabled.exchange (stereo ? 0.0f : 1.0f);
    setShelf (m.shelfEnabled, stereo ? 1.0f : 0.0f);

    if (stereo)
    {
        setShelf (m.shelfHigherMode, 1.0f);
        setShelf (m.shelfPosition, 1.0f);
        setShelf (m.shelfFrequencyOffsetHz, 0.0f);
        setShelf (m.shelfGainOffsetDb, -2.5f);
        m.shelfInverted.exchange (0.0f);
    }
}
} // namespace SweetConfiguration
