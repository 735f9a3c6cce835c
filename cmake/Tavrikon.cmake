# Shared helpers for the area libraries, tests, benchmarks and fuzz targets.

# Unity builds: each library and test program is compiled in batches of its
# files, so the Qt, standard and GoogleTest headers are read once per batch
# instead of once per file. Files join their target's batches in the order the
# target lists them (globbed lists are sorted by name). A file whose
# file-local names clash with another's is mended by renaming the helper; a
# file with its own compile definitions stays out by itself. Sixteen files a
# batch rather than eight: the compile jobs of a cold build take about a tenth
# less time.
option(TAVRIKON_UNITY_BUILD "Compile libraries and test programs in batches of files" ON)
set(TAVRIKON_UNITY_BATCH_SIZE 16 CACHE STRING "Files per unity batch")
function(tavrikon_unity target)
  if(TAVRIKON_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${TAVRIKON_UNITY_BATCH_SIZE})
  endif()
endfunction()

# Warnings of the project's own code (Qt, GoogleTest and Google Benchmark are
# system headers and stay out). Off, each for an idiom used on purpose: unused
# parameters (interfaces whose default bodies do nothing); missing field
# initializers (aggregates name only the members a rule table or a test case
# needs, and GCC warns for every omitted member of class type, though it is
# value-initialised); subobject linkage in unity builds (a batch #includes the
# .cpp files, so GCC takes a file's anonymous-namespace types for a header's;
# a build with TAVRIKON_UNITY_BUILD=OFF still reports a real header).
set(TAVRIKON_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND TAVRIKON_UNITY_BUILD)
  list(APPEND TAVRIKON_WARNINGS $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()
# A new warning fails the build. GCC is the compiler the code is kept clean
# with; other compilers (clang for the libFuzzer build) only report theirs.
option(TAVRIKON_WERROR "Treat warnings in the project's own code as errors (GCC)" ON)
if(TAVRIKON_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND TAVRIKON_WARNINGS -Werror)
endif()

set(TAVRIKON_TEST_OPTIMIZATION "-O1" CACHE STRING "Optimisation flag of the test programs' own code")

# Precompiled headers, only in builds that compile without ccache (a cold CI
# run: CCACHE_DISABLE set when configuring, or no ccache installed). Reading
# the Qt, standard and GoogleTest headers is several seconds of every batch;
# loading them precompiled is about one. With ccache they stay off: GCC writes
# a different header file on every build, so ccache could not share the
# objects that use it between clones, and a warm build is hits anyway.
# Two headers are precompiled, each once: one for the libraries (and the
# benchmarks), one for the test programs (their optimisation and GoogleTest's
# macros differ). GCC takes a precompiled header only where the macros it was
# made with are defined alike, and -Winvalid-pch with -Werror makes any
# mismatch fail the build: a header that does not fit never builds silently
# and never builds wrongly. QtTest stays out: its headers test the QT_*_LIB
# macros, which differ between targets.
set(TAVRIKON_PCH "auto" CACHE STRING "Precompiled headers: auto (where no ccache compiles), ON or OFF")
if(TAVRIKON_PCH STREQUAL "auto")
  if(TAVRIKON_CCACHE_IN_USE)
    set(TAVRIKON_USE_PCH OFF)
  else()
    set(TAVRIKON_USE_PCH ON)
  endif()
else()
  set(TAVRIKON_USE_PCH ${TAVRIKON_PCH})
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(TAVRIKON_USE_PCH OFF)
endif()
set(TAVRIKON_PCH_HEADERS
  <algorithm> <array> <atomic> <cmath> <functional> <map> <memory> <mutex> <optional> <set> <string>
  <unordered_map> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QLocale>
  <QObject> <QPointer> <QSet> <QString> <QStringList> <QTemporaryDir> <QTimer> <QVariant>
  <QApplication> <QCheckBox> <QComboBox> <QGridLayout> <QHBoxLayout> <QHeaderView> <QLabel>
  <QLineEdit> <QMessageBox> <QPushButton> <QTableView> <QVBoxLayout> <QWidget>)
# tavrikon_pch_holder(<holder> <optimisation flags> <libraries...>): an
# object library that only makes the precompiled header others reuse.
function(tavrikon_pch_holder holder optimisation)
  set(src "${PROJECT_BINARY_DIR}/${holder}.cpp")
  if(NOT EXISTS "${src}")
    file(WRITE "${src}" "// Makes the precompiled header that other targets reuse.\n")
  endif()
  add_library(${holder} OBJECT "${src}")
  set_target_properties(${holder} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  # -pthread: every user has it (it defines _REENTRANT, which headers test).
  target_compile_options(${holder} PRIVATE ${TAVRIKON_WARNINGS} ${optimisation} -pthread)
  # The Widgets headers without QT_WIDGETS_LIB: a macro the header was made
  # with must be defined alike wherever it is used, and every target has Core.
  target_include_directories(${holder} PRIVATE $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(${holder} PRIVATE ${ARGN})
  target_precompile_headers(${holder} PRIVATE ${TAVRIKON_PCH_HEADERS} ${TAVRIKON_PCH_EXTRA_HEADERS})
endfunction()
# tavrikon_pch(<target> lib|test)
function(tavrikon_pch target kind)
  if(NOT TAVRIKON_USE_PCH)
    return()
  endif()
  if(NOT TARGET tavrikon_pch_${kind})
    if(kind STREQUAL "test")
      set(TAVRIKON_PCH_EXTRA_HEADERS <gtest/gtest.h>)
      tavrikon_pch_holder(tavrikon_pch_test "${TAVRIKON_TEST_OPTIMIZATION}" Qt6::Core GTest::gtest GTest::gmock)
    else()
      tavrikon_pch_holder(tavrikon_pch_lib "" Qt6::Core)
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM tavrikon_pch_${kind})
endfunction()

# tavrikon_area(<target> SOURCES ... [DEPENDS ...] [QT ...])
# One static library per area; include paths are rooted at src/ so that
# headers are included as "area/file.h".
function(tavrikon_area target)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS;QT" ${ARGN})
  add_library(${target} STATIC ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${TAVRIKON_WARNINGS})
  target_link_libraries(${target} PUBLIC Qt6::Core ${A_DEPENDS})
  foreach(q IN LISTS A_QT)
    target_link_libraries(${target} PUBLIC Qt6::${q})
  endforeach()
  tavrikon_unity(${target})
  tavrikon_pch(${target} lib)
endfunction()

# tavrikon_test(<name> SOURCES ... DEPENDS ...)
# One GoogleTest program per area; GUI tests run offscreen.
function(tavrikon_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # The test code itself is compiled with less optimisation (the libraries it
  # tests keep theirs): it is a third of all compiling.
  target_compile_options(${name} PRIVATE ${TAVRIKON_WARNINGS} ${TAVRIKON_TEST_OPTIMIZATION})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_DEPENDS} tavrikon_testsupport GTest::gtest GTest::gmock)
  tavrikon_unity(${name})
  tavrikon_pch(${name} test)
  tavrikon_register_suites(${name})
endfunction()

# ctest runs each test suite of a program in one process (a process per test
# cost about a third of the test run in start-up alone); a suite of more than
# TAVRIKON_TEST_SHARD_SIZE tests is split into shards that run side by side.
# The entries are named <program>.<Suite> (or <program>.<Suite>.part<N>);
# GoogleTest's output names the test that failed. The list is made when the
# program is linked, as gtest_discover_tests does.
set(TAVRIKON_TEST_SHARD_SIZE 10 CACHE STRING "Tests per ctest entry of a large test suite")
# Suites that drive real outside programs (fldigi, flrig, WSJT-X, Hamlib's
# daemons) with time limits of their own: they take the "real_peers" lock, as
# the scripts that start whole programs do, so that they never crowd each
# other off a busy machine; a cost makes ctest start them early (see
# tests/interop/CMakeLists.txt).
set(TAVRIKON_REAL_PEER_SUITES
  "^(interop_xmlrpc_peers_tests|interop_wsjtx_commander_tests|interop_hamlib_cat_tests|interop_tci_panorama_tests)\\.|RealPeersTest")
# Suites that listen in real time to a real engine's sound on a private sound
# server (the speech synthesizer): on a crowded machine the sound breaks off
# and the engine gives the text up, so they run alone.
set(TAVRIKON_SERIAL_SUITES "^app_tests\\.SpeechRoad$")
set(TAVRIKON_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/TavrikonTestSuites.cmake")
function(tavrikon_register_suites name)
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    BYPRODUCTS "${ctest_file}"
    COMMAND "${CMAKE_COMMAND}"
      -D "TEST_EXECUTABLE=$<TARGET_FILE:${name}>"
      -D "TEST_PREFIX=${name}."
      -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
      -D "CTEST_FILE=${ctest_file}"
      -D "SHARD_SIZE=${TAVRIKON_TEST_SHARD_SIZE}"
      -D "LIST_TIMEOUT=300"
      -P "${TAVRIKON_TEST_SUITES_SCRIPT}"
    VERBATIM)
  # What ctest reads: the suites once the program is built, otherwise an
  # entry that fails and says so.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(WRITE "${include_file}"
"if(EXISTS [==[${ctest_file}]==])
  include([==[${ctest_file}]==])
  set_tests_properties(\${tavrikon_suite_tests} PROPERTIES
    ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;TAVRIKON_SOURCE_DIR=${PROJECT_SOURCE_DIR}]==])
  foreach(t IN LISTS tavrikon_suite_tests)
    if(t MATCHES [==[${TAVRIKON_REAL_PEER_SUITES}]==])
      set_tests_properties(\${t} PROPERTIES RESOURCE_LOCK real_peers COST 30)
    endif()
    if(t MATCHES [==[${TAVRIKON_SERIAL_SUITES}]==])
      set_tests_properties(\${t} PROPERTIES RUN_SERIAL TRUE)
    endif()
  endforeach()
else()
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()


# tavrikon_area_tests(<area> [EXTRA sources...] [DEPENDS libraries...])
# The test program of an area from every *Test.cpp beside the call, linked
# with the area's libraries that exist in this build.
function(tavrikon_area_tests area)
  cmake_parse_arguments(T "" "" "EXTRA;DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  if(NOT sources)
    return()
  endif()
  set(deps ${T_DEPENDS})
  foreach(t tavrikon_${area} tavrikon_${area}_ui)
    if(TARGET ${t})
      list(APPEND deps ${t})
    endif()
  endforeach()
  tavrikon_test(${area}_tests SOURCES ${sources} ${T_EXTRA} DEPENDS ${deps})
endfunction()

# qt_add_resources makes an object library per resource of a static library
# (<library>_resources_<N>); it holds only rcc's output, yet inherits
# AUTOMOC and would get a moc step and a compile of its own. Called once at
# the end of the top-level file, when every directory is known.
function(tavrikon_resource_objects_without_moc dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "OBJECT_LIBRARY" AND t MATCHES "_resources_[0-9]+$")
      set_target_properties(${t} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tavrikon_resource_objects_without_moc("${sub}")
  endforeach()
endfunction()
