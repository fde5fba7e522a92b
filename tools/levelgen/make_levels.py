#!/usr/bin/env python3
"""Authors the intro, forest, beach, halloween, alpine and desert levels as Tiled JSON maps (content/levels/*.tmj).

Each level is described below as a list of terrain sections; the script turns
them into ground outlines, coin groups, fuel cans, checkpoints, distance signs,
props and the finish, and writes maps that open in the Tiled editor. Run it
again after changing a design; the output is deterministic.

    python3 tools/levelgen/make_levels.py [--out content/levels] [level ...]
"""
import argparse
import json
import math
import os
import random

import alpine
import desert

PPU = 32.0              # Tiled pixels per world unit
METERS_PER_UNIT = 1.5
STEP = 1.5              # world units between outline points
PIECE = 96.0            # world units per terrain piece
MAX_SLOPE = 0.48        # about 26 degrees

# Each section: (kind, length in units, parameters). Kinds:
#   flat                         level ground
#   hills   amp, wave            rolling sine hills
#   climb   rise                 a steady slope up (negative: down)
#   bumps   amp, wave            short sharp bumps
#   ramp    height               a kicker ramp followed by a landing slope
#   valley  depth                a deep dip and back up
#   tunnel  clear, amp, wave     gentle bumps under a rock ceiling `clear` units
#                                above the base line; headlights on inside
#   pond    depth                a basin full of water to the base line, with
#                                sloping banks: the vehicle wades through
#   dock    depth                a basin of water spanned by a wooden dock at the
#                                base line
#   bridge  depth                a ravine spanned by a rope bridge at the base line
#   ice     depth                a slab of ice set flush into the ground
#   oil     depth                a basin of oil to the base line
#   crest   height               a sharp ridge: straight up and straight down; taken
#                                flat out it throws the vehicle into the air
#   collapse depth               a dip spanned by boards at the base line that break
#                                loose under the vehicle: cross it fast or drop in
#   wall    rise, slope          a climb of `rise` at a steady `slope` (degrees, may
#                                be steeper than the usual limit), eased in and
#                                out: a weak engine stalls on it
#   jump    height, drop         a kicker up `height`, a sheer cliff, and a long
#                                landing slope ending `drop` below the base line;
#                                a flight that ends on the head unless the nose
#                                is held level in the air
LIQUIDS = ("pond", "dock", "oil", "collapse")


def cave(height, clear, length=40):
    """A crest running straight into a low rock roof: taken flat out it throws
    the driver's head into the rock; eased over, the vehicle rolls under."""
    return [("crest", 12, dict(height=height)), ("tunnel", length, dict(clear=clear, amp=0.2, wave=10))]


