#!/usr/bin/python3
"""Runs an example through mirelo-host.exe under Wine and compares every line it writes with the
example's expected-output file, field by field.

usage: check_example.py --wine WINE_RUN --runner MIRELO_HOST EXPECTED PROGRAM

The expected-output file holds one JSON object per line the runner writes, in order; lines that
start with "#" are comments, one line "tolerance T" sets the float tolerance, and a line
"args ARGS..." gives the runner's arguments (the file of --input is named relative to the
expected-output file). Each expected
line must meet the runner's line of the same position with exactly the same fields. Numbers
match when they differ by at most T; strings match when their words are the same and every
number written in them is within T of the expected one ("limb 0 at 9" meets "limb 0 at
9.00001"); everything else must be equal. A mismatch names the expected file's line, the
program line and the field.
"""
import argparse
import json
import os
import re
import subprocess
import sys

NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


class Mismatch(Exception):
    pass


def read_expected(path):
    """[(file line, record)], the tolerance and the runner's arguments."""
    records, tolerance, args = [], None, []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("tolerance "):
                tolerance = float(line.split()[1])
                continue
            if line.startswith("args "):
                args = line.split()[1:]
                for i, arg in enumerate(args[:-1]):
                    if arg == "--input":
                        args[i + 1] = os.path.join(os.path.dirname(path), args[i + 1])
                continue
            try:
                records.append((number, json.loads(line)))
            except ValueError as e:
                sys.exit(f"{path}:{number}: not a JSON line: {e}")
    if tolerance is None:
        sys.exit(f"{path}: no \"tolerance T\" line")
    return records, tolerance, args


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def same_text(expected, actual, tolerance):
    """Whether two strings hold the same words and numbers within the tolerance."""
    if NUMBER.split(expected) != NUMBER.split(actual):
        return False
    wanted, got = NUMBER.findall(expected), NUMBER.findall(actual)
    return len(wanted) == len(got) and all(
        abs(float(w) - float(g)) <= tolerance for w, g in zip(wanted, got))


def compare(expected, actual, tolerance, where):
    if is_number(expected) and is_number(actual):
        if abs(expected - actual) > tolerance:
            raise Mismatch(f"{where} is {actual!r}, expected {expected!r} (tolerance {tolerance})")
    elif isinstance(expected, str) and isinstance(actual, str):
        if not same_text(expected, actual, tolerance):
            raise Mismatch(f"{where} is {actual!r}, expected {expected!r}")
    elif isinstance(expected, dict) and isinstance(actual, dict):
        if sorted(expected) != sorted(actual):
            raise Mismatch(f"{where} has the fields {sorted(actual)}, expected {sorted(expected)}")
        for key in expected:
            compare(expected[key], actual[key], tolerance, f"{where}.{key}" if where else key)
    elif isinstance(expected, list) and isinstance(actual, list):
        if len(expected) != len(actual):
            raise Mismatch(f"{where} is {actual!r}, expected {expected!r}")
        for i, (e, a) in enumerate(zip(expected, actual)):
            compare(e, a, tolerance, f"{where}[{i}]")
    elif expected != actual or type(expected) is not type(actual):
        raise Mismatch(f"{where} is {actual!r}, expected {expected!r}")


def describe(record):
    """How a line names itself in a message: its program line and what it is."""
    what = record.get("command") or next((k for k in record if k != "line"), "")
    return f"program line {record.get('line')} ({what})"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--runner", required=True)
    parser.add_argument("expected")
    parser.add_argument("program")
    options = parser.parse_args()

    expected, tolerance, args = read_expected(options.expected)
    result = subprocess.run([options.wine, options.runner] + args + [options.program],
                            capture_output=True, text=True, timeout=120)
    problems = []
    if result.returncode != 0 or result.stderr:
        problems.append(f"exit code {result.returncode}, stderr: {result.stderr.strip()}")
    actual = []
    for text in result.stdout.splitlines():
        try:
            actual.append(json.loads(text))
        except ValueError:
            problems.append(f"not a JSON line: {text!r}")
    for (number, wanted), got in zip(expected, actual):
        try:
            compare(wanted, got, tolerance, "")
        except Mismatch as m:
            problems.append(f"{options.expected}:{number}: {describe(wanted)}: {m}")
    if len(actual) > len(expected):
        extra = actual[len(expected)]
        problems.append(f"{len(actual) - len(expected)} line(s) more than expected, from "
                        f"{describe(extra)}")
    elif len(actual) < len(expected):
        number, missing = expected[len(actual)]
        problems.append(f"{options.expected}:{number}: {describe(missing)}: no such line written")
    if problems:
        print(f"FAIL: {options.program}")
        for problem in problems:
            print("  " + problem)
        sys.exit(1)
    print(f"ok: {len(actual)} lines of {options.program} as expected")


if __name__ == "__main__":
    main()
