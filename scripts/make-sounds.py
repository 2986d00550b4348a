#!/usr/bin/env python3
"""Writes the program's confirmation sounds (data/OK.wav, FAIL.wav, tada.wav): short sine tones,
16-bit mono, 22050 Hz. Run from the top of the checkout after changing a tone."""
import math
import struct
import wave

RATE = 22050


def tone(notes, path, vol=0.35):
    frames = bytearray()
    for freq, dur in notes:
        n = int(RATE * dur)
        for i in range(n):
            t = i / RATE
            # short attack and release so the tone does not click
            env = min(1.0, i / (0.005 * RATE), (n - i) / (0.02 * RATE))
            v = 0 if freq == 0 else vol * env * (
                math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(4 * math.pi * freq * t)) / 1.25
            frames += struct.pack('<h', int(v * 32767))
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


tone([(1046.5, 0.09), (0, 0.03), (1568, 0.12)], 'data/OK.wav')
tone([(220, 0.18), (0, 0.06), (175, 0.35)], 'data/FAIL.wav')
tone([(523.25, 0.12), (659.25, 0.12), (783.99, 0.12), (1046.5, 0.35)], 'data/tada.wav')