LEVELS = {
    "intro01": dict(seed=11, sky="forest", sections=[
        ("flat", 30, {}), ("hills", 90, dict(amp=1.2, wave=30)), ("flat", 20, {}),
        ("climb", 40, dict(rise=6)), ("hills", 60, dict(amp=1.0, wave=24)), ("climb", 30, dict(rise=-6)),
        ("flat", 20, {})]),
    "intro02": dict(seed=12, sky="forest", sections=[
        ("flat", 25, {}), ("hills", 70, dict(amp=1.8, wave=28)), ("bumps", 30, dict(amp=0.35, wave=4)),
        ("climb", 50, dict(rise=10)), ("hills", 60, dict(amp=1.5, wave=22)), ("climb", 50, dict(rise=-9)),
        ("ramp", 30, dict(height=1.6)), ("flat", 25, {})]),
    # The beach: water, docks, bridges and ice between dunes, with the forest's
    # crests under rock roofs and jumps; walls ask for a better engine sooner,
    # and the last two for a stronger one than the forest's.
    "beacheasy01": dict(clearCans=True, seed=31, sky="beach", ground="sand", world="beach", props=[0, 0, 3, 2], sections=[
        ("flat", 25, {}), ("hills", 50, dict(amp=1.0, wave=25)), ("flat", 6, {}), ("pond", 16, dict(depth=1.2)),
        ("flat", 10, {}), ("hills", 40, dict(amp=1.2, wave=20)), ("flat", 6, {}), ("dock", 20, dict(depth=2.0)),
        ("flat", 12, {}), ("bridge", 9, dict(depth=4.0)), ("flat", 12, {})] + cave(2.0, 3.2) + [("flat", 10, {}),
        ("hills", 50, dict(amp=1.4, wave=25))] + cave(2.0, 3.2) + [
        ("flat", 6, {}), ("ice", 24, dict(depth=0.6)), ("flat", 10, {}), ("pond", 20, dict(depth=1.5)),
        ("flat", 10, {}), ("hills", 40, dict(amp=1.0, wave=20)), ("flat", 20, {})]),
    "beacheasy02": dict(clearCans=True, seed=32, sky="beach", ground="sand", world="beach", props=[0, 0, 3, 2], sections=[
        ("flat", 25, {}), ("hills", 60, dict(amp=1.6, wave=24)), ("flat", 6, {}), ("dock", 24, dict(depth=2.2)),
        ("flat", 8, {})] + cave(2.0, 3.2) + [("flat", 8, {}), ("pond", 20, dict(depth=1.4)), ("flat", 8, {}), ("climb", 40, dict(rise=6)),
        ("flat", 10, {}), ("bridge", 11, dict(depth=5.0)), ("flat", 10, {}), ("hills", 50, dict(amp=1.6, wave=28)),
        ("flat", 12, {}), ("jump", 50, dict(height=3.0, drop=12)), ("flat", 6, {}), ("pond", 24, dict(depth=1.6)), ("flat", 8, {})] + cave(2.2, 3.2) + [
        ("flat", 8, {}), ("ramp", 30, dict(height=1.6)), ("flat", 6, {}), ("dock", 30, dict(depth=2.4)), ("flat", 20, {})]),
    "beacheasy03": dict(clearCans=True, seed=33, sky="beach", ground="sand", world="beach", props=[0, 0, 3, 2], sections=[
        ("flat", 25, {}), ("bumps", 30, dict(amp=0.35, wave=4)), ("hills", 60, dict(amp=2.0, wave=26))] + cave(2.0, 3.2) + [
        ("flat", 6, {}), ("pond", 28, dict(depth=1.6)), ("flat", 8, {}), ("bridge", 10, dict(depth=4.0)),
        ("flat", 8, {}), ("dock", 26, dict(depth=2.4)), ("flat", 10, {}), ("climb", 50, dict(rise=8)),
        ("ice", 20, dict(depth=0.6)), ("flat", 8, {}), ("bridge", 12, dict(depth=6.0)), ("flat", 8, {})] + cave(2.2, 3.2) + [
        ("flat", 8, {}), ("flat", 12, {}), ("jump", 50, dict(height=3.0, drop=12)), ("hills", 60, dict(amp=2.2, wave=30))] + cave(2.0, 3.3) + [("flat", 6, {}),
        ("pond", 30, dict(depth=1.8)), ("flat", 20, {})]),
    "beacheasy04": dict(clearCans=True, fuelStep=110, seed=34, sky="beach", ground="sand", world="beach", props=[0, 0, 3, 2], sections=[
        ("flat", 25, {}), ("hills", 70, dict(amp=2.4, wave=28))] + cave(2.0, 3.2) + [("flat", 6, {}), ("pond", 30, dict(depth=1.8)),
        ("flat", 8, {}), ("climb", 50, dict(rise=10)), ("bridge", 13, dict(depth=6.0)), ("flat", 8, {}),
        ("bumps", 30, dict(amp=0.45, wave=4.5)), ("flat", 12, {}), ("jump", 50, dict(height=3.0, drop=12)), ("flat", 6, {}), ("flat", 10, {}), ("wall", 30, dict(rise=8, slope=40))] + cave(2.2, 3.2) + [
        ("flat", 6, {}), ("dock", 30, dict(depth=2.6)), ("flat", 8, {}), ("ramp", 34, dict(height=2.2)), ("flat", 6, {}),
        ("ice", 26, dict(depth=0.6)), ("hills", 70, dict(amp=2.6, wave=30))] + cave(2.0, 3.2) + [("flat", 20, {})]),
    "beacheasy05": dict(clearCans=True, fuelStep=110, seed=35, sky="beach", ground="sand", world="beach", props=[0, 0, 3, 2], sections=[
        ("flat", 25, {}), ("bumps", 36, dict(amp=0.5, wave=4)), ("hills", 80, dict(amp=2.8, wave=30))] + cave(2.0, 3.2) + [
        ("flat", 6, {}), ("dock", 34, dict(depth=2.6)), ("flat", 6, {}), ("pond", 30, dict(depth=2.0)),
        ("flat", 8, {}), ("climb", 60, dict(rise=14)), ("bridge", 10, dict(depth=7.0)), ("flat", 8, {}), ("flat", 10, {}), ("wall", 30, dict(rise=8, slope=40))] + cave(2.2, 3.2) + [
        ("flat", 10, {}), ("bridge", 10, dict(depth=5.0)), ("flat", 8, {}),
        ("flat", 12, {}), ("jump", 50, dict(height=3.0, drop=12)), ("flat", 6, {}), ("pond", 34, dict(depth=2.0)), ("flat", 8, {})] + cave(2.0, 3.2) + [("flat", 20, {})]),
    "beacheasy06": dict(clearCans=True, fuelStep=110, seed=36, sky="beach", ground="sand", world="beach", props=[0, 0, 3, 2], sections=[
        ("flat", 25, {}), ("hills", 90, dict(amp=3.0, wave=32)), ("ramp", 36, dict(height=2.6))] + cave(2.0, 3.2) + [("flat", 6, {}),
        ("pond", 34, dict(depth=2.0)), ("flat", 8, {}), ("dock", 36, dict(depth=2.8)), ("flat", 8, {}),
        ("climb", 60, dict(rise=16)), ("ice", 30, dict(depth=0.6)), ("bridge", 10, dict(depth=7.0)), ("flat", 8, {}), ("flat", 10, {}), ("wall", 30, dict(rise=8, slope=40))] + cave(2.2, 3.2) + [
        ("flat", 8, {}), ("bumps", 40, dict(amp=0.55, wave=4.5)), ("flat", 12, {}), ("jump", 55, dict(height=3.2, drop=14)), ("hills", 80, dict(amp=3.0, wave=34))] + cave(2.0, 3.2) + [
        ("flat", 6, {}), ("pond", 30, dict(depth=2.2)), ("flat", 20, {})]),
    "beacheasy07": dict(clearCans=True, fuelStep=110, seed=37, sky="beach", ground="sand", world="beach", props=[0, 0, 3, 2], sections=[
        ("flat", 25, {}), ("bumps", 40, dict(amp=0.6, wave=4)), ("hills", 100, dict(amp=3.4, wave=34))] + cave(2.0, 3.2) + [
        ("flat", 6, {}), ("dock", 40, dict(depth=3.0)), ("flat", 6, {}), ("bridge", 10, dict(depth=6.0)),
        ("flat", 6, {}), ("pond", 36, dict(depth=2.2)), ("flat", 8, {}), ("climb", 70, dict(rise=18)),
        ("ramp", 40, dict(height=3.0)), ("bridge", 10, dict(depth=8.0)), ("flat", 8, {}), ("flat", 16, {}), ("wall", 30, dict(rise=8, slope=43)), ("flat", 8, {})] + cave(2.2, 3.2) + [
        ("flat", 8, {}), ("flat", 12, {}), ("jump", 55, dict(height=3.2, drop=14)), ("climb", 50, dict(rise=-4)),
        ("ice", 30, dict(depth=0.6)), ("hills", 90, dict(amp=3.2, wave=36))] + cave(2.0, 3.2) + [("flat", 20, {})]),
    "beacheasy08": dict(clearCans=True, fuelStep=110, seed=38, sky="beach", ground="sand", world="beach", props=[0, 0, 3, 2], sections=[
        ("flat", 25, {}), ("hills", 110, dict(amp=3.6, wave=36))] + cave(2.0, 3.2) + [("flat", 6, {}), ("pond", 40, dict(depth=2.4)),
        ("flat", 6, {}), ("dock", 40, dict(depth=3.0)), ("flat", 8, {}), ("climb", 80, dict(rise=20)),
        ("bridge", 10, dict(depth=8.0)), ("flat", 10, {}), ("flat", 16, {}), ("wall", 30, dict(rise=8, slope=43)), ("flat", 8, {})] + cave(2.2, 3.2) + [("flat", 10, {}), ("bridge", 10, dict(depth=6.0)), ("flat", 8, {}),
        ("ramp", 40, dict(height=3.2)), ("flat", 12, {}), ("jump", 55, dict(height=3.2, drop=14)), ("climb", 60, dict(rise=-6))] + cave(2.0, 3.2) + [
        ("flat", 6, {}), ("ice", 34, dict(depth=0.6)), ("flat", 6, {}), ("pond", 36, dict(depth=2.4)),
        ("hills", 100, dict(amp=3.4, wave=38))] + cave(2.0, 3.3) + [("flat", 20, {})]),
    "forest01": dict(seed=21, sky="forest", sections=[
        ("flat", 25, {}), ("hills", 120, dict(amp=2.0, wave=32)), ("climb", 60, dict(rise=12)),
        ("hills", 80, dict(amp=1.6, wave=20)), ("ramp", 35, dict(height=2.0)), ("climb", 60, dict(rise=-10)),
        ("hills", 100, dict(amp=2.4, wave=36)), ("flat", 20, {})]),
    "forest02": dict(seed=22, sky="forest", sections=[
        ("flat", 25, {}), ("hills", 100, dict(amp=2.6, wave=30)), ("bumps", 40, dict(amp=0.45, wave=5)),
        ("climb", 70, dict(rise=16)), ("valley", 50, dict(depth=8)), ("hills", 110, dict(amp=2.2, wave=26)),
        ("ramp", 35, dict(height=2.4)), ("climb", 70, dict(rise=-14)), ("hills", 90, dict(amp=2.8, wave=40)),
        ("flat", 20, {})]),
    # From here on the throttle alone is not enough: crests throw the vehicle
    # into low rock roofs and jumps end on the head unless the nose is held
    # level; the last ones have a wall too steep for the engine as bought.
    "forest03": dict(seed=23, sky="forest", sections=[
        ("flat", 25, {}), ("hills", 120, dict(amp=3.0, wave=34)), ("valley", 60, dict(depth=10)),
        ("climb", 80, dict(rise=20)), ("bumps", 50, dict(amp=0.5, wave=5))] + cave(2.0, 3.2) + [
        ("flat", 10, {}), ("hills", 120, dict(amp=2.4, wave=24)), ("climb", 80, dict(rise=-18))] + cave(2.0, 3.3) + [
        ("flat", 10, {}), ("hills", 100, dict(amp=3.2, wave=44)), ("flat", 20, {})]),
    "forest04": dict(seed=24, sky="forest", sections=[
        ("flat", 25, {}), ("bumps", 40, dict(amp=0.5, wave=4.5)), ("hills", 130, dict(amp=3.4, wave=36))] + cave(2.0, 3.2) + [
        ("flat", 10, {}), ("climb", 90, dict(rise=24)), ("valley", 60, dict(depth=12)), ("ramp", 40, dict(height=3.0)),
        ("hills", 140, dict(amp=2.8, wave=28))] + cave(2.2, 3.3, 60) + [
        ("flat", 10, {}), ("climb", 90, dict(rise=-22)), ("bumps", 40, dict(amp=0.6, wave=5))] + cave(2.0, 3.2) + [
        ("flat", 10, {}), ("hills", 120, dict(amp=3.6, wave=40)), ("flat", 20, {})]),
    "forest05": dict(seed=25, sky="forest", sections=[
        ("flat", 25, {}), ("hills", 150, dict(amp=3.8, wave=38))] + cave(2.0, 3.2) + [
        ("flat", 10, {}), ("ramp", 45, dict(height=3.2)), ("valley", 70, dict(depth=14)), ("climb", 100, dict(rise=28)),
        ("bumps", 60, dict(amp=0.6, wave=4)), ("flat", 12, {}), ("jump", 50, dict(height=3.0, drop=12)),
        ("hills", 150, dict(amp=3.0, wave=26))] + cave(2.2, 3.2) + [
        ("flat", 10, {}), ("climb", 100, dict(rise=-26)), ("ramp", 45, dict(height=3.4))] + cave(2.0, 3.3) + [
        ("flat", 10, {}), ("hills", 120, dict(amp=3.8, wave=42)), ("flat", 20, {})]),
    "forest06": dict(seed=26, sky="forest", sections=[
        ("flat", 25, {}), ("hills", 160, dict(amp=4.2, wave=40)), ("valley", 80, dict(depth=16))] + cave(2.0, 3.2) + [
        ("flat", 10, {}), ("bumps", 60, dict(amp=0.7, wave=4.5)), ("climb", 110, dict(rise=32)), ("ramp", 45, dict(height=3.6)),
        ("hills", 160, dict(amp=3.4, wave=28)), ("flat", 10, {}), ("wall", 30, dict(rise=8, slope=40))] + cave(2.2, 3.2, 70) + [
        ("flat", 10, {}), ("valley", 80, dict(depth=14)), ("flat", 12, {}), ("jump", 50, dict(height=3.0, drop=12)), ("climb", 110, dict(rise=-20))] + cave(2.0, 3.2) + [
        ("flat", 10, {}), ("hills", 130, dict(amp=4.0, wave=44)), ("flat", 20, {})]),
    "forest07": dict(seed=27, sky="forest", sections=[
        ("flat", 25, {}), ("bumps", 50, dict(amp=0.7, wave=4)), ("hills", 170, dict(amp=4.6, wave=42))] + cave(2.0, 3.2) + [
        ("flat", 10, {}), ("ramp", 50, dict(height=3.8)), ("climb", 120, dict(rise=36)), ("valley", 90, dict(depth=18)),
        ("hills", 170, dict(amp=3.8, wave=30)), ("flat", 10, {}), ("wall", 30, dict(rise=8, slope=40))] + cave(2.2, 3.2, 50) + [
        ("flat", 8, {}), ("bumps", 60, dict(amp=0.8, wave=5)), ("flat", 12, {}), ("jump", 50, dict(height=3.0, drop=12)), ("climb", 120, dict(rise=-22))] + cave(2.0, 3.2) + [
        ("flat", 10, {}), ("ramp", 50, dict(height=4.0)), ("hills", 140, dict(amp=4.4, wave=46)), ("flat", 20, {})]),
    "forest08": dict(seed=28, sky="forest", sections=[
        ("flat", 25, {}), ("hills", 180, dict(amp=5.0, wave=44)), ("valley", 100, dict(depth=20))] + cave(2.0, 3.2) + [
        ("flat", 10, {}), ("ramp", 50, dict(height=4.2)), ("climb", 130, dict(rise=40)), ("bumps", 70, dict(amp=0.8, wave=4)),
        ("hills", 180, dict(amp=4.2, wave=32)), ("flat", 10, {}), ("wall", 30, dict(rise=8, slope=40))] + cave(2.2, 3.2, 80) + [
        ("flat", 10, {}), ("valley", 100, dict(depth=18)), ("flat", 12, {}), ("jump", 55, dict(height=3.2, drop=14)), ("climb", 130, dict(rise=-24))] + cave(2.0, 3.2) + [
        ("flat", 10, {}), ("ramp", 55, dict(height=4.4)), ("hills", 160, dict(amp=4.8, wave=48)), ("flat", 20, {})]),
}

