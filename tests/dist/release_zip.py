"""The release archive as the tests build it: scripts/make-dist run on a built DLL and its debug
file, with a stand-in for each of the demo's pictures (the archive only carries them; the
demo's own test checks what it draws)."""
import hashlib
import subprocess
import sys
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parent.parent.parent
MAKE_DIST = SOURCE_DIR / "scripts" / "make-dist"
sys.path.insert(0, str(SOURCE_DIR / "scripts"))
import demo_pictures  # noqa: E402

PICTURES = demo_pictures.pictures(SOURCE_DIR)


def picture_bytes(name):
    """A stand-in for the picture of that name, different for each name."""
    return b"\x89PNG\r\n\x1a\n" + hashlib.sha256(name.encode()).digest()


def write_pictures(folder):
    """Every picture of the demo's list as its stand-in, into folder."""
    folder.mkdir(parents=True, exist_ok=True)
    for picture in PICTURES:
        (folder / picture.file).write_bytes(picture_bytes(picture.file))


def build(version, dll, debug, pictures, out, env=None):
    """The path of Mirelo-<version>.zip that make-dist writes into out."""
    subprocess.run([sys.executable, str(MAKE_DIST), "--version", version, "--dll", str(dll),
                    "--debug", str(debug), "--pictures", str(pictures), "--out", str(out)],
                   check=True, env=env, stdout=subprocess.DEVNULL)
    return out / f"Mirelo-{version}.zip"
