// Building the parameter tree from the catalogue, and the lookups between IDs and host indices.

#include "PluginProcessor.h"
#include "ParameterCatalogue.h"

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


const juce::String& PluginProcessor::parameterIdAt (int index)
{
    return parameterCatalogue()[(size_t) index].id;
}

int PluginProcessor::parameterIndexOf (const juce::String& parameterID)
{
    const auto& rows = parameterCatalogue();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == parameterID)
            return (int) i;
    return -1;
}

PluginProcessor::Mirrors PluginProcessor::initialMirrors()
{
    Mirrors m;
    const auto& rows = parameterCatalogue();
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
                                 ParameterText::TextToValue textToValue,
                                 ParameterSteps steps)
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

    layout.add (std::make_unique<HostParameter> (juce::ParameterID { id, 1 },
                                                 juce::translate (name),
                                                 range,
                                                 mirrorValue.get(),
                                                 attributes,
                                                 steps));
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const auto& rows = parameterCatalogue();

    auto add = [&] (int index, float start, float end)
    {
        const auto& row = rows[(size_t) index];
        addToTree (layout, row.id, row.name, mirrors[(size_t) index], start, end, row.interval, row.skew,
                   row.toText, row.fromText, row.steps);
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
