-- Brenmoor's LV2 in Ardour, as a user meets it:
-- - what Ardour makes of each port: check box (toggled), steps (integer), a list of words
--   (enumeration), range, default and the format it prints values with (from units:unit);
-- - the values Ardour shows after loading, after a preset from Ardour's own preset list, and
--   after the session is saved and reopened.
--   LV2_PATH=build/Brenmoor_artefacts/Release/LV2:/usr/lib/lv2 ardour7-lua tools/lv2/ardour-check.lua
-- Needs Ardour 7 (apt-get install ardour); makes a scratch session under /tmp.
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local folder = os.tmpname()
os.remove(folder)
local session = create_session(folder, "brenmoor", 48000)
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

local function show(when, proc)
  local insert = proc:to_insert()
  local p = insert:plugin(0)
  local line = when .. ":"
  for _, name in ipairs({"OS SW", "OS Type", "Oomph", "Sat", "Poomph SW", "Main Out"}) do
    for i = 0, p:parameter_count() - 1 do
      local ok, label = pcall(function() return p:parameter_label(i) end)
      if ok and label == name then
        local value, _ = ARDOUR.LuaAPI.get_plugin_insert_param(insert, i, true)
        line = line .. string.format(" %s=%g", name, value)
      end
    end
  end
  print(line)
end

show("after loading", plugin)

local p = plugin:to_insert():plugin(0)
local preset = p:preset_by_label("Warm Bus")
assert(preset, "Ardour lists no \"Warm Bus\" preset")

p:load_preset(preset)
show("after Warm Bus from Ardour's list", plugin)

session:save_state("", false, false, false, false, false)
close_session()
session = load_session(folder, "brenmoor")
assert(session, "the session did not reopen")
for route in session:get_routes():iter() do
  local proc = route:nth_plugin(0)
  if not proc:isnil() then show("after reopening", proc) end
end
close_session()
os.execute("rm -rf '" .. folder .. "'")
