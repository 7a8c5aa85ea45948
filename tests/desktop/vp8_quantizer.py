"""The quantizer index (0 finest to 127 coarsest) each picture of a VP8 WebM file was coded with, read
from the pictures' own headers: what the encoder's quality setting chooses, whatever the pictures show."""

import subprocess


class _BoolReader:
    """VP8's boolean entropy decoder, enough of it to read the frame header's fields."""

    def __init__(self, data):
        self.data, self.at = data, 2
        self.value = (data[0] << 8) | data[1]
        self.range, self.shifted = 255, 0

    def bit(self, probability=128):
        split = 1 + (((self.range - 1) * probability) >> 8)
        if self.value >= split << 8:
            self.range -= split
            self.value -= split << 8
            answer = 1
        else:
            self.range = split
            answer = 0
        while self.range < 128:
            self.value <<= 1
            self.range <<= 1
            self.shifted += 1
            if self.shifted == 8:
                self.shifted = 0
                if self.at < len(self.data):
                    self.value |= self.data[self.at]
                self.at += 1
        return answer

    def number(self, bits):
        value = 0
        for _ in range(bits):
            value = (value << 1) | self.bit()
        return value

    def skip_signed_if_flagged(self, bits):
        if self.bit():
            self.number(bits + 1)


def picture_quantizer(packet):
    """(key picture, base quantizer index) of one VP8 picture."""
    key = not packet[0] & 1
    header = _BoolReader(packet[10 if key else 3:])
    if key:
        header.number(2)  # colour space, clamping
    if header.bit():  # segmentation
        update_map, update_data = header.bit(), header.bit()
        if update_data:
            header.bit()
            for _ in range(4):
                header.skip_signed_if_flagged(7)
            for _ in range(4):
                header.skip_signed_if_flagged(6)
        if update_map:
            for _ in range(3):
                if header.bit():
                    header.number(8)
    header.number(1 + 6 + 3)  # filter type, level, sharpness
    if header.bit() and header.bit():  # loop filter deltas, updated
        for _ in range(8):
            header.skip_signed_if_flagged(6)
    header.number(2)  # partitions
    return key, header.number(7)


def quantizers(path):
    """[(key picture, quantizer index)] of the file's video pictures in order."""
    ivf = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:v:0", "-c", "copy", "-f", "ivf", "-"],
                         capture_output=True, timeout=60).stdout
    found, at = [], 32
    while at + 12 <= len(ivf):
        size = int.from_bytes(ivf[at:at + 4], "little")
        found.append(picture_quantizer(ivf[at + 12:at + 12 + size]))
        at += 12 + size
    return found
