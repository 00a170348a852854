#!/usr/bin/python3
"""Runs every example of the command reference whose code block is marked with a kind
(```runner), each block on its own from a fresh start, and checks what the comments say.

A comment after a ZR command begins with what the call gives, claims separated by "; ",
optionally followed by ": " and prose:

  ZR PICK LIMB 0, 320, 240, 1, 0, 0   ` 0; pick vector (0, 0, 9); pick distance 9: why

A bare number is the call's result; "pick vector (x, y, z)" and "pick distance d" are the pick
variables after the call. A number written with decimals holds to its last digit, one without
to a relative 1e-5. The run must end without an error and the calls must show no message box.

Each kind of block names how it is run (KINDS); a new kind needs only its runner.
"""
import argparse
import json
import re
import subprocess
import sys
import unittest
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(SOURCE_DIR / "scripts"))
import command_reference  # noqa: E402

ARGS = None
NUMBER = r"-?\d+(?:\.\d+)?"
RESULT_CLAIM = re.compile(f"({NUMBER})")
VECTOR_CLAIM = re.compile(f"pick vector \\(({NUMBER}), ({NUMBER}), ({NUMBER})\\)")
DISTANCE_CLAIM = re.compile(f"pick distance ({NUMBER})")


class BadClaim(Exception):
    pass


def tolerance(text):
    value = float(text)
    if "." in text:
        half_digit = 0.5 * 10.0 ** -len(text.split(".")[1])
        return max(half_digit, 1e-5 * abs(value))
    return 1e-5 * max(1.0, abs(value))


def claims_of(comment):
    """[(what, written number), ...] from a comment's text: what is "result", "x", "y", "z"
    or "distance"."""
    claims = []
    for part in comment.split(": ", 1)[0].split("; "):
        part = part.strip()
        if RESULT_CLAIM.fullmatch(part):
            claims.append(("result", part))
        elif VECTOR_CLAIM.fullmatch(part):
            claims += zip(("x", "y", "z"), VECTOR_CLAIM.fullmatch(part).groups())
        elif DISTANCE_CLAIM.fullmatch(part):
            claims.append(("distance", DISTANCE_CLAIM.fullmatch(part).group(1)))
        else:
            raise BadClaim(f"not a claim: {part!r}")
    return claims


def mismatches(record, comment):
    """What a call record contradicts of the claims in the comment on its line."""
    found = []
    for what, written in claims_of(comment):
        actual = record["result"] if what == "result" else record["pick"][what]
        if not isinstance(actual, (int, float)):
            found.append(f"{what} is {actual!r}, not {written}")
        elif abs(actual - float(written)) > tolerance(written):
            found.append(f"{what} is {actual!r}, not {written}")
    return found


def split_comment(line):
    code, _, comment = line.partition("`")
    return code, comment.strip()


def run_runner_script(text):
    """The scene runner on a script: its exit code, standard error and call records."""
    result = subprocess.run([ARGS.wine, ARGS.runner, "-"], input=text, capture_output=True,
                            text=True, timeout=120)
    return result.returncode, result.stderr, [json.loads(line) for line in
                                              result.stdout.splitlines()]


KINDS = {"runner": run_runner_script}


def problems_of_block(block):
    """Everything wrong with one example block, as messages naming lines of the reference."""
    code, err, records = KINDS[block.kind](block.text)
    at = block.line - 1
    problems = []
    if code != 0 or err:
        problems.append(f"exit code {code}: {err.strip()}")
    by_line = {record["line"]: record for record in records}
    for number, line in enumerate(block.text.splitlines(), 1):
        statement, comment = split_comment(line)
        calls_plugin = re.search(r"\bZR\b", statement, re.IGNORECASE) is not None
        record = by_line.pop(number, None)
        if calls_plugin and record is None and code == 0:
            problems.append(f"line {at + number}: no call was made")
        if record is None:
            continue
        if record["messages"]:
            problems.append(f"line {at + number}: message boxes {record['messages']}")
        if comment:
            try:
                problems += [f"line {at + number}: {m}" for m in mismatches(record, comment)]
            except BadClaim as bad:
                problems.append(f"line {at + number}: {bad}")
    problems += [f"line {at + number}: an unexpected call" for number in by_line]
    return problems


class ClaimReading(unittest.TestCase):
    """The comment reading itself, on records made up for it."""
    RECORD = {"result": 6.4999995, "pick": {"x": 0, "y": -0.0, "z": 9, "distance": 20}}

    def test_claims_that_hold_give_nothing(self):
        for comment in ("6.5", "6.5: prose", "6.4999995; pick vector (0, 0, 9)",
                        "pick distance 20; pick vector (0, 0, 9.0)"):
            self.assertEqual(mismatches(self.RECORD, comment), [], comment)

    def test_claims_that_fail_are_named(self):
        cases = [("6.6", "result"), ("6", "result"), ("pick vector (0, 0, 8)", "z"),
                 ("pick distance 20.01", "distance"), ("6.5; pick vector (1, 0, 9)", "x")]
        for comment, what in cases:
            found = mismatches(self.RECORD, comment)
            self.assertEqual(len(found), 1, comment)
            self.assertTrue(found[0].startswith(what), found)

    def test_a_comment_that_is_no_claim_is_refused(self):
        for comment in ("the same", "still 60", "pick vector (0, 0)"):
            with self.assertRaises(BadClaim):
                claims_of(comment)

    def test_a_result_claimed_of_a_command_without_one_fails(self):
        record = {"result": None, "pick": self.RECORD["pick"]}
        self.assertEqual(len(mismatches(record, "0")), 1)


class ReferenceExamples(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.text = (SOURCE_DIR / "docs" / "commands.md").read_text(encoding="utf-8")
        cls.blocks = [b for b in command_reference.code_blocks(cls.text) if b.kind]

    def test_every_marked_example_runs_and_gives_what_it_says(self):
        self.assertTrue(self.blocks)
        for block in self.blocks:
            with self.subTest(line=block.line):
                self.assertIn(block.kind, KINDS)
                self.assertEqual(problems_of_block(block), [])

    def test_every_command_has_an_example(self):
        for section in command_reference.sections(self.text).values():
            kinds = [b.kind for b in command_reference.code_blocks(section.body) if b.kind]
            self.assertTrue(kinds, section.title)

    def test_a_wrong_claim_in_a_block_is_found(self):
        block = command_reference.CodeBlock(
            "runner", 1, "MAKE CAMERA 1\nSET CAMERA FOV 1, 45\nZR GET CAMERA FOV 1   ` 60\n")
        self.assertEqual(problems_of_block(block), ["line 3: result is 45, not 60"])

    def test_a_block_that_stops_on_an_error_is_found(self):
        block = command_reference.CodeBlock("runner", 10, "SET CAMERA FOV 1, 45\n"
                                            "ZR GET CAMERA FOV 1   ` 45\n")
        problems = problems_of_block(block)
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("camera 1 does not exist", problems[0])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True, help="the build's wine-run")
    parser.add_argument("--runner", required=True, help="mirelo-host.exe")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
