#!/usr/bin/python3
"""scripts/bench-compare's exit codes and reports on bad command lines and on benches that fail.

Usage: bench_compare_test.py BENCH-COMPARE [--with-build]

Without --with-build only the cases that end before a bench is built run; with it, also those
that build HEAD's bench (in build/compare/, shared with the other bench tests) and hand
bench-compare a new bench that fails.
"""

import os
import re
import stat
import subprocess
import sys
import tempfile

# A bench that writes a good report and then fails, one that writes none, one that is no program.
FAILS_AFTER_REPORT = """#!/bin/sh
for a in "$@"; do case "$a" in --benchmark_out=*) out="${a#--benchmark_out=}";; esac; done
echo '{"benchmarks": [{"name": "BM_RayTriangleTest/spatial", "run_type": "iteration",
  "real_time": 1.0, "time_unit": "ns"}]}' > "$out"
exit 1
"""
WRITES_NO_REPORT = "#!/bin/sh\nexit 0\n"

QUICK = ["--filter", "BM_RayTriangleTest/spatial"]
AFTER = ["--", "--benchmark_min_time=0.01"]


def program(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return path


def cases(folder, with_build):
    """(what, arguments, exit code, pattern its standard error must hold)."""
    quick = [
        ("no rounds", ["--rounds", "0", "HEAD"], 2, r"usage: "),
        ("negative rounds", ["--rounds", "-1", "HEAD"], 2, r"usage: "),
        ("no revision given", [], 2, r"usage: "),
        ("a revision that does not exist", ["no-such-revision"], 2,
         r"no revision 'no-such-revision'"),
    ]
    if not with_build:
        return quick
    failing = program(folder, "fails-after-report", FAILS_AFTER_REPORT)
    silent = program(folder, "writes-no-report", WRITES_NO_REPORT)
    missing = os.path.join(folder, "no-such-bench")
    built = [
        ("a new bench that fails after its report",
         ["--rounds", "1", "--new-bench", failing] + QUICK + ["HEAD"] + AFTER, 3,
         re.escape(failing) + r".* failed"),
        ("a new bench that writes no report",
         ["--rounds", "1", "--new-bench", silent] + QUICK + ["HEAD"] + AFTER, 3,
         re.escape(silent) + r".* wrote no report"),
        ("a new bench that is no program",
         ["--rounds", "1", "--new-bench", missing] + QUICK + ["HEAD"] + AFTER, 3,
         re.escape(missing) + r".* failed"),
    ]
    return quick + built


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] != "--with-build"):
        print(__doc__, file=sys.stderr)
        return 2
    script = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for what, arguments, code, pattern in cases(folder, len(sys.argv) == 3):
            result = subprocess.run([script] + arguments, capture_output=True, text=True)
            if result.returncode != code or not re.search(pattern, result.stderr):
                failures += 1
                print("%s: exit %d, want %d; standard error:\n%s\n(want it to match %r)"
                      % (what, result.returncode, code, result.stderr, pattern))
            else:
                print("%s: exit %d" % (what, code))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
