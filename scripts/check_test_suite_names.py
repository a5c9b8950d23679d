#!/usr/bin/env python3
"""Checks that every GoogleTest suite is named after its file, so that a failing test's name leads
to its file: the suites of tests/.../FooTest.cpp are FooTest, or Foo<Aspect>Test where one file
holds several (FooOverlapTest beside FooTest). Prints each offending suite and exits 1 when there
is one."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
suite = re.compile(r"^\s*(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*(\w+)\s*,", re.M)
bad = []
for source in sorted((root / "tests").rglob("*.cpp")):
    text = source.read_text(encoding="utf-8")
    subject = source.stem.removesuffix("Test")
    for m in suite.finditer(text):
        name = m.group(1)
        if not (name.startswith(subject) and name.endswith("Test")):
            number = text.count("\n", 0, m.start()) + 1
            bad.append(f"{source.relative_to(root)}:{number}: suite {name} is not named after its file "
                       f"(name it {subject}Test, or {subject}<Aspect>Test)")
print("\n".join(bad) if bad else "every test suite is named after its file")
sys.exit(1 if bad else 0)
