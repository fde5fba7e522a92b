"""The desert world: an oil field among dunes and mesas, the hardest world.

Pools of oil lie in dips the vehicle must drive through (it floats and slows
down), boards over gaps give way under it, sharp crests throw a careless
driver onto his head, and nodding oil pumps stand behind the track. The
first two are ridden with the free car as it is; the later ones ask for
upgrades bought with the coins of the earlier ones.

make_levels.py merges LEVELS into its own and calls oil_pumps() for every
design that asks for pumps.
"""

DESERT = dict(sky="desert", ground="desert", world="desert", skyColor="#ffe9c98f",
              scenery=["Prefabs/Props/rock", "Prefabs/Props/cactus", "Prefabs/Props/dead_tree"], props=[5, 4, 1])

LEVELS = {
    "desert01": dict(DESERT, seed=451, pumps=6, sections=[
        ("flat", 25, {}), ("hills", 50, dict(amp=2.0, wave=26)), ("flat", 6, {}), ("oil", 16, dict(depth=1.4, drag=2.0)),
        ("flat", 10, {}), ("hills", 72, dict(amp=4.5, wave=22)), ("flat", 20, {}), ("climb", 50, dict(rise=9)),
        ("flat", 10, {}), ("collapse", 14, dict(depth=0.8)), ("flat", 10, {}), ("hills", 72, dict(amp=4.5, wave=22)), ("climb", 50, dict(rise=-9)), ("flat", 6, {}), ("oil", 20, dict(depth=1.6, drag=2.0)),
        ("flat", 10, {}), ("ramp", 34, dict(height=2.4)), ("hills", 60, dict(amp=2.6, wave=30)), ("flat", 20, {})]),
    "desert02": dict(DESERT, seed=152, pumps=7, sections=[
        ("flat", 25, {}), ("hills", 60, dict(amp=2.4, wave=28)), ("flat", 6, {}), ("oil", 22, dict(depth=1.6, drag=2.0)),
        ("flat", 8, {}), ("hills", 96, dict(amp=5.0, wave=24)), ("flat", 20, {}), ("climb", 60, dict(rise=12)),
        ("flat", 10, {}), ("collapse", 16, dict(depth=0.8)), ("flat", 8, {}), ("bumps", 30, dict(amp=0.6, wave=4)),
        ("climb", 60, dict(rise=-12)), ("flat", 6, {}), ("oil", 26, dict(depth=1.8, drag=2.0)), ("flat", 8, {}),
        ("hills", 72, dict(amp=4.5, wave=24)), ("valley", 50, dict(depth=9)), ("hills", 60, dict(amp=3.0, wave=30)),
        ("flat", 20, {})]),
    "desert03": dict(DESERT, seed=753, pumps=8, fuelStep=255, sections=[
        ("flat", 25, {}), ("hills", 80, dict(amp=3.2, wave=30)), ("flat", 6, {}), ("oil", 26, dict(depth=1.8, drag=2.0)),
        ("flat", 8, {}), ("hills", 88, dict(amp=4.5, wave=22)), ("flat", 10, {}), ("climb", 80, dict(rise=20)),
        ("flat", 20, {}), ("collapse", 18, dict(depth=1.0)), ("flat", 8, {}), ("bumps", 40, dict(amp=0.95, wave=4)),
        ("climb", 80, dict(rise=-20)), ("flat", 6, {}), ("oil", 28, dict(depth=2.0, drag=2.0)), ("flat", 8, {}),
        ("hills", 96, dict(amp=5.0, wave=24)), ("ramp", 42, dict(height=3.4)), ("hills", 60, dict(amp=3.8, wave=34)),
        ("flat", 20, {})]),
    "desert04": dict(DESERT, seed=254, pumps=9, fuelStep=290, sections=[
        ("flat", 25, {}), ("hills", 100, dict(amp=3.6, wave=32)), ("flat", 6, {}), ("oil", 28, dict(depth=2.0, drag=2.0)),
        ("flat", 8, {}), ("hills", 100, dict(amp=5.0, wave=24)), ("flat", 8, {}), ("climb", 100, dict(rise=26)),
        ("flat", 20, {}), ("collapse", 20, dict(depth=1.0)), ("flat", 8, {}),
        ("valley", 70, dict(depth=13)), ("flat", 6, {}), ("oil", 30, dict(depth=2.0, drag=2.0)), ("flat", 8, {}),
        ("climb", 100, dict(rise=-24)), ("bumps", 40, dict(amp=0.95, wave=4)), ("hills", 96, dict(amp=5.0, wave=24)),
        ("flat", 20, {})]),
    "desert05": dict(DESERT, seed=255, pumps=10, fuelStep=300, sections=[
        ("flat", 25, {}), ("hills", 110, dict(amp=4.0, wave=36)), ("flat", 6, {}), ("oil", 30, dict(depth=2.0, drag=2.0)),
        ("flat", 8, {}), ("hills", 110, dict(amp=4.5, wave=22)), ("ramp", 46, dict(height=3.8)), ("climb", 120, dict(rise=32)),
        ("flat", 20, {}), ("collapse", 22, dict(depth=1.0)), ("flat", 8, {}),
        ("bumps", 50, dict(amp=0.95, wave=4)), ("hills", 120, dict(amp=5.0, wave=24)), ("flat", 6, {}),
        ("oil", 32, dict(depth=2.2, drag=2.0)), ("flat", 8, {}), ("climb", 120, dict(rise=-30)),
        ("hills", 120, dict(amp=4.4, wave=42)), ("flat", 20, {})]),
    "desert06": dict(DESERT, seed=156, pumps=11, fuelStep=310, sections=[
        ("flat", 25, {}), ("hills", 120, dict(amp=4.4, wave=38)), ("flat", 6, {}), ("oil", 32, dict(depth=2.2, drag=2.0)),
        ("flat", 8, {}), ("hills", 120, dict(amp=5.0, wave=24)), ("flat", 8, {}), ("climb", 130, dict(rise=36)),
        ("flat", 20, {}), ("collapse", 24, dict(depth=1.0)), ("flat", 8, {}),
        ("valley", 90, dict(depth=17)), ("ramp", 50, dict(height=4.0)), ("flat", 6, {}),
        ("oil", 34, dict(depth=2.2, drag=2.0)), ("flat", 8, {}), ("climb", 130, dict(rise=-34)),
        ("bumps", 40, dict(amp=0.95, wave=4)), ("hills", 110, dict(amp=4.5, wave=22)), ("flat", 20, {})]),
    "desert07": dict(DESERT, seed=157, pumps=12, fuelStep=285, sections=[
        ("flat", 25, {}), ("hills", 130, dict(amp=4.8, wave=40)), ("flat", 6, {}), ("oil", 34, dict(depth=2.2, drag=2.0)),
        ("flat", 8, {}), ("hills", 132, dict(amp=4.5, wave=22)), ("ramp", 54, dict(height=4.4)), ("climb", 140, dict(rise=40)),
        ("flat", 20, {}), ("collapse", 24, dict(depth=1.0)), ("flat", 8, {}),
        ("bumps", 60, dict(amp=0.95, wave=4)), ("valley", 100, dict(depth=19)), ("flat", 6, {}),
        ("oil", 36, dict(depth=2.4, drag=2.0)), ("flat", 8, {}), ("climb", 140, dict(rise=-38)),
        ("hills", 120, dict(amp=5.0, wave=24)), ("hills", 100, dict(amp=5.0, wave=46)), ("flat", 20, {})]),
    "desert08": dict(DESERT, seed=358, pumps=14, fuelStep=290, sections=[
        ("flat", 25, {}), ("hills", 140, dict(amp=5.2, wave=44)), ("flat", 6, {}), ("oil", 36, dict(depth=2.4, drag=2.0)),
        ("flat", 8, {}), ("hills", 144, dict(amp=5.0, wave=24)), ("flat", 8, {}), ("climb", 150, dict(rise=44)),
        ("flat", 20, {}), ("collapse", 26, dict(depth=1.0)), ("flat", 8, {}),
        ("valley", 110, dict(depth=21)), ("ramp", 58, dict(height=4.8)), ("flat", 6, {}),
        ("oil", 38, dict(depth=2.4, drag=2.0)), ("flat", 8, {}), ("bumps", 60, dict(amp=0.95, wave=4)),
        ("climb", 150, dict(rise=-42)), ("hills", 132, dict(amp=4.5, wave=22)), ("hills", 100, dict(amp=5.4, wave=50)),
        ("flat", 20, {})]),
}


def oil_pumps(w, design, xs, ys, end, rng, height_at, prop):
    """Nodding pumps behind the track, spread over the level at every depth
    but the nearest, standing on the ground line."""
    count = design.get("pumps", 0)
    if not count:
        return
    for i in range(count):
        x = (end - 20.0) * (i + 0.5) / count + rng.uniform(-8.0, 8.0)
        x = max(6.0, min(end - 6.0, x))
        distance = rng.choice([1, 2, 2, 3, 4])
        w.point("background", "OilPump", x, height_at(xs, ys, x) - 0.05, name="pump%d" % (i + 1),
                props=[prop("distance", "int", distance)])
