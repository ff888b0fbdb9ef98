# A short, repeatable run of one fuzz target: a fixed random seed and number
# of runs over the committed seeds. New inputs go to a scratch folder that
# starts empty, never into the committed seeds. On a machine busy with other
# work (the run has a lower priority than the tests) the runs stop at two
# minutes, short of ctest's limit, so a slow machine runs fewer
# rather than failing.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${FUZZER} -seed=1 -runs=${RUNS} -max_total_time=120 -artifact_prefix=${SCRATCH}/ ${SCRATCH} ${SEEDS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} found a fault (exit ${result}); the input is in ${SCRATCH}")
endif()
