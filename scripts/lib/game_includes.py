"""The game's own includes of a file below Scripts/, as paths below Scripts/ ("Common/X.h"):
what the layering checks of scripts/ walk."""
import functools
import pathlib
import re

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def game_header(scripts, name):
    """The include as a path below Scripts/, or None when it is not the game's."""
    if name.startswith("Scripts/"):
        name = name[len("Scripts/"):]
    return name if (scripts / name).is_file() else None


@functools.lru_cache(maxsize=None)
def game_includes(scripts, relative):
    """(line number, header) of each of the game's headers the file includes, read once per file."""
    text = (pathlib.Path(scripts) / relative).read_text(encoding="utf-8")
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        m = INCLUDE.match(line)
        header = game_header(scripts, m.group(1)) if m else None
        if header:
            found.append((number, header))
    return tuple(found)
