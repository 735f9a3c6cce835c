#!/usr/bin/env python3
"""Checks with Python's own plistlib that a file is a keyed archive.

Usage: keyed_archive_plistlib.py <archive file> <root class name> [key=kind ...]

Exit status 0 when the file is a binary property list in the keyed-archive
layout ($archiver NSKeyedArchiver, $objects list starting with "$null",
$top with a root UID) and its root object is of the given class; 1 otherwise,
with the reason on stderr.

Each key=kind names a key of the root object and the kind of its value:
int, real, bool, NSString, NSDate, or absent (the key is not written).
"""
import plistlib
import sys


def fail(message):
    print("keyed archive check failed: " + message, file=sys.stderr)
    sys.exit(1)


def class_of(objects, obj):
    """Class name of an archived object, as the archiver would report it."""
    if isinstance(obj, str):
        return "NSString"
    if isinstance(obj, (bool, int, float)):
        return "NSNumber"
    if isinstance(obj, bytes):
        return "NSData"
    if isinstance(obj, dict):
        ref = obj.get("$class")
        if not isinstance(ref, plistlib.UID) or not 0 < ref.data < len(objects):
            fail("object has no usable $class reference")
        cls = objects[ref.data]
        if not isinstance(cls, dict) or not isinstance(cls.get("$classname"), str):
            fail("class entry has no $classname")
        classes = cls.get("$classes")
        if not isinstance(classes, list) or cls["$classname"] not in classes:
            fail("class entry has no $classes chain holding its own name")
        return cls["$classname"]
    fail("unexpected object type %s" % type(obj).__name__)


def check_references(objects, value):
    """Every UID anywhere in $objects must point inside $objects."""
    if isinstance(value, plistlib.UID):
        if not 0 <= value.data < len(objects):
            fail("reference %d out of range" % value.data)
    elif isinstance(value, dict):
        for v in value.values():
            check_references(objects, v)
    elif isinstance(value, list):
        for v in value:
            check_references(objects, v)


def kind_of(objects, value):
    """Kind of a keyed value: inline numbers, or the class of a referenced object."""
    if isinstance(value, bool):
        return "bool"
    if isinstance(value, int):
        return "int"
    if isinstance(value, float):
        return "real"
    if isinstance(value, plistlib.UID):
        if value.data == 0:
            return "null"
        return class_of(objects, objects[value.data])
    return type(value).__name__


def check_keys(objects, root, items):
    for item in items:
        key, _, kind = item.partition("=")
        if kind == "absent":
            if key in root:
                fail("key %s is written but should be absent" % key)
            continue
        if key not in root:
            fail("key %s is missing" % key)
        actual = kind_of(objects, root[key])
        if actual != kind:
            fail("key %s holds %s, expected %s" % (key, actual, kind))


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    path, expected = argv[1], argv[2]
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"bplist00"):
        fail("not a binary property list")
    try:
        top = plistlib.loads(data, fmt=plistlib.FMT_BINARY)
    except Exception as e:  # plistlib raises several kinds
        fail("plistlib cannot read it: %s" % e)
    if not isinstance(top, dict):
        fail("top level is not a dictionary")
    if top.get("$archiver") != "NSKeyedArchiver":
        fail("$archiver is %r" % top.get("$archiver"))
    if top.get("$version") != 100000:
        fail("$version is %r" % top.get("$version"))
    objects = top.get("$objects")
    if not isinstance(objects, list) or not objects or objects[0] != "$null":
        fail("$objects is not a list starting with $null")
    root_ref = (top.get("$top") or {}).get("root")
    if not isinstance(root_ref, plistlib.UID) or not 0 < root_ref.data < len(objects):
        fail("$top has no root UID inside $objects")
    for obj in objects:
        check_references(objects, obj)
    actual = class_of(objects, objects[root_ref.data])
    if actual != expected:
        fail("root class is %s, expected %s" % (actual, expected))
    check_keys(objects, objects[root_ref.data], argv[3:])
    print("ok: keyed archive, root class %s, %d objects" % (actual, len(objects)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
