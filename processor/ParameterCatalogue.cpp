// The parameter catalogue: IDs, names, ranges, steps, skews, defaults and texts, in host order.

#include "ParameterCatalogue.h"
#include "utilities/ParameterIds.h"

namespace T = ParameterText;
using S = ParameterSteps;

// Host order. The last column is the unit hosts may show beside the number (Sat and Mix show
// their values times 100, as their texts do). IN Drive's range, -6 to 24 dB, is also the
// processor's gainInMinDb/gainInMaxDb.
const std::vector<ParameterRow>& parameterCatalogue()
{
    namespace id = ParameterIds;
    // The table is built once, on the first call, as a function-local static. Its columns are id,
    // name, start, end, interval, skew, default, value-to-text, text-to-value, steps and unit. A
    // skew under 1 gives more of the control's travel to the low end of the range, and one over 1
    // to the high end: IN Drive's 0.425 spreads out the lower gains, Main Out's 3.1 the gains near
    // the top. Texts may scale the value: Sat 0.5 shows as 50.0 %, and a typed 50 reads back as
    // 0.5. Clip turns a typed 6 or -6 into -6.
    static const std::vector<ParameterRow> rows {
        { id::infoDump,              "InfoDump",      0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::blank(),                T::number(), S::toggle },
        { id::bypass,                "Bypass",        0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { id::phase,                 "Polarity Flip", 0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { id::osType,                "OS Type",       0.0f,   2.0f,  1.0f,     1.0f,   0.0f,  T::oversamplingValue(),    T::number(), S::choice },
        { id::osSwitch,              "OS SW",         0.0f,   1.0f,  1.0f,     1.0f,   1.0f,  T::switchValue(),          T::number(), S::toggle },
        { id::delta,                 "Delta",         0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { id::o2Switch,              "O2 SW",         0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { id::oomphSwitch,           "Oomph SW",      0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { id::poomphSwitch,          "Poomph SW",     0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { id::satPosition,           "Sat. @ ",       0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::positionValue(),        T::number(), S::choice },
        { id::route,                 "Route SW",      0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::routeValue(),           T::number(), S::choice },
        { id::sweetSwitch,           "Sweet SW",      0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { id::mod,                   "MOD",           0.0f,   1.0f,  1.0f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { id::saturation,            "Sat",           0.0f,   1.5f,  0.00001f, 0.635f, 0.0f,  T::oneDecimal (" %", 100.0f), T::percentOfHundred(), S::continuous, { "%", 100.0f } },
        { id::oomph,                 "Oomph",         10.0f,  45.0f, 0.1f,     1.0f,   10.0f, T::oneDecimal ("Hz"),      T::number(), S::continuous, { "Hz" } },
        { id::poomph,                "Poomph",        45.0f,  82.0f, 0.1f,     1.0f,   45.0f, T::oneDecimal ("Hz"),      T::number(), S::continuous, { "Hz" } },
        { id::gainIn,                "IN Drive",      -6.0f,  24.0f, 0.01f,    0.425f, 0.0f,  T::oneDecimal (" dB"),     T::number(), S::continuous, { "dB" } },
        { id::mix,                   "Mix",           0.0f,   1.0f,  0.01f,    1.0f,   0.0f,  T::oneDecimal (" %D", 100.0f), T::percentOfHundred(), S::continuous, { "%D", 100.0f } },
        { id::mainOut,               "Main Out",      -24.0f, 6.0f,  0.01f,    3.1f,   0.0f,  T::oneDecimal (" dB"),     T::number(), S::continuous, { "dB" } },
        { id::o2,                    "O2",            0.0f,   100.0f, 0.1f,    1.0f,   0.0f,  T::oneDecimal ("%"),       T::number(), S::continuous, { "%" } },
        { id::clipper,               "Clip",          -18.0f, 0.0f,  0.1f,     1.0f,   0.0f,  T::oneDecimal ("dB"),      T::negativeMagnitude(), S::continuous, { "dB" } },
        { id::sweet,                 "Sweet",         0.0f,   100.0f, 0.1f,    1.0f,   0.0f,  T::oneDecimal ("%"),       T::number(), S::continuous, { "%" } },
        { id::sweetFine,             "Sweet FT",      -5.0f,  5.0f,  0.1f,     1.0f,   0.0f,  T::oneDecimal ("dB"),      T::number(), S::continuous, { "dB" } },
        { id::clipperSwitch,         "Clip SW",       0.0f,   1.0f,  0.1f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { id::clipperOutGain,        "Clip Out",      -18.0f, 9.0f,  0.1f,     1.0f,   0.0f,  T::oneDecimal (" dB"),     T::number(), S::continuous, { "dB" } },
        { id::dualMono,              "Dual Mono",     0.0f,   1.0f,  0.1f,     1.0f,   0.0f,  T::switchValue(),          T::number(), S::toggle },
        { id::oomphAttn,             "Oomph Attn",    0.0f,   100.0f, 1.0f,    1.0f,   0.0f,  T::general (" %"),         T::number(), S::continuous, { "%" } },
        { id::poomphAttn,            "Poomph Attn",   0.0f,   100.0f, 1.0f,    1.0f,   0.0f,  T::general (" %"),         T::number(), S::continuous, { "%" } },
        { id::clipKnee,              "Clip Knee",     0.0f,   8.5f,  0.1f,     1.0f,   0.0f,  T::general (" dB"),        T::number(), S::continuous, { "dB" } },
        { id::gainReduction,         "GR",            0.0f,   1.0f,  0.001f,   1.0f,   1.0f,  T::plain(),                T::number(), S::continuous },
    };
    // This check runs on every call in debug builds and ties the table to ParamIndex: row n must
    // describe index n for all 30 entries, the gain-reduction row included. Hosts and the
    // processor's mirrors both index by this position. A row out of place would give one parameter
    // another's range and default, so a new parameter needs its enum entry and its row at the same
    // position.
    jassert ((int) rows.size() == ParamIndex::count);
    return rows;
}
