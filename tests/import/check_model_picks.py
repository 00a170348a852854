#!/usr/bin/python3
"""ZR PICK LIMB on real models, pixel by pixel against Embree: for each model of assimp's test
models, a script for the runner loads it with LOAD OBJECT, aims the camera at it and, for every
pixel of a small view, gives the pixel's ray (ZR CONVERT 2D TO 3D at the far distance, where
the pick's own ray ends, so that rounding the point turns the ray the least), the pick
over all limbs and its polygon; the native model_pick_oracle then traces the same rays with
Embree through the mesh file mirelo-import makes of the model, and names the reason of every
pixel where the two differ.

  check_model_picks.py WINE_RUN RUNNER NATIVE_BIN MODELS
"""
import json
import os
import struct
import subprocess
import sys
import tempfile

WIDTH, HEIGHT = 64, 48

# A DirectX model of three meshes; a CAD engine of 115 placed meshes full of long thin
# triangles; a scanned rock of one mesh in its own z-up axes.
MODELS = ["X/BCN_Epileptic.X", "glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb",
          "3DS/fels.3ds"]


def bounds(mesh_file):
    """The number of meshes and the box around their vertices."""
    data = open(mesh_file, "rb").read()
    count = struct.unpack_from("<I", data, 12)[0]
    low, high = [float("inf")] * 3, [float("-inf")] * 3
    at = 16
    for _ in range(count):
        vertices, _, indices = struct.unpack_from("<III", data, at)
        at += 12
        for k in range(vertices):
            p = struct.unpack_from("<3f", data, at + 32 * k)
            low = [min(a, b) for a, b in zip(low, p)]
            high = [max(a, b) for a, b in zip(high, p)]
        at += 32 * vertices + 2 * indices + 2 * (indices % 2)
    return count, low, high


def script(model, limbs, camera, target, far):
    lines = [f"SET DISPLAY MODE {WIDTH}, {HEIGHT}",
             f"SET CAMERA VIEW 0, 0, 0, {WIDTH}, {HEIGHT}",
             f"SET CAMERA ASPECT 0, {WIDTH / HEIGHT!r}",
             f"SET CAMERA RANGE 0, {far / 1000!r}, {far!r}",
             "POSITION CAMERA 0, %r, %r, %r" % tuple(camera),
             "POINT CAMERA 0, %r, %r, %r" % tuple(target),
             f'LOAD OBJECT "{model}", 1']
    for y in range(HEIGHT):
        for x in range(WIDTH):
            lines += [f"ZR CONVERT 2D TO 3D 0, {x}, {y}, {far!r}",
                      f"ZR PICK LIMB 0, {x}, {y}, 1, 0, {limbs - 1}", "ZR GET PICK POLY"]
    return "\n".join(lines) + "\n"


def check(model, wine_run, runner, native_bin, folder):
    mesh_file = os.path.join(folder, "model.mesh")
    subprocess.run([os.path.join(native_bin, "mirelo-import"), model, mesh_file], check=True)
    limbs, low, high = bounds(mesh_file)
    centre = [(a + b) / 2 for a, b in zip(low, high)]
    size = max(b - a for a, b in zip(low, high))
    # From the front, left and above, far enough that the whole model fills most of the view.
    camera = [c + size * k for c, k in zip(centre, (-0.3, 0.25, -0.75))]
    # Round the camera to floats, as the runner reads it, so that both trace from one point.
    camera = [struct.unpack("<f", struct.pack("<f", c))[0] for c in camera]
    far = 10 * size
    path = os.path.join(folder, "picks.mir")
    open(path, "w").write(script(model, limbs, camera, centre, far))
    run = subprocess.run([wine_run, runner, path], capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        print(f"{model}: the runner failed ({run.returncode}): {run.stderr.strip()}")
        return False
    calls = [json.loads(line) for line in run.stdout.splitlines()]
    rows = [f"camera {camera[0]!r} {camera[1]!r} {camera[2]!r} {far!r}"]
    for k in range(0, len(calls), 3):
        ray, pick, poly = calls[k : k + 3]
        x, y = pick["args"][1], pick["args"][2]
        d = [ray["pick"][a] - c for a, c in zip("xyz", camera)]
        p = pick["pick"]
        rows.append(f"{x} {y} {d[0]!r} {d[1]!r} {d[2]!r} {pick['result']} {poly['result']} "
                    f"{p['x']!r} {p['y']!r} {p['z']!r} {p['distance']!r}")
    picks = os.path.join(folder, "picks.txt")
    open(picks, "w").write("\n".join(rows) + "\n")
    oracle = subprocess.run([os.path.join(native_bin, "model_pick_oracle"), mesh_file, picks],
                            capture_output=True, text=True, timeout=300)
    print(f"{model}: {oracle.stdout.strip()}{oracle.stderr.strip()}")
    return oracle.returncode == 0


def main():
    wine_run, runner, native_bin, models = sys.argv[1:5]
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for model in MODELS:
            if not check(os.path.join(models, model), wine_run, runner, native_bin, folder):
                failed += 1
    print(f"{len(MODELS) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
