#!/usr/bin/env python3
"""Writes a large square-problem test: input.txt, output.txt, answer.txt.

    generate.py DIR KIND [SQUARES=10] [N=100] [MOVES=200000] [SEED=1]

KIND is rows or columns: every move of the test is of that kind. Each square
starts with four uniform quarters (random values), is scrambled by MOVES
random moves, and the contestant output lists the same moves in reverse
order, which restores it (every move undoes itself), so gridflip must pass.
Moves of one kind commute, so the scrambled grid follows from how often each
row (or column) was hit: an odd count reverses it.
"""
import os
import random
import sys


def main():
    if len(sys.argv) < 3 or sys.argv[2] not in ("rows", "columns"):
        sys.exit(__doc__)
    folder, kind = sys.argv[1], sys.argv[2]
    squares, n, moves, seed = (int(a) for a in (sys.argv[3:] + ["10", "100", "200000", "1"][len(sys.argv) - 3:])[:4])
    rng = random.Random(seed)
    side = 2 * n
    sign = "+" if kind == "rows" else "-"
    with open(os.path.join(folder, "input.txt"), "w") as inp, \
         open(os.path.join(folder, "output.txt"), "w", newline="") as out, \
         open(os.path.join(folder, "answer.txt"), "w") as ans:
        inp.write(f"{squares}\n")
        for _ in range(squares):
            quarter = [rng.randrange(256) for _ in range(4)]
            grid = [[quarter[(r >= n) * 2 + (c >= n)] for c in range(side)] for r in range(side)]
            hits = [rng.randrange(1, side + 1) for _ in range(moves)]
            odd = [False] * (side + 1)
            for k in hits:
                odd[k] = not odd[k]
            for k in range(1, side + 1):
                if not odd[k]:
                    continue
                if kind == "rows":
                    grid[k - 1].reverse()
                else:
                    column = [grid[r][k - 1] for r in range(side)][::-1]
                    for r in range(side):
                        grid[r][k - 1] = column[r]
            inp.write(f"{n}\n")
            inp.write("\n".join(" ".join(map(str, row)) for row in grid) + "\n")
            out.write(f"{moves}\r\n")
            out.write("".join(f"{sign}{k}\r\n" for k in reversed(hits)))
            ans.write("1\n")


if __name__ == "__main__":
    main()
