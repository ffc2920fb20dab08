# Helpers shared by every folder of the suite.
#
# qx47_suite_library(<Full> COMPACT <CplName> [STATIC] [TEST_BUILD] SOURCES ... [LINK <suite libs, full names>] [DEPS <other targets>])
#   Declares one suite library once and yields its full and compact builds. Both compile the same
#   sources; the compact one defines QX47_COMPACT=1 and links the compact builds of its suite
#   libraries. Both define <FULL>_EXPORTS while building, so the front-door header's export macro
#   is the same for the two. STATIC makes two static libraries instead, for code that the two
#   programs build in (the rack's shell and project code). A shared library is shipped
#   (qx47_shipping) unless it is a TEST_BUILD.
#
# qx47_shipping(<targets>...)
#   Marks programs and libraries as shipped: qx47_shipping_check searches them for the simulators.
#
# qx47_test(<name> SOURCES ... [LINK ...] [TIMEOUT <s>])
#   A GoogleTest program registered as one CTest test that runs under Wine; it links the shared
#   test support (tests/support). Built by default only with QX47_BUILD_TESTS (the tests run in
#   the x86_64 build).
#
# qx47_test_support(<name> [SOURCES ...] [INCLUDES <dirs>] [LINK ...])
#   Support that test programs of other folders use too (fixtures, rigs, hosts): a static library
#   compiled once (an interface library when it has headers only), whose include path (its folder,
#   or INCLUDES) is its usage requirement. Programs link it; no folder reaches into another's tests
#   by path. Built by default only with QX47_BUILD_TESTS.

# qx47_test_code(<targets>...)
#   Marks targets as the tests' own code (programs, support, harnesses; qx47_test and
#   qx47_test_support do it for theirs): compiled without debug information, and those that use
#   GoogleTest get the tests' precompiled header and its options (qx47_precompiled_headers).
#
# qx47_start_marks(<targets>...)
#   The targets whose code marks the program's start (include/StartMarks.h) for the start
#   benchmark: only a build with the tests has the marks (its test switches, QX47_TEST_SWITCHES);
#   in the shipped build a mark does nothing and no file is written.

function(qx47_suite_library full)
  cmake_parse_arguments(A "STATIC;TEST_BUILD" "COMPACT" "SOURCES;LINK;DEPS;INCLUDES" ${ARGN})
  string(TOUPPER "${full}" upper)
  set_property(GLOBAL PROPERTY QX47_COMPACT_OF_${full} ${A_COMPACT})
  foreach(variant full compact)
    if(variant STREQUAL "full")
      set(target ${full})
    else()
      set(target ${A_COMPACT})
    endif()
    if(A_STATIC)
      add_library(${target} STATIC ${A_SOURCES})
    else()
      add_library(${target} SHARED ${A_SOURCES})
      set_target_properties(${target} PROPERTIES DEFINE_SYMBOL ${upper}_EXPORTS PREFIX "")
    endif()
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                         PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${A_INCLUDES})
    foreach(lib ${A_LINK})
      if(variant STREQUAL "compact")
        get_property(cpl GLOBAL PROPERTY QX47_COMPACT_OF_${lib})
        if(NOT cpl)
          message(FATAL_ERROR "${full}: suite library ${lib} is not declared before it")
        endif()
        set(lib ${cpl})
      endif()
      target_link_libraries(${target} PUBLIC ${lib})
    endforeach()
    if(A_DEPS)
      target_link_libraries(${target} PUBLIC ${A_DEPS})
    endif()
    if(variant STREQUAL "compact")
      target_compile_definitions(${target} PUBLIC QX47_COMPACT=1)
    endif()
    if(NOT A_STATIC AND NOT A_TEST_BUILD)
      qx47_shipping(${target})
    endif()
  endforeach()
endfunction()