# The halloween world: a graveyard at night. Harder than the beach: taller
# crests, longer jumps, low tunnels and boards that give way. The first two
# are ridden on the throttle alone; later ones ask for tilt and brake, the
# last ones for upgrades.
HALLOWEEN = dict(sky="halloween", ground="graveyard", world="halloween", night=True,
                 scenery=["Prefabs/Props/dead_tree", "Prefabs/Props/gravestone", "Prefabs/Props/rock"], props=[5, 5, 1])
LEVELS.update({
    "halloween01": dict(HALLOWEEN, seed=341, pumpkins=8, fences=3, lamps=4, sections=[
        ("flat", 25, {}), ("hills", 70, dict(amp=2.0, wave=28)), ("flat", 10, {}), ("bumps", 24, dict(amp=0.35, wave=4)),
        ("climb", 50, dict(rise=8)), ("flat", 12, {}), ("bridge", 10, dict(depth=5.0)), ("flat", 12, {}),
        ("hills", 60, dict(amp=2.4, wave=24)), ("climb", 50, dict(rise=-8)), ("flat", 10, {}),
        ("collapse", 14, dict(depth=0.8)), ("flat", 10, {}), ("ramp", 34, dict(height=2.2)),
        ("hills", 70, dict(amp=2.6, wave=30))] + cave(2.0, 3.2) + [("flat", 20, {})]),
    "halloween02": dict(HALLOWEEN, seed=342, pumpkins=9, fences=4, lamps=4, sections=[
        ("flat", 25, {}), ("hills", 80, dict(amp=2.6, wave=28)), ("ramp", 36, dict(height=2.6)),
        ("flat", 10, {}), ("climb", 60, dict(rise=12)), ("bridge", 11, dict(depth=6.0)), ("flat", 10, {}),
        ("bumps", 30, dict(amp=0.45, wave=4.5)), ("climb", 60, dict(rise=-12)), ("flat", 10, {}),
        ("collapse", 12, dict(depth=0.8)), ("flat", 10, {}), ("valley", 50, dict(depth=8))] + cave(2.0, 3.2) + [
        ("hills", 80, dict(amp=2.8, wave=30)), ("flat", 20, {})]),
    "halloween03": dict(HALLOWEEN, seed=343, pumpkins=10, fences=4, lamps=5, sections=[
        ("flat", 25, {}), ("hills", 100, dict(amp=3.4, wave=30)), ("ramp", 40, dict(height=3.2)),
        ("valley", 60, dict(depth=11)), ("climb", 80, dict(rise=20)), ("bumps", 40, dict(amp=0.95, wave=4)), ("flat", 12, {}),
        ("tunnel", 50, dict(clear=3.8, amp=0.4, wave=9)), ("flat", 10, {}), ("collapse", 18, dict(depth=0.8)),
        ("flat", 8, {}), ("climb", 80, dict(rise=-20)), ("hills", 80, dict(amp=3.4, wave=24)), ("bumps", 40, dict(amp=0.6, wave=4.5)),
        ("hills", 100, dict(amp=3.6, wave=34)), ("flat", 20, {})]),
    "halloween04": dict(HALLOWEEN, seed=844, clearCans=True, pumpkins=10, fences=5, lamps=5, sections=[
        ("flat", 25, {}), ("bumps", 40, dict(amp=0.6, wave=4)), ("hills", 120, dict(amp=3.8, wave=32)),
        ("climb", 90, dict(rise=24)), ("bumps", 40, dict(amp=0.95, wave=4)), ("bridge", 12, dict(depth=8.0)), ("flat", 10, {}), ("ramp", 44, dict(height=3.4)),
        ("valley", 70, dict(depth=13)), ("flat", 12, {}), ("tunnel", 60, dict(clear=3.7, amp=0.4, wave=10)),
        ("flat", 10, {}), ("climb", 90, dict(rise=-22)), ("collapse", 20, dict(depth=0.8)), ("flat", 8, {}),
        ("hills", 120, dict(amp=4.0, wave=36)), ("flat", 20, {})]),
    "halloween05": dict(HALLOWEEN, seed=145, fuelStep=150, pumpkins=11, fences=5, lamps=6, sections=[
        ("flat", 25, {}), ("hills", 140, dict(amp=4.2, wave=36)), ("ramp", 46, dict(height=3.8)),
        ("valley", 80, dict(depth=15)), ("climb", 110, dict(rise=30)), ("bumps", 40, dict(amp=0.95, wave=4)), ("bumps", 50, dict(amp=0.7, wave=4.5)),
        ("flat", 10, {}), ("bridge", 12, dict(depth=8.0)), ("flat", 10, {}),
        ("hills", 140, dict(amp=3.4, wave=28)), ("climb", 110, dict(rise=-28)), ("collapse", 22, dict(depth=0.8)),
        ("flat", 8, {}), ("ramp", 46, dict(height=3.8)), ("hills", 120, dict(amp=4.2, wave=42)), ("flat", 20, {})]),
    "halloween06": dict(HALLOWEEN, seed=846, fuelStep=185, pumpkins=12, fences=6, lamps=6, sections=[
        ("flat", 25, {}), ("hills", 160, dict(amp=4.6, wave=38)), ("valley", 90, dict(depth=17)),
        ("bumps", 60, dict(amp=0.75, wave=4.5)), ("climb", 120, dict(rise=34)), ("bumps", 40, dict(amp=0.95, wave=4)), ("ramp", 48, dict(height=4.0)),
        ("hills", 160, dict(amp=3.8, wave=30)), ("flat", 12, {}), ("tunnel", 70, dict(clear=3.6, amp=0.5, wave=9)),
        ("flat", 10, {}), ("collapse", 22, dict(depth=0.8)), ("flat", 8, {}), ("valley", 80, dict(depth=15)),
        ("climb", 120, dict(rise=-32)), ("hills", 130, dict(amp=4.4, wave=44)), ("flat", 20, {})]),
    "halloween07": dict(HALLOWEEN, seed=47, fuelStep=170, pumpkins=12, fences=6, lamps=7, sections=[
        ("flat", 25, {}), ("bumps", 50, dict(amp=0.8, wave=4)), ("hills", 170, dict(amp=5.0, wave=40)),
        ("ramp", 52, dict(height=4.2)), ("climb", 130, dict(rise=38)), ("bumps", 40, dict(amp=0.95, wave=4)), ("bridge", 12, dict(depth=9.0)), ("flat", 10, {}),
        ("valley", 100, dict(depth=19)), ("hills", 170, dict(amp=4.0, wave=30)), ("flat", 12, {}),
        ("tunnel", 60, dict(clear=3.6, amp=0.4, wave=8)), ("flat", 8, {}), ("bumps", 60, dict(amp=0.85, wave=5)),
        ("climb", 130, dict(rise=-36)), ("collapse", 24, dict(depth=0.8)), ("flat", 8, {}),
        ("ramp", 52, dict(height=4.4)), ("hills", 140, dict(amp=4.8, wave=46)), ("flat", 20, {})]),
    "halloween08": dict(HALLOWEEN, seed=148, fuelStep=175, pumpkins=14, fences=7, lamps=8, sections=[
        ("flat", 25, {}), ("hills", 190, dict(amp=5.4, wave=44)), ("valley", 110, dict(depth=21)),
        ("ramp", 54, dict(height=4.6)), ("climb", 140, dict(rise=42)), ("bumps", 40, dict(amp=0.95, wave=4)), ("bumps", 70, dict(amp=0.85, wave=4)),
        ("flat", 10, {}), ("bridge", 12, dict(depth=9.0)), ("flat", 10, {}),
        ("hills", 190, dict(amp=4.4, wave=32)), ("flat", 12, {}), ("tunnel", 80, dict(clear=3.5, amp=0.5, wave=9)),
        ("flat", 10, {}), ("collapse", 24, dict(depth=0.8)), ("flat", 8, {}), ("valley", 110, dict(depth=19)),
        ("climb", 140, dict(rise=-40)), ("ramp", 58, dict(height=4.8)), ("hills", 170, dict(amp=5.2, wave=50)),
        ("flat", 20, {})]),
})

