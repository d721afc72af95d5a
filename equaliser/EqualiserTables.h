/*
 * Holds the measured points every lookup reads, as constexpr arrays. Frequency tables have 24
 * entries indexed by a truncated frequency step. Gain tables have 13 entries indexed by the size
 * of the gain step. The six Q values are read in pairs blended by a shape weight. The shelf and
 * air tables have 12 entries indexed by position. Several names are references to one shared
 * array, so editing a shared array changes every band that aliases it.
 */
#pragma once

// The stepped curve tables of the equaliser bands and the high shelf: measured points, in Hz, dB
// and plain Q ratios. The entry counts are part of the lookup rules.

#include <array>

namespace Globals
{
// Entries rise from first to last. The band filter and the module also read lowBandFreqPoints[0],
// midBandFreqPoints[10] and highBandFreqPoints[11] directly as fixed bump frequencies, so
// reordering these tables moves those bumps.
inline constexpr std::array<float, 24> lowBandFreqPoints { 11.2f, 13.2f, 15.0f, 17.8f, 22.0f, 26.0f, 31.2f, 37.0f, 44.2f, 50.4f, 60.1f, 72.9f,
                                                           87.7f, 106.5f, 119.8f, 146.4f, 171.7f, 204.7f, 235.9f, 279.8f, 332.2f, 395.6f, 467.5f, 554.5f };
inline constexpr std::array<float, 24> midBandFreqPoints { 131.0f, 186.5f, 193.0f, 222.0f, 268.5f, 314.5f, 369.0f, 444.0f, 526.0f, 613.0f, 722.0f, 867.0f,
                                                           1034.0f, 1204.0f, 1443.0f, 1733.0f, 2075.0f, 2460.0f, 2931.0f, 3433.0f, 4113.0f, 4922.0f, 5624.0f, 6829.0f };
inline constexpr std::array<float, 24> highBandFreqPoints { 3400.0f, 3770.0f, 4030.0f, 4460.0f, 4840.0f, 5260.0f, 5730.0f, 6240.0f, 6850.0f, 7440.0f, 8150.0f, 8880.0f,
                                                            9690.0f, 9770.0f, 10960.0f, 11870.0f, 12810.0f, 13700.0f, 15720.0f, 16600.0f, 18500.0f, 20500.0f, 20720.0f, 20800.0f };

// Three pairs: entries 0-1, 2-3 and 4-5 are picked by qRange 0, 1 and 2. Within a pair the first
// entry is used at gain step 0 and the second at the largest step.
inline constexpr std::array<float, 6> qPeakPoints { 0.525f, 1.913f, 0.85f, 3.095f, 1.3753f, 5.001f };
inline constexpr std::array<float, 6> qNotchPoints { 0.84945f, 2.002f, 1.3745f, 3.239f, 2.224f, 5.241f };
// All three bands share one peak Q table and one notch Q table through these references.
inline constexpr const std::array<float, 6>& lowBandQPeakPoints = qPeakPoints;
inline constexpr const std::array<float, 6>& midBandQPeakPoints = qPeakPoints;
inline constexpr const std::array<float, 6>& highBandQPeakPoints = qPeakPoints;
inline constexpr const std::array<float, 6>& lowBandQNotchPoints = qNotchPoints;
inline constexpr const std::array<float, 6>& midBandQNotchPoints = qNotchPoints;
inline constexpr const std::array<float, 6>& highBandQNotchPoints = qNotchPoints;

// Entry 0 is 0 dB, so a gain step of 0 is flat in either table. Peak gains rise to about +8.9 dB
// at entry 12.
inline constexpr std::array<float, 13> lowBandPeakGainPoints { 0.0f, 0.545361f, 1.07232f, 1.58218f, 2.10066f, 2.62467f, 3.12977f,
                                                               4.1473f, 5.13628f, 6.09412f, 7.03361f, 7.96297f, 8.88714f };
inline constexpr std::array<float, 13> midBandPeakGainPoints { 0.0f, 0.545361f, 1.05849f, 1.58218f, 2.10066f, 2.61311f, 3.14067f,
                                                               4.15699f, 5.14493f, 6.10961f, 7.04751f, 7.98794f, 8.93199f };
// The high band reads the mid band's peak gains, and continuousBandThree interpolates along this
// same array.
inline constexpr const std::array<float, 13>& highBandPeakGainPoints = midBandPeakGainPoints;

// The cut counterpart of the peak table, falling from 0 to about -9 dB. stepped reads entries 0
// and 12 of a band's notch table to scale the partner gain, so those ends set that scale.
inline constexpr std::array<float, 13> lowBandNotchGainPoints { 0.0f, -0.205666f, -0.422244f, -0.650445f, -0.903576f, -1.1837f, -1.47984f,
                                                                -2.16925f, -2.98953f, -3.97536f, -5.19986f, -6.78459f, -8.95881f };
inline constexpr std::array<float, 13> midBandNotchGainPoints { 0.0f, -0.205666f, -0.416319f, -0.650445f, -0.903576f, -1.17723f, -1.48654f,
                                                                -2.1765f, -2.99749f, -3.99322f, -5.22043f, -6.83405f, -9.08644f };
// The high band reads the mid band's notch gains.
inline constexpr const std::array<float, 13>& highBandNotchGainPoints = midBandNotchGainPoints;

// Unlike the band tables, the shelf tables are not monotonic. Frequency and gain move
// independently as the position steps.
inline constexpr std::array<float, 12> highShelfLowerFreqPoints { 5390.0f, 4240.0f, 4480.0f, 4270.0f, 3590.0f, 3021.0f, 2571.0f, 2651.0f, 3970.0f, 5908.0f, 6851.0f, 11770.0f };
inline constexpr std::array<float, 12> highShelfLowerGainPoints { -28.12f, -27.37f, -24.14f, -19.21f, -19.22f, -19.0f, -15.77f, -12.3288f, -13.75f, -8.1588f, -6.11431f, -6.53903f };
inline constexpr std::array<float, 12> AirLowerFreqPoints { 19000.0f, 19000.0f, 19000.0f, 19000.0f, 16000.0f, 5480.0f, 5490.0f, 5950.0f, 7350.0f, 6050.0f, 5790.0f, 6450.0f };
inline constexpr std::array<float, 12> AirLowerGainPoints { -27.0f, -27.0f, -27.0f, -19.0f, -19.0f, -19.0f, -19.0f, -19.0f, -19.0f, -10.6634f, -3.6815f, -1.40793f };
// Only the Higher tables have a continuous grid, read at 9.09-wide spacing by shelfContinuous.
inline constexpr std::array<float, 12> highShelfHigherFreqPoints { 9270.0f, 8060.0f, 7120.0f, 6010.0f, 3582.0f, 3310.0f, 3130.0f, 2990.0f, 3280.0f, 3080.0f, 3150.0f, 3090.0f };
inline constexpr std::array<float, 12> highShelfHigherGainPoints { -20.2f, -19.0f, -17.9f, -16.15f, -18.0524f, -16.1248f, -13.3447f, -11.1257f, -9.57342f, -7.82067f, -5.64768f, -4.96976f };
inline constexpr std::array<float, 12> AirHigherFreqPoints { 19000.0f, 19000.0f, 19000.0f, 19000.0f, 19000.0f, 12000.0f, 12000.0f, 12000.0f, 12000.0f, 12000.0f, 13440.0f, 13560.0f };
inline constexpr std::array<float, 12> AirHigherGainPoints { -19.0f, -19.0f, -19.0f, -19.0f, -19.0f, -19.0f, -19.0f, -19.0f, -19.0f, -10.018f, -7.51387f, -2.91654f };
} // namespace Globals
