"""The alpine world: snowy mountain roads with sheets of ice, slalom flags to
knock over and a light snowfall. Harder than halloween: taller climbs and
longer descents, ice at the foot of the slopes where no wheel grips, sharp
crests and sparse fuel. The first two are ridden with care on the free car;
the later ones ask for upgrades.

make_levels.py merges LEVELS into its own list and calls dress() for each
alpine map once its ground is laid out."""
import math

ALPINE = dict(sky="alpine", ground="snow", world="alpine", skyColor="#ffa4c4e4",
              scenery=["Prefabs/Props/snow_pine", "Prefabs/Props/snow_rock", "Prefabs/Props/pine"], props=[6, 3, 1])

LEVELS = {
    "alpine01": dict(ALPINE, seed=51, flags=8, sections=[
        ("flat", 25, {}), ("hills", 60, dict(amp=2.0, wave=28)), ("flat", 8, {}), ("ice", 26, dict(depth=0.6)),
        ("flat", 8, {}), ("climb", 80, dict(rise=22)), ("flat", 6, {}), ("climb", 80, dict(rise=-22)),
        ("hills", 80, dict(amp=3.6, wave=22)), ("flat", 10, {}), ("ice", 30, dict(depth=0.6)), ("flat", 8, {}),
        ("ramp", 36, dict(height=2.6)), ("hills", 60, dict(amp=2.4, wave=30)), ("flat", 20, {})]),
    "alpine02": dict(ALPINE, seed=52, flags=9, sections=[
        ("flat", 25, {}), ("hills", 70, dict(amp=2.6, wave=28)), ("flat", 8, {}), ("ice", 30, dict(depth=0.6)),
        ("climb", 70, dict(rise=18)), ("bumps", 30, dict(amp=0.9, wave=4)), ("flat", 10, {}),
        ("bridge", 11, dict(depth=6.0)), ("flat", 10, {}), ("climb", 90, dict(rise=-24)),
        ("hills", 80, dict(amp=4.0, wave=20)), ("flat", 8, {}), ("ice", 34, dict(depth=0.6)), ("flat", 8, {}),
        ("valley", 50, dict(depth=9)), ("hills", 70, dict(amp=3.0, wave=30)), ("flat", 20, {})]),
    "alpine03": dict(ALPINE, seed=153, flags=10, fuelStep=270, sections=[
        ("flat", 25, {}), ("hills", 100, dict(amp=3.6, wave=30)), ("ramp", 42, dict(height=3.4)),
        ("ice", 30, dict(depth=0.6)), ("climb", 100, dict(rise=30)), ("bumps", 40, dict(amp=1.0, wave=4)),
        ("flat", 12, {}), ("tunnel", 50, dict(clear=3.7, amp=0.4, wave=9)), ("flat", 10, {}),
        ("climb", 100, dict(rise=-30)), ("hills", 80, dict(amp=4.0, wave=22)), ("ice", 36, dict(depth=0.6)),
        ("climb", 80, dict(rise=20)), ("hills", 90, dict(amp=3.6, wave=26)), ("climb", 80, dict(rise=-20)),
        ("hills", 100, dict(amp=3.8, wave=34)), ("flat", 20, {})]),
    "alpine04": dict(ALPINE, seed=354, flags=10, fuelStep=310, sections=[
        ("flat", 25, {}), ("bumps", 40, dict(amp=0.7, wave=4)), ("hills", 120, dict(amp=4.0, wave=32)),
        ("ice", 30, dict(depth=0.6)), ("climb", 110, dict(rise=32)), ("bumps", 40, dict(amp=1.0, wave=4)),
        ("flat", 10, {}), ("climb", 100, dict(rise=-26)), ("ice", 34, dict(depth=0.6)),
        ("hills", 80, dict(amp=3.0, wave=26)), ("flat", 12, {}), ("tunnel", 60, dict(clear=3.6, amp=0.4, wave=10)),
        ("flat", 10, {}), ("climb", 110, dict(rise=30)), ("ice", 36, dict(depth=0.6)), ("climb", 100, dict(rise=-28)),
        ("hills", 120, dict(amp=4.2, wave=36)), ("flat", 20, {})]),
    "alpine05": dict(ALPINE, seed=55, flags=11, fuelStep=260, sections=[
        ("flat", 25, {}), ("hills", 140, dict(amp=4.4, wave=36)), ("ramp", 48, dict(height=4.0)),
        ("valley", 80, dict(depth=16)), ("ice", 34, dict(depth=0.6)), ("climb", 130, dict(rise=38)),
        ("bumps", 50, dict(amp=1.0, wave=4)), ("flat", 10, {}), ("bridge", 12, dict(depth=8.0)), ("flat", 10, {}),
        ("climb", 120, dict(rise=-34)), ("hills", 100, dict(amp=4.2, wave=21)), ("ice", 38, dict(depth=0.6)),
        ("flat", 8, {}), ("ramp", 48, dict(height=4.0)), ("hills", 120, dict(amp=4.4, wave=42)), ("flat", 20, {})]),
    "alpine06": dict(ALPINE, seed=56, flags=12, fuelStep=250, sections=[
        ("flat", 25, {}), ("hills", 160, dict(amp=4.8, wave=38)), ("valley", 90, dict(depth=18)),
        ("ice", 34, dict(depth=0.6)), ("bumps", 60, dict(amp=0.8, wave=4.5)), ("climb", 140, dict(rise=40)),
        ("bumps", 40, dict(amp=1.0, wave=4)), ("flat", 10, {}), ("climb", 130, dict(rise=-38)),
        ("hills", 100, dict(amp=4.4, wave=21)), ("flat", 12, {}), ("tunnel", 70, dict(clear=3.5, amp=0.5, wave=9)),
        ("flat", 10, {}), ("valley", 80, dict(depth=16)), ("ice", 38, dict(depth=0.6)),
        ("climb", 130, dict(rise=36)), ("ice", 36, dict(depth=0.6)), ("climb", 120, dict(rise=-34)),
        ("hills", 130, dict(amp=4.6, wave=44)), ("flat", 20, {})]),
    "alpine07": dict(ALPINE, seed=57, flags=12, fuelStep=230, sections=[
        ("flat", 25, {}), ("bumps", 50, dict(amp=0.85, wave=4)), ("hills", 170, dict(amp=5.2, wave=40)),
        ("ramp", 54, dict(height=4.4)), ("ice", 34, dict(depth=0.6)), ("climb", 150, dict(rise=44)),
        ("bumps", 40, dict(amp=1.0, wave=4)), ("flat", 10, {}), ("bridge", 12, dict(depth=9.0)), ("flat", 20, {}),
        ("climb", 150, dict(rise=-36)), ("hills", 100, dict(amp=4.4, wave=21)), ("ice", 40, dict(depth=0.6)),
        ("hills", 170, dict(amp=4.2, wave=30)), ("flat", 12, {}), ("tunnel", 60, dict(clear=3.5, amp=0.4, wave=8)),
        ("flat", 8, {}), ("climb", 140, dict(rise=40)), ("ice", 40, dict(depth=0.6)), ("climb", 130, dict(rise=-38)),
        ("hills", 140, dict(amp=5.0, wave=46)), ("flat", 20, {})]),
    "alpine08": dict(ALPINE, seed=258, flags=14, fuelStep=230, sections=[
        ("flat", 25, {}), ("hills", 190, dict(amp=5.6, wave=44)), ("valley", 110, dict(depth=22)),
        ("ice", 40, dict(depth=0.6)), ("ramp", 56, dict(height=4.8)), ("climb", 160, dict(rise=48)),
        ("bumps", 40, dict(amp=1.0, wave=4)), ("bumps", 70, dict(amp=0.9, wave=4)), ("flat", 10, {}),
        ("bridge", 12, dict(depth=9.0)), ("flat", 10, {}), ("climb", 150, dict(rise=-44)),
        ("hills", 100, dict(amp=4.6, wave=21)), ("flat", 12, {}), ("tunnel", 80, dict(clear=3.4, amp=0.5, wave=9)),
        ("flat", 10, {}), ("valley", 110, dict(depth=20)), ("ice", 40, dict(depth=0.6)), ("climb", 150, dict(rise=44)),
        ("ice", 40, dict(depth=0.6)), ("climb", 150, dict(rise=-44)), ("hills", 170, dict(amp=5.4, wave=50)),
        ("flat", 20, {})]),
}


