-- Prints what Ardour makes of each of the LV2 plug-in's parameters: check box (toggled), steps
-- (integer), range, default and the format it prints values with (from units:unit).
--   LV2_PATH=build/Brenmoor_artefacts/Release/LV2:/usr/lib/lv2 ardour7-lua tools/lv2/ardour-descriptors.lua
-- Needs Ardour 7 (apt-get install ardour); makes a scratch session under /tmp.
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local folder = os.tmpname()
os.remove(folder)
local session = create_session(folder, "descriptors", 48000)
local tracks = session:new_audio_track(2, 2, nil, 1, "Bus", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local plugin = ARDOUR.LuaAPI.new_plugin(session, "http://stavrel.audio/plugins/brenmoor", ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "Brenmoor's LV2 bundle is not on LV2_PATH")
tracks:front():add_processor_by_index(plugin, 0, nil, true)
local controls = plugin:to_insert():to_automatable()
for parameter in controls:all_automatable_params():iter() do
  local control = controls:automation_control(parameter, false)
  if not control:isnil() then
    local d = control:desc()
    print(string.format("%-14s toggled=%-5s integer=%-5s enum=%-5s range %g to %g, default %g, printed as %q",
      d.label, tostring(d.toggled), tostring(d.integer_step), tostring(d.enumeration), d.lower, d.upper, d.normal, d.print_fmt))
  end
end
os.execute("rm -rf '" .. folder .. "'")
