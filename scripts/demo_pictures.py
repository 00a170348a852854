"""The demo's pictures as examples/demo_pictures.txt lists them: the one list that `make demo`
renders (scripts/demo-pictures) and the release archive ships (scripts/make-dist), and what
each picture is made from, so that a picture newer than all of it is not rendered again."""
import re
from dataclasses import dataclass
from pathlib import Path

LIST = Path("examples") / "demo_pictures.txt"
ENTRY = re.compile(r"(\S+\.png) (\d+x\d+) (\S+) \| (.+)")
LOADED_MODEL = re.compile(r'^\s*LOAD OBJECT\s*\(?\s*"([^"]+)"', re.IGNORECASE | re.MULTILINE)


@dataclass
class Picture:
    file: str  # its name in the output folder and in the archive's pictures folder
    size: str  # WxH, as the demo's --size takes it
    scene: str  # the scene script, relative to the source tree
    description: str


def pictures(source_dir):
    """Every picture of the list, in its order; a line that is no entry stops with its number."""
    found = []
    for number, line in enumerate((source_dir / LIST).read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        match = ENTRY.fullmatch(line)
        if not match:
            raise ValueError(f"{LIST}:{number}: not FILE.png WxH SCENE | DESCRIPTION")
        found.append(Picture(*match.groups()))
    return found


def sources(source_dir, picture):
    """The files of the tree and of the system that a picture is made from: the list (which
    gives its size), its scene, and every model file the scene loads (a relative name from the
    top of the tree, where the demo runs)."""
    scene = source_dir / picture.scene
    models = LOADED_MODEL.findall(scene.read_text(encoding="utf-8"))
    return [source_dir / LIST, scene] + [source_dir / model for model in models]


def up_to_date(path, inputs):
    """Whether the picture at path exists and was written after every one of inputs changed;
    an input that is missing counts as changed."""
    if not path.is_file():
        return False
    written = path.stat().st_mtime_ns
    return all(source.is_file() and source.stat().st_mtime_ns < written for source in inputs)
