"""The demo's pictures as examples/demo_pictures.txt lists them: the one list that `make demo`
renders (scripts/demo-pictures) and the release archive ships (scripts/make-dist)."""
import re
from dataclasses import dataclass
from pathlib import Path

LIST = Path("examples") / "demo_pictures.txt"
ENTRY = re.compile(r"(\S+\.png) (\d+x\d+) (\S+) \| (.+)")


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
