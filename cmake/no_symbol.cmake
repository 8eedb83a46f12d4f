# SPDX-License-Identifier: MIT
# cmake -DNM=nm -DPROGRAM=file -DSYMBOL=name -P no_symbol.cmake
# Fails when PROGRAM defines or refers to SYMBOL, or has no symbol table to
# tell (a stripped file would pass for the wrong reason).
execute_process(COMMAND ${NM} ${PROGRAM} OUTPUT_VARIABLE symbols ERROR_VARIABLE errors
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} ${PROGRAM} failed: ${errors}")
endif()
if(NOT symbols MATCHES "[ \t]main\n")
  message(FATAL_ERROR "${PROGRAM} has no symbol table to look for ${SYMBOL} in")
endif()
if(symbols MATCHES "[ \t]${SYMBOL}\n")
  message(FATAL_ERROR "${PROGRAM} links ${SYMBOL}")
endif()
