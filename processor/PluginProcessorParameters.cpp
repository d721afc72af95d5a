// Building the parameter tree from the catalogue, and the lookups between IDs and host indices.

#include "PluginProcessor.h"
#include "ParameterCatalogue.h"
#include "utilities/ParameterIds.h"

// Each ID string is built once from ParameterIds. pAAXgrParam is the one addToTree compares
// against to choose the meter category.
const juce::String PluginProcessor::pInfoDump { ParameterIds::infoDump };
const juce::String PluginProcessor::pBypassBtn { ParameterIds::bypass };
const juce::String PluginProcessor::pPhaseBtn { ParameterIds::phase };
const juce::String PluginProcessor::pOsTypeSlider { ParameterIds::osType };
const juce::String PluginProcessor::pOsButton { ParameterIds::osSwitch };
const juce::String PluginProcessor::paramDeltaButton { ParameterIds::delta };
const juce::String PluginProcessor::paramO2Button { ParameterIds::o2Switch };
const juce::String PluginProcessor::paramOomphButton { ParameterIds::oomphSwitch };
const juce::String PluginProcessor::paramPoomphButton { ParameterIds::poomphSwitch };
const juce::String PluginProcessor::paramSatPosBtn { ParameterIds::satPosition };
const juce::String PluginProcessor::paramRoutSwitchButton { ParameterIds::route };
const juce::String PluginProcessor::paramSweetButton { ParameterIds::sweetSwitch };
const juce::String PluginProcessor::paramModButton { ParameterIds::mod };
const juce::String PluginProcessor::paramSaturationSlider { ParameterIds::saturation };
const juce::String PluginProcessor::paramOomphSlider { ParameterIds::oomph };
const juce::String PluginProcessor::paramPoomphSlider { ParameterIds::poomph };
const juce::String PluginProcessor::paramGainInSlider { ParameterIds::gainIn };
const juce::String PluginProcessor::paramMixSlider { ParameterIds::mix };
const juce::String PluginProcessor::paramMainOutSlider { ParameterIds::mainOut };
const juce::String PluginProcessor::paramO2Slider { ParameterIds::o2 };
const juce::String PluginProcessor::paramClipperSlider { ParameterIds::clipper };
const juce::String PluginProcessor::pSweetSlider { ParameterIds::sweet };
const juce::String PluginProcessor::pSweetFineSlider { ParameterIds::sweetFine };
const juce::String PluginProcessor::pClipperButton { ParameterIds::clipperSwitch };
const juce::String PluginProcessor::pClipperOutGainSlider { ParameterIds::clipperOutGain };
const juce::String PluginProcessor::pDualMonoBtn { ParameterIds::dualMono };
const juce::String PluginProcessor::pOomphSmoothingSldr { ParameterIds::oomphAttn };
const juce::String PluginProcessor::pPoomphSmoothingSldr { ParameterIds::poomphAttn };
const juce::String PluginProcessor::pKneeSlider { ParameterIds::clipKnee };
const juce::String PluginProcessor::pAAXgrParam { ParameterIds::gainReduction };


// There is no bounds check: index must lie within the catalogue.
const juce::String& PluginProcessor::parameterIdAt (int index)
{
    return parameterCatalogue()[(size_t) index].id;
}

// A linear search in catalogue order: the first row with a matching id wins, and -1 comes back
// when none matches. The index returned is the catalogue position, which prepareToPlay's parameter
// loop hands to applyParameterValue.
int PluginProcessor::parameterIndexOf (const juce::String& parameterID)
{
    const auto& rows = parameterCatalogue();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == parameterID)
            return (int) i;
    return -1;
}

// Mirror i starts at catalogue row i's initial value. Mirrors must have at least as many slots as
// the catalogue has rows.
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
                                 ParameterSteps steps,
                                 ShownUnit unit)
{
    // parameterIds grows in the order parameters are added, and prepareToPlay and the state
    // restore walk it in that order. The gain-reduction ID enters it only when the AAX branch adds
    // that parameter.
    parameterIds.add (id);

    // Only the gain-reduction ID is marked as a compressor or limiter meter; every other parameter
    // is generic.
    const auto category = id == pAAXgrParam
                              ? juce::AudioProcessorParameter::compressorLimiterGainReductionMeter
                              : juce::AudioProcessorParameter::genericParameter;

    // The last argument turns symmetric skew off, so the skew bends the range from start to end
    // rather than about its centre.
    const juce::NormalisableRange<float> range (start, end, interval, skew, false);

    // The text conversions are moved in from the catalogue row. There is no label, and every
    // parameter is automatable, not meta and not inverted.
    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withStringFromValueFunction (std::move (valueToText))
                                .withValueFromStringFunction (std::move (textToValue))
                                .withCategory (category)
                                .withLabel ({})
                                .withAutomatable (true)
                                .withMeta (false)
                                .withInverted (false);

    // mirrorValue.get() passes the value the mirror holds now, which initialMirrors set from the
    // catalogue. The ParameterID carries version hint 1.
    layout.add (std::make_unique<HostParameter> (juce::ParameterID { id, 1 },
                                                 juce::translate (name),
                                                 range,
                                                 mirrorValue.get(),
                                                 attributes,
                                                 steps,
                                                 unit));
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const auto& rows = parameterCatalogue();

    // The lambda takes everything but the range from catalogue row index, and it passes
    // mirrors[index], the slot at the same position.
    auto add = [&] (int index, float start, float end)
    {
        const auto& row = rows[(size_t) index];
        addToTree (layout, row.id, row.name, mirrors[(size_t) index], start, end, row.interval, row.skew,
                   row.toText, row.fromText, row.steps, row.unit);
    };

    // Common parameters are indices 0 to numCommon - 1. Only gainIn ignores its catalogue range
    // and uses gainInMinDb to gainInMaxDb, and the soul stage treats that same gainInMinDb as the
    // bottom of its drive range.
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
