#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a large square-problem test: input.txt, output.txt, answer.txt.

    generate.py DIR KIND [SQUARES=10] [N=100] [MOVES=200000] [SEED=1]

KIND is rows, columns or mixed. Each square starts with four uniform quarters
(random values), is scrambled, and the contestant output of MOVES moves
restores it (every move undoes itself), so gridflip must pass.

rows, columns: every move is of that kind. The input is scrambled by the
output's moves; moves of one kind commute, so the scrambled grid follows from
how often each row (or column) was hit: an odd count reverses it.

mixed: rows and columns at random. Those do not commute, so the input is
scrambled by a short random sequence S (1,000 moves), replayed here; the
output is a random sequence X, X again in reverse order (which undoes X),
then S in reverse: MOVES moves, or one fewer when MOVES - 1,000 is odd.
"""
import os
import random
import sys

SCRAMBLE = 1000  # the length of S


def mirror(grid, row, k):
    side = len(grid)
    if row:
        grid[k - 1].reverse()
    else:
        column = [grid[r][k - 1] for r in range(side)][::-1]
        for r in range(side):
            grid[r][k - 1] = column[r]


def main():
    if len(sys.argv) < 3 or sys.argv[2] not in ("rows", "columns", "mixed"):
        sys.exit(__doc__)
    folder, kind = sys.argv[1], sys.argv[2]
    squares, n, moves, seed = (int(a) for a in (sys.argv[3:] + ["10", "100", "200000", "1"][len(sys.argv) - 3:])[:4])
    rng = random.Random(seed)
    side = 2 * n
    with open(os.path.join(folder, "input.txt"), "w") as inp, \
         open(os.path.join(folder, "output.txt"), "w", newline="") as out, \
         open(os.path.join(folder, "answer.txt"), "w") as ans:
        inp.write(f"{squares}\n")
        for _ in range(squares):
            quarter = [rng.randrange(256) for _ in range(4)]
            grid = [[quarter[(r >= n) * 2 + (c >= n)] for c in range(side)] for r in range(side)]
            if kind == "mixed":
                scramble = [(rng.random() < 0.5, rng.randrange(1, side + 1)) for _ in range(min(SCRAMBLE, moves))]
                for row, k in scramble:
                    mirror(grid, row, k)
                x = [(rng.random() < 0.5, rng.randrange(1, side + 1)) for _ in range((moves - len(scramble)) // 2)]
                sequence = x + x[::-1] + scramble[::-1]
            else:
                row = kind == "rows"
                sequence = [(row, rng.randrange(1, side + 1)) for _ in range(moves)]
                odd = [False] * (side + 1)
                for _, k in sequence:
                    odd[k] = not odd[k]
                for k in range(1, side + 1):
                    if odd[k]:
                        mirror(grid, row, k)
                sequence.reverse()
            inp.write(f"{n}\n")
            inp.write("\n".join(" ".join(map(str, r)) for r in grid) + "\n")
            out.write(f"{len(sequence)}\r\n")
            out.write("".join(f"{'+' if row else '-'}{k}\r\n" for row, k in sequence))
            ans.write("1\n")


if __name__ == "__main__":
    main()
