# A short, repeatable run of one fuzz target: a fixed random seed and number
# of runs over the committed seeds. New inputs go to a scratch folder that
# starts empty, never into the committed seeds.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${FUZZER} -seed=1 -runs=${RUNS} -artifact_prefix=${SCRATCH}/ ${SCRATCH} ${SEEDS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} found a fault (exit ${result}); the input is in ${SCRATCH}")
endif()
