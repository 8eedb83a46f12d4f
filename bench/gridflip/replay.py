#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A plain replay of a square-problem test, the reference the benchmark
measures gridflip against: read every grid, apply every move by swapping
cells, test the quarters. Prints OK or the first failing square.

    replay.py INPUT OUTPUT
"""
import sys


def main():
    with open(sys.argv[1]) as f:
        values = iter(f.read().split())
    with open(sys.argv[2]) as f:
        lines = iter(f.read().split("\n"))
    for k in range(1, int(next(values)) + 1):
        n = int(next(values))
        side = 2 * n
        grid = [[int(next(values)) & 255 for _ in range(side)] for _ in range(side)]
        for _ in range(int(next(lines))):
            line = next(lines)
            i = int(line[1:])
            if line[0] == "+":
                row = grid[i - 1]
                for c in range(n):
                    row[c], row[side - 1 - c] = row[side - 1 - c], row[c]
            else:
                for r in range(n):
                    grid[r][i - 1], grid[side - 1 - r][i - 1] = grid[side - 1 - r][i - 1], grid[r][i - 1]
        for top in (0, n):
            for left in (0, n):
                corner = grid[top][left]
                if any(grid[r][c] != corner for r in range(top, top + n) for c in range(left, left + n)):
                    print(f"square {k} fails")
                    return
    print("OK")


if __name__ == "__main__":
    main()
