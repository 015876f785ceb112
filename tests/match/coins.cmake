# Coins against knock-outs: headless rounds played by each bot with each seed, every
# trace read by trace_coins. A round's coins must be the kill coins of the distinct
# computer pieces knocked out in it; no piece is out twice, no round decided twice.
#   cmake -DPROGRAM=... -DCHECK=... -DCONTENT=data -DBOTS="aim;random" -DSEEDS="1;2"
#         -DROUNDS=40 -DWORK=dir -P coins.cmake
# The traces stay in WORK (coins-<bot>-<seed>.jsonl) for a look after a failure.
foreach(var PROGRAM CHECK CONTENT BOTS SEEDS ROUNDS WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "coins.cmake: -D${var}=... is required")
  endif()
endforeach()

file(MAKE_DIRECTORY ${WORK})
set(failed "")
foreach(bot ${BOTS})
  foreach(seed ${SEEDS})
    set(trace ${WORK}/coins-${bot}-${seed}.jsonl)
    execute_process(
      COMMAND ${PROGRAM} --headless --match --bot ${bot} --matches ${ROUNDS} --seed ${seed}
              --content ${CONTENT} --events ${trace}
      RESULT_VARIABLE status
      OUTPUT_VARIABLE out
      ERROR_VARIABLE err)
    if(NOT status STREQUAL "0")
      message(FATAL_ERROR "${bot} seed ${seed}: exit status ${status}\n${err}\n${out}")
    endif()
    execute_process(
      COMMAND ${CHECK} ${trace} ${CONTENT}
      RESULT_VARIABLE status
      OUTPUT_VARIABLE report
      ERROR_VARIABLE err)
    string(STRIP "${report}" report)
    message(STATUS "${bot} seed ${seed}, ${ROUNDS} rounds: ${report}${err}")
    if(NOT status STREQUAL "0")
      list(APPEND failed "${bot} seed ${seed}")
    endif()
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "coins do not match the knock-outs: ${failed} (traces in ${WORK})")
endif()
