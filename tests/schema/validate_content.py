#!/usr/bin/env python3
"""The schema `alleyway schema` prints, checked with a real validator: every content file of a
folder is valid against the schema of its kind, and spoiled files are refused.

    validate_content.py ALLEYWAY CONTENT_DIR
"""
import copy
import functools
import json
import pathlib
import subprocess
import sys
import unittest

import jsonschema

ALLEYWAY, CONTENT = sys.argv[1], pathlib.Path(sys.argv[2])
KINDS = {
    "scene": "scenes/*.json",
    "template": "templates/*.json",
    "project": "project.json",
    "assets": "assets.json",
    "animator": "animators/*.json",
}


def schema(kind=None):
    args = [ALLEYWAY, "schema"] + ([kind] if kind else [])
    return json.loads(subprocess.run(args, check=True, capture_output=True, text=True).stdout)


@functools.cache
def validator(kind=None):
    s = schema(kind)
    jsonschema.Draft202012Validator.check_schema(s)
    return jsonschema.Draft202012Validator(s)


def errors(v, doc):
    return [e.message for e in v.iter_errors(doc)]


class ShippedContent(unittest.TestCase):
    def test_every_file_is_valid_against_its_kind_and_the_whole_schema(self):
        whole = validator()
        for kind, pattern in KINDS.items():
            v = validator(kind)
            files = sorted(CONTENT.glob(pattern))
            self.assertTrue(files, pattern)
            for f in files:
                doc = json.loads(f.read_text())
                with self.subTest(file=str(f.relative_to(CONTENT))):
                    self.assertEqual(errors(v, doc), [])
                    self.assertEqual(errors(whole, doc), [])


# A scene of one object, spoiled by each case; every case must be refused.
BASE = {"objects": [
    {"id": "cam", "name": "Camera", "components": [{"type": "Camera", "fieldOfView": 60},
                                                   {"type": "Light", "shadows": "Soft"}]},
    {"id": "b", "name": "Button", "components": [
        {"type": "Button", "onClick": [{"target": "cam", "type": "SceneObject", "op": "SetActive", "arg": False}]}]},
]}


def spoil(path, value):
    doc = copy.deepcopy(BASE)
    node = doc
    for key in path[:-1]:
        node = node[key]
    if value is KeyError:
        del node[path[-1]]
    else:
        node[path[-1]] = value
    return doc


SPOILED = [
    ("a field of the wrong type", ["objects", 0, "components", 0, "fieldOfView"], "wide"),
    ("an unknown component type", ["objects", 0, "components", 0, "type"], "Camra"),
    ("an unknown field", ["objects", 0, "components", 0, "fieldOfVeiw"], 60),
    ("an unknown object key", ["objects", 0, "colour"], "red"),
    ("an object without a name", ["objects", 0, "name"], KeyError),
    ("a position of two numbers", ["objects", 0, "position"], [1, 2]),
    ("a position past the world's bounds", ["objects", 0, "position"], [0, 0, 1e6]),
    ("an enumeration's unknown member", ["objects", 0, "components", 1, "shadows"], "Softer"),
    ("an action call's argument of the wrong type", ["objects", 1, "components", 0, "onClick", 0, "arg"], 1),
    ("an action call without its argument", ["objects", 1, "components", 0, "onClick", 0, "arg"], KeyError),
    ("an operation the type lacks", ["objects", 1, "components", 0, "onClick", 0, "op"], "Explode"),
    ("a routine no behaviour has", ["objects", 1, "components", 0, "onClick", 0],
     {"target": "b", "type": "Behaviour", "op": "StartRoutine", "arg": "NoSuchRoutine"}),
]


PLACED = {"template": "FistFighter", "id": "thug1", "position": [0, 0, 10],
          "set": {"#EnemyAI_Alternate": {"alertPartnersAfter": "Both"},
                  "rightforearm#HitCheck": {"damage": 8},
                  "EnemyVision/FrontVision": {"active": False},
                  "HealthBarHolder": {"children": [{"name": "Badge", "index": 0}]}},
          "children": [{"name": "Hat", "position": [0, 1.9, 0]}]}


def placed(path, value):
    doc = copy.deepcopy(PLACED)
    node = doc
    for key in path[:-1]:
        node = node[key]
    node[path[-1]] = value
    return {"objects": [doc]}


SPOILED_PLACEMENTS = [
    ("a component type that does not exist", ["set", "#EnemyAI_Alternat"], {"alertPartnersAfter": "Both"}),
    ("a set field of the wrong type", ["set", "rightforearm#HitCheck", "damage"], "eight"),
    ("an unknown field of a set component", ["set", "rightforearm#HitCheck", "damgae"], 8),
    ("a part key a part does not have", ["set", "EnemyVision/FrontVision", "id"], "eye"),
    ("an added child's negative place", ["children", 0, "index"], -1),
    ("an unknown placement key", ["colour"], "red"),
]


class Placements(unittest.TestCase):
    def test_a_placement_with_changes_is_valid(self):
        self.assertEqual(errors(validator("scene"), {"objects": [PLACED]}), [])

    def test_each_spoiled_placement_is_refused(self):
        v = validator("scene")
        for what, path, value in SPOILED_PLACEMENTS:
            with self.subTest(what):
                self.assertNotEqual(errors(v, placed(path, value)), [])

    def test_a_template_root_cannot_place_a_template(self):
        self.assertNotEqual(errors(validator("template"), {"template": "Car"}), [])


class SpoiledFiles(unittest.TestCase):
    def test_the_base_is_valid(self):
        self.assertEqual(errors(validator("scene"), BASE), [])

    def test_each_spoiled_scene_is_refused(self):
        v = validator("scene")
        for what, path, value in SPOILED:
            with self.subTest(what):
                self.assertNotEqual(errors(v, spoil(path, value)), [])

    def test_other_kinds_are_refused(self):
        cases = [
            ("project", {"scenes": ["a"], "layers": {"7": "Low"}}),
            ("project", {"scenes": "a"}),
            ("assets", {"clips": [{"name": "x"}]}),
            ("assets", {"sounds": []}),
            ("animator", {"layers": [{"name": "L", "states": [{"name": "S", "speed": -1}]}]}),
            ("template", {"name": "T", "components": [{"type": "Rigidbody", "mass": "heavy"}]}),
            ("template", {"name": "T", "components": [{"type": "Rigidbody", "mass": 0}]}),
        ]
        for kind, doc in cases:
            with self.subTest(kind=kind, doc=doc):
                self.assertNotEqual(errors(validator(kind), doc), [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
