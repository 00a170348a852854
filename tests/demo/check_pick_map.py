#!/usr/bin/python3
"""Runs the demo on a small picture of examples/demo.mir and checks its pick map against what
the scene is known to hold: each object's centre, where "ZR CONVERT 3D TO 2D" puts it, shows
that object; the top row of the picture is open sky; the bottom row is terrain; every object
and the terrain show somewhere. The picture must be a PNG of the requested size.

usage: check_pick_map.py WINE_RUN DEMO_EXE SCENE OUTPUT_DIR
"""
import json
import os
import struct
import subprocess
import sys

WIDTH, HEIGHT = 64, 48


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def main():
    wine, demo, scene, out_dir = sys.argv[1:5]
    os.makedirs(out_dir, exist_ok=True)
    picture = os.path.join(out_dir, "pickmap-test.png")
    hits_path = os.path.join(out_dir, "pickmap-test.json")
    result = subprocess.run([wine, demo, "--size", f"{WIDTH}x{HEIGHT}", "--out", picture,
                             "--hits", hits_path, scene], capture_output=True, text=True,
                            timeout=600)
    if result.returncode != 0:
        fail(f"demo exit code {result.returncode}: {result.stderr}")
    print(result.stdout)

    with open(picture, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        fail("the picture is not a PNG")
    if struct.unpack(">II", head[16:24]) != (WIDTH, HEIGHT):
        fail(f"the picture is {struct.unpack('>II', head[16:24])}, not {WIDTH} x {HEIGHT}")

    with open(hits_path) as f:
        hits = json.load(f)
    rows = hits["hits"]
    if len(rows) != HEIGHT or any(len(row) != WIDTH for row in rows):
        fail("the hit map does not have the picture's size")
    targets = {t["code"]: t for t in hits["targets"]}
    objects = {t["object"] for t in targets.values() if "object" in t}
    terrain = {code for code, t in targets.items() if "matrix" in t}
    if not objects or not terrain:
        fail("the scene should have objects and a terrain matrix")

    for marker in hits["markers"]:
        x, y = round(marker["x"]), round(marker["y"])
        if not (marker["depth"] > 0 and 0 <= x < WIDTH and 0 <= y < HEIGHT):
            fail(f"object {marker['object']}'s centre is off the picture: {marker}")
        code = rows[y][x]
        if code == 0 or targets[code].get("object") != marker["object"]:
            fail(f"the centre of object {marker['object']} at {x}, {y} shows {targets.get(code)}")
    if any(code != 0 for code in rows[0]):
        fail(f"the top row should be sky: {rows[0]}")
    if any(code not in terrain for code in rows[-1]):
        fail(f"the bottom row should be terrain: {rows[-1]}")
    shown = {targets[code].get("object", 0) for row in rows for code in row if code != 0}
    if not objects <= shown:
        fail(f"objects {sorted(objects - shown)} show nowhere")
    if not any(code in terrain for row in rows for code in row):
        fail("the terrain shows nowhere")
    print(f"ok: {len(hits['markers'])} centres, sky and terrain rows checked")


if __name__ == "__main__":
    main()
