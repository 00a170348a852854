#!/usr/bin/python3
"""mirelo-import against a table of model files, one of each format it is tested on and the
bad files it must refuse: the meshes (limbs) a good file gives, with their vertex and triangle
counts, whether the host reads them through indices, and vertices whose values are known from
the file itself; for a bad file, exit code 1, the one line of its reason and no mesh file.

  check_import_table.py TOOL MODELS FIXTURES

MODELS is assimp-testmodels' folder, FIXTURES the project's own model files.
"""
import os
import struct
import subprocess
import sys
import tempfile

FLOATS_PER_VERTEX = 8


def read_mesh_file(path):
    """The meshes of a mesh file: (vertices, triangles, indices) each, read independently of
    the C++ reader, as the layout in docs/host.md gives it."""
    data = open(path, "rb").read()
    assert data[:8] == b"MIRMESH\0", "magic"
    version, count = struct.unpack_from("<II", data, 8)
    assert version == 1, "version"
    meshes = []
    at = 16
    for _ in range(count):
        vertex_count, triangles, index_count = struct.unpack_from("<III", data, at)
        at += 12
        vertices = [struct.unpack_from("<8f", data, at + 32 * k) for k in range(vertex_count)]
        at += 32 * vertex_count
        indices = list(struct.unpack_from("<%dH" % index_count, data, at))
        at += 2 * index_count + 2 * (index_count % 2)
        meshes.append((vertices, triangles, indices))
    assert at == len(data), "bytes after the last mesh"
    return meshes


def write_binary_ply(path, vertices, faces):
    with open(path, "wb") as out:
        out.write(("ply\nformat binary_little_endian 1.0\nelement vertex %d\n"
                   "property float x\nproperty float y\nproperty float z\n"
                   "element face %d\nproperty list uchar int vertex_indices\nend_header\n"
                   % (len(vertices), len(faces))).encode())
        out.write(b"".join(struct.pack("<3f", *v) for v in vertices))
        face = struct.Struct("<B3i")
        out.write(b"".join(face.pack(3, *f) for f in faces))


def write_obj(path, triangles):
    """One object (a mesh of its own) per count: one triangle repeated that many times."""
    lines = []
    for mesh, count in enumerate(triangles):
        lines.append(f"o mesh{mesh}\nv 0 0 {mesh}\nv 1 0 {mesh}\nv 0 1 {mesh}")
        first = 3 * mesh + 1
        lines.extend([f"f {first} {first + 1} {first + 2}"] * count)
    open(path, "w").write("\n".join(lines) + "\n")


def write_nested_x(path, depth):
    """A DirectX file whose one triangle lies in the frame `depth` nodes below the root."""
    text = "xof 0303txt 0032\n" + "Frame F {\n" * (depth + 1)
    text += "Mesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }\n"
    open(path, "w").write(text + "}\n" * (depth + 1))


