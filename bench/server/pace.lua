-- wrk: with QX_PACE_MS set, each connection waits that long between its
-- requests (on average; QX_PACE_FIXED=1 makes it exact), so the load offers a
-- fixed rate instead of as many as the server takes.
local pace = tonumber(os.getenv("QX_PACE_MS") or "")
function setup(thread) thread:set("seed", math.random(1, 0x7fffffff)) end
function init(args) if seed then math.randomseed(seed) end end
if pace then
  if os.getenv("QX_PACE_FIXED") == "1" then
    function delay() return pace end
  else
    -- Gaps drawn from an exponential distribution around the pace: together
    -- the connections send as many independent players would (a Poisson
    -- stream), instead of all of them at the same moment once per pace.
    function delay() return math.floor(-pace * math.log(1 - math.random()) + 0.5) end
  end
end
