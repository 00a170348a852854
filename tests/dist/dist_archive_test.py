#!/usr/bin/python3
"""The release archive from scripts/make-dist: exactly the listed files under one folder, each
checksum in SHA256SUMS right, the contents those of the tree and the DLL, and the same bytes
from a second build whose inputs differ in file date, mode, umask and time zone."""
import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parent.parent.parent
MAKE_DIST = SOURCE_DIR / "scripts" / "make-dist"
ARGS = None


def build_zip(dll, out, env):
    subprocess.run([sys.executable, str(MAKE_DIST), "--version", ARGS.version, "--dll",
                    str(dll), "--out", str(out)], check=True, env=env,
                   stdout=subprocess.DEVNULL)
    return out / f"Mirelo-{ARGS.version}.zip"


class DistArchive(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix="mirelo-dist-"))
        env = dict(os.environ)
        env.pop("SOURCE_DATE_EPOCH", None)
        cls.first = build_zip(ARGS.dll, cls.work / "first", env)

        # The second build reads a copy of the DLL with another date and mode, under another
        # umask and time zone; none of that may reach the archive.
        copy = cls.work / "copy" / "Mirelo.dll"
        copy.parent.mkdir()
        shutil.copyfile(ARGS.dll, copy)
        os.chmod(copy, 0o700)
        os.utime(copy, (1234567890, 1234567890))
        old_umask = os.umask(0o077)
        try:
            cls.second = build_zip(copy, cls.work / "second", dict(env, TZ="Pacific/Kiritimati"))
        finally:
            os.umask(old_umask)

        cls.folder = f"Mirelo-{ARGS.version}"
        with zipfile.ZipFile(cls.first) as archive:
            cls.entries = archive.infolist()
            cls.data = {e.filename[len(cls.folder) + 1:]: archive.read(e) for e in cls.entries}
            cls.damaged = archive.testzip()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def test_holds_exactly_the_listed_files_in_name_order(self):
        examples = sorted("examples/" + p.name for p in (SOURCE_DIR / "examples").glob("*.dba"))
        self.assertTrue(examples)
        expected = sorted(["Mirelo.dll", "README.txt", "commands.md", "commands.html",
                           "SHA256SUMS"] + examples)
        self.assertEqual([e.filename for e in self.entries],
                         [f"{self.folder}/{name}" for name in expected])
        self.assertIsNone(self.damaged)

    def test_checksums_cover_every_other_file_and_match(self):
        lines = self.data["SHA256SUMS"].decode().splitlines()
        sums = {}
        for line in lines:
            match = re.fullmatch(r"([0-9a-f]{64})  (\S+)", line)
            self.assertIsNotNone(match, line)
            sums[match.group(2)] = match.group(1)
        self.assertEqual(list(sums), sorted(sums))
        self.assertEqual(set(sums), set(self.data) - {"SHA256SUMS"})
        for name, digest in sums.items():
            self.assertEqual(hashlib.sha256(self.data[name]).hexdigest(), digest, name)

    def test_files_are_the_built_dll_and_the_tree_documents(self):
        self.assertEqual(self.data["Mirelo.dll"], ARGS.dll.read_bytes())
        self.assertEqual(self.data["commands.md"], (SOURCE_DIR / "docs/commands.md").read_bytes())
        for program in (SOURCE_DIR / "examples").glob("*.dba"):
            shipped = self.data["examples/" + program.name]
            self.assertEqual(shipped.replace(b"\r\n", b"\n"), program.read_bytes())
            self.assertEqual(shipped.count(b"\n"), shipped.count(b"\r\n"), program.name)

    def test_readme_says_version_place_modules_and_licence(self):
        readme = self.data["README.txt"].decode()
        self.assertNotIn("$", readme)
        for text in (f"Mirelo {ARGS.version}", "Compiler\\plugins-user", "DBProCameraDebug.dll",
                     "DBProVectorsDebug.dll", "Licence"):
            self.assertIn(text, readme)
        title, rule = readme.splitlines()[:2]
        self.assertEqual(rule, "=" * len(title))

    def test_html_reference_renders_tables_and_resolves_its_anchors(self):
        html = self.data["commands.html"].decode()
        self.assertTrue(html.startswith("<!DOCTYPE html>"))
        self.assertIn(f"<title>Mirelo {ARGS.version} command reference</title>", html)
        self.assertIn("<table>", html)
        self.assertIn('<h3 id="zr-pick-limb">ZR PICK LIMB</h3>', html)
        self.assertNotIn("```", html)
        ids = set(re.findall(r' id="([^"]+)"', html))
        anchors = set(re.findall(r'href="#([^"]+)"', html))
        self.assertTrue(anchors)
        self.assertEqual(anchors - ids, set())

    def test_entries_carry_the_commit_date_and_mode_0644(self):
        commit = subprocess.run(["git", "-C", str(SOURCE_DIR), "log", "-1", "--format=%ct"],
                                capture_output=True, text=True, check=True)
        seconds = int(commit.stdout)
        date_time = time.gmtime(seconds - seconds % 2)[:6]  # a zip entry holds even seconds
        for entry in self.entries:
            self.assertEqual(entry.date_time, date_time, entry.filename)
            self.assertEqual(entry.create_system, 3, entry.filename)
            self.assertEqual(entry.external_attr >> 16, 0o100644, entry.filename)
            self.assertEqual(entry.compress_type, zipfile.ZIP_DEFLATED, entry.filename)

    def test_second_build_gives_the_same_bytes(self):
        self.assertEqual(self.first.read_bytes(), self.second.read_bytes())


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--dll", required=True, type=Path)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
