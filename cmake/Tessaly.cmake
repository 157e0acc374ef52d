# Helpers shared by every folder's CMakeLists.txt.

# Folders are added as they come into being, so a half-built tree still configures.
function(tess_add_subdir dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# tess_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [QT])
# One test executable, run by CTest as one test. Every test runs Qt offscreen.
set(TESS_TEST_DIR ${CMAKE_BINARY_DIR}/tests)
function(tess_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tess_testsupport ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TESS_TEST_DIR})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TESS_SOURCE_DIR=${CMAKE_SOURCE_DIR};TESS_PROGRAM_DIR=${TESS_PROGRAM_DIR};TESS_SHIPPED_DIR=${TESS_SHIPPED_DIR};QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu"
    TIMEOUT 600)
  # The web engine (Chromium, started by every test of the program's windows) frees some
  # of its own objects with another size than it allocated them with. AddressSanitizer
  # cannot tell its frames from ours for that check, so it is off only where the engine
  # runs; every other report stays on there.
  if(TESS_SANITIZE AND (tess_apptest IN_LIST T_LIBS OR tess_app IN_LIST T_LIBS OR tess_browser IN_LIST T_LIBS))
    set_property(TEST ${name} APPEND PROPERTY
      ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
  endif()
endfunction()

# tess_add_bench(NAME SOURCES ... LIBS ...): a Google Benchmark program, built and run by
# scripts/bench only (target `benchmarks`), so a test build does not wait for it.
function(tess_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${B_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${B_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY TESS_BENCHMARKS ${name})
endfunction()

# tess_forbid_links(<target> FORBIDDEN <lib>...): fails the configure step when
# <target> reaches any of the forbidden libraries through its links, so a layer that
# must stay without windows cannot gain them by an added link.
function(tess_forbid_links target)
  cmake_parse_arguments(F "" "" "FORBIDDEN" ${ARGN})
  get_target_property(pending ${target} LINK_LIBRARIES)
  set(seen)
  while(pending)
    list(POP_FRONT pending lib)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib IN_LIST F_FORBIDDEN)
      message(FATAL_ERROR "${target} must not link ${lib}")
    endif()
    get_target_property(more ${lib} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND pending ${more})
    endif()
  endwhile()
endfunction()
