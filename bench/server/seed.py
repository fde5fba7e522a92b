#!/usr/bin/env python3
"""Seeds a quarrix-server with players that each have a verified ride of
forest01; prints the identity of the last one (profile device). With a third
argument, writes every player's "profile device" line to that file."""
import json, struct, sys, urllib.request, uuid

base = sys.argv[1]
players = int(sys.argv[2]) if len(sys.argv) > 2 else 200


def call(method, path, device, profile, body, kind="application/json"):
    headers = {"QX-Device-UUID": device, "Content-Type": kind}
    if profile:
        headers["QX-Profile-UUID"] = profile
    data = body if isinstance(body, bytes) else json.dumps(body).encode()
    req = urllib.request.Request(base + path, data=data, method=method, headers=headers)
    with urllib.request.urlopen(req) as r:
        return json.loads(r.read() or b"{}")


def ghost(distance, time):
    steps = int(time / 0.02 + 0.5)
    hundredths = int(distance / 1.5 * 100)
    out = b"GHO\x03" + bytes([4]) + b"jeep" + struct.pack("<iii", 0, 0, 0)
    done = moved = 0
    while done < steps:
        frames = min(4, steps - done)
        target = hundredths * (done + frames) // steps
        dx = min(127, target - moved)
        out += struct.pack("<bbbb", frames, dx, 0, 0)
        done += frames
        moved += dx
    return out


identities = []
for i in range(players):
    device = str(uuid.uuid4())
    start = call("POST", "/api/simple/start", device, None, {"state": {"gems": 5, "coins": 100, "vehicles": {"jeep": [1, 1, 1, 1]}, "scores": {}}, "preferredLanguage": "en-GB"})
    profile = start["profile"]["uuid"]
    ride = str(uuid.uuid4())
    distance, time = 100 + i, 20.0 + (i % 7)
    body = {"uuid": ride, "level": "forest01", "vehicle": "jeep", "distance": distance, "time": time, "coins": 1}
    if call("POST", "/api/simple/ride", device, profile, body)["upload"]:
        call("POST", "/api/simple/ride/" + ride + "/ghost", device, profile, ghost(distance, time), "application/binary")
    identities.append(profile + " " + device)
if len(sys.argv) > 3:
    with open(sys.argv[3], "w") as out:
        out.write("\n".join(identities) + "\n")
print(profile, device)
