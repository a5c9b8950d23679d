#!/usr/bin/env python3
"""Checks the layering of the game's areas (the folders of Scripts/) by what each file includes:
- a scene (LogIn, LevelSelection, Result, Level1 to Level4) includes no other scene: what two of
  them use lives in Common;
- Common, the widgets the scenes share, includes no scene;
- Core and Data include no scene and nothing of Common but the LLM client's files (the chat
  service GameManager holds);
- Audio reaches Core only through Core/GameManager.h, and the settings store's key list
  Core/SettingsKeys.h, which holds names and no state.
Prints each offending include and exits 1 when there is one."""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent / "lib"))
from game_includes import game_includes  # noqa: E402

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
scripts = root / "Scripts"

SCENES = re.compile(r"^(LogIn|LevelSelection|Result|Level\d+)$")
# Common's service files: the LLM client, its records and the interface scenes see it through.
COMMON_SERVICE = re.compile(r"^Common/(DeepSeekChatManager|DeepSeekRecords|ChatService)\.h$")
AUDIO_MAY_USE_OF_CORE = {"Core/GameManager.h", "Core/SettingsKeys.h"}


def area_of(header):
    return header.split("/", 1)[0] if "/" in header else None


def why_not(area, header):
    """Why a file of area may not include header (a path below Scripts/), or None when it may."""
    target = area_of(header)
    if target is None or target == area:
        return None
    if SCENES.match(area) and SCENES.match(target):
        return "a scene includes no other scene; move what both use to Common"
    if area == "Common" and SCENES.match(target):
        return "the shared widgets include no scene"
    if area in ("Core", "Data"):
        if SCENES.match(target) or (target == "Common" and not COMMON_SERVICE.match(header)):
            return f"{area} includes no learning scene"
    if area == "Audio" and target == "Core" and header not in AUDIO_MAY_USE_OF_CORE:
        return "Audio reaches the game core through GameManager only"
    return None


bad = []
for source in sorted(scripts.rglob("*")):
    if source.suffix not in (".h", ".cpp"):
        continue
    relative = source.relative_to(scripts)
    if len(relative.parts) < 2:
        continue
    area = relative.parts[0]
    for number, header in game_includes(scripts, relative.as_posix()):
        reason = why_not(area, header)
        if reason:
            bad.append(f"Scripts/{relative.as_posix()}:{number}: includes {header}: {reason}")
print("\n".join(bad) if bad else "every area of the game includes only what its layer may")
sys.exit(1 if bad else 0)
