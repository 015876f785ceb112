# One soak run: the aim bot plays ROUNDS rounds on spawn layout LAYOUT with SEED; the
# program must exit 0 and its summary line must count every round, none undecided.
#   cmake -DPROGRAM=... -DLAYOUT=0 -DSEED=1 -DROUNDS=250 -P soak.cmake
foreach(var PROGRAM LAYOUT SEED ROUNDS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "soak.cmake: -D${var}=... is required")
  endif()
endforeach()

execute_process(
  COMMAND ${PROGRAM} --headless --match --bot aim --matches ${ROUNDS} --layout ${LAYOUT} --seed ${SEED}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "layout ${LAYOUT} seed ${SEED}: exit status ${status}\n${err}\n${out}")
endif()

# The summary is the last line of the output.
string(STRIP "${out}" out)
string(FIND "${out}" "\n" cut REVERSE)
if(cut GREATER -1)
  math(EXPR cut "${cut} + 1")
  string(SUBSTRING "${out}" ${cut} -1 summary)
else()
  set(summary "${out}")
endif()
string(JSON rounds ERROR_VARIABLE bad GET "${summary}" rounds)
if(bad)
  message(FATAL_ERROR "layout ${LAYOUT} seed ${SEED}: no summary line (${bad})\n${out}")
endif()
string(JSON undecided GET "${summary}" undecided)
if(NOT rounds EQUAL ROUNDS OR NOT undecided EQUAL 0)
  message(FATAL_ERROR
    "layout ${LAYOUT} seed ${SEED}: ${rounds} of ${ROUNDS} rounds, ${undecided} undecided\n${summary}")
endif()
message(STATUS "layout ${LAYOUT} seed ${SEED}: ${summary}")
