#!/usr/bin/env python3
"""Writes the fuzzers' seed inputs: envelopes and payloads of the wire format's examples, one
envelope of each message kind, frame streams cut into feeds, file chunk payloads, copies run
through a transfer plan, and pairing exchanges. Run it again after a change; it rewrites
messages/, frames/, chunks/, plans/ and pairing/ beside it."""
import json
import os
import shutil
import struct

here = os.path.dirname(os.path.abspath(__file__))
U = "6BA7B810-9DAD-11D1-80B4-00C04FD430C8"
P = "0E984725-C51C-4BF4-9960-E1C80E27ABA0"
SHA = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"

settings = {"lens": "wide", "resolution": {"width": 1920, "height": 1080}, "frameRate": 30, "format": "hevc",
            "colour": "sdr", "stabilisation": "standard", "exposure": {"locked": {"bias": 0.3}}, "focus": "auto",
            "whiteBalance": {"kelvin": {"_0": 5600}}, "recordsSound": True}
mode = {"resolution": {"width": 1920, "height": 1080}, "frameRate": 30,
        "encodings": [{"format": "hevc", "colour": "sdr"}, {"format": "hevc", "colour": "hdr"}]}
capabilities = {"lenses": [{"lens": "wide", "modes": [mode]}, {"lens": "telephoto", "modes": []}],
                "stabilisation": ["off", "standard", "cinematic"], "exposureBias": [-2, 2], "kelvin": [2500, 9000]}
offer = {"take": U, "byteCount": 900, "sha256": SHA, "settings": settings, "duration": 61.5,
         "recordedAt": 700000000.5, "soundGaps": [{"start": 1, "end": 2.5}],
         "script": {"id": U, "title": "Pitch", "macIdentity": "talks/pitch.txt"}}
script = {"id": U, "title": "Pitch", "text": "# Intro\nHello", "updatedAt": 0, "macIdentity": "talks/pitch.txt",
          "folder": "Talks / 2024"}
key32 = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="
key64 = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+Pw=="

bodies = {
    "hello": {"deviceID": P, "deviceName": "Ana's iPhone", "appVersion": "2.1", "protocolVersion": 1},
    "capabilities": capabilities,
    "setSettings": settings,
    "settingsApplied": dict(settings, exposure={"auto": {}}, whiteBalance={"auto": {}}),
    "status": {"battery": 0.82, "isCharging": False, "thermal": "fair", "freeBytes": 250000, "isRecording": False},
    "startTake": {"take": U, "macTime": 512.25},
    "takeStarted": {"take": U, "startTime": 882.5},
    "stopTake": {"take": U, "macTime": 570},
    "takeStopped": {"take": U, "duration": 61.5},
    "fileOffer": offer,
    "ping": {"sentAt": 12.5},
    "pong": {"sentAt": 12.5, "receivedAt": 100.25, "repliedAt": 100.75},
    "error": {"code": "busy", "message": "The iPhone is already recording a take."},
    "takeInventory": {"takes": [offer, {k: offer[k] for k in ("take", "byteCount", "sha256", "settings", "duration")}]},
    "requestChunks": {"take": U, "chunkSize": 1048576, "indices": [0, 1, 2, 3, 4, 5, 6, 7]},
    "takeReceived": {"take": U},
    "pairCommit": {"deviceID": U, "name": "Studio computer", "commitment": key32},
    "pairResponse": {"deviceID": P, "name": "Ana's iPhone", "publicKey": key64, "nonce": key32},
    "pairReveal": {"publicKey": key64, "nonce": key32},
    "pairConfirm": {"accepted": True, "proof": key32},
    "scriptLibrary": {"scripts": [script]},
    "phoneScripts": {"scripts": []},
    "listTakes": {},
}

def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False).encode()

messages = {f"{kind}.json": compact({"v": 1, "type": kind, "body": body}) for kind, body in bodies.items()}
messages.update({
    "unsupported.json": b'{"v":1,"type":"Ping"}',
    "no-v.json": b'{"type":"ping","body":{"sentAt":1}}',
    "list-takes-null.json": b'{"v":1,"type":"listTakes","body":null}',
    "exposure-both.json": compact({"v": 1, "type": "setSettings",
                                   "body": dict(settings, exposure={"auto": {}, "locked": {"bias": 1}})}),
    "no-records-sound.json": compact({"v": 1, "type": "setSettings",
                                      "body": {k: v for k, v in settings.items() if k != "recordsSound"}}),
    "nulls.json": compact({"v": 1, "type": "fileOffer",
                           "body": dict(offer, recordedAt=None, soundGaps=None, script=None)}),
    "nested.json": b'{"v":1,"type":"ping","body":{"sentAt":1,"x":' + b"[" * 31 + b"]" * 31 + b"}}",
})

