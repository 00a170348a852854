#!/usr/bin/python3
"""What the demo's pictures are made from, and when one already rendered is reused: `make dist`
takes the pictures of `make demo` only while each is newer than its list, its scene, the models
the scene loads and the programs that draw it."""
import os
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(SOURCE_DIR / "scripts"))
import demo_pictures  # noqa: E402


class Sources(unittest.TestCase):
    def test_a_scene_gives_the_list_itself_and_every_model_it_loads(self):
        with tempfile.TemporaryDirectory() as folder:
            tree = Path(folder)
            (tree / "examples").mkdir()
            (tree / demo_pictures.LIST).write_text("")
            (tree / "examples" / "scene.mir").write_text(
                '// LOAD OBJECT "not/this.x", 9\n'
                'LOAD OBJECT "/models/a.obj", 1\n'
                'load object("models/b.x", 2)\n'
                'MAKE OBJECT CUBE 3, 2\n')
            picture = demo_pictures.Picture("p.png", "64x48", "examples/scene.mir", "")
            self.assertEqual(demo_pictures.sources(tree, picture),
                             [tree / demo_pictures.LIST, tree / "examples" / "scene.mir",
                              Path("/models/a.obj"), tree / "models" / "b.x"])

    def test_every_scene_of_the_list_and_its_models_are_there(self):
        for picture in demo_pictures.pictures(SOURCE_DIR):
            for source in demo_pictures.sources(SOURCE_DIR, picture):
                self.assertTrue(source.is_file(), f"{picture.file}: {source}")


class UpToDate(unittest.TestCase):
    def test_a_picture_is_reused_only_when_newer_than_all_it_is_made_from(self):
        # (seconds each input was changed, or None when it is missing; the picture's, or None)
        cases = [
            ([100, 200], 300, True),
            ([100, 300], 300, False),  # as old as an input: it may predate the change
            ([100, 400], 300, False),
            ([100, None], 300, False),
            ([100, 200], None, False),
            ([], 300, True),
        ]
        for inputs, written, expected in cases:
            with self.subTest(inputs=inputs, written=written), \
                    tempfile.TemporaryDirectory() as folder:
                paths = []
                for k, seconds in enumerate(inputs):
                    path = Path(folder) / f"input{k}"
                    if seconds is not None:
                        path.write_text("x")
                        os.utime(path, (seconds, seconds))
                    paths.append(path)
                picture = Path(folder) / "picture.png"
                if written is not None:
                    picture.write_bytes(b"png")
                    os.utime(picture, (written, written))
                self.assertEqual(demo_pictures.up_to_date(picture, paths), expected)


if __name__ == "__main__":
    unittest.main()
