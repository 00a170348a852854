#!/usr/bin/python3
"""The command reference's index against the DLL's command table (the string table the build
writes from resources/commands.def, given as --table): one row per command form, with the
form's words, result type, parameter names and types, under the tasks a game programmer looks
for; every row leads to a command section, and every section has a syntax line for each of its
commands, a meaning for each parameter, says what the result is (of the index's type), what
goes to the pick variables and what fails, and names related commands."""
import argparse
import re
import sys
import unittest
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(SOURCE_DIR / "scripts"))
import command_reference  # noqa: E402

TYPE_OF_LETTER = {"L": "integer", "F": "float", "O": "float"}
RESULT_START = {"integer": "an integer", "float": "a float", "none": "none"}
TASKS = ["Intersection", "Screen picking", "Camera queries", "World and screen conversion",
         "Matrix4 values"]
TABLE_ENTRY = re.compile(r'^\s*\d+, "(.*)"$')
TABLE_FILE = None  # the string table's resource script, from the command line


def command_table():
    """Each entry of the string table as (words, result type, [(parameter, type), ...])."""
    forms = []
    for line in TABLE_FILE.read_text().splitlines():
        match = TABLE_ENTRY.match(line)
        if not match:
            continue
        fields = match.group(1).split("%")
        words, letters = fields[0], fields[1]
        names = fields[3].split(", ") if len(fields) > 3 else []
        result = "none"
        if words.endswith("["):
            words, result, letters = words[:-1], TYPE_OF_LETTER[letters[0]], letters[1:]
        forms.append((words, result, list(zip(names, (TYPE_OF_LETTER[c] for c in letters)))))
    return forms


class ReferenceIndex(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.text = (SOURCE_DIR / "docs" / "commands.md").read_text(encoding="utf-8")
        cls.rows = command_reference.index_rows(cls.text)
        cls.sections = command_reference.sections(cls.text)

    def test_rows_are_the_command_tables_forms(self):
        table = command_table()
        self.assertTrue(table, f"no rows in {TABLE_FILE}")
        documented = [(row.words, row.result, row.parameters) for row in self.rows]
        self.assertEqual(sorted(documented), sorted(table))

    def test_every_row_leads_to_a_section_with_its_syntax(self):
        for row in self.rows:
            with self.subTest(row.words):
                section = self.sections[row.anchor]
                lines = command_reference.syntax_lines(section, row.words)
                names = ", ".join(name for name, _ in row.parameters)
                self.assertTrue(any(names in line for line in lines), lines)

    def test_rows_are_grouped_by_task_each_with_a_summary(self):
        self.assertEqual(list(dict.fromkeys(row.group for row in self.rows)), TASKS)
        for row in self.rows:
            self.assertGreater(len(row.summary.split()), 3, row.words)

    def test_every_section_says_what_it_takes_gives_leaves_and_fails(self):
        for section in self.sections.values():
            with self.subTest(section.title):
                parts = command_reference.section_parts(section.body)
                for row in section.forms:
                    self.assertEqual(set(parts.parameters) & {n for n, _ in row.parameters},
                                     {n for n, _ in row.parameters}, row.words)
                    self.assertTrue(parts.labelled["result"].startswith(
                        RESULT_START[row.result]), parts.labelled["result"])
                self.assertRegex(parts.labelled["pick"], r"^Pick (variables|vector):")
                self.assertRegex(parts.labelled["checks"], r"^Checks: ")
                self.assertRegex(parts.see_also, r"^\[ZR [^\]]+\]\(#")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--table", type=Path, required=True)
    options, rest = parser.parse_known_args()
    TABLE_FILE = options.table
    unittest.main(argv=[sys.argv[0]] + rest)
