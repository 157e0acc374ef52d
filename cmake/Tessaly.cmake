# Helpers shared by every folder's CMakeLists.txt.

# Folders are added as they come into being, so a half-built tree still configures.
function(tess_add_subdir dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# The archive's shou is the order database's shou with a plain, non-unique id: rows are
# copied both ways with "select *", and a row can be archived twice. Derived from
# data/order.sql, so both keep exactly the same columns in the same order; `out` gets
# its CREATE TABLE statement. The shipped archive and the layout upgrade both use it.
function(tess_archive_shou_table out)
  set(order_sql_file ${CMAKE_SOURCE_DIR}/data/order.sql)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${order_sql_file})
  file(READ ${order_sql_file} order_sql)
  string(REGEX MATCH "CREATE TABLE shou \\([^;]*\\);" shou_table "${order_sql}")
  string(REPLACE "id INTEGER PRIMARY KEY AUTOINCREMENT" "id INTEGER" archive_shou_table "${shou_table}")
  if(NOT archive_shou_table OR archive_shou_table STREQUAL shou_table)
    message(FATAL_ERROR "order.sql: cannot derive the archive's shou table")
  endif()
  set(${out} "${archive_shou_table}" PARENT_SCOPE)
endfunction()

# The subsystem whose tests a tests/ folder holds, where the names differ: the label
# of its entries (`ctest -L orders`). Every other folder is its own subsystem.
set(TESS_TEST_SUBSYSTEMS frame=app login=app shops=app details=orders grid=orders list=orders merge=orders
  split=orders goods=download webreader=download parser=editor regions=editor import_reports=import
  templates=printing report=platform shipment=waybills)
function(tess_test_subsystem out)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" folder "${folder}")
  foreach(pair ${TESS_TEST_SUBSYSTEMS})
    if(pair MATCHES "^${folder}=(.*)")
      set(folder ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# tess_add_test(NAME [CASES | BY_SUITE] SOURCES a.cpp b.cpp LIBS lib1 lib2
#               [ENVIRONMENT_MODIFICATION ...])
# One test executable, run by CTest as one entry named NAME, labelled with its
# subsystem. Starting a test program costs a fraction of a second, so only programs
# whose cases each run for seconds are split: CASES makes an entry of every case,
# "NAME:Suite.Case" (`ctest -R Suite.Case` runs one), so that a slow program shares
# the parallel run; BY_SUITE makes one entry per suite, "NAME:Suite", for a program
# whose suites start something costly once (a private print server). Split programs
# are listed when CTest starts (cmake/TestEntries.cmake). Every test runs Qt offscreen.
set(TESS_TEST_DIR ${CMAKE_BINARY_DIR}/tests)
function(tess_add_test name)
  cmake_parse_arguments(T "CASES;BY_SUITE" "" "SOURCES;LIBS;ENVIRONMENT_MODIFICATION" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tess_testsupport ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TESS_TEST_DIR})
  tess_test_subsystem(label)
  # The web engine (Chromium, started by every test of the program's windows) frees some
  # of its own objects with another size than it allocated them with. AddressSanitizer
  # cannot tell its frames from ours for that check, so it is off only in the programs
  # that load the engine, linked or as the module the browser control opens, and in
  # those that start a program which does (the option passes to it); every other report
  # stays on there. Which they are is known once every target is defined.
  if(TESS_SANITIZE)
    # A deferred call's arguments are read when it runs: the name is written in now.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL tess_mark_engine_loaded [[${name}]])")
    list(APPEND T_ENVIRONMENT_MODIFICATION
      "ASAN_OPTIONS=string_append:$<$<BOOL:$<TARGET_PROPERTY:${name},TESS_ENGINE_LOADED>>::new_delete_type_mismatch=0>")
  endif()
  # A ceiling for a hung program only (the waits inside have theirs, tests/support/
  # TestTime.h): a whole suite of a program whose cases print runs for many minutes on
  # a loaded machine. Instrumented code runs several times slower.
  set(timeout 1800)
  if(TESS_SANITIZE OR TESS_TSAN)
    set(timeout 5400)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;TESS_SOURCE_DIR=${CMAKE_SOURCE_DIR};TESS_PROGRAM_DIR=${TESS_PROGRAM_DIR};TESS_SHIPPED_DIR=${TESS_SHIPPED_DIR};QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu")
  if(NOT T_CASES AND NOT T_BY_SUITE)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${timeout} LABELS ${label})
    if(T_ENVIRONMENT_MODIFICATION)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT_MODIFICATION "${T_ENVIRONMENT_MODIFICATION}")
    endif()
    return()
  endif()
  set(properties "ENVIRONMENT [==[${environment}]==] TIMEOUT ${timeout} LABELS ${label}")
  if(T_ENVIRONMENT_MODIFICATION)
    string(APPEND properties " ENVIRONMENT_MODIFICATION [==[${T_ENVIRONMENT_MODIFICATION}]==]")
  endif()
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_entries_include.cmake)
  file(GENERATE OUTPUT ${include} CONTENT
"set(TESS_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(TESS_NAME ${name})
set(TESS_BY_SUITE ${T_BY_SUITE})
set(TESS_PROPERTIES [===[${properties}]===])
set(TESS_ENTRIES [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_entries.cmake]==])
set(TESS_INCLUDE [==[${include}]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/TestEntries.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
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

# tess_linked_targets(<out> <target> [RUNNING]): every target that <target> links in the
# end, directly or through the libraries it links. With RUNNING, also every target built
# for it or for those libraries to use when they run (add_dependencies: a module they
# open, a program they start), with all that each of these links and uses in turn.
function(tess_linked_targets out target)
  cmake_parse_arguments(L "RUNNING" "" "" ${ARGN})
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending lib)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    set(properties INTERFACE_LINK_LIBRARIES)
    get_target_property(imported ${lib} IMPORTED)
    get_target_property(type ${lib} TYPE)
    # Whatever links a program or module comes with it; a static library's own links
    # are in its interface.
    if(NOT imported AND (lib STREQUAL target OR (L_RUNNING AND type MATCHES "^(EXECUTABLE|MODULE_LIBRARY|SHARED_LIBRARY)$")))
      list(APPEND properties LINK_LIBRARIES)
    endif()
    if(L_RUNNING AND NOT imported)
      list(APPEND properties MANUALLY_ADDED_DEPENDENCIES)
    endif()
    foreach(property ${properties})
      get_target_property(more ${lib} ${property})
      if(more)
        list(APPEND pending ${more})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# tess_forbid_links(<target> FORBIDDEN <lib>...): fails the configure step when
# <target> reaches any of the forbidden libraries through its links, so a layer that
# must stay without windows cannot gain them by an added link.
function(tess_forbid_links target)
  cmake_parse_arguments(F "" "" "FORBIDDEN" ${ARGN})
  tess_linked_targets(linked ${target})
  foreach(lib ${linked})
    if(lib IN_LIST F_FORBIDDEN)
      message(FATAL_ERROR "${target} must not link ${lib}")
    endif()
  endforeach()
endfunction()

# Marks a program in which the web engine runs, linked, opened or in a program it starts
# (property TESS_ENGINE_LOADED).
function(tess_mark_engine_loaded target)
  tess_linked_targets(reached ${target} RUNNING)
  if(Qt6::WebEngineCore IN_LIST reached)
    set_property(TARGET ${target} PROPERTY TESS_ENGINE_LOADED ON)
  endif()
endfunction()
