-- Loaded by bench/playback into mpv: writes mpv's own frame-drop counters to the file named by
-- BENCH_MPV_DROPS when mpv shuts down (the last values seen while playing).
local counts = {}
for _, name in ipairs({"frame-drop-count", "decoder-frame-drop-count"}) do
    mp.observe_property(name, "number", function(_, value)
        if value then counts[name] = value end
    end)
end
mp.register_event("shutdown", function()
    local path = os.getenv("BENCH_MPV_DROPS")
    if not path then return end
    local f = io.open(path, "w")
    if not f then return end
    for name, value in pairs(counts) do f:write(name, " ", math.floor(value), "\n") end
    f:close()
end)
