#!/usr/bin/env python3
"""Checks the naming rules of engine/ and Scripts/, in headers and sources:
  - a data member named _camelCase is an editor-set field: listed in its class's TESS_FIELDS, and
    private or protected (a credential, for one, is never a public member);
  - private and protected run-time state is camelCase_;
  - a constant (constexpr, or a static or namespace-scope const object) is UPPER_SNAKE;
  - an engine file-local function (in an unnamed namespace, or static) is camelCase.
Prints each offending declaration and exits 1 when there is one."""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent / "lib"))
from cpp_declarations import declarations, line_of  # noqa: E402

CAMEL = re.compile(r"^[a-z][A-Za-z0-9]*$")
UPPER_SNAKE = re.compile(r"^[A-Z][A-Z0-9_]*$")


def problems(path, text):
    engine_source = path.parts[0] == "engine" and path.suffix == ".cpp"
    for d in declarations(text):
        in_class = d.scope.kind == "class"
        if d.kind == "variable":
            if d.name.startswith("_"):
                if not in_class or d.name not in d.scope.fields:
                    yield d, f"{d.name} is run-time state: name it {d.name[1:]}_ (_camelCase is for fields listed in TESS_FIELDS)"
                elif d.access == "public":
                    yield d, f"{d.name} is an editor-set field: make it private (or protected)"
            elif d.constant:
                if not UPPER_SNAKE.match(d.name):
                    yield d, f"{d.name} is a constant: name it UPPER_SNAKE"
            elif in_class and d.access != "public" and not (d.name.endswith("_") and CAMEL.match(d.name[:-1])):
                yield d, f"{d.name} is {d.access} run-time state: name it camelCase_"
        elif (engine_source and d.definition and not in_class and not d.qualified
              and (d.scope.file_local() or "static" in d.words) and not CAMEL.match(d.name)):
            yield d, f"{d.name} is an engine file-local function: name it camelCase"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    bad = []
    for folder in ("engine", "Scripts"):
        for source in sorted((root / folder).rglob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            text = source.read_text(encoding="utf-8")
            rel = source.relative_to(root)
            bad += [f"{rel}:{line_of(text, d.offset)}: {why}" for d, why in problems(rel, text)]
    print("\n".join(bad) if bad else "names follow the rules")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
