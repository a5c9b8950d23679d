#!/usr/bin/env python3
"""Checks that the learning scenes reach the services through GameManager only: no file of
Scripts/LogIn, LevelSelection, Result, Level1 to Level4 or of the shared widgets in Scripts/Common
includes a speech or LLM client's own header, directly or through the game's other headers. They
use TtsRouter, SoundManager, SpeechRecognizer and ChatService instead. The clients' own files and
the two developer screens, which drive the clients directly, are not scene code. Prints each
offending include with the chain that brings it and exits 1 when there is one."""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent / "lib"))
from game_includes import game_includes  # noqa: E402

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
scripts = root / "Scripts"

SCENE_FOLDERS = ("LogIn", "LevelSelection", "Result", "Level1", "Level2", "Level3", "Level4", "Common")
# In Scripts/Common: the LLM client, its records and interface, and the chat test screen.
NOT_SCENE_CODE = re.compile(r"^Common/(DeepSeek\w*|ChatService)\.(h|cpp)$")
CLIENT_HEADER = re.compile(r"^(Audio/(Volcengine\w*|ChineseTts\w*|IChineseTts|TtsManager|NullTts)|"
                           r"Common/DeepSeekChatManager)\.h$")


def client_chain(start):
    """The include chain from start to the first client header it reaches, or None."""
    seen = {start}
    todo = [[start]]
    while todo:
        chain = todo.pop(0)
        for _, header in game_includes(scripts, chain[-1]):
            if CLIENT_HEADER.match(header):
                return chain + [header]
            if header not in seen:
                seen.add(header)
                todo.append(chain + [header])
    return None


bad = []
for folder in SCENE_FOLDERS:
    for source in sorted((scripts / folder).rglob("*")):
        relative = source.relative_to(scripts).as_posix()
        if source.suffix not in (".h", ".cpp") or NOT_SCENE_CODE.match(relative):
            continue
        chain = client_chain(relative)
        if chain:
            bad.append(f"Scripts/{relative}: reaches {chain[-1]} through " + " -> ".join(chain))
print("\n".join(bad) if bad else "the learning scenes include no service client's header")
sys.exit(1 if bad else 0)
