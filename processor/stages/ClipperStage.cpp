/*
 * Stores the threshold, knee and output gain in the clipper and sets its dual-mono mode from the
 * settings.
 */
#include "ClipperStage.h"

void ClipperStage::updateStage (const StageSettings& settings)
{
    clipper.thresholdDb.store (settings[ParamIndex::clipper]);
    clipper.kneeDb.store (settings[ParamIndex::clipKnee]);
    clipper.outputGainDb.store (settings[ParamIndex::clipperOutGain]);
    clipper.setDualMono (settings.on (ParamIndex::dualMono));
}
