#!/usr/bin/python3
"""Runs a script through mirelo-host.exe under Wine and checks what it writes against the
expectations written in the script itself:

  // runner-args: --without camera     extra arguments for the runner (anywhere in the script)
  STATEMENT   // expect {JSON}         the call line of this statement holds these values
  STATEMENT   // expect-error N TEXT   the run stops here: exit code N, "FILE:LINE: error: TEXT"
  STATEMENT   // expect-error N column C: TEXT   the same with "FILE:LINE:C: error: TEXT"
  STATEMENT   // expect-parse-error N column C: TEXT   an error found before the script runs:
                                       no statement runs, so no call line is written

Expected JSON values compare exactly, except {"near": V, "tol": T} (within T of V),
{"range": [LOW, HIGH]} (between them, both included), {"any": [A, B, ...]} (matches one of
them) and {"as": [LINE, "key.key"]} (equal to that value of the call line of script line
LINE). Every statement that begins with ZR and runs must write exactly one call line, in
script order.

Without a script, --exit N --stderr TEXT -- ARGS... runs the runner with ARGS and checks only
its exit code and that its standard error contains TEXT.
"""
import argparse
import json
import re
import subprocess
import sys

EXPECT = re.compile(r"//\s*expect\s+(\{.*\})\s*$")
EXPECT_ERROR = re.compile(
    r"//\s*expect-(parse-)?error\s+(\d+)\s+(?:column\s+(\d+):\s+)?(.*?)\s*$")
RUNNER_ARGS = re.compile(r"//\s*runner-args:\s*(.*?)\s*$")


def fail(message):
    raise Mismatch(message)


def lookup(record, path):
    value = record
    for key in path.split("."):
        value = value[key]
    return value


def mismatch(expected, actual, records):
    """The first difference between an expectation and a value, or None."""
    try:
        matches(expected, actual, records, "")
    except Mismatch as m:
        return str(m)
    return None


class Mismatch(Exception):
    pass


def matches(expected, actual, records, where):
    if isinstance(expected, dict) and "any" in expected:
        if all(mismatch(e, actual, records) for e in expected["any"]):
            fail(f"{where}: {actual!r} matches none of {expected['any']!r}")
        return
    if isinstance(expected, dict) and "range" in expected:
        low, high = expected["range"]
        if not isinstance(actual, (int, float)) or not low <= actual <= high:
            fail(f"{where}: {actual!r} is not between {low} and {high}")
        return
    if isinstance(expected, dict) and "near" in expected:
        ok = isinstance(actual, (int, float)) and abs(actual - expected["near"]) <= expected["tol"]
        if not ok:
            fail(f"{where}: {actual!r} is not within {expected['tol']} of {expected['near']}")
        return
    if isinstance(expected, dict) and "as" in expected:
        line, path = expected["as"]
        if line not in records:
            fail(f"{where}: no call line for script line {line}")
        other = lookup(records[line], path)
        if other != actual:
            fail(f"{where}: {actual!r} differs from {other!r} at line {line} {path}")
        return
    if isinstance(expected, dict):
        if not isinstance(actual, dict):
            fail(f"{where}: expected an object, got {actual!r}")
        for key, value in expected.items():
            if key not in actual:
                fail(f"{where}: no {key!r} in {actual!r}")
            matches(value, actual[key], records, f"{where}.{key}")
        return
    if isinstance(expected, list):
        if not isinstance(actual, list) or len(actual) != len(expected):
            fail(f"{where}: expected {expected!r}, got {actual!r}")
        for i, (e, a) in enumerate(zip(expected, actual)):
            matches(e, a, records, f"{where}[{i}]")
        return
    if type(expected) is not type(actual) and not (
        isinstance(expected, (int, float)) and isinstance(actual, (int, float))
        and not isinstance(actual, bool)
    ):
        fail(f"{where}: expected {expected!r}, got {actual!r}")
    if expected != actual:
        fail(f"{where}: expected {expected!r}, got {actual!r}")


def run(command, stdin_text=None):
    result = subprocess.run(command, input=stdin_text, capture_output=True, text=True, timeout=120)
    return result.returncode, result.stdout, result.stderr


def check_plain(options, args):
    code, _, err = run([options.wine, options.runner] + args)
    if code != options.exit:
        fail(f"exit code {code}, expected {options.exit}; stderr: {err}")
    if options.stderr not in err:
        fail(f"stderr {err!r} does not contain {options.stderr!r}")


def check_script(options):
    with open(options.script, encoding="utf-8-sig") as f:
        lines = f.read().split("\n")
    extra, expectations, error = [], {}, None
    calls = []
    in_block = False
    for number, line in enumerate(lines, 1):
        m = RUNNER_ARGS.search(line)
        if m:
            extra += m.group(1).split()
        m = EXPECT.search(line)
        if m:
            expectations[number] = json.loads(m.group(1))
        m = EXPECT_ERROR.search(line)
        if m:
            where = f"{number}:{m.group(3)}" if m.group(3) else f"{number}"
            # A parse error stops the script before its first statement.
            error = (1 if m.group(1) else number, int(m.group(2)), m.group(4), where)
        first = line.split()[0].lower() if line.split() else ""
        if in_block or first == "remstart":
            in_block = first != "remend"
            continue
        if re.match(r"\s*zr\b", line, re.IGNORECASE):
            calls.append(number)
    # The calls before the error, if any, run; none when it is found before the run.
    calls = [number for number in calls if error is None or error[0] > number]

    if options.stdin:
        name = "<stdin>"
        code, out, err = run([options.wine, options.runner] + extra + ["-"], "\n".join(lines))
    else:
        name = options.script
        code, out, err = run([options.wine, options.runner] + extra + [options.script])

    if error is None:
        if code != 0 or err:
            fail(f"exit code {code}, stderr: {err}")
    else:
        _, exit_code, text, where = error
        if code != exit_code:
            fail(f"exit code {code}, expected {exit_code}; stderr: {err}")
        wanted = f"{name}:{where}: error: {text}"
        if err.strip() != wanted:
            fail(f"stderr {err.strip()!r}, expected {wanted!r}")

    records = {}
    order = []
    for text in out.splitlines():
        try:
            record = json.loads(text)
        except ValueError:
            fail(f"not a JSON line: {text!r}")
        records[record["line"]] = record
        order.append(record["line"])
    if order != calls:
        fail(f"call lines for script lines {order}, expected {calls}")
    for line, expected in expectations.items():
        if line not in records:
            fail(f"line {line}: no call line")
        matches(expected, records[line], records, f"line {line}")
    print(f"ok: {len(records)} calls checked")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--runner", required=True)
    parser.add_argument("--stdin", action="store_true", help="feed the script on standard input")
    parser.add_argument("--exit", type=int)
    parser.add_argument("--stderr", default="")
    parser.add_argument("script", nargs="?")
    parser.add_argument("args", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    try:
        if options.exit is not None:
            check_plain(options, ([options.script] if options.script else []) + options.args)
        else:
            check_script(options)
    except Mismatch as m:
        print(f"FAIL: {options.script}: {m}")
        sys.exit(1)


if __name__ == "__main__":
    main()