LEVELS.update(alpine.LEVELS)
LEVELS.update(desert.LEVELS)

PROPS = ["Prefabs/Props/pine", "Prefabs/Props/birch", "Prefabs/Props/bush", "Prefabs/Props/rock"]


def profile(sections, rng):
    """Ground height y(x) sampled every STEP units, joined without steps."""
    xs, ys = [0.0], [0.0]
    x, base = 0.0, 0.0
    for kind, length, p in sections:
        n = max(1, int(round(length / STEP)))
        if kind in ("bridge", "ice"):
            # The walls: a point just inside each end.
            xs.extend([x + 0.05, x + length - 0.05, x + length])
            ys.extend([base - p["depth"], base - p["depth"], base])
            x += length
            continue
        phase = rng.uniform(0, math.pi)
        for i in range(1, n + 1):
            t = i / n
            if kind == "flat":
                y = base
            elif kind == "hills":
                # Starts and ends at the base line; a second harmonic breaks the rhythm.
                w = p["wave"]
                s = math.sin(math.pi * t)
                y = base + p["amp"] * s * (0.75 * math.sin(2 * math.pi * t * length / w + phase) ** 2 +
                                          0.25 * (1 - math.cos(4 * math.pi * t * length / w)) / 2)
            elif kind == "climb":
                y = base + p["rise"] * (t - math.sin(2 * math.pi * t) / (2 * math.pi))
            elif kind == "bumps":
                w = p["wave"]
                y = base + p["amp"] * abs(math.sin(math.pi * t * length / w))
            elif kind == "ramp":
                h = p["height"]
                # Up a kicker over the first 40 %, a short drop, then a long landing.
                if t < 0.4:
                    y = base + h * (t / 0.4) ** 1.6
                elif t < 0.5:
                    y = base + h * (1 - (t - 0.4) / 0.1 * 0.55)
                else:
                    u = (t - 0.5) / 0.5
                    y = base + h * 0.45 * (1 - u) ** 2
            elif kind == "jump":
                # A kicker steepening to its lip over the first fifth, a sheer
                # drop, then a landing that eases out at the bottom.
                h, dr = p["height"], p["drop"]
                if t < 0.2:
                    y = base + h * (t / 0.2) ** 2.2
                elif t < 0.24:
                    y = base + h - (h + dr * 0.4) * (t - 0.2) / 0.04
                else:
                    u = (t - 0.24) / 0.76
                    y = base - dr * (0.4 + 0.6 * (3 * u * u - 2 * u * u * u))
            elif kind == "wall":
                # Length is the run-out on top; the face itself is rise / tan(slope).
                face = p["rise"] / math.tan(math.radians(p["slope"]))
                u = min(1.0, length * t / face)
                y = base + p["rise"] * (u - math.sin(2 * math.pi * u) / (2 * math.pi))
            elif kind == "crest":
                y = base + p["height"] * (1 - abs(2 * t - 1))
            elif kind == "valley":
                y = base - p["depth"] * math.sin(math.pi * t) ** 2
            elif kind in LIQUIDS:
                # Banks a fifth of the length each, a flat floor between.
                d = p["depth"]
                bank = 0.2
                f = min(t / bank, (1 - t) / bank, 1.0)
                y = base - d * (0.5 - 0.5 * math.cos(math.pi * f))
            elif kind in ("bridge", "ice"):
                # Walls straight down at both ends.
                y = base if t <= 0 or t >= 1 else base - p["depth"]
            elif kind == "tunnel":
                y = base + p.get("amp", 0.0) * math.sin(math.pi * t * length / p.get("wave", 10.0)) ** 2
            else:
                raise ValueError(kind)
            xs.append(x + length * t)
            ys.append(y)
        x += length
        base = ys[-1]
    # Limit the steepest slopes so every hill can be climbed with care.
    for i in range(1, len(xs)):
        dx = xs[i] - xs[i - 1]
        dy = ys[i] - ys[i - 1]
        if abs(dy) > MAX_SLOPE * dx and not _in_ramp_drop(xs[i], sections) and not _in_wall(xs[i], sections):
            ys[i] = ys[i - 1] + math.copysign(MAX_SLOPE * dx, dy)
    return xs, ys


