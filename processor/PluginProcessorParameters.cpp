// The parameter catalogue: IDs, names, ranges, defaults and texts, in host order.

#include "PluginProcessor.h"

const juce::String PluginProcessor::pInfoDump { "vx_korv_infodump_btn" };
const juce::String PluginProcessor::pBypassBtn { "vx_korv_bypass_btn" };
const juce::String PluginProcessor::pPhaseBtn { "vx_korv_phase_btn" };
const juce::String PluginProcessor::pOsTypeSlider { "vx_korv_ostype_btn" };
const juce::String PluginProcessor::pOsButton { "vx_korv_os_btn" };
const juce::String PluginProcessor::paramDeltaButton { "vx_korv_delta_Btn" };
const juce::String PluginProcessor::paramO2Button { "vx_korv_o2_btn" };
const juce::String PluginProcessor::paramOomphButton { "vx_korv_oomph_btn" };
const juce::String PluginProcessor::paramPoomphButton { "vx_korv_poomph_btn" };
const juce::String PluginProcessor::paramSatPosBtn { "vx_korv_satpos_btn" };
const juce::String PluginProcessor::paramRoutSwitchButton { "vx_korv_routswitch_btn" };
const juce::String PluginProcessor::paramSweetButton { "vx_korv_sweet_btn" };
const juce::String PluginProcessor::paramModButton { "vx_korv_mod_sldr" };
const juce::String PluginProcessor::paramSaturationSlider { "vx_korv_saturation_sldr" };
const juce::String PluginProcessor::paramOomphSlider { "vx_korv_oomph_sldr" };
const juce::String PluginProcessor::paramPoomphSlider { "vx_korv_poomph_sldr" };
const juce::String PluginProcessor::paramGainInSlider { "vx_korv_gainin_sldr" };
const juce::String PluginProcessor::paramMixSlider { "vx_korv_mix_sldr" };
const juce::String PluginProcessor::paramMainOutSlider { "vx_korv_mainout_sldr" };
const juce::String PluginProcessor::paramO2Slider { "vx_korv_o2_sldr" };
const juce::String PluginProcessor::paramClipperSlider { "vx_korv_clipper_sldr" };
const juce::String PluginProcessor::pSweetSlider { "vx_korv_sweet_sldr" };
const juce::String PluginProcessor::pSweetFineSlider { "vx_korv_sweetfine_sldr" };
const juce::String PluginProcessor::pClipperButton { "vx_korv_clipper_btn" };
const juce::String PluginProcessor::pClipperOutGainSlider { "vx_korv_clipperoutgain_sldr" };
const juce::String PluginProcessor::pDualMonoBtn { "vx_korv_dualmono_btn" };
const juce::String PluginProcessor::pOomphSmoothingSldr { "vx_korv_oomphsmoothing_sldr" };
const juce::String PluginProcessor::pPoomphSmoothingSldr { "vx_korv_poomphsmoothing_sldr" };
const juce::String PluginProcessor::pKneeSlider { "vx_korv_clip_knee_sldr" };
const juce::String PluginProcessor::pAAXgrParam { "vx_veyra_gainreduction_val" };

namespace
{
namespace T = ParameterText;

// One row of the catalogue. The default lives in the mirror (initialMirrors) and is read from
// there when the parameter is created.
struct ParameterRow
{
    const juce::String& id;
    const char* name;
    float start, end, interval, skew;
    float initial;
    T::ValueToText toText;
    T::TextToValue fromText;
};

// Host order. Ranges for IN Drive come from the processor's gainInMinDb/gainInMaxDb (-6, 24).
const std::vector<ParameterRow>& catalogue()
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
} // namespace

const juce::String& PluginProcessor::parameterIdAt (int index)
{
    return catalogue()[(size_t) index].id;
}

int PluginProcessor::parameterIndexOf (const juce::String& parameterID)
{
    const auto& rows = catalogue();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == parameterID)
            return (int) i;
    return -1;
}

PluginProcessor::Mirrors PluginProcessor::initialMirrors()
{
    Mirrors m;
    const auto& rows = catalogue();
    for (size_t i = 0; i < rows.size(); ++i)
        m[i] = rows[i].initial;
    return m;
}

void PluginProcessor::addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                 const juce::String& id,
                                 const juce::String& name,
                                 juce::Atomic<float>& mirrorValue,
                                 float start,
                                 float end,
                                 float interval,
                                 float skew,
                                 ParameterText::ValueToText valueToText,
                                 ParameterText::TextToValue textToValue)
{
    parameterIds.add (id);

    const auto category = id == pAAXgrParam
                              ? juce::AudioProcessorParameter::compressorLimiterGainReductionMeter
                              : juce::AudioProcessorParameter::genericParameter;

    const juce::NormalisableRange<float> range (start, end, interval, skew, false);

    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withStringFromValueFunction (std::move (valueToText))
                                .withValueFromStringFunction (std::move (textToValue))
                                .withCategory (category)
                                .withLabel ({})
                                .withAutomatable (true)
                                .withMeta (false)
                                .withInverted (false);

    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 },
                                                             juce::translate (name),
                                                             range,
                                                             mirrorValue.get(),
                                                             attributes));
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const auto& rows = catalogue();

    auto add = [&] (int index, float start, float end)
    {
        const auto& row = rows[(size_t) index];
        addToTree (layout, row.id, row.name, mirrors[(size_t) index], start, end, row.interval, row.skew,
                   row.toText, row.fromText);
    };

    for (int i = 0; i < ParamIndex::numCommon; ++i)
    {
        if (i == ParamIndex::gainIn)
            add (i, gainInMinDb, gainInMaxDb);
        else
            add (i, rows[(size_t) i].start, rows[(size_t) i].end);
    }

    // The gain-reduction value is a meter that only AAX hosts show.
    if (juce::String (getWrapperTypeDescription (wrapperType)).equalsIgnoreCase ("AAX"))
        add (ParamIndex::gainReduction, rows[ParamIndex::gainReduction].start, rows[ParamIndex::gainReduction].end);

    return layout;
}
