# SPDX-License-Identifier: MIT
# What each program does, for the NAME line of its forms' pages
# ("PROGRAM-CONVENTION \- SUMMARY, under JUDGE"), the validator flags a form
# knows (CHECKERS_MAN_FLAGS_PROGRAM-CONVENTION, each described in its notes),
# and the date every page carries.
set(CHECKERS_MAN_DATE 2026-12-21)
set(CHECKERS_MAN_SUMMARY_gridflip
    "judge the square-grid problem: replay the contestant's row and column moves on each square and test that each of its four quarters holds one value")
set(CHECKERS_MAN_SUMMARY_linematch
    "compare the first line of the contestant's output with the first line of the answer, byte for byte once CRs are left out")
set(CHECKERS_MAN_SUMMARY_check
    "compare the contestant's output with the answer as two sequences of integers")
set(CHECKERS_MAN_FLAGS_gridflip-kattis values)