def _in_ramp_drop(x, sections):
    start = 0.0
    for kind, length, p in sections:
        if kind == "ramp" and start + 0.38 * length <= x <= start + 0.52 * length:
            return True
        if kind == "jump" and start + 0.1 * length <= x <= start + 0.25 * length:
            return True
        if kind == "wall" and start < x <= start + length:
            return True
        start += length
    return False


def _in_wall(x, sections):
    start = 0.0
    for kind, length, p in sections:
        if kind in ("bridge", "ice") and start <= x <= start + length:
            return True
        start += length
    return False


def features(sections, kinds):
    """(kind, start, end, params) of every section of the given kinds, in world units."""
    out, start = [], 0.0
    for kind, length, p in sections:
        if kind in kinds:
            out.append((kind, start, start + length, p))
        start += length
    return out


def tunnels(sections):
    """(start, end, params) of every tunnel section, in world units."""
    out, start = [], 0.0
    for kind, length, p in sections:
        if kind == "tunnel":
            out.append((start, start + length, p))
        start += length
    return out


def trough(xs, ys, x, span=12.0):
    """The dip in the ground nearest to x (within span), or x on a plain slope.
    A vehicle that crosses a crest at speed flies over what lies on it; in a dip
    it always touches."""
    best = None
    for i in range(1, len(xs) - 1):
        if abs(xs[i] - x) <= span and ys[i] <= ys[i - 1] and ys[i] <= ys[i + 1]:
            if best is None or abs(xs[i] - x) < abs(best - x):
                best = xs[i]
    return x if best is None else best


