-- Prepended to setup.lua and reopen.lua by run.sh: renders the session range to a 32-bit float file.
-- Every object is released before close_session: Ardour 7.3's Lua tool aborts
-- when it collects an export object or a route during the close. run_export
-- returns when the export status stops running, while the engine is still
-- leaving freewheel and the export graph still refers to the export object's
-- formats: collecting it at once corrupts Ardour's heap, with or without any
-- plug-in, so it is kept a moment longer.
function repro_export (folder, name, seconds)
  local e = Session:simple_export ()
  assert (e:set_preset ("5d7a5bd4-5a4a-4a47-9bb5-5b6e7c0f0a01"), "export preset not found")
  e:set_folder (folder)
  e:set_name (name)
  e:set_range (0, seconds * 48000)
  assert (e:check_outputs (), "export outputs")
  local ok = e:run_export ()
  sleep (2)
  e = nil
  collectgarbage ()
  return ok
end

function repro_params (proc)
  local out = {}
  local plug = proc:to_insert ():plugin (0)
  local n = 0
  for i = 0, plug:parameter_count () - 1 do
    if plug:parameter_is_input (i) then
      local v, ok = ARDOUR.LuaAPI.get_processor_param (proc, n, true)
      out[#out + 1] = string.format ("%s=%.4f", plug:parameter_label (i), v)
      n = n + 1
    end
  end
  plug = nil
  return table.concat (out, " ")
end
