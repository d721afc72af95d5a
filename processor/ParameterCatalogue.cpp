// The parameter catalogue: IDs, names, ranges, steps, skews, defaults and texts, in host order.

#include "ParameterCatalogue.h"
#include "PluginProcessor.h"

namespace T = ParameterText;
using S = ParameterSteps;

// Host order. IN Drive's range, -6 to 24 dB, is also the processor's gainInMinDb/gainInMaxDb.
const std::vector<ParameterRow>& parameterCatalogue()
{
    using P = PluginProcessor;
    static const std::vector<ParameterRow> rows {
        { P::pInfoDump,              "InfoDump",      0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::blank(),                T::number(), S::toggle },
        { P::pBypassBtn,             "Bypass",        0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { P::pPhaseBtn,              "Polarity Flip", 0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { P::pOsTypeSlider,          "OS Type",       0.0f,   2.0f,  1.0f,     1.0f,   0.0f,  T::oversamplingValue(),    T::number(), S::choice },
        { P::pOsButton,              "OS SW",         0.0f,   1.0f,  1.0f,     1.0f,   1.0f,  T::switchValue(),          T::number(), S::toggle },
        { P::paramDeltaButton,       "Delta",         0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { P::paramO2Button,          "O2 SW",         0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { P::paramOomphButton,       "Oomph SW",      0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { P::paramPoomphButton,      "Poomph SW",     0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { P::paramSatPosBtn,         "Sat. @ ",       0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::positionValue(),        T::number(), S::choice },
        { P::paramRoutSwitchButton,  "Route SW",      0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::routeValue(),           T::number(), S::choice },
        { P::paramSweetButton,       "Sweet SW",      0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { P::paramModButton,         "MOD",           0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { P::paramSaturationSlider,  "Sat",           0.0f,   1.5f,  0.00001f, 0.635f, 0.0f,  T::oneDecimal (" %", 100.0f), T::percentOfHundred(), S::continuous },
        { P::paramOomphSlider,       "Oomph",         10.0f,  45.0f, 0.1f,     1.0f,   10.0f, T::oneDecimal ("Hz"),      T::number(), S::continuous },
        { P::paramPoomphSlider,      "Poomph",        45.0f,  82.0f, 0.1f,     1.0f,   45.0f, T::oneDecimal ("Hz"),      T::number(), S::continuous },
        { P::paramGainInSlider,      "IN Drive",      -6.0f,  24.0f, 0.01f,    0.425f, 0.0f,  T::oneDecimal (" dB"),     T::number(), S::continuous },
        { P::paramMixSlider,         "Mix",           0.0f,   1.0f,  0.01f,    1.0f,   0.0f,  T::oneDecimal (" %D", 100.0f), T::percentOfHundred(), S::continuous },
        { P::paramMainOutSlider,     "Main Out",      -24.0f, 6.0f,  0.01f,    3.1f,   0.0f,  T::oneDecimal (" dB"),     T::number(), S::continuous },
        { P::paramO2Slider,          "O2",            0.0f,   100.0f, 0.1f,    1.0f,   0.0f,  T::oneDecimal ("%"),       T::number(), S::continuous },
        { P::paramClipperSlider,     "Clip",          -18.0f, 0.0f,  0.1f,     1.0f,   0.0f,  T::oneDecimal ("dB"),      T::negativeMagnitude(), S::continuous },
        { P::pSweetSlider,           "Sweet",         0.0f,   100.0f, 0.1f,    1.0f,   0.0f,  T::oneDecimal ("%"),       T::number(), S::continuous },
        { P::pSweetFineSlider,       "Sweet FT",      -5.0f,  5.0f,  0.1f,     1.0f,   0.0f,  T::oneDecimal ("dB"),      T::number(), S::continuous },
        { P::pClipperButton,         "Clip SW",       0.0f,   1.0f,  0.1f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { P::pClipperOutGainSlider,  "Clip Out",      -18.0f, 9.0f,  0.1f,     1.0f,   0.0f,  T::oneDecimal (" dB"),     T::number(), S::continuous },
        { P::pDualMonoBtn,           "Dual Mono",     0.0f,   1.0f,  0.1f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { P::pOomphSmoothingSldr,    "Oomph Attn",    0.0f,   100.0f, 1.0f,    1.0f,   0.0f,  T::general (" %"),         T::number(), S::continuous },
        { P::pPoomphSmoothingSldr,   "Poomph Attn",   0.0f,   100.0f, 1.0f,    1.0f,   0.0f,  T::general (" %"),         T::number(), S::continuous },
        { P::pKneeSlider,            "Clip Knee",     0.0f,   8.5f,  0.1f,     1.0f,   0.0f,  T::general (" dB"),        T::number(), S::continuous },
        { P::pAAXgrParam,            "GR",            0.0f,   1.0f,  0.001f,   1.0f,   1.0f,  T::plain(),                T::number(), S::continuous },
    };
    jassert ((int) rows.size() == ParamIndex::count);
    return rows;
}