def height_at(xs, ys, x):
    if x <= xs[0]:
        return ys[0]
    for i in range(1, len(xs)):
        if xs[i] >= x:
            t = (x - xs[i - 1]) / (xs[i] - xs[i - 1])
            return ys[i - 1] + (ys[i] - ys[i - 1]) * t
    return ys[-1]


class MapWriter:
    def __init__(self, name):
        self.name = name
        self.next_id = 1
        self.layers = {}

    def add(self, layer, obj):
        obj["id"] = self.next_id
        self.next_id += 1
        obj.setdefault("name", "")
        obj.setdefault("rotation", 0)
        obj.setdefault("visible", True)
        obj.setdefault("width", 0)
        obj.setdefault("height", 0)
        self.layers.setdefault(layer, []).append(obj)
        return obj

    @staticmethod
    def px(x, y):
        return round(x * PPU, 2), round(-y * PPU, 2)

    def point(self, layer, type_, x, y, name="", props=None):
        px, py = self.px(x, y)
        o = {"type": type_, "x": px, "y": py, "point": True, "name": name}
        if props:
            o["properties"] = props
        return self.add(layer, o)

    def rect(self, layer, type_, cx, cy, w, h, name="", props=None):
        px, py = self.px(cx - w / 2, cy + h / 2)
        o = {"type": type_, "x": px, "y": py, "width": round(w * PPU, 2), "height": round(h * PPU, 2), "name": name}
        if props:
            o["properties"] = props
        return self.add(layer, o)

    def polyline(self, layer, type_, pts, name="", props=None):
        ox, oy = self.px(*pts[0])
        o = {"type": type_, "x": ox, "y": oy, "name": name,
             "polyline": [{"x": round(self.px(*p)[0] - ox, 2), "y": round(self.px(*p)[1] - oy, 2)} for p in pts]}
        if props:
            o["properties"] = props
        return self.add(layer, o)

    def document(self, props, width_units):
        layer_order = ["background", "ground", "coins", "items", "track"]
        layers = []
        for i, name in enumerate(layer_order):
            layers.append({"id": i + 1, "name": name, "type": "objectgroup", "draworder": "topdown",
                           "opacity": 1, "visible": True, "x": 0, "y": 0, "objects": self.layers.get(name, [])})
        return {
            "type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
            "renderorder": "right-down", "infinite": False, "compressionlevel": -1,
            "width": int(math.ceil(width_units * PPU / 32)), "height": 40, "tilewidth": 32, "tileheight": 32,
            "nextlayerid": len(layers) + 1, "nextobjectid": self.next_id,
            "properties": props, "layers": layers, "tilesets": [],
        }


def prop(name, type_, value):
    return {"name": name, "type": type_, "value": value}


