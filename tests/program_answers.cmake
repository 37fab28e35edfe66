# cmake -DPROGRAM=... -DARG=... -DEXPECT=<regex> -P program_answers.cmake
# Runs the program without any display and checks that it ends with 0 and
# prints what EXPECT matches on standard output.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})
execute_process(COMMAND ${PROGRAM} ${ARG} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${ARG} ended with ${rc}: ${err}")
endif()
if(NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "${PROGRAM} ${ARG} printed '${out}', expected to match '${EXPECT}'")
endif()