def make_generated(folder):
    """Files made here: a mesh of more vertices than 16-bit indices can number, a model of a
    million triangles, a truncated file, a model without meshes and a known model under an
    unknown extension and under none."""
    files = {}
    # 70000 vertices, two triangles on the last ones: written as a list without indices.
    vertices = [(float(k % 100), float(k // 100), 0.0) for k in range(70000)]
    files["many_vertices"] = os.path.join(folder, "many_vertices.ply")
    write_binary_ply(files["many_vertices"], vertices, [(69997, 69998, 69999), (0, 1, 2)])
    files["million"] = os.path.join(folder, "million.ply")
    write_binary_ply(files["million"], vertices[:3], [(0, 1, 2)] * 1000000)
    whole = open(files["many_vertices"], "rb").read()
    files["truncated"] = os.path.join(folder, "truncated.ply")
    open(files["truncated"], "wb").write(whole[: len(whole) - 20])
    files["frame_only"] = os.path.join(folder, "frame_only.x")
    open(files["frame_only"], "w").write(
        "xof 0303txt 0032\nFrame Root {\n  FrameTransformMatrix {\n"
        "    1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;\n  }\n}\n")
    # Each limit just at it and just past it: 16-bit indices for 65536 vertices, 4096 meshes,
    # 500000 triangles over the whole model, nodes 256 deep.
    for count in (65536, 65537):
        files[f"vertices_{count}"] = os.path.join(folder, f"vertices_{count}.ply")
        write_binary_ply(files[f"vertices_{count}"],
                         [(float(k % 256), float(k // 256), 0.0) for k in range(count)],
                         [(3 * t % count, (3 * t + 1) % count, (3 * t + 2) % count)
                          for t in range(21846)])
    for name, triangles in (("meshes_4096", [1] * 4096), ("meshes_4097", [1] * 4097),
                            ("triangles_500000", [250000, 250000]),
                            ("triangles_500001", [250000, 250001])):
        files[name] = os.path.join(folder, name + ".obj")
        write_obj(files[name], triangles)
    for depth in (256, 257):
        files[f"depth_{depth}"] = os.path.join(folder, f"depth_{depth}.x")
        write_nested_x(files[f"depth_{depth}"], depth)
    for axis in range(3):
        for value in (float("nan"), float("inf"), float("-inf")):
            corners = [[0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [0.0, 1.0, 0.0]]
            corners[2][axis] = value
            name = f"non_finite_{'xyz'[axis]}_{value}"
            files[name] = os.path.join(folder, name + ".ply")
            write_binary_ply(files[name], corners, [(0, 1, 2)])
    files["pipe"] = os.path.join(folder, "pipe.obj")
    os.mkfifo(files["pipe"])
    box = open(os.path.join(MODELS, "OBJ/box.obj"), "rb").read()
    files["unknown_format"] = os.path.join(folder, "box.xyz")
    open(files["unknown_format"], "wb").write(box)
    files["no_extension"] = os.path.join(folder, "box")
    open(files["no_extension"], "wb").write(box)
    return files


# Each good model: its file, then per mesh (vertex count, triangle count, indexed), then
# (mesh, vertex, the vertex's eight floats or its first three) known from the file.
GOOD = [
    # The project's own DirectX file: the frame's offset of 10 in x applied, z and the
    # winding as written (the importer's turn to right-handed axes undone), the quad a fan
    # from its first corner, v as written.
    ("fixture:triangle_and_quad.x", [(7, 3, True)],
     [(0, 0, (10, 0, 1, 0, 0, -1, 0, 0)), (0, 2, (10, 1, 3, 0, 0, -1, 0, 1)),
      (0, 5, (13, 1, 4, 0, 0, -1, 0.5, 0.75))],
     [(0, [0, 1, 2, 3, 4, 5, 3, 5, 6])]),
    ("X/test_cube_binary.x", [(36, 12, False)], [], []),
    ("X/BCN_Epileptic.X", [(5898, 1966, False), (6108, 2036, False), (3372, 1124, False)], [], []),
    ("OBJ/box.obj", [(24, 12, True)], [(0, 0, (-0.5, 0.5, 0.5))], [(0, [0, 1, 2, 0, 2, 3])]),
    # Lines and triangles in one file: the lines are left out, 19 meshes keep triangles.
    ("OBJ/spider.obj", [(240, 80, False), (180, 60, False)] + [(294, 98, False)] * 8 +
     [(126, 42, False)] * 2 + [(270, 90, False), (60, 20, False), (270, 90, False)] +
     [(126, 42, False)] * 2 + [(114, 38, False)] * 2, [], []),
    # In the file's own z-up axes: its first vertex is -1.8445243, -0.34385636, 1.6222606.
    ("3DS/fels.3ds", [(2304, 768, False)], [], []),
    ("PLY/cube_binary.ply", [(8, 12, True)], [(0, 1, (0, 0, 1))], [(0, [0, 1, 2, 0, 2, 3])]),
    ("STL/triangle.stl", [(3, 1, False)], [(0, 0, (1, 1, 0, 0, 0, 1, 0, 0))], []),
    ("glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", [(24, 12, True)],
     [(0, 0, (-0.5, 0.5, 0.5, 0, 1, 0, 6, 1))], []),
    ("generated:many_vertices", [(6, 2, False)],
     [(0, 0, (97, 699, 0)), (0, 3, (0, 0, 0)), (0, 5, (2, 0, 0))], []),
    # 65536 vertices still go through 16-bit indices; one more and each triangle has its own.
    ("generated:vertices_65536", [(65536, 21846, True)], [(0, 65535, (255, 255, 0))],
     [(0, [0, 1, 2])]),
    ("generated:vertices_65537", [(65538, 21846, False)],
     [(0, 65536, (0, 256, 0)), (0, 65537, (0, 0, 0))], []),
    ("generated:meshes_4096", [(3, 1, False)] * 4096, [(4095, 2, (0, 1, 4095))], []),
    ("generated:triangles_500000", [(750000, 250000, False)] * 2, [(1, 0, (0, 0, 1))], []),
    ("generated:depth_256", [(3, 1, False)], [(0, 1, (1, 0, 0))], []),
]

FELS_FIRST_VERTEX = (-1.8445242643356323, -0.3438563644886017, 1.622260570526123)

BAD = [
    ("missing", "no such file"),
    ("folder", "a folder, not a file"),
    ("generated:pipe", "a pipe, not a file"),
    ("/dev/zero", "a device, not a file"),
    ("generated:unknown_format", "assimp reads no .xyz files"),
    ("generated:no_extension", "a file name without an extension names no model format"),
    ("generated:truncated", "assimp cannot read it: "),
    ("invalid/malformed.obj", "assimp cannot read it: OBJ: Invalid face index."),
    ("invalid/empty.x", "assimp cannot read it: XFile is too small."),
    ("generated:frame_only", "the model has no meshes"),
    ("OBJ/testline.obj", "the model has no triangles"),
    ("generated:million", "it has more than 500000 triangles"),
    ("generated:triangles_500001", "it has more than 500000 triangles"),
    ("generated:meshes_4097", "it has more than 4096 meshes"),
    ("generated:depth_257", "its nodes nest more than 256 deep"),

    ("invalid/OutOfMemory.off", "assimp cannot read it: std::bad_alloc"),
] + [
    (f"generated:non_finite_{axis}_{value}", "vertex 2 of mesh 0 is not a finite point")
    for axis in "xyz" for value in (float("nan"), float("inf"), float("-inf"))
]


def resolve(name, generated, folder):
    kind, _, rest = name.partition(":")
    if kind == "fixture":
        return os.path.join(FIXTURES, rest)
    if kind == "generated":
        return generated[rest]
    if name == "missing":
        return os.path.join(folder, "no-such-model.obj")
    if name == "folder":
        return folder
    if name.startswith("/"):
        return name
    return os.path.join(MODELS, name)


def close(actual, expected):
    return all(abs(a - e) <= 1e-6 * max(1.0, abs(e)) for a, e in zip(actual, expected))


def check_good(name, path, out, layout, vertices, indices):
    run = subprocess.run([TOOL, path, out], capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        return [f"{name}: exit {run.returncode}: {run.stderr.strip()}"]
    meshes = read_mesh_file(out)
    problems = []
    got = [(len(v), t, bool(i)) for v, t, i in meshes]
    if got != layout:
        problems.append(f"{name}: meshes {got}, expected {layout}")
        return problems
    for vertices_of, triangles, index_list in meshes:
        if index_list and (len(index_list) != 3 * triangles or max(index_list) >= len(vertices_of)):
            problems.append(f"{name}: an index list the host cannot read")
    for mesh, vertex, expected in vertices:
        actual = meshes[mesh][0][vertex][: len(expected)]
        if not close(actual, expected):
            problems.append(f"{name}: mesh {mesh} vertex {vertex} is {actual}, expected {expected}")
    for mesh, expected in indices:
        if meshes[mesh][2][: len(expected)] != expected:
            problems.append(f"{name}: mesh {mesh} indices {meshes[mesh][2][:len(expected)]}")
    if name == "3DS/fels.3ds" and FELS_FIRST_VERTEX not in [v[:3] for v in meshes[0][0]]:
        problems.append(f"{name}: the file's first vertex is not among the mesh's")
    return problems


def check_bad(name, path, out, reason):
    run = subprocess.run([TOOL, path, out], capture_output=True, text=True, timeout=120)
    expected = f"mirelo-import: {path}: error: {reason}"
    problems = []
    if run.returncode != 1:
        problems.append(f"{name}: exit {run.returncode}, expected 1")
    if not run.stderr.startswith(expected) or run.stderr.count("\n") != 1:
        problems.append(f"{name}: said {run.stderr!r}, expected {expected!r}")
    if os.path.exists(out) or os.path.exists(out + ".part"):
        problems.append(f"{name}: left a mesh file")
    return problems


def main():
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        generated = make_generated(folder)
        out = os.path.join(folder, "out.mesh")
        for name, layout, vertices, indices in GOOD:
            problems += check_good(name, resolve(name, generated, folder), out, layout, vertices,
                                   indices)
        os.remove(out)
        for name, reason in BAD:
            problems += check_bad(name, resolve(name, generated, folder), out, reason)
        # The answer file for the runner: written whole, holding the reason instead of the line.
        answer = os.path.join(folder, "answer")
        run = subprocess.run([TOOL, "--answer", answer, generated["million"], out],
                             capture_output=True, text=True, timeout=120)
        if run.stderr or open(answer).read() != "error: it has more than 500000 triangles\n":
            problems.append(f"--answer: stderr {run.stderr!r}, answer {open(answer).read()!r}")
    for problem in problems:
        print(problem)
    total = len(GOOD) + len(BAD) + 1
    print(f"{total - len(problems)} passed, {len(problems)} failed" if problems
          else f"{total} model files imported as expected")
    return 1 if problems else 0


if __name__ == "__main__":
    TOOL, MODELS, FIXTURES = sys.argv[1:4]
    sys.exit(main())