def frame(channel, payload):
    return bytes([channel]) + struct.pack(">I", len(payload)) + payload

def feeds(stream, size):
    """The frame fuzzer's input: the default maximum, then the stream in feeds of `size` bytes."""
    out = bytearray([0])
    for i in range(0, len(stream), size):
        chunk = stream[i:i + size]
        out += bytes([len(chunk)]) + chunk
    return bytes(out + b"\x00")

stream = frame(0, b"abc") + frame(2, b"") + frame(1, bytes(range(40))) + frame(0, messages["ping.json"])
frames = {
    "mixed-whole.bin": feeds(stream, 255),
    "mixed-bytewise.bin": feeds(stream, 1),
    "mixed-sevens.bin": feeds(stream, 7),
    "limit-16.bin": bytes([128 + 16, 10]) + frame(1, bytes(16))[:10] + bytes([11]) + frame(1, bytes(16))[10:],
    "too-large.bin": bytes([128 + 16, 5]) + bytes([1, 0, 0, 0, 17]),
    "ff-length.bin": bytes([0, 5, 0, 0xFF, 0xFF, 0xFF, 0xFF]),
    "channel-9.bin": bytes([0, 13]) + frame(0, b"ok") + bytes([9, 0, 0, 0, 1, 0]),
}

def chunk(take, offset, data, count=None):
    return bytes.fromhex(take.replace("-", "")) + struct.pack(">qI", offset, len(data) if count is None else count) + data

chunks = {
    "empty.bin": chunk(U, 0, b""),
    "first.bin": chunk(U, 0, bytes(range(64))),
    "later.bin": chunk(P, 1048576, b"abc"),
    "negative.bin": chunk(U, -1, b"x"),
    "count-long.bin": chunk(U, 0, b"abc", 4),
    "count-short.bin": chunk(U, 0, b"abc", 2),
    "header-only-27.bin": chunk(U, 0, b"")[:27],
}

# The plan fuzzer's input: size (12 bits), chunk size - 1, whole chunks on disk, then steps.
def plan(size, chunk_size, kept, steps):
    return bytes([size >> 4, (size & 15) << 4, chunk_size - 1, kept]) + bytes(steps)

plans = {
    # Eight asked, then every chunk in order with its true length.
    "in-order.bin": plan(1000, 100, 0, [0, 8] + sum(([1, i, 0, 0, 8] for i in range(10)), [])),
    # The second chunk first, one byte short, then again whole, then the first.
    "refused-and-held.bin": plan(300, 100, 0, [0, 8, 1, 1, 255, 1, 1, 0, 1, 0, 0, 0, 8, 1, 2, 0]),
    # Chunks nobody asked for ahead of the first, and raw offsets.
    "unasked.bin": plan(2000, 64, 0, [1, 20, 0, 1, 30, 0, 2, 64, 2, 200, 0, 4, 1, 0, 0]),
    "resumed-lost.bin": plan(700, 100, 3, [0, 4, 3, 0, 4, 1, 4, 0, 1, 3, 0, 1, 6, 0]),
    "empty.bin": plan(0, 1, 0, [0, 8, 1, 0, 0, 2, 0]),
}

# The pairing fuzzer's steps: honest exchanges in both orders of answering, a refusal, and
# changed or forged messages.
pairing = {
    "computer-answers-first.bin": bytes([0, 1, 0, 2, 1, 0, 3, 1, 1]),
    "phone-answers-first.bin": bytes([0, 1, 0, 3, 1, 1, 2, 1, 0]),
    "phone-refuses.bin": bytes([0, 1, 0, 3, 0, 1]),
    "reveal-changed.bin": bytes([0, 1, 5, 1, 60, 1, 0]),
    "confirm-forged.bin": bytes([0, 1, 0, 2, 1, 4, 1, len(messages["pairConfirm.json"])]) + messages["pairConfirm.json"],
    "commit-again.bin": bytes([4, 1, len(messages["pairCommit.json"])]) + messages["pairCommit.json"] + bytes([0, 1]),
}

for name, files in (("messages", messages), ("frames", frames), ("chunks", chunks), ("plans", plans),
                    ("pairing", pairing)):
    folder = os.path.join(here, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for file, data in files.items():
        with open(os.path.join(folder, file), "wb") as f:
            f.write(data)
