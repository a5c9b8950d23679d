#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: small hand-made inputs of each format, the shipped
content, and wide and deep inputs of the largest size the fuzz run takes (.ci/fuzz: -max_len=65536),
which a reader whose cost grows faster than its input would not read within the per-input time
limit. The other files of corpus/content, named by their SHA-1, are inputs that longer fuzz runs
found new paths with, kept by libFuzzer's -merge=1."""
import base64
import gzip
import os
import struct

BASE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def put(folder, name, data):
    os.makedirs(os.path.join(BASE, folder), exist_ok=True)
    with open(os.path.join(BASE, folder, name), "wb") as f:
        f.write(data)


def packet(b1, b2, word1, size, payload):
    return bytes([0x11, b1, b2, 0]) + struct.pack(">II", word1, size) + payload


def wav(chunks):
    body = b"WAVE" + b"".join(cid + struct.pack("<I", len(d)) + d + (b"\0" if len(d) % 2 else b"") for cid, d in chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


js = '{"result":{"text":"你好"}}'.encode()
gz = gzip.compress(js, mtime=0)  # the same bytes on every run
put("server_packet", "response_json", packet(0x91, 0x10, 1, len(js), js))
put("server_packet", "response_gzip", packet(0x93, 0x11, 2, len(gz), gz))
put("server_packet", "error", packet(0xF0, 0, 45000001, 5, b"oops!"))
put("server_packet", "short_error", bytes([0x11, 0xF0, 0, 0, 1, 2, 3]))
put("server_packet", "huge_size", packet(0x90, 0x00, 1, 0xFFFFFFFF, b"ab"))

fmt = struct.pack("<HHIIHH", 1, 1, 16000, 32000, 2, 16)
put("wav", "canonical", wav([(b"fmt ", fmt), (b"data", bytes(range(64)))]))
put("wav", "odd_list", wav([(b"LIST", b"abc"), (b"fmt ", fmt), (b"data", b"\x01\x02")]))
put("wav", "raw_pcm", bytes(100))

put("transcript", "plain", js)
put("transcript", "escapes", b'{"result":{"text":"a\\"b\\\\c\\nd"}}')
put("transcript", "text_before_result", b'{"text":"x","result":{}}')

mp3ish = base64.b64encode(b"\xff\xfb\x90\x64" + bytes(60)).decode()
put("tts_reply", "two_events", ('data: {"code":0,"message":"","data":"' + mp3ish + '"}\n\n'
                                'data: {"code":20000000,"message":"ok","data":null}\n\n').encode())
put("tts_reply", "error_event", b'data: {"code":45000000,"message":"quota","data":null}\n\n')
put("tts_reply", "crlf_and_comments", (': keep-alive\r\nevent: x\r\ndata: {"code":0,"data":"' + mp3ish + '"}\r\n\r\n').encode())


def chat_reply(content, extra=""):
    return ('{"id":"chatcmpl-1","object":"chat.completion","created":1735689600,"model":"deepseek-chat",' + extra +
            '"choices":[{"index":0,"message":{"role":"assistant","content":' + content + '},'
            '"finish_reason":"stop"}],"usage":{"prompt_tokens":12,"completion_tokens":7,"total_tokens":19}}').encode()


put("chat_reply", "plain", chat_reply('"你好！"'))
put("chat_reply", "fenced_verdict",
    chat_reply('"```json\\n{\\"passed\\": true, \\"feedback\\": \\"很好\\", \\"confidence\\": 90}\\n```"'))
put("chat_reply", "bare_verdict", chat_reply('"{\\"passed\\":false,\\"feedback\\":\\"\\\\u518d\\\\u8bd5\\"}"'))
put("chat_reply", "escapes_and_surrogates", chat_reply('"a\\"b\\\\c\\n\\ud83d\\ude00\\u0000"'))
put("chat_reply", "wrong_types", b'{"id":7,"created":1e300,"choices":[{"index":"0","message":[]},null],"usage":{}}')
put("chat_reply", "unknown_nested", chat_reply('"ok"', '"extra":{"a":[[[{"b":null}]]],"c":-0.0},'))
put("chat_reply", "empty_choices", b'{"choices":[]}')
put("chat_reply", "error_object", b'{"error":{"message":"Authentication Fails","type":"authentication_error"}}')
put("chat_reply", "too_deep", chat_reply('"x"', '"deep":' + "[" * 300 + "]" * 300 + ","))
# Deep enough to overflow the stack of a reader that recursed, and within the fuzzer's input size.
put("chat_reply", "far_too_deep", chat_reply('"x"', '"deep":' + "[" * 32000 + "]" * 32000 + ","))

# Wide inputs, each close to the largest the fuzz run takes.
MAX_LEN = 65536


def fill(head, part, tail, limit=MAX_LEN - 64):
    """head, then as many comma-separated parts (numbered from 0) as fit in limit, then tail."""
    parts, size, i = [], len((head + tail).encode()), 0
    while True:
        p = part(i).encode()
        if size + len(p) + 1 > limit:
            break
        parts.append(p)
        size += len(p) + 1
        i += 1
    return head.encode() + b",".join(parts) + tail.encode()


put("chat_reply", "wide_choices", fill('{"choices":[', lambda i: '{"index":%d,"message":{"role":"assistant",'
                                         '"content":"好"}}' % i, '],"usage":{}}'))
put("chat_reply", "wide_empty_objects", fill('{"choices":[{"message":{"content":"x"}}],"extra":[', lambda i: "{}", "]}"))
put("chat_reply", "wide_keys", fill('{"id":"x","usage":{', lambda i: '"k%d":%d' % (i, i), '},"choices":[]}'))
put("chat_reply", "repeated_keys", fill('{"model":{', lambda i: '"k%d":0,"model":"m%d"' % (i % 40, i), '}}'))
grown = '{"choices":[%s]}' % ",".join(["{}"] * 4000)
for level in range(100):
    grown = '{"a":%s,"b":0,"c":0,"d":0,"e":0}' % grown
put("chat_reply", "values_in_growing_objects", grown.encode())

# Content: the shipped scenes and assets, and hand-made scenes for the reader's other paths.
CONTENT = os.path.join(os.path.dirname(BASE), "..", "content")
for folder in ("scenes", "assets"):
    for root, _, files in sorted(os.walk(os.path.join(CONTENT, folder))):
        for name in sorted(files):
            if name.endswith(".json"):
                rel = os.path.relpath(os.path.join(root, name), CONTENT)
                with open(os.path.join(root, name), "rb") as f:
                    put("content", rel[:-5].replace(os.sep, "_"), f.read())
put("content", "references", b'{"name":"R","objects":[{"name":"Root","children":[{"name":"Leaf","id":"leaf"}]},'
    b'{"name":"B","active":false,"components":[{"type":"Button","enabled":false,'
    b'"onClick":[{"target":"#leaf","method":"GameObject.SetActive","argument":"true"}]}]},'
    b'{"name":"ChatServices","components":[{"type":"DeepSeekChatManager"}]},'
    b'{"name":"UI","components":[{"type":"DeepSeekChatTestUI","_deepSeek":"ChatServices","_statusText":"Root/Leaf"}]}]}')
put("content", "env_and_asset", b'{"objects":[{"name":"GM","components":[{"type":"VolcengineTtsManager",'
    b'"_apiKey":{"env":"HOME"}},{"type":"LevelSelectionManager",'
    b'"_levelConfig":"assets/map/LevelSelectionConfig.json"}]}]}')
put("content", "problems", b'{"objects":[{"name":"A","prefab":"prefabs/none.json"},{"name":"B","colour":1,'
    b'"components":[{"type":"Nope"},{"type":"Label","fontSize":1.5,"text":["x"]}]},7,'
    b'{"children":{},"rect":{"pos":"x"}}],"extra":1}')
put("content", "asset_wrong_types", b'{"type":"Level1StepSO","stepNumber":"one","correctSequence":[{"pinyin":3},null]}')
put("content", "far_too_deep", b'{"objects":[{"name":"A","components":[{"type":"Label","text":' +
    b"[" * 32000 + b"]" * 32000 + b'}]}]}')
put("content", "wide_siblings", fill('{"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[',
                                     lambda i: '{"name":"C%d","id":"c%d"}' % (i, i), "]}]}"))
put("content", "wide_references", fill('{"objects":[{"name":"Root","children":[{"name":"Leaf","id":"leaf"},'
                                       '{"name":"Img","components":[{"type":"Image"}]}]},'
                                       '{"name":"B","components":[{"type":"Button","onClick":[',
                                       lambda i: '{"target":"%s","method":"GameObject.SetActive","argument":"true"}'
                                       % ("#leaf" if i % 2 else "Root/Leaf"), ']}]}]}'))
put("content", "wide_field_value", fill('{"objects":[{"name":"A","components":[{"type":"Label","text":[',
                                        lambda i: "{}", "]}]}]}"))
put("content", "wide_unknown_keys", fill('{"objects":[{"name":"A","components":[{"type":"Label",',
                                         lambda i: '"k%d":0' % i, "}]}]}"))
put("content", "wide_prefab_uses", fill('{"objects":[', lambda i: '{"prefab":"prefabs/WordCard.json"}', "]}"))
put("content", "wide_asset", fill('{"type":"VocabularySO","entries":[',
                                  lambda i: '{"word":"穿%d","pinyins":[{"text":"chuān"}],"posEntries":[{"word":"穿"}]}' % i,
                                  "]}"))
put("content", "long_name", b'{"objects":[{"name":"' + b"x" * 30000 + b'","children":[' +
    b",".join([b'{"name":"K","colour":1}'] * 1000) + b']}]}')
