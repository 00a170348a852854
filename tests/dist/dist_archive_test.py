#!/usr/bin/python3
"""The release archive from scripts/make-dist: exactly the listed files under one folder, each
checksum in SHA256SUMS right, the contents those of the tree, the DLL, its debug file and the
demo's pictures, with Windows line ends in every text file, a help page per command, no link
that leads nowhere, one version in the zip's name, the DLL's version resource, the pages and
the changelog's newest release, a DLL without debug sections or symbol table that names its
debug file, and the same bytes from a second build whose inputs differ in file date, mode,
umask and time zone."""
import argparse
import hashlib
import os
import posixpath
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile
import zlib
from pathlib import Path

import pe_file  # beside this test
import release_zip
from release_zip import PICTURES, picture_bytes

SOURCE_DIR = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(SOURCE_DIR / "scripts"))
import command_reference  # noqa: E402

ARGS = None
MARKDOWN_LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
HTML_LINK = re.compile(r' (?:href|src)="([^"]+)"')
RELEASE_HEADING = re.compile(r"## (\d+\.\d+\.\d+) — \d{4}-\d{2}-\d{2}")
BINARY_FILES = ("Mirelo.dll", "Mirelo.dll.debug")


def windows_text(path):
    """A file of the tree as the archive holds it: CR LF line ends."""
    return path.read_bytes().replace(b"\n", b"\r\n")


def dead_links(files):
    """Every relative link or anchor among the Markdown and HTML files of {name: text} that
    names no file of them, or no heading or id of the file it names."""
    def ids(name):
        text = files[name]
        rendered = command_reference.render(text) if name.endswith(".md") else text
        return set(re.findall(r' id="([^"]+)"', rendered))

    dead = []
    for name, text in files.items():
        pattern = MARKDOWN_LINK if name.endswith(".md") else HTML_LINK
        if not name.endswith((".md", ".html")):
            continue
        for link in pattern.findall(text):
            if re.match(r"[a-z]+:", link):
                continue
            path, _, anchor = link.partition("#")
            target = posixpath.normpath(posixpath.join(posixpath.dirname(name), path)) \
                if path else name
            if target not in files or (anchor and anchor not in ids(target)):
                dead.append(f"{name}: {link}")
    return dead


def build_zip(dll, pictures, out, env):
    return release_zip.build(ARGS.version, dll, ARGS.debug, pictures, out, env)


