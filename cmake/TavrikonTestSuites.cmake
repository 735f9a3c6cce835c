# Run after a test program is linked (cmake -P): asks the program for its
# tests and writes a ctest file with one entry per test suite, so that ctest
# starts one process per suite rather than one per test. Large suites are
# split into shards so that ctest -j can spread them.
#
# Inputs: TEST_EXECUTABLE, TEST_PREFIX, TEST_WORKING_DIR, CTEST_FILE,
# SHARD_SIZE (tests per shard of a large suite), LIST_TIMEOUT (seconds).

function(tavrikon_suites_fail message)
  # Leave no stale list behind: ctest then reports the program as not built.
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${message}")
endfunction()

if(NOT EXISTS "${TEST_EXECUTABLE}")
  tavrikon_suites_fail("Test program ${TEST_EXECUTABLE} does not exist")
endif()
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT ${LIST_TIMEOUT}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE listing_result)
if(NOT listing_result EQUAL 0)
  tavrikon_suites_fail("Listing the tests of ${TEST_EXECUTABLE} failed (${listing_result}):\n${listing}\n${listing_errors}")
endif()

# The listing: a suite line "Suite." (parameterised "Prefix/Suite." or
# typed "Suite/0.", either perhaps followed by "  # TypeParam = ..."), then
# its tests indented by two spaces ("  Name" or "  Name/0  # GetParam() = ...").
# Anything else a program prints on its standard output is ignored.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(tests_${suite} "")
  elseif(suite AND line MATCHES "^  ([A-Za-z_0-9][A-Za-z0-9_/]*)( .*)?$")
    list(APPEND tests_${suite} "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(content "# Generated after ${TEST_EXECUTABLE} was linked.\n")
set(names "")
set(total 0)
foreach(suite IN LISTS suites)
  # Disabled tests stay out, as GoogleTest leaves them out of a run.
  set(tests "")
  foreach(t IN LISTS tests_${suite})
    if(NOT t MATCHES "^DISABLED_" AND NOT suite MATCHES "^(.*/)?DISABLED_")
      list(APPEND tests "${t}")
    endif()
  endforeach()
  list(LENGTH tests count)
  if(count EQUAL 0)
    continue()
  endif()
  math(EXPR total "${total} + ${count}")
  string(REPLACE "/" "_" suite_name "${suite}")
  if(count LESS_EQUAL SHARD_SIZE)
    set(name "${TEST_PREFIX}${suite_name}")
    string(APPEND content "add_test([=[${name}]=] [==[${TEST_EXECUTABLE}]==] [=[--gtest_filter=${suite}.*]=])\n")
    list(APPEND names "${name}")
  else()
    # Shards of nearly equal size, the tests kept in the program's order.
    math(EXPR shards "(${count} + ${SHARD_SIZE} - 1) / ${SHARD_SIZE}")
    set(index 0)
    foreach(shard RANGE 1 ${shards})
      math(EXPR end "${count} * ${shard} / ${shards}")
      set(filter "")
      while(index LESS end)
        list(GET tests ${index} t)
        string(APPEND filter "${suite}.${t}:")
        math(EXPR index "${index} + 1")
      endwhile()
      string(REGEX REPLACE ":$" "" filter "${filter}")
      set(name "${TEST_PREFIX}${suite_name}.part${shard}")
      string(APPEND content "add_test([=[${name}]=] [==[${TEST_EXECUTABLE}]==] [=[--gtest_filter=${filter}]=])\n")
      list(APPEND names "${name}")
    endforeach()
  endif()
endforeach()
if(total EQUAL 0)
  tavrikon_suites_fail("${TEST_EXECUTABLE} lists no tests:\n${listing}")
endif()
list(JOIN names "]=] [=[" quoted)
string(APPEND content "set(tavrikon_suite_tests [=[${quoted}]=])\n")
string(APPEND content "# ${total} tests\n")

# Rewritten only when the list changed, so that ctest's file stays put.
file(WRITE "${CTEST_FILE}.new" "${content}")
file(COPY_FILE "${CTEST_FILE}.new" "${CTEST_FILE}" ONLY_IF_DIFFERENT)
file(REMOVE "${CTEST_FILE}.new")
