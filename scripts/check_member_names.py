#!/usr/bin/env python3
"""Checks the member naming rule over engine/ and Scripts/: a data member named _camelCase must
be an editor-set field, listed in its header's TESS_FIELDS; run-time state is camelCase_.
Prints each offending declaration and exits 1 when there is one."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
declaration = re.compile(r"^\s+(?:static |inline |mutable |const )*[\w:<>,*& ]+?[\s*&](_[a-z]\w*)\s*(?:=|;|\{)")
fields_list = re.compile(r"TESS_FIELDS(?:_INHERIT)?\(([^)]*)\)", re.S)
bad = []
for header in sorted(list(root.glob("engine/**/*.h")) + list(root.glob("Scripts/**/*.h"))):
    lines = header.read_text(encoding="utf-8").splitlines()
    # Each top-level class or struct, from its first line to the next one's, with its own fields.
    starts = [i for i, line in enumerate(lines) if re.match(r"(class|struct) \w+[^;]*$", line)] + [len(lines)]
    owner = {}
    for begin, end in zip(starts, starts[1:]):
        chunk = "\n".join(lines[begin:end])
        fields = {name.strip() for m in fields_list.finditer(chunk) for name in m.group(1).split(",")[1:]}
        owner.update({i: fields for i in range(begin, end)})
    for number, line in enumerate(lines, 1):
        m = declaration.match(line)
        if m and m.group(1) not in owner.get(number - 1, set()):
            bad.append(f"{header.relative_to(root)}:{number}: {m.group(1)} is run-time state: name it "
                       f"{m.group(1)[1:]}_ (_camelCase is for fields listed in TESS_FIELDS)")
print("\n".join(bad) if bad else "member names follow the rule")
sys.exit(1 if bad else 0)
