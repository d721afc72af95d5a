#pragma once

// Every parameter's ID, written once: the processor's parameters, the panel's layout and the
// factory presets all take them from here. Hosts store automation and projects under these
// texts, and preset files hold them: they never change.

namespace ParameterIds
{
inline constexpr const char* infoDump = "vx_korv_infodump_btn";
inline constexpr const char* bypass = "vx_korv_bypass_btn";
inline constexpr const char* phase = "vx_korv_phase_btn";
inline constexpr const char* osType = "vx_korv_ostype_btn";
inline constexpr const char* osSwitch = "vx_korv_os_btn";
inline constexpr const char* delta = "vx_korv_delta_Btn";
inline constexpr const char* o2Switch = "vx_korv_o2_btn";
inline constexpr const char* oomphSwitch = "vx_korv_oomph_btn";
inline constexpr const char* poomphSwitch = "vx_korv_poomph_btn";
inline constexpr const char* satPosition = "vx_korv_satpos_btn";
inline constexpr const char* route = "vx_korv_routswitch_btn";
inline constexpr const char* sweetSwitch = "vx_korv_sweet_btn";
inline constexpr const char* mod = "vx_korv_mod_sldr";
inline constexpr const char* saturation = "vx_korv_saturation_sldr";
inline constexpr const char* oomph = "vx_korv_oomph_sldr";
inline constexpr const char* poomph = "vx_korv_poomph_sldr";
inline constexpr const char* gainIn = "vx_korv_gainin_sldr";
inline constexpr const char* mix = "vx_korv_mix_sldr";
inline constexpr const char* mainOut = "vx_korv_mainout_sldr";
inline constexpr const char* o2 = "vx_korv_o2_sldr";
inline constexpr const char* clipper = "vx_korv_clipper_sldr";
inline constexpr const char* sweet = "vx_korv_sweet_sldr";
inline constexpr const char* sweetFine = "vx_korv_sweetfine_sldr";
inline constexpr const char* clipperSwitch = "vx_korv_clipper_btn";
inline constexpr const char* clipperOutGain = "vx_korv_clipperoutgain_sldr";
inline constexpr const char* dualMono = "vx_korv_dualmono_btn";
inline constexpr const char* oomphAttn = "vx_korv_oomphsmoothing_sldr";
inline constexpr const char* poomphAttn = "vx_korv_poomphsmoothing_sldr";
inline constexpr const char* clipKnee = "vx_korv_clip_knee_sldr";
inline constexpr const char* gainReduction = "vx_veyra_gainreduction_val"; // only under AAX
} // namespace ParameterIds
