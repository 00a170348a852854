#!/usr/bin/python3
"""The release's web pages (commands.html and every help page) as a browser shows them, taken
from the zip that scripts/make-dist writes: each one rendered by headless Chromium in a window
1000 pixels wide, in one browser session, must have no link that leads out of the zip's pages
or to an anchor the page lacks, and no code block, table or page wider than the window.

--screenshots DIR also writes each page's picture there, to look at."""
import argparse
import os
import shutil
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path
from urllib.parse import unquote, urlsplit

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

SOURCE_DIR = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(SOURCE_DIR / "tests" / "dist"))
import release_zip  # noqa: E402

ARGS = None
WINDOW = (1000, 800)
DRIVER = None

# What a page shows: its ids, its links as the browser resolves them, and every code block,
# table or the page itself that is wider than the window.
MEASURE = """
const view = document.documentElement.clientWidth;
const wide = [];
for (const pre of document.querySelectorAll("pre")) {
  if (pre.scrollWidth > pre.clientWidth)
    wide.push(`code block "${pre.textContent.trim().split("\\n")[0].slice(0, 40)}": ` +
              `${pre.scrollWidth} px in ${pre.clientWidth}`);
}
for (const table of document.querySelectorAll("table")) {
  const box = table.getBoundingClientRect();
  if (box.left < 0 || box.right > view)
    wide.push(`table "${table.rows[0].textContent.trim().slice(0, 40)}": ` +
              `${Math.round(box.left)} to ${Math.round(box.right)} px in ${view}`);
}
if (document.documentElement.scrollWidth > view)
  wide.push(`the page: ${document.documentElement.scrollWidth} px in ${view}`);
return {ids: [...document.querySelectorAll("[id]")].map(e => e.id),
        links: [...document.querySelectorAll("a")].map(a => a.getAttribute("href") === null
                                                        ? "" : a.href),
        wide: wide, view: view};
"""


def chromium():
    """One headless Chromium, found on the PATH (CHROMIUM and CHROMEDRIVER name others)."""
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("CHROMIUM") or shutil.which("chromium")
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--hide-scrollbars",
                 f"--window-size={WINDOW[0]},{WINDOW[1]}"):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium will not start as root without it
    service = Service(os.environ.get("CHROMEDRIVER") or shutil.which("chromedriver"))
    return webdriver.Chrome(service=service, options=options)


def write_pages(folder, pages):
    for name, text in pages.items():
        path = folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


def problems_of_pages(folder, names, screenshots=None):
    """Everything wrong with the pages of folder named, as "page: what" messages."""
    shown, problems = {}, []
    for name in names:
        DRIVER.get((folder / name).as_uri())
        shown[name] = DRIVER.execute_script(MEASURE)
        if shown[name]["view"] != WINDOW[0]:
            problems.append(f"{name}: the window is {shown[name]['view']} px wide")
        problems += [f"{name}: wider than the window: {what}" for what in shown[name]["wide"]]
        if screenshots:
            DRIVER.set_window_size(WINDOW[0], DRIVER.execute_script(
                "return document.documentElement.scrollHeight") + 100)
            DRIVER.save_screenshot(str(screenshots / (name.replace("/", "_") + ".png")))
            DRIVER.set_window_size(*WINDOW)
    for name in names:
        for link in shown[name]["links"]:
            url = urlsplit(link)
            if not link:
                problems.append(f"{name}: a link without a target")
            elif url.scheme != "file":
                problems.append(f"{name}: the link {link!r} leads out of the release")
            else:
                problems += link_problems(name, link, url, folder, shown)
    return problems


def link_problems(name, link, url, folder, shown):
    """What is wrong with a link to a file: outside the release's folder, no page of the
    release there, or no such anchor."""
    target = Path(unquote(url.path)).resolve()
    if not target.is_relative_to(folder.resolve()):
        return [f"{name}: the link {link!r} leads out of the release"]
    page = target.relative_to(folder.resolve()).as_posix()
    if page not in shown:
        return [f"{name}: the link {link!r} leads to no page"]
    if url.fragment and url.fragment not in shown[page]["ids"]:
        return [f"{name}: the link {link!r} leads to no anchor"]
    return []


class ReleasePages(unittest.TestCase):
    def test_every_page_of_the_zip_fits_the_window_and_every_link_leads_somewhere(self):
        with tempfile.TemporaryDirectory(prefix="mirelo-pages-") as work:
            work = Path(work)
            release_zip.write_pictures(work / "pictures")
            archive = release_zip.build(ARGS.version, ARGS.dll, ARGS.debug, work / "pictures",
                                        work)
            with zipfile.ZipFile(archive) as unpacked:
                unpacked.extractall(work / "unpacked")
            folder = work / "unpacked" / f"Mirelo-{ARGS.version}"
            pages = sorted(path.relative_to(folder).as_posix()
                           for path in folder.rglob("*.html"))
            self.assertIn("commands.html", pages)
            self.assertIn("help/zr_pick_limb.html", pages)
            self.assertEqual(problems_of_pages(folder, pages, ARGS.screenshots), [])


class FaultsFound(unittest.TestCase):
    """Pages with one fault each, checked as the release's are."""

    def test_each_fault_is_named(self):
        line = "x" * 300
        pages = {
            "help/a.html": '<p><a href="b.html#there">fine</a> <a href="missing.html">gone</a> '
                           '<a href="b.html#nowhere">no anchor</a> '
                           '<a href="https://example.org/">out</a> <a>no target</a> '
                           '<a href="../../docs/host.md">the source tree</a> '
                           '<a href="../notes.txt">no page</a></p>',
            "notes.txt": "a file of the release, but no page",
            "help/b.html": f'<h1 id="there">B</h1><pre>{line}</pre>',
            "c.html": f'<table><tr><td>{line.replace("x", "x ")}</td></tr></table>'
                      f'<table style="width: 1500px"><tr><td>wide</td></tr></table>',
        }
        with tempfile.TemporaryDirectory(prefix="mirelo-pages-") as folder:
            write_pages(Path(folder), pages)
            problems = problems_of_pages(Path(folder), sorted(p for p in pages
                                                              if p.endswith(".html")))
        uri = Path(folder).resolve().as_uri()
        outside = Path(folder).resolve().parent.as_uri()
        # The widths depend on the fonts: each fault is compared without its figures.
        named = [p.rsplit(": ", 1)[0] if ": wider than" in p else p for p in problems]
        self.assertEqual(sorted(named), sorted([
            'c.html: wider than the window: table "wide"',
            "c.html: wider than the window: the page",
            f'help/b.html: wider than the window: code block "{line[:40]}"',
            "help/b.html: wider than the window: the page",
            f"help/a.html: the link '{uri}/help/missing.html' leads to no page",
            f"help/a.html: the link '{uri}/help/b.html#nowhere' leads to no anchor",
            "help/a.html: the link 'https://example.org/' leads out of the release",
            f"help/a.html: the link '{outside}/docs/host.md' leads out of the release",
            f"help/a.html: the link '{uri}/notes.txt' leads to no page",
            "help/a.html: a link without a target",
        ]), problems)


def setUpModule():
    global DRIVER
    DRIVER = chromium()


def tearDownModule():
    DRIVER.quit()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True, help="the release's version")
    parser.add_argument("--dll", required=True, type=Path, help="the built Mirelo.dll")
    parser.add_argument("--debug", required=True, type=Path, help="its Mirelo.dll.debug")
    parser.add_argument("--screenshots", type=Path, help="write each page's picture here")
    ARGS, rest = parser.parse_known_args()
    if ARGS.screenshots:
        ARGS.screenshots.mkdir(parents=True, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest)
