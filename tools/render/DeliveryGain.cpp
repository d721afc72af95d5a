#include "DeliveryGain.h"

#include <algorithm>
#include <cmath>

DeliveryGain DeliveryGain::choose (const DeliveryTarget& target, double inputLufs, double processedLufs, double processedTruePeakDbtp)
{
    DeliveryGain result;
    result.targetLufs = target.matchInput ? inputLufs : target.targetLufs;
    if (! std::isfinite (result.targetLufs) || ! std::isfinite (processedLufs))
    {
        result.tooQuiet = true;
        return result;
    }
    result.wantedGainDb = result.targetLufs - processedLufs;
    result.truePeakAtTargetDbtp = processedTruePeakDbtp + result.wantedGainDb;
    result.gainDb = result.wantedGainDb;
    if (std::isfinite (processedTruePeakDbtp) && result.truePeakAtTargetDbtp > target.ceilingDbtp)
    {
        result.gainDb = target.ceilingDbtp - processedTruePeakDbtp;
        result.heldByCeiling = true;
    }
    return result;
}