def build(level_id, design):
    rng = random.Random(design["seed"])
    xs, ys = profile(design["sections"], rng)
    end = xs[-1]
    # Flat ground behind the start, so the vehicle stands on it and may back up.
    xs = [-24.0, -16.0, -8.0] + xs
    ys = [ys[0]] * 3 + ys
    # On a half-unit grid, so the distance in metres is exact in every program that reads the map.
    finish_x = round((end - 15.0) * 2) / 2
    length_m = math.floor(finish_x * METERS_PER_UNIT)
    w = MapWriter(level_id)

    # Ground pieces that share their end points.
    start = 0
    while start < len(xs) - 1:
        stop = start
        while stop < len(xs) - 1 and xs[stop + 1] - xs[start] <= PIECE:
            stop += 1
        stop = max(stop, start + 1)
        pts = [(xs[i], ys[i]) for i in range(start, stop + 1)]
        w.polyline("ground", "Terrain", pts, name="ground%d" % (len(w.layers.get("ground", [])) + 1),
                   props=[prop("material", "string", "grass")])
        start = stop

    # Tunnels: a rock ceiling over the section, with headlight zones at both ends.
    for n, (t0, t1, p) in enumerate(tunnels(design["sections"])):
        base = height_at(xs, ys, t0)
        roof = base + p["clear"] + p.get("amp", 0.0)
        pts, x = [], t0
        while x < t1 + 1e-6:
            u = (x - t0) / (t1 - t0)
            pts.append((x, roof + 0.6 * math.sin(math.pi * u * 3) ** 2))
            x += STEP
        w.polyline("ground", "Terrain", pts, name="tunnel%d" % (n + 1),
                   props=[prop("ceiling", "bool", True), prop("material", "string", "grass")])
        for zx, on in ((t0 + 1.0, True), (t1 + 3.0, False)):
            zy = height_at(xs, ys, zx)
            w.rect("track", "Headlights", zx, zy + p["clear"] * 0.5, 1.5, p["clear"], name="lights %s" % ("on" if on else "off"),
                   props=[prop("on", "bool", on)])

    # Water, oil, ice, docks and bridges over their basins, gaps and slabs.
    for n, (kind, x0, x1, p) in enumerate(features(design["sections"], LIQUIDS + ("bridge", "ice"))):
        base = height_at(xs, ys, x0)
        d = p["depth"]
        if kind in ("pond", "dock"):
            # The surface a little below the banks' tops.
            w.rect("items", "Water", (x0 + x1) / 2, base - 0.15 - (d - 0.15) / 2, x1 - x0, d - 0.15, name="water%d" % (n + 1),
                   props=[prop("drag", "float", p.get("drag", 2.5))])
        elif kind == "oil":
            w.rect("items", "Oil", (x0 + x1) / 2, base - 0.2 - (d - 0.2) / 2, x1 - x0, d - 0.2, name="oil%d" % (n + 1),
                   props=[prop("drag", "float", p["drag"])] if "drag" in p else None)
        if kind == "collapse":
            # Long boards edge to edge over the dip, each breaking loose on its own.
            n_boards = max(1, int(round((x1 - x0) / 8.0)))
            bw = (x1 - x0 + 1.0) / n_boards
            for b in range(n_boards):
                bx = x0 - 0.5 + bw * (b + 0.5)
                w.rect("ground", "CollapsingPlatform", bx, base - 0.15, bw - 0.04, 0.3, name="board%d_%d" % (n + 1, b + 1))
            continue
        if kind == "dock":
            w.polyline("ground", "Dock", [(x0 - 0.5, base), (x1 + 0.5, base)], name="dock%d" % (n + 1),
                       props=[prop("thickness", "float", 0.35)])
        elif kind == "bridge":
            w.polyline("ground", "Bridge", [(x0, base), (x1, base)], name="bridge%d" % (n + 1),
                       props=[prop("plankMass", "float", 0.3)])
        elif kind == "ice":
            w.rect("ground", "Ice", (x0 + x1) / 2, base - d / 2, x1 - x0 - 0.1, d, name="ice%d" % (n + 1),
                   props=[prop("friction", "float", 0.03)])

    w.point("track", "Start", 0.0, ys[0] + 0.9, name="start")
    w.rect("track", "Finish", finish_x, height_at(xs, ys, finish_x) + 3.0, 1.0, 6.0, name="finish")
    checkpoints = []
    for i, frac in enumerate((1 / 3, 2 / 3)):
        cx = round(finish_x * frac / 5) * 5
        checkpoints.append(int(math.floor(cx * METERS_PER_UNIT)))
        w.rect("track", "Checkpoint", cx, height_at(xs, ys, cx) + 2.5, 1.0, 5.0, name="checkpoint%d" % (i + 1),
               props=[prop("index", "int", i + 1)])

    # Distance signs every 200 m, showing the metres left.
    m = 200
    while m < length_m - 50:
        sx = m / METERS_PER_UNIT
        w.point("track", "Sign", sx, height_at(xs, ys, sx), name="sign%d" % m)
        m += 200

    # Fuel cans: a tank lasts about 25 s of throttle; one every ~125 units (or the
    # design's "fuelStep": sparser cans ask for a bigger tank), in a dip.
    fx = 120.0
    while fx < finish_x - 30:
        cx = trough(xs, ys, fx)
        # With "clearCans", not under a bridge or a dock where no wheel reaches
        # it, but just past it.
        for _, a, b, _ in features(design["sections"], ("bridge", "dock")) if design.get("clearCans") else ():
            if a - 1.0 <= cx <= b + 1.0:
                cx = b + 3.0
        w.point("items", "FuelCan", cx, height_at(xs, ys, cx) + 0.9, name="fuel")
        step = design.get("fuelStep", 125.0) + rng.uniform(-10, 10)
        # Long climbs are slow and burn a tank in less ground: cans come sooner.
        if height_at(xs, ys, fx + step) - height_at(xs, ys, fx) > 15:
            step *= 0.7
        fx += step

    # Coin groups: small arcs riding the ground line.
    w.point("coins", "CoinSpawner", 0.0, 0.0, name="coins",
            props=[prop("slope", "float", 1.0), prop("intercept", "float", 0.25)])
    gx = 28.0
    groups = 0
    while gx < finish_x - 10:
        count = rng.choice([4, 5, 6, 7])
        arc = rng.uniform(0.0, 1.2)
        pts = []
        for k in range(count):
            x = gx + k * 1.3
            t = k / max(1, count - 1)
            pts.append((x, height_at(xs, ys, x) + 1.3 + arc * math.sin(math.pi * t)))
        w.polyline("coins", "CoinGroup", pts, name="group%d" % (groups + 1))
        groups += 1
        gx += rng.uniform(26, 40)
        if any(abs(gx - c / METERS_PER_UNIT) < 4 for c in checkpoints):
            gx += 6

    # Trees, bushes and rocks behind the track.
    px = 4.0
    covered = [(t0 - 2, t1 + 2) for t0, t1, _ in tunnels(design["sections"])]
    scenery = design.get("scenery", PROPS)
    while px < end:
        kind = rng.choices(scenery, weights=design.get("props", [5, 3, 3, 2]))[0]
        z = rng.uniform(2.5, 9.0)
        scale = rng.uniform(0.8, 1.4)
        if not any(a <= px <= b for a, b in covered):
            w.point("background", "Prop", px, height_at(xs, ys, px) - 0.1, name=kind.split("/")[-1],
                    props=[prop("prefab", "string", kind), prop("z", "float", round(z, 2)),
                           prop("scale", "float", round(scale, 2))])
        px += rng.uniform(3.0, 9.0)

    if design.get("night"):
        # Headlights on from the start: it is dark all the way.
        w.rect("track", "Headlights", 1.0, ys[0] + 2.0, 1.5, 4.0, name="lights on", props=[prop("on", "bool", True)])
    breakables(w, design, xs, ys, finish_x, checkpoints, random.Random(design["seed"] * 7 + 1))
    if "dress" in design:
        # A world's own dressing (alpine: snowfall and slalom flags).
        design["dress"](w, design, xs, ys, finish_x, checkpoints, random.Random(design["seed"] * 11 + 3),
                        height_at, features, prop)
    desert.oil_pumps(w, design, xs, ys, end, random.Random(design["seed"] * 11 + 3), height_at, prop)

    coin_value = 50 * sum(len(o["polyline"]) for o in w.layers["coins"] if o["type"] == "CoinGroup")
    target_coins = int(round(coin_value * 0.6 / 50) * 50)
    props = [
        prop("world", "string", design.get("world", "intro" if level_id.startswith("intro") else "forest")),
        prop("sky", "string", design["sky"]),
        prop("pixelsPerUnit", "float", PPU),
        prop("leftLimit", "float", -15.0),
        prop("gravityY", "float", -9.81),
        prop("targetCoinValue", "int", max(target_coins, 500)),
        prop("particleColor", "color", "#ff8a6a43"),
    ]
    if "ground" in design:
        props.append(prop("ground", "string", design["ground"]))
    if design.get("night"):
        props.append(prop("skyColor", "color", "#ff0b0c1e"))
    elif "skyColor" in design:
        props.append(prop("skyColor", "color", design["skyColor"]))
    doc = w.document(props, end)
    summary = dict(level=level_id, length=length_m, checkpoint1=checkpoints[0], checkpoint2=checkpoints[1],
                   groups=groups, targetCoinValue=max(target_coins, 500),
                   targetTime=int(math.ceil(length_m / 9.0 / 5) * 5))
    return doc, summary


