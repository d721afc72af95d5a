// The parameter catalogue: IDs, names, ranges, steps, skews, defaults and texts, in host order.

#include "ParameterCatalogue.h"
#include "PluginProcessor.h"

namespace T = ParameterText;

// Host order. Ranges for IN Drive come from the processor's gainInMinDb/gainInMaxDb (-6, 24).
const std::vector<ParameterRow>& parameterCatalogue()
{
    using P = PluginProcessor;
    static const std::vector<ParameterRow> rows {
        { P::pInfoDump,              "InfoDump",      0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::blank(),                T::number() },
        { P::pBypassBtn,             "Bypass",        0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number() },
        { P::pPhaseBtn,              "Polarity Flip", 0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number() },
        { P::pOsTypeSlider,          "OS Type",       0.0f,   2.0f,  1.0f,     1.0f,   0.0f,  T::oversamplingValue(),    T::number() },
        { P::pOsButton,              "OS SW",         0.0f,   1.0f,  1.0f,     1.0f,   1.0f,  T::switchValue(),          T::number() },
        { P::paramDeltaButton,       "Delta",         0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number() },
        { P::paramO2Button,          "O2 SW",         0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number() },
        { P::paramOomphButton,       "Oomph SW",      0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number() },
        { P::paramPoomphButton,      "Poomph SW",     0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number() },
        { P::paramSatPosBtn,         "Sat. @ ",       0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::positionValue(),        T::number() },
        { P::paramRoutSwitchButton,  "Route SW",      0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::routeValue(),           T::number() },
        { P::paramSweetButton,       "Sweet SW",      0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number() },
        { P::paramModButton,         "MOD",           0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number() },
        { P::paramSaturationSlider,  "Sat",           0.0f,   1.5f,  0.00001f, 0.635f, 0.0f,  T::oneDecimal (" %", 100.0f), T::percentOfHundred() },
        { P::paramOomphSlider,       "Oomph",         10.0f,  45.0f, 0.1f,     1.0f,   10.0f, T::oneDecimal ("Hz"),      T::number() },
        { P::paramPoomphSlider,      "Poomph",        45.0f,  82.0f, 0.1f,     1.0f,   45.0f, T::oneDecimal ("Hz"),      T::number() },
        { P::paramGainInSlider,      "IN Drive",      -6.0f,  24.0f, 0.01f,    0.425f, 0.0f,  T::oneDecimal (" dB"),     T::number() },
        { P::paramMixSlider,         "Mix",           0.0f,   1.0f,  0.01f,    1.0f,   0.0f,  T::oneDecimal (" %D", 100.0f), T::number() },
        { P::paramMainOutSlider,     "Main Out",      -24.0f, 6.0f,  0.01f,    3.1f,   0.0f,  T::oneDecimal (" dB"),     T::number() },
        { P::paramO2Slider,          "O2",            0.0f,   100.0f, 0.1f,    1.0f,   0.0f,  T::oneDecimal ("%"),       T::number() },
        { P::paramClipperSlider,     "Clip",          -18.0f, 0.0f,  0.1f,     1.0f,   0.0f,  T::oneDecimal ("dB"),      T::negativeMagnitude() },
        { P::pSweetSlider,           "Sweet",         0.0f,   100.0f, 0.1f,    1.0f,   0.0f,  T::oneDecimal ("%"),       T::number() },
        { P::pSweetFineSlider,       "Sweet FT",      -5.0f,  5.0f,  0.1f,     1.0f,   0.0f,  T::oneDecimal ("dB"),      T::number() },
        { P::pClipperButton,         "Clip SW",       0.0f,   1.0f,  0.1f,     1.0f,   0.0f,  T::switchValue(),          T::number() },
        { P::pClipperOutGainSlider,  "Clip Out",      -18.0f, 9.0f,  0.1f,     1.0f,   0.0f,  T::oneDecimal (" dB"),     T::number() },
        { P::pDualMonoBtn,           "Dual Mono",     0.0f,   1.0f,  0.1f,     1.0f,   0.0f,  T::switchValue(),          T::number() },
        { P::pOomphSmoothingSldr,    "Oomph Attn",    0.0f,   100.0f, 1.0f,    1.0f,   0.0f,  T::general (" %"),         T::number() },
        { P::pPoomphSmoothingSldr,   "Poomph Attn",   0.0f,   100.0f, 1.0f,    1.0f,   0.0f,  T::general (" %"),         T::number() },
        { P::pKneeSlider,            "Clip Knee",     0.0f,   8.5f,  0.1f,     1.0f,   0.0f,  T::general (" dB"),        T::number() },
        { P::pAAXgrParam,            "GR",            0.0f,   1.0f,  0.001f,   1.0f,   1.0f,  T::plain(),                T::number() },
    };
    jassert ((int) rows.size() == ParamIndex::count);
    return rows;
}
