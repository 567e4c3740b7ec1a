# Run after a test program is linked: lists its tests (--gtest_list_tests)
# and writes CTEST_FILE, which registers them with ctest a suite at a time,
# "<program>/<suite>" running the suite's cases in one process. A module test
# process spends most of a second starting (the dynamic loader applying the
# sanitized libraries' relocations); once a suite instead of once a case,
# that is a few hundred starts instead of fifteen hundred.
#   -D TEST_EXECUTABLE=... -D TEST_WORKING_DIR=... -D CTEST_FILE=... -P suite_tests.cmake
get_filename_component(program "${TEST_EXECUTABLE}" NAME)
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}" TIMEOUT 60
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${program} --gtest_list_tests failed (${rc}):\n${listing}\n${errors}")
endif()

set(script "")
set(suite "")
set(cases 0)
# A suite's cases get the time of one case each and four minutes more, as
# a whole, and at most fifteen minutes: every wait inside a test has its
# own, shorter deadline. The larger suites start first (COST).
macro(add_suite)
  if(NOT suite STREQUAL "")
    math(EXPR timeout "240 + 60 * ${cases}")
    if(timeout GREATER 900)
      set(timeout 900)
    endif()
    string(APPEND script
      "add_test([==[${program}/${suite}]==] \"${TEST_EXECUTABLE}\" [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${program}/${suite}]==] PROPERTIES WORKING_DIRECTORY \"${TEST_WORKING_DIR}\""
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${timeout} COST ${cases})\n")
  endif()
endmacro()

string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    add_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(cases 0)
  elseif(line MATCHES "^  [^ ]")
    math(EXPR cases "${cases} + 1")
  endif()
endforeach()
add_suite()
file(WRITE "${CTEST_FILE}" "${script}")
