/*
 * Sets the drift filter at factor 1 on construction, then scales all three of its settings by each
 * drift factor.
 */
#include "DriftFilterStage.h"

DriftFilterStage::DriftFilterStage()
{
    drift (1.0f);
}

void DriftFilterStage::drift (float f)
{
    filter.setFilterFreq (7.83f * f, -1.0f);
    filter.setQGain (1.023293f * f, -1.0f);
    filter.setQValue (0.931236f * f, -1.0f);
}
