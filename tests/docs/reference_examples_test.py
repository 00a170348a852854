#!/usr/bin/python3
"""Runs every example of the command reference whose code block is marked with a kind, each
block on its own from a fresh start, and checks what the comments say: a ```dba block is a
program in the language, run as one through the scene runner. The release holds no runner,
so every example of the reference must be such a program.

A comment after a statement (from its backtick on) that calls a ZR command begins with what the
call gives, claims separated by "; ", optionally followed by ": " and prose:

  limb = ZR PICK LIMB(0, 320, 240, 1, 0, 0)   ` 0; pick vector (0, 0, 9); pick distance 9: why
  ZR PICK LIMB 0, 320, 240, 1, 0, 0           ` 0; pick vector (0, 0, 9); pick distance 9
  (a command with a result called as a statement, its value dropped but still checked)

A bare number is the call's result; "pick vector (x, y, z)" and "pick distance d" are the pick
variables after the call, which must be the line's only call. On a line of a program that calls
nothing but prints, a bare number is the one number the line prints ("hit at z -1.0" for
"` -1"). A number written with decimals holds to its last digit, one without to a relative
1e-5. A comment that makes claims on a line where nothing could check them is an error; any
other comment is prose. The run must end without an error and the calls must show no message
box.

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
PRINTED_NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
REM_LINE = re.compile(r"\s*rem\b(.*)", re.IGNORECASE)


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
    """The statement and the comment of a line; a line starting with REM is all comment."""
    remark = REM_LINE.match(line)
    if remark:
        return "", remark.group(1).strip()
    code, _, comment = line.partition("`")
    return code, comment.strip()


def run_runner(arguments, text):
    """The scene runner on standard input: its exit code, standard error and output lines."""
    result = subprocess.run([ARGS.wine, ARGS.runner, *arguments, "-"], input=text,
                            capture_output=True, text=True, timeout=120)
    return result.returncode, result.stderr, [json.loads(line) for line in
                                              result.stdout.splitlines()]


KINDS = {"dba": lambda text: run_runner(["--language"], text)}


def lines_of(records, field):
    """{line: [record, ...]} of the output lines that carry the field."""
    found = {}
    for record in records:
        if field in record:
            found.setdefault(record["line"], []).append(record)
    return found


def printed_mismatches(prints, claims):
    """What the one number a line prints contradicts of its claims."""
    if not prints:
        return ["a claim on a line without a call"]
    if len(prints) > 1:
        return [f"{len(prints)} prints on a line with claims"]
    if any(what != "result" for what, _ in claims):
        return ["a pick claim on a line without a call"]
    text = prints[0]["print"]
    numbers = PRINTED_NUMBER.findall(text)
    if len(numbers) != 1:
        return [f"prints {text!r}, not one number"]
    return [f"prints {text!r}, not {written}" for _, written in claims
            if abs(float(numbers[0]) - float(written)) > tolerance(written)]


def problems_of_line(statement, comment, calls, prints, code):
    problems = []
    if re.search(r"\bZR\b", statement, re.IGNORECASE) and not calls and code == 0:
        problems.append("no call was made")
    problems += [f"message boxes {call['messages']}" for call in calls if call["messages"]]
    if not comment:
        return problems
    try:
        claims = claims_of(comment)
    except BadClaim as bad:
        return problems + ([str(bad)] if calls else [])
    if len(calls) > 1:
        problems.append(f"{len(calls)} calls on a line with claims")
    elif calls:
        problems += mismatches(calls[0], comment)
    elif code == 0:
        problems += printed_mismatches(prints, claims)
    return problems


def problems_of_block(block):
    """Everything wrong with one example block, as messages naming lines of the reference."""
    code, err, records = KINDS[block.kind](block.text)
    at = block.line - 1
    problems = []
    if code != 0 or err:
        problems.append(f"exit code {code}: {err.strip()}")
    calls, prints = lines_of(records, "command"), lines_of(records, "print")
    for number, line in enumerate(block.text.splitlines(), 1):
        statement, comment = split_comment(line)
        problems += [f"line {at + number}: {p}" for p in problems_of_line(
            statement, comment, calls.pop(number, []), prints.get(number, []), code)]
    problems += [f"line {at + number}: an unexpected call" for number in calls]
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
                self.assertIn(block.kind, KINDS, "the release's pages show only programs")
                self.assertEqual(problems_of_block(block), [])

    def test_every_command_has_a_program_example(self):
        for section in command_reference.sections(self.text).values():
            kinds = [b.kind for b in command_reference.code_blocks(section.body)]
            self.assertIn("dba", kinds, section.title)


class BlockChecking(unittest.TestCase):
    """Small blocks with one fault each, run as the reference's are."""

    def test_what_contradicts_a_run_is_named_by_its_line(self):
        cases = [
            ("dba", 1, "make camera 1\nset camera fov 1, 45\nzr get camera fov 1   ` 60\n",
             ["line 3: result is 45, not 60"]),
            ("dba", 20, "make camera 1\nset camera fov 1, 45\nfov# = zr get camera fov(1)   ` 60\n",
             ["line 22: result is 45, not 60"]),
            ("dba", 1, "zr convert 3d to 2d 0, 0, 0, 10   ` pick vector (320, 240, 0); "
             "pick distance 9\n", ["line 1: distance is 10, not 9"]),
            ("dba", 1, "fov# = zr get camera fov(0)\nprint fov# / 2   ` 31\n",
             ["line 2: prints '30.0', not 31"]),
            ("dba", 1, "fov# = zr get camera fov(0)\nprint \"half \"; fov# / 2   ` 30: half\n",
             []),
            ("dba", 1, "print \"view \"; 4; \" x \"; 3   ` 4\n",
             ["line 1: prints 'view 4 x 3', not one number"]),
            ("dba", 1, "fov# = zr get camera fov(0)\nn = 60   ` 60\n",
             ["line 2: a claim on a line without a call"]),
            ("dba", 1, "print 1   ` pick distance 1\n",
             ["line 1: a pick claim on a line without a call"]),
            ("dba", 1, "print zr get camera fov(0) + zr get camera far(0)   ` 3060\n",
             ["line 1: 2 calls on a line with claims"]),
            ("dba", 1, "fov# = zr get camera fov(0)   ` about 60\n",
             ["line 1: not a claim: 'about 60'"]),
            ("dba", 1, "rem ZR GET CAMERA FOV gives 60\nn = 1   ` 1 is prose here\n", []),
        ]
        for kind, line, text, expected in cases:
            with self.subTest(text):
                block = command_reference.CodeBlock(kind, line, text)
                self.assertEqual(problems_of_block(block), expected)

    def test_a_block_that_stops_on_an_error_is_found(self):
        cases = [("dba", "set camera fov 1, 45\nprint zr get camera fov(1)   ` 45\n",
                  "camera 1 does not exist"),
                 ("dba", "print zr get camera fov(0)   ` 60\nmake object cone 1, 2\n",
                  "2:1: error: ")]
        for kind, text, reason in cases:
            with self.subTest(text):
                problems = problems_of_block(command_reference.CodeBlock(kind, 10, text))
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(reason, problems[0])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True, help="the build's wine-run")
    parser.add_argument("--runner", required=True, help="mirelo-host.exe")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
