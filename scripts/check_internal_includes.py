#!/usr/bin/env python3
"""Checks that game code (Scripts/, app/) includes no engine internal header (engine/<module>/
internal/...). Prints each offending include and exits 1 when there is one."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
internal = re.compile(r'^\s*#\s*include\s*[<"](engine/\w+/internal/[^">]+)[">]')
bad = []
for folder in ("Scripts", "app"):
    for source in sorted((root / folder).rglob("*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
            m = internal.match(line)
            if m:
                bad.append(f"{source.relative_to(root)}:{number}: includes {m.group(1)}, an engine internal header")
print("\n".join(bad) if bad else "game code includes public engine headers only")
sys.exit(1 if bad else 0)