function(qx47_test_code)
  foreach(t ${ARGN})
    # It ships nowhere: without debug information it compiles and links much faster.
    target_compile_options(${t} PRIVATE -g0)
    set_target_properties(${t} PROPERTIES QX47_TEST_CODE ON)
  endforeach()
endfunction()

function(qx47_start_marks)
  if(QX47_BUILD_TESTS)
    foreach(target ${ARGN})
      target_compile_definitions(${target} PRIVATE QX47_TEST_SWITCHES=1)
    endforeach()
  endif()
endfunction()

function(qx47_shipping)
  set_property(GLOBAL APPEND PROPERTY QX47_SHIPPING ${ARGN})
endfunction()

# Three checks over the shipped binaries, with the other target's build beside this one
# (build/<other target>/bin) when it exists: no shipped binary names a simulator, a build without
# the tests puts no simulator into the programs' folder, and every function a shipped binary
# imports from the system is in the table of system functions with its first Windows version
# (tests/shipping/system-imports.txt), none newer than Windows XP in a 32-bit one. Call once, at
# the end of the top folder.
function(qx47_shipping_check)
  get_property(shipped GLOBAL PROPERTY QX47_SHIPPING)
  set(list "")
  foreach(t ${shipped})
    string(APPEND list "$<TARGET_FILE_NAME:${t}>\n")
  endforeach()
  set(list_file ${CMAKE_BINARY_DIR}/shipping.txt)
  file(GENERATE OUTPUT ${list_file} CONTENT "${list}")
  if(QX47_ARCH STREQUAL "x86_64")
    set(other i686)
  else()
    set(other x86_64)
  endif()
  set(folders ${QX47_BIN} ${CMAKE_BINARY_DIR}/../${other}/bin)
  find_program(QX47_PYTHON3 python3 REQUIRED)
  set(script ${CMAKE_SOURCE_DIR}/tests/shipping/check-shipping.py)
  add_test(NAME ShippedBinariesNameNoSimulator COMMAND ${QX47_PYTHON3} ${script} names ${list_file} ${folders})
  string(JOIN "\n" simulators ${QX47_SIM_BINARIES})
  file(WRITE ${CMAKE_BINARY_DIR}/simulators.txt "${simulators}\n")
  add_test(NAME ProgramFoldersHoldNoSimulator COMMAND ${QX47_PYTHON3} ${script} folders ${CMAKE_BINARY_DIR}/simulators.txt ${folders})
  add_test(NAME ShippedBinariesImportWhatWindowsXpHas
           COMMAND ${QX47_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/shipping/check-imports.py
                   ${CMAKE_SOURCE_DIR}/tests/shipping/system-imports.txt ${list_file} ${folders})
endfunction()

function(qx47_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LINK" ${ARGN})
  if(QX47_BUILD_TESTS)
    add_executable(${name} ${A_SOURCES})
  else()
    add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  endif()
  qx47_test_code(${name})
  target_link_libraries(${name} PRIVATE ${A_LINK} TestSupport GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${QX47_BIN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
  qx47_lane_tests(${name})
endfunction()

function(qx47_test_support name)
  cmake_parse_arguments(A "" "" "SOURCES;INCLUDES;LINK" ${ARGN})
  if(NOT A_INCLUDES)
    set(A_INCLUDES ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT A_SOURCES)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${A_INCLUDES})
    target_link_libraries(${name} INTERFACE ${A_LINK})
    return()
  endif()
  if(QX47_BUILD_TESTS)
    add_library(${name} STATIC ${A_SOURCES})
  else()
    add_library(${name} STATIC EXCLUDE_FROM_ALL ${A_SOURCES})
  endif()
  qx47_test_code(${name})
  target_include_directories(${name} PUBLIC ${A_INCLUDES})
  target_link_libraries(${name} PUBLIC ${A_LINK})
endfunction()

# A build without the tests (the i686 one) makes none of the tests' own programs and libraries
# either: rigs, stand-ins, screenshot programs and test plug-ins of the "tests" folders, and
# whatever is marked as test code, stay out of its default target (a program of the build that
# needs one still gets it). Call once, at the end of the top folder, after every target is declared.
function(qx47_leave_out_tests)
  if(QX47_BUILD_TESTS)
    return()
  endif()
  _qx47_targets_of_type("^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$" targets)
  foreach(t ${targets})
    get_target_property(dir ${t} SOURCE_DIR)
    cmake_path(RELATIVE_PATH dir BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
    get_target_property(test_code ${t} QX47_TEST_CODE)
    if(test_code OR "/${dir}/" MATCHES "/tests/")
      set_target_properties(${t} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
  endforeach()
endfunction()

# Every program and library of the suite takes the system calls that came after Windows XP through
# CLateBound (include/LateBound.h) and GetTickCount64 from the suite's own import slot (the thread
# library calls it; platform/latebound/TickImport.cpp), so that the shipped binaries start on XP.
# The slot's object goes in ahead of the libraries, so kernel32's import library never supplies
# it. Resource-only libraries and kernel drivers (linked without the standard libraries) take
# nothing. Call once, at the end of the top folder, after every target is declared.
function(qx47_late_bound_everywhere)
  _qx47_targets_of_type("^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$" targets)
  foreach(t ${targets})
    get_target_property(options ${t} LINK_OPTIONS)
    if("-nostdlib" IN_LIST options)
      continue()
    endif()
    target_link_libraries(${t} PRIVATE qx47_tick_import qx47_latebound)
  endforeach()
endfunction()

# Test lanes. A Wine session has one display pointer and focus, one table of simulated cards, one
# set of machine-wide registrations and one instance of each single-instance program; tests that
# need one of these to themselves take a lock below. scripts/test runs several lanes, each a copy
# of the prefix with its own wineserver and display, and hands each such test a lane through
# CTest's resources (test-lanes.json), so they run side by side instead of one after another;
# scripts/wine-run moves the test into its lane, or, in a run without lanes, makes them take
# turns. Each lane also has a program folder of its own (scripts/wine-session), so what such a test
# puts into the program folder (driver libraries, an updater and its files) is met by no test of
# another lane and needs no lock either; a test that writes there without a lane lock would share
# the build's folder with the other tests of the run.
set(QX47_LANE_LOCKS qx47_pointer qx47_card_registry sim_asio_registration qx47_rack_instance qx47_run_key)

# Call in the tests' folder, for tests made there; their locks are looked at once the folder is
# read, after every set_tests_properties of it.
function(qx47_lane_tests)
  foreach(t ${ARGN})
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _qx47_lane_test [[${t}]])")
  endforeach()
endfunction()

function(_qx47_lane_test t)
  get_test_property(${t} RESOURCE_LOCK locks)
  if(NOT locks)
    return()
  endif()
  set(kept ${locks})
  list(REMOVE_ITEM kept ${QX47_LANE_LOCKS})
  if(kept STREQUAL locks)
    return()
  endif()
  set_tests_properties(${t} PROPERTIES RESOURCE_LOCK "${kept}" RESOURCE_GROUPS "lanes:1")
  set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT QX47_LANE=1)
endfunction()

# Tests whose keyboard runs or topmost windows need a display with no other program's windows on
# it: they take the pointer lock, so a run with lanes gives each the display of its lane, where no
# other test opens windows. A plain ctest has one display for every test: there they run alone
# (RUN_SERIAL). Which of the two a run is, only ctest knows when it reads the tests:
# qx47_lane_run_rules. Call in the tests' folder, before their lane is looked at.
function(qx47_alone_on_display)
  foreach(t ${ARGN})
    set_property(TEST ${t} APPEND PROPERTY RESOURCE_LOCK qx47_pointer)
    set_tests_properties(${t} PROPERTIES RUN_SERIAL TRUE)
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QX47_ALONE_ON_DISPLAY ${ARGN})
endfunction()

# What a run with lanes (scripts/test: QX47_LANES_RUN=1 and ctest --resource-spec-file) changes in
# the schedule: the tests of qx47_alone_on_display run beside the others, each on its lane's
# display. CTest reads the rules from this folder's test file; call once, in the folder the top
# folder adds last, so that every test is known when they are read.
function(qx47_lane_run_rules)
  get_property(alone GLOBAL PROPERTY QX47_ALONE_ON_DISPLAY)
  if(NOT alone)
    return()
  endif()
  list(JOIN alone " " names)
  set(rules ${CMAKE_CURRENT_BINARY_DIR}/lane-run-rules.cmake)
  file(WRITE ${rules} "# Read by CTest (cmake/Suite.cmake, qx47_lane_run_rules).\n"
                      "if(\"\$ENV{QX47_LANES_RUN}\")\n"
                      "  set_tests_properties(${names} PROPERTIES RUN_SERIAL FALSE)\n"
                      "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${rules})
endfunction()

# Copies read-only data files into the program folder's "data" tree (relative path kept).
function(qx47_data base)
  foreach(f ${ARGN})
    configure_file(${base}/${f} ${QX47_BIN}/data/${f} COPYONLY)
  endforeach()
endfunction()

# Tests that register or load the simulated ASIO driver share its machine-wide registration, and
# one of them rewrites it on purpose; CTest runs them one at a time. Call in the tests' folder.
function(qx47_sim_asio_tests)
  foreach(t ${ARGN})
    if(TEST ${t})
      set_tests_properties(${t} PROPERTIES RESOURCE_LOCK sim_asio_registration)
    endif()
  endforeach()
endfunction()

# The check over the pictures the tests keep in bin/testout: none may be a single colour unless
# its test marked it so (tests/uitest). It runs after every other test of the run. Call once, at
# the end of the top folder.
function(qx47_screenshot_check)
  set(all "")
  _qx47_collect(${CMAKE_SOURCE_DIR} TESTS all)
  find_program(QX47_PYTHON3 python3 REQUIRED)
  add_test(NAME ScreenshotsShowWhatWasChecked
           COMMAND ${QX47_PYTHON3} ${CMAKE_SOURCE_DIR}/scripts/check-screenshots.py ${QX47_BIN}/testout)
  set_tests_properties(ScreenshotsShowWhatWasChecked PROPERTIES DEPENDS "${all}")
endfunction()

# Sets out to the targets of the source tree whose type matches the regular expression.
function(_qx47_targets_of_type type_regex out)
  set(targets "")
  _qx47_collect(${CMAKE_SOURCE_DIR} BUILDSYSTEM_TARGETS targets)
  set(kept "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "${type_regex}")
      list(APPEND kept ${t})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# Appends to out the directory property of dir and of every folder below it in the source tree
# (folders of outside libraries added from elsewhere are left out).
function(_qx47_collect dir property out)
  get_property(here DIRECTORY ${dir} PROPERTY ${property})
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(found ${${out}} ${here})
  foreach(sub ${subdirs})
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${sub}" NORMALIZE inside)
    if(inside)
      _qx47_collect(${sub} ${property} found)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Precompiled headers. Nearly every source parses windows.h, the MFC-compatible layer and the same
# standard headers, which costs more than most of them compile; three precompiled headers made once
# serve every target: one for the programs and libraries that build on the layer (QxMfc), one with
# GoogleTest for their tests, and one with GoogleTest without the layer for the tests of targets
# that do not build on it (the simulators, the plug-in editor classes): the layer's names would
# collide with theirs. The layer itself has its own (it builds the layer's exports). The tests'
# headers serve the tests' own code only (qx47_test_code), which is compiled at -O1, a good part
# faster than at -O2 (the code under test is built by its own targets, optimised as shipped); a
# precompiled header is only used by sources compiled with its options (GCC can fail on one made
# at another optimisation level). Sources that include these headers again cost nothing. Call
# once, at the end of the top folder, after every target is declared.
set(QX47_TEST_CODE_OPTIONS -g0 -O1)
set(QX47_PCH_HEADERS <windows.h> <string> <vector> <memory> <functional> <algorithm> <map> <atomic>)

function(qx47_precompiled_headers)
  set(donor ${CMAKE_BINARY_DIR}/pch/PchDonor.cpp)
  file(CONFIGURE OUTPUT ${donor} CONTENT "// Compiles nothing: its target only makes the precompiled header others reuse.\n")
  target_precompile_headers(QxMfc PRIVATE ${QX47_PCH_HEADERS} <QxMfc.h>)
  add_library(qx47_pch OBJECT EXCLUDE_FROM_ALL ${donor})
  target_link_libraries(qx47_pch PRIVATE QxMfc)
  target_precompile_headers(qx47_pch PRIVATE ${QX47_PCH_HEADERS} <QxMfc.h>)
  add_library(qx47_test_pch OBJECT EXCLUDE_FROM_ALL ${donor})
  target_link_libraries(qx47_test_pch PRIVATE QxMfc GTest::gtest)
  target_compile_options(qx47_test_pch PRIVATE ${QX47_TEST_CODE_OPTIONS})
  target_precompile_headers(qx47_test_pch PRIVATE ${QX47_PCH_HEADERS} <QxMfc.h> <gtest/gtest.h>)
  add_library(qx47_gtest_pch OBJECT EXCLUDE_FROM_ALL ${donor})
  target_link_libraries(qx47_gtest_pch PRIVATE GTest::gtest)
  target_compile_options(qx47_gtest_pch PRIVATE ${QX47_TEST_CODE_OPTIONS})
  target_precompile_headers(qx47_gtest_pch PRIVATE ${QX47_PCH_HEADERS} <gtest/gtest.h>)

  set(targets "")
  _qx47_collect(${CMAKE_SOURCE_DIR} BUILDSYSTEM_TARGETS targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR t MATCHES "^(QxMfc|qx47_pch|qx47_test_pch|qx47_gtest_pch)$")
      continue()
    endif()
    _qx47_links_to(${t} QxMfc on_layer)
    _qx47_links_to(${t} GTest::gtest on_gtest)
    get_target_property(test_code ${t} QX47_TEST_CODE)
    if(on_gtest AND test_code)
      target_compile_options(${t} PRIVATE ${QX47_TEST_CODE_OPTIONS})
      if(on_layer)
        target_precompile_headers(${t} REUSE_FROM qx47_test_pch)
      else()
        target_precompile_headers(${t} REUSE_FROM qx47_gtest_pch)
      endif()
    elseif(on_layer)
      target_precompile_headers(${t} REUSE_FROM qx47_pch)
    endif()
  endforeach()
endfunction()

# Whether target t links lib, directly or through the libraries it links.
function(_qx47_links_to t lib out)
  get_target_property(real ${lib} ALIASED_TARGET)
  if(NOT real)
    set(real ${lib})
  endif()
  set(seen "")
  set(todo ${t})
  set(${out} OFF PARENT_SCOPE)
  while(todo)
    list(POP_FRONT todo cur)
    if(cur STREQUAL lib OR cur STREQUAL real)
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${cur} OR cur IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${cur})
    get_target_property(aliased ${cur} ALIASED_TARGET)
    if(aliased)
      list(APPEND todo ${aliased})
      continue()
    endif()
    get_target_property(type ${cur} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${cur} LINK_LIBRARIES)
    endif()
    get_target_property(ilinks ${cur} INTERFACE_LINK_LIBRARIES)
    foreach(l ${links} ${ilinks})
      if(l AND NOT l MATCHES "NOTFOUND$" AND NOT l MATCHES "^\\$<")
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
endfunction()