class DistArchive(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix="mirelo-dist-"))
        env = dict(os.environ)
        env.pop("SOURCE_DATE_EPOCH", None)
        pictures = cls.work / "pictures"
        release_zip.write_pictures(pictures)
        cls.first = build_zip(ARGS.dll, pictures, cls.work / "first", env)

        # The second build reads a copy of the DLL with another date and mode, under another
        # umask and time zone; none of that may reach the archive.
        copy = cls.work / "copy" / "Mirelo.dll"
        copy.parent.mkdir()
        shutil.copyfile(ARGS.dll, copy)
        os.chmod(copy, 0o700)
        os.utime(copy, (1234567890, 1234567890))
        old_umask = os.umask(0o077)
        try:
            cls.second = build_zip(copy, pictures, cls.work / "second",
                                   dict(env, TZ="Pacific/Kiritimati"))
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
        reference = (SOURCE_DIR / "docs/commands.md").read_text(encoding="utf-8")
        help_pages = ["help/index.html", "help/picking_in_practice.html"] + [
            "help/" + command_reference.help_file_name(row.words)
            for row in command_reference.index_rows(reference)]
        self.assertIn("help/zr_intersect_limb.html", help_pages)
        pictures = ["pictures/" + picture.file for picture in PICTURES]
        self.assertIn("pictures/pickmap.png", pictures)
        expected = sorted(set(["Mirelo.dll", "Mirelo.dll.debug", "README.txt", "LICENSE",
                               "CHANGELOG.md", "commands.md", "commands.html", "SHA256SUMS"]
                              + examples + help_pages + pictures))
        self.assertEqual([e.filename for e in self.entries],
                         [f"{self.folder}/{name}" for name in expected])
        self.assertIsNone(self.damaged)

    def test_checksums_cover_every_other_file_and_match(self):
        lines = self.data["SHA256SUMS"].decode().split("\r\n")
        self.assertEqual(lines.pop(), "")
        sums = {}
        for line in lines:
            match = re.fullmatch(r"([0-9a-f]{64})  (\S+)", line)
            self.assertIsNotNone(match, line)
            sums[match.group(2)] = match.group(1)
        self.assertEqual(list(sums), sorted(sums))
        self.assertEqual(set(sums), set(self.data) - {"SHA256SUMS"})
        for name, digest in sums.items():
            self.assertEqual(hashlib.sha256(self.data[name]).hexdigest(), digest, name)

    @unittest.skipUnless(shutil.which("sha256sum"), "no sha256sum")
    def test_sha256sum_checks_the_unpacked_archive(self):
        folder = self.work / "unpacked"
        with zipfile.ZipFile(self.first) as archive:
            archive.extractall(folder)
        result = subprocess.run(["sha256sum", "--strict", "-c", "SHA256SUMS"],
                                cwd=folder / self.folder, capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_files_are_the_built_dll_and_the_tree_documents(self):
        self.assertEqual(self.data["Mirelo.dll"], ARGS.dll.read_bytes())
        self.assertEqual(self.data["Mirelo.dll.debug"], ARGS.debug.read_bytes())
        for picture in PICTURES:
            self.assertEqual(self.data["pictures/" + picture.file],
                             picture_bytes(picture.file))
        for name, source in (("commands.md", "docs/commands.md"), ("LICENSE", "LICENSE"),
                             ("CHANGELOG.md", "CHANGELOG.md")):
            self.assertEqual(self.data[name], windows_text(SOURCE_DIR / source), name)
        for program in (SOURCE_DIR / "examples").glob("*.dba"):
            self.assertEqual(self.data["examples/" + program.name], windows_text(program))

    def test_every_text_file_has_windows_line_ends(self):
        for name, data in self.data.items():
            if name in BINARY_FILES or name.startswith("pictures/"):
                continue
            self.assertTrue(data.endswith(b"\r\n"), name)
            self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), name)
            self.assertEqual(data.count(b"\r"), data.count(b"\r\n"), name)

    def test_licence_is_the_zlib_licence_of_the_mirelo_developers(self):
        licence = self.data["LICENSE"].decode()
        self.assertTrue(licence.startswith("Copyright (c) "), licence[:40])
        self.assertIn(" the Mirelo developers\r\n", licence.split("\r\n\r\n")[0] + "\r\n")
        flat = " ".join(licence.split())
        for text in ("This software is provided 'as-is', without any express or implied "
                     "warranty.", "Permission is granted to anyone to use this software for "
                     "any purpose, including commercial applications",
                     "an acknowledgment in the product documentation would be appreciated but "
                     "is not required.", "3. This notice may not be removed or altered from "
                     "any source distribution."):
            self.assertIn(text, flat)

    def test_readme_says_version_place_modules_testing_and_licence(self):
        readme = self.data["README.txt"].decode()
        self.assertNotIn("$", readme)
        flat = " ".join(readme.split())
        for text in (f"Mirelo {ARGS.version}", "Compiler\\plugins-user",
                     "DBProBasic3DDebug.dll", "DBProCameraDebug.dll", "DBProVectorsDebug.dll",
                     "DBProSetupDebug.dll", "DBProMatrixDebug.dll",
                     "DBProCameraDedug.dll not found", "stand-in", "Wine", "zlib licence",
                     "LICENSE", "CHANGELOG.md", "help\\index.html", "Mirelo.dll.debug",
                     "eighteen pages"):
            self.assertIn(text, flat)
        for picture in PICTURES:
            self.assertIn(f"pictures\\{picture.file} ({picture.size.replace('x', ' x ')}): "
                          f"{picture.description}", flat)
        title, rule = readme.splitlines()[:2]
        self.assertEqual(rule, "=" * len(title))

    def test_one_version_in_name_folder_dll_readme_and_changelog(self):
        version = re.fullmatch(r"Mirelo-(.+)\.zip", self.first.name).group(1)
        self.assertEqual({e.filename.split("/")[0] for e in self.entries}, {f"Mirelo-{version}"})
        numbers, strings = pe_file.version_resource(self.data["Mirelo.dll"])
        self.assertEqual(numbers, {"FileVersion": version + ".0", "ProductVersion": version + ".0"})
        self.assertEqual((strings["FileVersion"], strings["ProductVersion"]), (version, version))
        changelog = self.data["CHANGELOG.md"].decode().split("\r\n")
        released = [m.group(1) for m in map(RELEASE_HEADING.fullmatch, changelog) if m]
        self.assertEqual(released[0], version, "the changelog's newest released section")
        self.assertEqual(self.data["README.txt"].decode().split("\r\n")[0], f"Mirelo {version}")

    def test_every_page_names_the_release_version(self):
        pages = {name: data.decode() for name, data in self.data.items()
                 if name.endswith(".html")}
        self.assertIn("help/index.html", pages)
        for name, page in pages.items():
            with self.subTest(name):
                self.assertEqual(set(re.findall(r"Mirelo (\d+(?:\.\d+)+)", page)),
                                 {ARGS.version})
                self.assertIn(f"Mirelo {ARGS.version}",
                              re.search(r"<title>(.*?)</title>", page).group(1))
                if name.startswith("help/"):
                    # The line at the top of every help page, the heading of the index.
                    top = re.search(r'<p id="top">(.*?)</p>|<h1>(Mirelo .*?)</h1>', page)
                    self.assertIn(f"Mirelo {ARGS.version}", top.group(0))

    def test_dll_has_no_debug_sections_nor_symbols_and_names_its_debug_file(self):
        dll = pe_file.sections(self.data["Mirelo.dll"])
        self.assertIn(".rsrc", dll)
        self.assertEqual([name for name in dll if name.startswith(".debug")], [])
        self.assertEqual(pe_file.symbol_count(self.data["Mirelo.dll"]), 0)
        debug = self.data["Mirelo.dll.debug"]
        self.assertLessEqual({".debug_info", ".debug_line"}, set(pe_file.sections(debug)))
        # The link: the file's name, padded with zeros to a multiple of four, then its CRC-32.
        link = dll[".gnu_debuglink"]
        name, crc = link[:-4], int.from_bytes(link[-4:], "little")
        self.assertEqual(name.rstrip(b"\0"), b"Mirelo.dll.debug")
        self.assertEqual(len(name) % 4, 0)
        self.assertEqual(crc, zlib.crc32(debug))

    def test_no_link_leads_nowhere(self):
        texts = {name: data.decode("utf-8") for name, data in self.data.items()
                 if name.endswith((".md", ".html"))}
        self.assertEqual(dead_links(texts), [])

    def test_dead_links_and_anchors_are_found(self):
        files = {"commands.md": "# Title\n[a](host.md) [b](#title) [c](#nowhere)\n",
                 "help/a.html": '<a href="../commands.md#title"></a><a href="b.html"></a>'
                                '<a href="#top"></a><a href="https://example.org/x"></a>'}
        self.assertEqual(dead_links(files), ["commands.md: host.md", "commands.md: #nowhere",
                                             "help/a.html: b.html", "help/a.html: #top"])

    def test_help_pages_give_syntax_parameters_result_failures_examples_and_links(self):
        reference = (SOURCE_DIR / "docs/commands.md").read_text(encoding="utf-8")
        index = self.data["help/index.html"].decode()
        self.assertIn("eighteen pages", index)
        self.assertIn('href="picking_in_practice.html"', index)
        headings = ["Syntax", "Parameters", "Result", "Pick vector and distance", "Failures",
                    "Description", "Examples", "See also"]
        for row in command_reference.index_rows(reference):
            name = "help/" + command_reference.help_file_name(row.words)
            with self.subTest(name):
                page = self.data[name].decode()
                self.assertIn(f"<h1>{row.words}</h1>", page)
                self.assertIn(f'href="{name[5:]}"', index)
                found = re.findall(r"<h2>([^<]+)</h2>", page)
                self.assertEqual(found, headings)
                for parameter, kind in row.parameters:
                    self.assertRegex(page, f"<tr><td>([^<]+, )?{parameter}(, [^<]+)?</td>"
                                           f"<td>{kind}</td><td>[^<]")
                examples = page.split("<h2>Examples</h2>")[1].split("<h2>See also</h2>")
                self.assertIn('<code class="language-dba">', examples[0])
                self.assertIn('<a href="zr_', examples[1])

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
    parser.add_argument("--debug", required=True, type=Path)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
