"""Counts the drill holes of an Excellon file on its own, for comparison with Talvoren's reading.

Prints "route" when the file mills slots (G00/G01 positioning, M15 plunges), whose coordinate
lines are no holes; otherwise one line per hole: the plot move Talvoren must make of it,
x = 2 (X + 6000) and y = 2 (Y + 5000), each coordinate kept from the line before when missing.
"""
import re
import sys

NUMBER = re.compile(r" *(-?\d*)")


def leading_integer(text):
    digits = NUMBER.match(text).group(1)
    return int(digits) if digits not in ("", "-") else 0


def main(path):
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").splitlines()
    if any(re.match(r"(G0[01]|M15)", line) for line in lines):
        print("route")
        return
    x, y = "12000", "10000"
    for line in lines:
        if not line or line[0] not in "XY":
            continue
        y_at = line.find("Y")
        if line[0] == "X":
            part = line[1:y_at] if y_at >= 0 else line[1:19]
            x = str(2 * (leading_integer(part) + 6000))
        if y_at >= 0:
            y = str(2 * (leading_integer(line[y_at + 1:y_at + 11]) + 5000))
        print(f"PA{x},{y};")


main(sys.argv[1])
