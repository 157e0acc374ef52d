# Run by CTest as it starts (a TEST_INCLUDE_FILES script written by tess_add_test):
# registers the entries of one test program, listed from the built program with
# --gtest_list_tests. The list is kept beside and made again only after the program
# was rebuilt, so a build never runs a test program and a rerun lists nothing.
#
# Given: TESS_PROGRAM (the test program), TESS_NAME (its target), TESS_BY_SUITE (one
# entry per test suite instead of per case), TESS_PROPERTIES (the entries' properties,
# as set_tests_properties arguments), TESS_ENTRIES (the kept list), TESS_INCLUDE (the
# script that gave all this: a new configuration lists again).

function(tess_write_entries)
  execute_process(COMMAND "${TESS_PROGRAM}" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    # A program that cannot list its cases still runs whole, so its failure shows.
    file(WRITE "${TESS_ENTRIES}" "add_test([==[${TESS_NAME}]==] [==[${TESS_PROGRAM}]==])\n"
      "set_tests_properties([==[${TESS_NAME}]==] PROPERTIES ${TESS_PROPERTIES})\n")
    return()
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" listing "${listing}")
  set(script "")
  set(suite "")
  foreach(line IN LISTS listing)
    # "Suite." or "Prefix/Suite.  # TypeParam = ..." opens a suite; "  Case" (with
    # "  # GetParam() = ..." after a parameterised one) is one of its cases.
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
      if(TESS_BY_SUITE)
        set(entry "${TESS_NAME}:${suite}")
        string(APPEND script "add_test([==[${entry}]==] [==[${TESS_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
          "set_tests_properties([==[${entry}]==] PROPERTIES ${TESS_PROPERTIES})\n")
      endif()
    elseif(NOT TESS_BY_SUITE AND suite AND line MATCHES "^  ([^ ]+)")
      set(entry "${TESS_NAME}:${suite}.${CMAKE_MATCH_1}")
      string(APPEND script "add_test([==[${entry}]==] [==[${TESS_PROGRAM}]==] [==[--gtest_filter=${suite}.${CMAKE_MATCH_1}]==])\n"
        "set_tests_properties([==[${entry}]==] PROPERTIES ${TESS_PROPERTIES} SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
    endif()
  endforeach()
  file(WRITE "${TESS_ENTRIES}" "${script}")
endfunction()

if(NOT EXISTS "${TESS_PROGRAM}")
  add_test("${TESS_NAME}_NOT_BUILT" "${TESS_PROGRAM}")
  return()
endif()
if(NOT EXISTS "${TESS_ENTRIES}" OR NOT "${TESS_ENTRIES}" IS_NEWER_THAN "${TESS_PROGRAM}"
   OR NOT "${TESS_ENTRIES}" IS_NEWER_THAN "${TESS_INCLUDE}" OR NOT "${TESS_ENTRIES}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
  tess_write_entries()
endif()
include("${TESS_ENTRIES}")
