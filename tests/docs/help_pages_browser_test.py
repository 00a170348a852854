#!/usr/bin/python3
"""The release's web pages (commands.html and every help page) as a browser shows them: each one
rendered by headless Chromium in a window 1000 pixels wide, in one browser session, must have
no link that leads to no page or to an anchor the page lacks, no link out of the release, and
no code block, table or page wider than the window.

--screenshots DIR also writes each page's picture there, to look at."""
import argparse
import os
import shutil
import sys
import tempfile
import unittest
from pathlib import Path
from urllib.parse import unquote, urlsplit

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

SOURCE_DIR = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(SOURCE_DIR / "scripts"))
import command_reference  # noqa: E402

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
    """What is wrong with a link to a file: no page of the release there, or no such anchor."""
    target = Path(unquote(url.path)).resolve()
    page = str(target.relative_to(folder.resolve())) \
        if target.is_relative_to(folder.resolve()) else None
    if page not in shown:
        return [f"{name}: the link {link!r} leads to no page"]
    if url.fragment and url.fragment not in shown[page]["ids"]:
        return [f"{name}: the link {link!r} leads to no anchor"]
    return []


class ReleasePages(unittest.TestCase):
    def test_every_page_fits_the_window_and_every_link_leads_somewhere(self):
        text = (SOURCE_DIR / "docs" / "commands.md").read_text(encoding="utf-8")
        pages = {"help/" + name: page for name, page in
                 command_reference.help_pages(text, "0.0.0").items()}
        pages["commands.html"] = command_reference.reference_page(text, "0.0.0")
        self.assertIn("help/zr_pick_limb.html", pages)
        with tempfile.TemporaryDirectory(prefix="mirelo-pages-") as folder:
            write_pages(Path(folder), pages)
            self.assertEqual(problems_of_pages(Path(folder), sorted(pages), ARGS.screenshots),
                             [])


class FaultsFound(unittest.TestCase):
    """Pages with one fault each, checked as the release's are."""

    def test_each_fault_is_named(self):
        line = "x" * 300
        pages = {
            "help/a.html": '<p><a href="b.html#there">fine</a> <a href="missing.html">gone</a> '
                           '<a href="b.html#nowhere">no anchor</a> '
                           '<a href="https://example.org/">out</a> <a>no target</a></p>',
            "help/b.html": f'<h1 id="there">B</h1><pre>{line}</pre>',
            "c.html": f'<table><tr><td>{line.replace("x", "x ")}</td></tr></table>'
                      f'<table style="width: 1500px"><tr><td>wide</td></tr></table>',
        }
        with tempfile.TemporaryDirectory(prefix="mirelo-pages-") as folder:
            write_pages(Path(folder), pages)
            problems = problems_of_pages(Path(folder), sorted(pages))
        uri = Path(folder).resolve().as_uri()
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
            "help/a.html: a link without a target",
        ]), problems)


def setUpModule():
    global DRIVER
    DRIVER = chromium()


def tearDownModule():
    DRIVER.quit()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--screenshots", type=Path, help="write each page's picture here")
    ARGS, rest = parser.parse_known_args()
    if ARGS.screenshots:
        ARGS.screenshots.mkdir(parents=True, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest)
