/*
 * Owns the chain's stages and drives them as a group. prepare sizes each stage in signal order,
 * then updates it from the shared settings. driftStep nudges three stages by small random factors,
 * and the latency adds up the soul and saturation stages.
 */
#include "ChainStages.h"

ChainStages::ChainStages (const StageSettings& stageSettings, float minimumDriveDb)
    : settings (stageSettings), soul (sharedRate, minimumDriveDb)
{
}

void ChainStages::prepare (const juce::dsp::ProcessSpec& spec)
{
    for (auto* stage : inOrder())
    {
        stage->prepare (spec);
        stage->update (settings);
    }
}

void ChainStages::setDriftSource (DriftSource* source) noexcept
{
    oomph.setDriftSource (source);
    poomph.setDriftSource (source);
    sweet.setDriftSource (source);
    sweetStereo.setDriftSource (source);
    clipper.getClipper().setDriftSource (source);
}

void ChainStages::driftStep (DriftSource& drift, bool dualMono)
{
    // Each draw is nextInt(10000) / 1e6, below 0.01; scaled by 0.15 it stays under 0.0015, so a
    // draw of 5000 gives 0.00075.
    auto draw = [&drift] { return (double) drift.nextInt (10000) / 10000.0 / 100.0; };
    const double d = dualMono ? 0.0927 : 0.15;

    driftFilter.drift (1.0f + (float) (d * draw()));
    oomph.drift ((float) (d * draw()), -1.0f);

    const auto left = (float) (0.15 * draw());
    // Poomph's right side draws only in dual mono. Otherwise -1 is passed and only three draws are
    // made.
    const auto right = dualMono ? (float) (0.15 * draw()) : -1.0f;
    poomph.drift (left, right);
}

double ChainStages::latencyBeforeMixAt (double sampleRate) const noexcept
{
    const auto choice = OversamplingChoice::at (settings, sampleRate);
    return soul.latencyOf (choice) + saturation.latencyOf (choice);
}
