# SPDX-License-Identifier: MIT
# cmake -DVERDICTS=docs/verdicts.md -DOUT=FILE -DVERSION=x.y.z -P verdict_tables.cmake
# Writes the document on the four-argument programs (their arguments, verdict
# lines, exit statuses and verdict tables) to FILE under a title naming the
# version; a FILE ending in .txt gets CR LF line ends.
file(READ ${VERDICTS} text)
# Its own title gives way to one that says which release it describes.
string(FIND "${text}" "\n" end)
if(NOT text MATCHES "^# " OR end EQUAL -1)
  message(FATAL_ERROR "${VERDICTS}: no title line \"# ...\" first")
endif()
string(SUBSTRING "${text}" ${end} -1 text)
set(text "# Contest checkers ${VERSION}: verdicts${text}")
if(OUT MATCHES "\\.txt$")
  string(REPLACE "\n" "\r\n" text "${text}")
endif()
file(WRITE ${OUT} "${text}")
