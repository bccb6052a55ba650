# Runs one scenario: cmake -DZANBEX=... -DSCRIPT=FILE.zs -DWORK=DIR [-DSHARE=DIR] -P RunScenario.cmake
# A fresh program directory WORK gets FILE.setup/ (when there is one); the transcript must equal
# FILE.expected when that exists, else the run must exit 0. ZANBEX_UPDATE_EXPECTED=1 in the
# environment writes the transcript into FILE.expected instead of comparing.
string(REGEX REPLACE "\\.zs$" "" base "${SCRIPT}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
# FILE.samples (a marker file): the directory starts with the installed data and samples.
if(EXISTS "${base}.samples" AND SHARE)
  file(GLOB installed "${SHARE}/*")
  file(COPY ${installed} DESTINATION "${WORK}")
endif()
if(IS_DIRECTORY "${base}.setup")
  file(COPY "${base}.setup/" DESTINATION "${WORK}")
endif()
if(SHARE)
  set(ENV{ZANBEX_SHARE} "${SHARE}")
endif()
execute_process(COMMAND "${ZANBEX}" --headless --dir "${WORK}" --script "${SCRIPT}"
  WORKING_DIRECTORY "${WORK}"
  OUTPUT_VARIABLE transcript ERROR_VARIABLE errors RESULT_VARIABLE code)
file(WRITE "${WORK}.transcript" "${transcript}")
if(DEFINED ENV{ZANBEX_UPDATE_EXPECTED} AND NOT "$ENV{ZANBEX_UPDATE_EXPECTED}" STREQUAL "0")
  file(WRITE "${base}.expected" "${transcript}")
  message(STATUS "wrote ${base}.expected (exit ${code})")
  return()
endif()
if(EXISTS "${base}.expected")
  file(READ "${base}.expected" expected)
  if(NOT transcript STREQUAL expected)
    # The diff goes straight to the test's output, unwrapped.
    execute_process(COMMAND diff -u "${base}.expected" "${WORK}.transcript")
    message(FATAL_ERROR "transcript differs from ${base}.expected (exit ${code}) ${errors}")
  endif()
elseif(NOT code EQUAL 0)
  execute_process(COMMAND cat "${WORK}.transcript")
  message(FATAL_ERROR "exit ${code} ${errors}")
endif()