def breakables(w, design, xs, ys, finish_x, checkpoints, rng):
    """Pumpkins, crushable fences and lamps on the track, on gentle ground away
    from water, gaps, tunnels, checkpoints and the finish."""
    wanted = [("pumpkin", design.get("pumpkins", 0)), ("fence", design.get("fences", 0)),
              ("lamp", design.get("lamps", 0))]
    total = sum(n for _, n in wanted)
    if not total:
        return
    blocked = [(a - 4, b + 4) for _, a, b, _ in features(design["sections"], LIQUIDS + ("bridge", "ice", "tunnel", "ramp"))]
    blocked += [(c / METERS_PER_UNIT - 5, c / METERS_PER_UNIT + 5) for c in checkpoints]
    blocked += [(finish_x - 12, finish_x + 30), (-30, 20)]

    def gentle(x):
        # Level and straight for a few units: a pumpkin in a sharp dip would be
        # wedged under the wheels instead of knocked away.
        a, m, b = (height_at(xs, ys, x + d) for d in (-3.0, 0.0, 3.0))
        return abs(b - a) < 0.5 and abs(a + b - 2 * m) < 0.15

    kinds = [k for k, n in wanted for _ in range(n)]
    rng.shuffle(kinds)
    spacing = (finish_x - 30) / (total + 1)
    placed = []
    for i, kind in enumerate(kinds):
        x = 20 + spacing * (i + 1) + rng.uniform(-0.3, 0.3) * spacing
        for _ in range(60):
            if not any(a <= x <= b for a, b in blocked) and gentle(x) and all(abs(x - p) > 4 for p in placed):
                break
            x += 1.5
        else:
            continue
        placed.append(x)
        z = {"pumpkin": 0.15, "fence": 0.3, "lamp": 0.35}[kind]
        w.point("track", "Prop", x, height_at(xs, ys, x) + (0.05 if kind == "lamp" else 0.0), name=kind,
                props=[prop("prefab", "string", "Prefabs/Props/" + kind), prop("z", "float", z),
                       prop("scale", "float", 1.0)])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "content", "levels"))
    ap.add_argument("--records", default=os.path.join(os.path.dirname(__file__), "..", "..", "content", "Levels"),
                    help="folder of the level records whose distances, target time and coins are brought in line")
    ap.add_argument("levels", nargs="*", help="only these levels (all when none is named)")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for level_id, design in LEVELS.items():
        if args.levels and level_id not in args.levels:
            continue
        doc, summary = build(level_id, design)
        with open(os.path.join(args.out, level_id + ".tmj"), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")
        update_record(os.path.join(args.records, level_id + ".json"), summary)
        print(json.dumps(summary))


def update_record(path, summary):
    """The record's length, checkpoints, target time and coin value follow its map."""
    if not os.path.exists(path):
        return
    with open(path) as f:
        record = json.load(f)
    record.update(coins=summary["targetCoinValue"], length=float(summary["length"]),
                  targetTime=summary["targetTime"], checkpoint1=summary["checkpoint1"],
                  checkpoint2=summary["checkpoint2"])
    with open(path, "w") as f:
        json.dump(record, f, indent=2, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
