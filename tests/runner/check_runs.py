#!/usr/bin/python3
"""Whole runs of mirelo-host.exe under Wine against two tables: what the runner says when
something is wrong (the input, the exit code, the one line on standard error with its place)
and the bounds of a run (output, work, strings, arrays, source files), each just under and just
past its limit.

  check_runs.py --wine WINE_RUN --runner EXE --fixtures MODELS {messages|bounds}

Each case runs in a fresh folder holding the files it names; MODELS holds the project's model
fixtures, of which triangle_and_quad.x (one mesh) stands for any model.
"""
import argparse
import json
import os
import struct
import subprocess
import sys
import tempfile

LONG_FOLDER = "a_folder_with_a_long_name_" + "x" * 100  # two of them pass MAX_PATH (260)
MODEL = "@model"  # a file's contents: the fixture model
PIPE = "@pipe"  # a file's contents: made a FIFO


# A model of two meshes, a triangle each.
TWO_MESHES = b"o a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\no b\nv 0 0 1\nv 1 0 1\nv 0 1 1\nf 4 5 6\n"


def write_glb(path, meshes):
    """A binary glTF of indexed meshes, each (vertex count, triangle count, nodes placing it),
    whose corners run over their vertices in turn."""
    binary = b""
    views, accessors, gltf_meshes, nodes = [], [], [], []
    for vertices, triangles, placed in meshes:
        positions = b"".join(struct.pack("<3f", k % 256, k // 256, 0) for k in range(vertices))
        corners = [k % vertices for k in range(3 * triangles)]
        indices = struct.pack("<%dH" % len(corners), *corners)
        for data, target in ((positions, 34962), (indices, 34963)):
            views.append({"buffer": 0, "byteOffset": len(binary), "byteLength": len(data),
                          "target": target})
            binary += data + b"\0" * (-len(data) % 4)
        accessors.append({"bufferView": len(views) - 2, "componentType": 5126, "count": vertices,
                          "type": "VEC3", "min": [0, 0, 0],
                          "max": [255, (vertices - 1) // 256, 0]})
        accessors.append({"bufferView": len(views) - 1, "componentType": 5123,
                          "count": len(corners), "type": "SCALAR"})
        gltf_meshes.append({"primitives": [{"attributes": {"POSITION": len(accessors) - 2},
                                            "indices": len(accessors) - 1, "mode": 4}]})
        nodes += [{"mesh": len(gltf_meshes) - 1}] * placed
    document = {"asset": {"version": "2.0"}, "scene": 0,
                "scenes": [{"nodes": list(range(len(nodes)))}], "nodes": nodes,
                "meshes": gltf_meshes, "accessors": accessors, "bufferViews": views,
                "buffers": [{"byteLength": len(binary)}]}
    text = json.dumps(document).encode()
    text += b" " * (-len(text) % 4)
    with open(path, "wb") as out:
        out.write(struct.pack("<4sII", b"glTF", 2, 12 + 8 + len(text) + 8 + len(binary)))
        out.write(struct.pack("<I4s", len(text), b"JSON") + text)
        out.write(struct.pack("<I4s", len(binary), b"BIN\0") + binary)


# A model at the triangle limit whose meshes are all indexed with one vertex fewer than three
# per triangle, and an odd index count: its mesh file (50 999 600 bytes) is larger than one of
# 500 000 triangles with three vertices each.
def largest_model(path):
    write_glb(path, [(65534, 21845, 22), (58229, 19410, 1)])


def program(*lines):
    return ("\n".join(lines) + "\n").encode()


class Case:
    def __init__(self, name, files, args, exit, stderr, stdin=None, lines=None, output=None):
        self.name = name
        self.files = files  # relative name (UTF-8) -> bytes, MODEL or PIPE
        self.args = args
        self.exit = exit
        self.stderr = stderr  # the whole of standard error, one line; "" for none
        self.stdin = stdin  # bytes, or a path to read from
        self.lines = lines  # how many JSON lines standard output holds, when given
        self.output = output  # the bytes of standard output, when given


# What the runner says: whole file names, names in UTF-8, the true reason a file cannot be
# read, errors with their place.
MESSAGES = [
    Case("a long model name is named whole",
         {"s.mir": b'MAKE OBJECT 2\n'
                   b'LOAD OBJECT "models/a_model_with_a_long_name_of_its_own.x", 1\n'},
         ["s.mir"], 2,
         's.mir:2:1: error: cannot load "models/a_model_with_a_long_name_of_its_own.x": no such file '
         "(a folder of its path does not exist)"),
    Case("a UTF-8 model name in a script",
         {"s.mir": 'LOAD OBJECT "café.x", 1\nZR INTERSECT LIMB 1, 0, 0, 0, 0, 0, 0, 1\n'.encode(),
          "café.x": MODEL}, ["s.mir"], 0, "", lines=1),
    Case("a UTF-8 model name in a program with a byte order mark",
         {"p.dba": b"\xef\xbb\xbf" + program('load object "café.x", 1',
                                            "print zr intersect limb(1, 0, 0, 0, 0, 0, 0, 1)"),
          "café.x": MODEL}, ["p.dba"], 0, "", lines=2),
    Case("a program and a model in UTF-8 folders",
         {"données/p.dba": program('load object "données/modèle.x", 1', 'print "ok"'),
          "données/modèle.x": MODEL}, ["données/p.dba"], 0, "", lines=1),
    Case("a program name outside the ANSI code page", {"данные.dba": program('print "ok"')},
         ["данные.dba"], 0, "", lines=1),
    Case("a missing program named outside the ANSI code page", {}, ["нет.dba"], 2,
         "нет.dba: error: cannot read the program: no such file"),
    Case("a Latin-1 model name is not UTF-8",
         {"p.dba": b'load object "caf\xe9.x", 1\n', "café.x": MODEL}, ["p.dba"], 2,
         "p.dba:1:1: error: cannot load \"caf\ufffd.x\": the name is not UTF-8 text (programs, "
         "scripts and their file names are read as UTF-8)"),
    Case("a model past MAX_PATH loads",
         {f"{LONG_FOLDER}/{LONG_FOLDER}/m.x": MODEL,
          "s.mir": f'LOAD OBJECT "{LONG_FOLDER}/{LONG_FOLDER}/m.x", 1\n'.encode()},
         ["s.mir"], 0, ""),
    Case("a program past MAX_PATH runs",
         {f"{LONG_FOLDER}/{LONG_FOLDER}/p.dba": program('print "far"')},
         [f"{LONG_FOLDER}/{LONG_FOLDER}/p.dba"], 0, "", lines=1),
    Case("a model name Windows forbids",
         {"s.mir": b'LOAD OBJECT "a|b.x", 1\n', "a|b.x": MODEL}, ["s.mir"], 2,
         's.mir:1:1: error: cannot load "a|b.x": the name holds "|", which Windows does not allow '
         "in a file name"),
    Case("a program name Windows forbids", {"a>b.dba": program('print 1')}, ["a>b.dba"], 2,
         'a>b.dba: error: cannot read the program: the name holds ">", which Windows does not '
         "allow in a file name"),
    Case("a model that is a pipe", {"s.mir": b'LOAD OBJECT "pipe.x", 1\n', "pipe.x": PIPE},
         ["s.mir"], 2, 's.mir:1:1: error: cannot load "pipe.x": a pipe, not a file'),
    Case("a model that is a device", {"s.mir": b'LOAD OBJECT "/dev/zero", 1\n'}, ["s.mir"], 2,
         's.mir:1:1: error: cannot load "/dev/zero": a device, not a file'),
    Case("a model that is a folder", {"s.mir": b'LOAD OBJECT "models", 1\n', "models/m.x": MODEL},
         ["s.mir"], 2, 's.mir:1:1: error: cannot load "models": a folder, not a file'),
    Case("a program that is a pipe", {"p.dba": PIPE}, ["p.dba"], 2,
         "p.dba: error: cannot read the program: a pipe, not a file"),
    Case("a missing program", {}, ["no-such.dba"], 2,
         "no-such.dba: error: cannot read the program: no such file"),
    Case("a script in a missing folder", {}, ["no/such.mir"], 2,
         "no/such.mir: error: cannot read the script: no such file (a folder of its path does "
         "not exist)"),
    Case("a folder as the script", {"folder/x": b""}, ["folder"], 2,
         "folder: error: cannot read the script: a folder, not a file"),
] + [
    Case(f"{name} as the script", {}, [name], 2, f"{name}: error: cannot read the script: {why}")
    for name, why in [
        ("NUL:", "NUL names a device, not a file"),
        ("con:", "CON names a device, not a file"),
        ("Aux.mir", "AUX names a device, not a file"),
        ("/dev/zero", "a device, not a file"),
        ("/dev/urandom", "a device, not a file"),
        ("/proc/self/mem", "cannot read it: Not ready (Windows error 21)"),
    ]
] + [
    Case("a Latin-1 byte printed is U+FFFD in valid JSON", {"p.dba": b'print "caf\xe9"\n'},
         ["p.dba"], 0, "", output='{"line":1,"print":"caf\ufffd"}\n'.encode()),
    Case("lines that end in CR alone", {"p.dba": b'print 1\rprint 2\r\rprint 3 +\r'},
         ["p.dba"], 2, "p.dba:4:10: error: expected a value at the end of the line", lines=0),
    Case("a script with CR line ends",
         {"s.mir": b"MAKE CAMERA 1\rZR GET CAMERA FOV 1\rPOSITION CAMERA 2, 0, 0, 0\r"},
         ["s.mir"], 2, "s.mir:3:1: error: camera 2 does not exist", lines=1),
    Case("a sphere of 1 ring", {"s.mir": b"MAKE OBJECT 1\nADD LIMB SPHERE 1, 1, 1, 1\n"},
         ["s.mir"], 2,
         "s.mir:2:1: error: a sphere takes 2 to 256 rings and 3 to 256 segments, not 1 and 1"),
    Case("a sphere object of 2 columns", {"p.dba": program("make object sphere 1, 2, 8, 2")},
         ["p.dba"], 2,
         "p.dba:1:1: error: a sphere takes 2 to 256 rings and 3 to 256 segments, not 8 and 2"),
    Case("a sphere of 257 segments", {"s.mir": b"MAKE OBJECT 1\nADD LIMB SPHERE 1, 1, 8, 257\n"},
         ["s.mir"], 2,
         "s.mir:2:1: error: a sphere takes 2 to 256 rings and 3 to 256 segments, not 8 and 257"),
    Case("8192 cubes are made",
         {"p.dba": program("for i = 1 to 8192", "make object cube i, 1", "next i", "print i")},
         ["p.dba"], 0, "", output=b'{"line":4,"print":"8193"}\n'),
    Case("cube 8193 passes the scene's limbs",
         {"p.dba": program("for i = 1 to 8193", "make object cube i, 1", "next i")},
         ["p.dba"], 2,
         "p.dba:2:1: error: the scene already holds 8192 limbs, the most a scene may hold"),
    Case("a model of two meshes fills the scene's limbs",
         {"p.dba": program("for i = 1 to 8190", "make object cube i, 1", "next i",
                           'load object "two.obj", 9000', 'print "loaded"'), "two.obj": TWO_MESHES},
         ["p.dba"], 0, "", lines=1),
    Case("a model of two meshes past the scene's limbs",
         {"p.dba": program("for i = 1 to 8191", "make object cube i, 1", "next i",
                           'load object "two.obj", 9000'), "two.obj": TWO_MESHES},
         ["p.dba"], 2,
         'p.dba:4:1: error: cannot load "two.obj": its 2 meshes would take the scene from 8191 '
         "limbs past 8192 limbs, the most a scene may hold"),
    Case("a missing --input file", {"p.dba": program("print 1")},
         ["--input", "no-such-input.txt", "p.dba"], 1,
         "mirelo-host: --input: cannot read no-such-input.txt: no such file"),
]

# Each line '{"line":2,"print":"' + 1002 x's + '"}' and its newline is 1024 bytes.
PRINT_1024 = 'print "' + "x" * 1002 + '"'
TEXT_64 = '"' + "0123456789abcdef" * 4 + '"'

# The bounds: each just at it (the run ends well) and just past it (an error naming the
# statement at its place).
BOUNDS = [
    # Ten lines of 32 bytes ('{"line":2,"print":"0123456789"}' and a newline).
    Case("output at --max-output",
         {"p.dba": program("for i = 1 to 10", 'print "0123456789"', "next")},
         ["--max-output", "320", "p.dba"], 0, "", lines=10),
    Case("output past --max-output",
         {"p.dba": program("for i = 1 to 10", 'print "0123456789"', "next")},
         ["--max-output", "319", "p.dba"], 2,
         "p.dba:2:1: error: the run's output would pass its bound of 319 bytes (--max-output "
         'raises it), in print "0123456789"', lines=9),
    Case("output at the default 64 MiB",
         {"p.dba": program("for i = 1 to 65536", PRINT_1024, "next")}, ["p.dba"], 0, "",
         lines=65536),
    Case("output past the default 64 MiB",
         {"p.dba": program("for i = 1 to 65537", PRINT_1024, "next")}, ["p.dba"], 2,
         "p.dba:2:1: error: the run's output would pass its bound of 67108864 bytes "
         '(--max-output raises it), in print "' + "x" * 50 + "...", lines=65536),
    # A script's call lines count too: each of these is 167 bytes.
    Case("a script's output past --max-output",
         {"s.mir": b"MAKE CAMERA 1\nZR GET CAMERA FOV 1\nZR GET CAMERA FOV 1\n"},
         ["--max-output", "333", "s.mir"], 2,
         "s.mir:3:1: error: the run's output would pass its bound of 333 bytes (--max-output "
         "raises it), in ZR GET CAMERA FOV 1", lines=1),
    Case("a script's output at --max-output",
         {"s.mir": b"MAKE CAMERA 1\nZR GET CAMERA FOV 1\nZR GET CAMERA FOV 1\n"},
         ["--max-output", "334", "s.mir"], 0, "", lines=2),
    # So do a program's.
    Case("a program's call lines past --max-output",
         {"p.dba": program("make camera 1", *["x# = zr get camera fov(1)"] * 2)},
         ["--max-output", "333", "p.dba"], 2,
         "p.dba:3:1: error: the run's output would pass its bound of 333 bytes (--max-output "
         "raises it), in x# = zr get camera fov(1)", lines=1),
    Case("a program's call lines at --max-output",
         {"p.dba": program("make camera 1", *["x# = zr get camera fov(1)"] * 2)},
         ["--max-output", "334", "p.dba"], 0, "", lines=2),
    # Ten statements of one unit each.
    Case("work at --max-work", {"p.dba": program(*["x = 1"] * 10)}, ["--max-work", "10", "p.dba"],
         0, ""),
    Case("work past --max-work", {"p.dba": program(*["x = 1"] * 10)},
         ["--max-work", "9", "p.dba"], 2,
         "p.dba:10:1: error: the run passed its bound of 9 units of work (--max-work raises it), "
         "in x = 1"),
    # The DIM statement and its 100 elements.
    Case("a DIM at --max-work", {"p.dba": program("dim a(99)")}, ["--max-work", "101", "p.dba"],
         0, ""),
    Case("a DIM past --max-work", {"p.dba": program("x = 1 : dim a(99)")},
         ["--max-work", "101", "p.dba"], 2,
         "p.dba:1:9: error: the run passed its bound of 101 units of work (--max-work raises it), "
         "in dim a(99)"),
    # The statement, and 128 bytes made by + (two units).
    Case("a string at --max-work", {"p.dba": program(f"a$ = {TEXT_64} + {TEXT_64}")},
         ["--max-work", "3", "p.dba"], 0, ""),
    Case("a string past --max-work", {"p.dba": program(f"a$ = {TEXT_64} + {TEXT_64}")},
         ["--max-work", "2", "p.dba"], 2,
         "p.dba:1:73: error: the run passed its bound of 2 units of work (--max-work raises it), "
         f"in a$ = {TEXT_64[:52]}..."),
    # A loop with SYNC and no end: the DO counts one unit, then each turn the loop and the
    # SYNC one each, so unit 1001 is the SYNC of turn 500, after 499 frames.
    Case("a loop with SYNC past --max-work", {"p.dba": program("do", "sync", "loop")},
         ["--frames", "100000000", "--max-work", "1000", "p.dba"], 2,
         "p.dba:2:1: error: the run passed its bound of 1000 units of work (--max-work raises "
         "it), in sync", lines=499),
    Case("strings at 16 MiB",
         {"p.dba": program('a$ = "x"', "for i = 1 to 23 : a$ = a$ + a$ : next",
                           "b$ = a$ + a$", "print len(b$)")},
         ["p.dba"], 0, "", output=b'{"line":4,"print":"16777216"}\n'),
    Case("a string past 16 MiB",
         {"p.dba": program('a$ = "x"', "for i = 1 to 23 : a$ = a$ + a$ : next",
                           "b$ = a$ + a$", 'c$ = b$ + "y"')},
         ["p.dba"], 2,
         'p.dba:4:9: error: a string would hold 16777217 bytes, more than 16777216, in c$ = b$ + '
         '"y"'),
    # A thousand strings of 16 MiB pass the runner's 32-bit address space.
    Case("memory that runs out",
         {"p.dba": program('a$ = "x"', "for i = 1 to 23 : a$ = a$ + a$ : next", "dim s$(1000)",
                           "for i = 0 to 1000", "s$(i) = a$ + a$", "next")},
         ["p.dba"], 2, "p.dba:5:1: error: out of memory, in s$(i) = a$ + a$"),
    Case("an array of 1048576 elements", {"p.dba": program("dim a(1048575)", "print a(1048575)")},
         ["p.dba"], 0, "", lines=1),
    Case("an array past 1048576 elements", {"p.dba": program("dim a(1048576)")}, ["p.dba"], 2,
         "p.dba:1:1: error: array A would hold more than 1048576 elements"),
    Case("the largest mesh file a model makes",
         {"s.mir": b'LOAD OBJECT "largest.glb", 1\nZR INTERSECT LIMB 1, 22, 3, 3, -1, 3, 3, 1\n',
          "largest.glb": largest_model}, ["s.mir"], 0, "", lines=1),
    # "rem ", the x's and the newline.
    Case("a program of 8 MiB", {"p.dba": program("rem " + "x" * (8 * 1024 * 1024 - 5))},
         ["p.dba"], 0, ""),
    Case("a program past 8 MiB", {"p.dba": program("rem " + "x" * (8 * 1024 * 1024 - 4))},
         ["p.dba"], 2,
         "p.dba: error: cannot read the program: larger than 8388608 bytes, the most a program "
         "or script may be"),
    Case("standard input of 8 MiB", {}, ["-"], 0, "", stdin=b"\n" * (8 * 1024 * 1024)),
    Case("standard input of 8 MiB and a byte", {}, ["-"], 2,
         "<stdin>: error: cannot read the script: larger than 8388608 bytes, the most a program "
         "or script may be", stdin=b"\n" * (8 * 1024 * 1024 + 1)),
    Case("standard input without end", {}, ["-"], 2,
         "<stdin>: error: cannot read the script: larger than 8388608 bytes, the most a program "
         "or script may be", stdin="/dev/zero"),
]


def make_files(folder, files):
    for name, contents in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if callable(contents):
            contents(path)
        elif contents == PIPE:
            os.mkfifo(path)
        elif contents == MODEL:
            with open(os.path.join(FIXTURES, "triangle_and_quad.x"), "rb") as model:
                open(path, "wb").write(model.read())
        else:
            open(path, "wb").write(contents)


def run(case):
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        make_files(folder, case.files)
        out_path = os.path.join(folder, ".stdout")
        stdin = subprocess.DEVNULL
        if isinstance(case.stdin, str):
            stdin = open(case.stdin, "rb")
        elif case.stdin is not None:
            stdin_path = os.path.join(folder, ".stdin")
            open(stdin_path, "wb").write(case.stdin)
            stdin = open(stdin_path, "rb")
        with open(out_path, "wb") as out:
            done = subprocess.run([WINE, RUNNER] + case.args, cwd=folder, stdin=stdin, stdout=out,
                                  stderr=subprocess.PIPE, timeout=240)
        if stdin is not subprocess.DEVNULL:
            stdin.close()
        output = open(out_path, "rb").read()
    stderr = done.stderr.decode("utf-8", "replace").replace("\r\n", "\n").rstrip("\n")
    if case.exit == 1:  # the usage follows the line
        stderr = stderr.split("\n")[0]
    if done.returncode != case.exit:
        problems.append(f"exit {done.returncode}, expected {case.exit}")
    if stderr != case.stderr:
        problems.append(f"said {stderr[:400]!r}, expected {case.stderr!r}")
    lines = output.split(b"\n")[:-1] if output else []
    for line in lines:
        try:
            json.loads(line.decode("utf-8"))
        except (UnicodeDecodeError, ValueError) as e:
            problems.append(f"a line that is not JSON in UTF-8 ({e}): {line[:80]!r}")
            break
    if case.lines is not None and len(lines) != case.lines:
        problems.append(f"{len(lines)} lines, expected {case.lines}")
    if case.output is not None and output != case.output:
        problems.append(f"wrote {output[:200]!r}, expected {case.output!r}")
    return [f"{case.name}: {p}" for p in problems]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--runner", required=True)
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("table", choices=["messages", "bounds"])
    options = parser.parse_args()
    global WINE, RUNNER, FIXTURES
    WINE, RUNNER, FIXTURES = options.wine, options.runner, options.fixtures
    cases = MESSAGES if options.table == "messages" else BOUNDS
    problems = []
    for case in cases:
        problems += run(case)
    for problem in problems:
        print(problem)
    print(f"{len(cases)} cases, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
