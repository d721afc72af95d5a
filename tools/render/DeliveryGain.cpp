/*
 * Picks one gain for delivery: the target loudness minus the processed loudness, cut back so that
 * the processed true peak plus the gain stays at or under the ceiling.
 */
#include "DeliveryGain.h"

#include <algorithm>
#include <cmath>

DeliveryGain DeliveryGain::choose (const DeliveryTarget& target, double inputLufs, double processedLufs, double processedTruePeakDbtp,
                                   double seconds)
{
    DeliveryGain result;
    result.targetLufs = target.matchInput ? inputLufs : target.targetLufs;
    result.tooShort = seconds < shortestMeasurableSeconds;
    result.tooQuiet = ! result.tooShort && (! std::isfinite (result.targetLufs) || ! std::isfinite (processedLufs));
    // No target to aim at: 0 dB wanted.
    if (! result.tooShort && ! result.tooQuiet)
        result.wantedGainDb = result.targetLufs - processedLufs;
    result.truePeakAtTargetDbtp = processedTruePeakDbtp + result.wantedGainDb;
    result.gainDb = result.wantedGainDb;
    // Example: with a target of -14 LUFS, processed audio at -20 LUFS and a -3 dBTP peak, the
    // wanted gain is 6 dB. That puts the peak at 3 dBTP, over a -1 ceiling, so the gain becomes 2
    // dB. A -inf (silent) peak skips this check.
    if (std::isfinite (processedTruePeakDbtp) && result.truePeakAtTargetDbtp > target.ceilingDbtp)
    {
        result.gainDb = target.ceilingDbtp - processedTruePeakDbtp;
        result.heldByCeiling = true;
    }
    return result;
}
