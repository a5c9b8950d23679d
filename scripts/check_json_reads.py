#!/usr/bin/env python3
"""Checks that engine and game code (engine/, Scripts/, app/) reads JSON text only through
engine::JsonUtility::Parse (engine/core/Json.cpp), which refuses nesting deep enough to overflow
the stack. Prints each direct call of the JSON library's readers and exits 1 when there is one."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
reader = re.compile(r"\b(?:Json|json|ordered_json|basic_json\s*<[^>]*>)\s*::\s*"
                    r"(parse|sax_parse|accept|from_cbor|from_msgpack|from_ubjson|from_bjdata|from_bson)\s*\(")
allowed = {pathlib.Path("engine/core/Json.cpp")}
bad = []
for folder in ("engine", "Scripts", "app"):
    for source in sorted((root / folder).rglob("*")):
        rel = source.relative_to(root)
        if source.suffix not in (".h", ".cpp") or rel in allowed:
            continue
        for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
            m = reader.search(line)
            if m:
                bad.append(f"{rel}:{number}: calls the JSON library's {m.group(1)}; use JsonUtility::Parse")
print("\n".join(bad) if bad else "every JSON read goes through JsonUtility::Parse")
sys.exit(1 if bad else 0)