def dress(w, design, xs, ys, finish_x, checkpoints, rng, height_at, features, prop):
    """Snowfall over the whole ride and slalom flags standing on the track, on
    gentle ground away from ice, gaps, tunnels, checkpoints and the finish."""
    w.point("background", "Prop", 0.0, ys[0], name="snowfall",
            props=[prop("prefab", "string", "Prefabs/Level/snowfall"), prop("z", "float", 0.0),
                   prop("scale", "float", 1.0)])
    count = design.get("flags", 0)
    if not count:
        return
    blocked = [(a - 4, b + 4) for _, a, b, _ in
               features(design["sections"], ("bridge", "ice", "tunnel", "ramp", "crest", "pond", "dock", "oil", "collapse"))]
    blocked += [(c / 1.5 - 5, c / 1.5 + 5) for c in checkpoints]
    blocked += [(finish_x - 12, finish_x + 30), (-30, 18)]

    def gentle(x):
        a, m, b = (height_at(xs, ys, x + d) for d in (-2.0, 0.0, 2.0))
        return abs(b - a) < 0.8 and abs(a + b - 2 * m) < 0.2

    spacing = (finish_x - 30) / (count + 1)
    placed = []
    for i in range(count):
        x = 20 + spacing * (i + 1) + rng.uniform(-0.3, 0.3) * spacing
        for _ in range(60):
            if not any(a <= x <= b for a, b in blocked) and gentle(x) and all(abs(x - p) > 4 for p in placed):
                break
            x += 1.5
        else:
            continue
        placed.append(x)
        colour = "red" if len(placed) % 2 else "blue"
        w.point("track", "Prop", x, height_at(xs, ys, x) - 0.05, name="flag",
                props=[prop("prefab", "string", "Prefabs/Props/ski_flag_" + colour), prop("z", "float", 0.25),
                       prop("scale", "float", 1.0)])


for _design in LEVELS.values():
    _design["dress"] = dress
