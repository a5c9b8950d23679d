#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (small, hand-made inputs of each format)."""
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
gz = gzip.compress(js)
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
