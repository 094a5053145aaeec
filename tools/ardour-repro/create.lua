-- Phase 1: an empty session with one stereo track, saved and closed.
-- arg[1] = session folder, arg[2] = session name
AudioEngine:set_backend ("None (Dummy)", "", "")
local s = create_session (arg[1], arg[2], 48000)
assert (s, "session not created")
local tracks = Session:new_audio_track (2, 2, nil, 1, "Drums", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
assert (tracks:size () == 1, "track not created")
tracks = nil
s = nil
Session:save_state ("", false, false, false, false, false)
collectgarbage ()
close_session ()
print ("REPRO created")
