# Helpers for the code folders. A folder's CMakeLists.txt names its targets once; sources
# and tests are found by globbing, so adding a file never means editing a CMakeLists.txt
# (CONFIGURE_DEPENDS makes the build notice new files without a manual re-configure).
#
# Layout of a code folder:
#   foo.cpp, foo.h         portable code, built on every target
#   foo_test.cpp           tests, beside the code they test
#   posix/, win32/         platform backends: only the current platform's is built
#   testdata/              test fixtures (QM_TESTDATA points here, and it is also
#                          reachable as "testdata/..." because tests run in the folder)

include_guard(GLOBAL)
include(unity)

if(WIN32)
  set(QM_PLATFORM_SUBDIR win32)
else()
  set(QM_PLATFORM_SUBDIR posix)
endif()

set(QM_TEST_TIMEOUT 600 CACHE STRING "Seconds before ctest gives up on one test program")
set(QM_TEST_RESULTS_DIR ${CMAKE_BINARY_DIR}/test-results)

# Natively, lld links the test programs (large with the sanitizers and debug information) in
# about half the time of the default linker; tools/build-and-test.sh installs it, and where
# it is missing the default linker is used.
if(NOT CMAKE_CROSSCOMPILING)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld QM_HAVE_LLD)
  if(QM_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# The test child program (platform/testing/child/): built into a folder of its own, so that
# its path is known when the tests are configured; every test program finds it through
# QM_TEST_CHILD_PROGRAM.
set(QM_TEST_CHILD_DIR ${CMAKE_BINARY_DIR}/test-child)
set(QM_TEST_CHILD_PROGRAM ${QM_TEST_CHILD_DIR}/qm_test_child${CMAKE_EXECUTABLE_SUFFIX})

# The resources that test programs share across the suite, for qm_tests' LOCKS: ctest never
# runs two programs holding the same lock at once.
#   processes    ends processes by name, or runs programs under names tests end by name
#   drives       drive letters of the Wine prefix (dosdevices links)
#   fixed-paths  C:\.zolv, C:\Tavrel软件, the desktop or AppData of the shared prefix
#   registry     fixture imports, COM registrations in the shared prefix
#   display      windows, the cursor, screen captures
#   browser      the browser and its driver
set(QM_TEST_LOCKS processes drives fixed-paths registry display browser)

# Warnings for our own targets only: third-party code (googletest) is built without them.
function(qm_code_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(_qm_folder out_var dir)
  if(IS_ABSOLUTE "${dir}")
    set(abs "${dir}")
  else()
    get_filename_component(abs "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(${out_var} "${abs}" PARENT_SCOPE)
endfunction()

# A path as a Windows program under Wine sees it (Wine maps Z: to the Unix root). Must not
# end in a backslash when it goes into a list.
function(_qm_wine_path out_var path)
  string(REPLACE "/" "\\" win "${path}")
  set(${out_var} "Z:${win}" PARENT_SCOPE)
endfunction()

# The chromedriver program that browser tests and timing programs start, as a Windows path:
# tools/test-chromedriver.sh (Debian's chromedriver, detached and bounded in time); under
# Wine the Windows program that starts it (cmake/wine_chromedriver.cpp says why).
function(qm_test_chromedriver out_var)
  if(CMAKE_CROSSCOMPILING)
    _qm_wine_path(driver "${CMAKE_BINARY_DIR}/qm_wine_chromedriver.exe")
  else()
    _qm_wine_path(driver "${PROJECT_SOURCE_DIR}/tools/test-chromedriver.sh")
  endif()
  set(${out_var} "${driver}" PARENT_SCOPE)
endfunction()

# qm_library(<target> <dirs> [DEPS <targets or libraries>...])
#
# A static library of the *.cpp files of <dirs> (one folder, or a ;-list of folders built as
# one link unit) plus each folder's current-platform subfolder; tests, fuzz targets and
# benchmarks excluded. A library without sources yet becomes an INTERFACE library so that
# dependants configure. Includes are written from the repository root:
# #include "runtime/variant.h".
function(qm_library target dirs)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "DEPS")
  set(sources)
  foreach(dir IN LISTS dirs)
    _qm_folder(abs "${dir}")
    file(GLOB found CONFIGURE_DEPENDS
      "${abs}/*.cpp"
      "${abs}/${QM_PLATFORM_SUBDIR}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "_(test|fuzz|bench)\\.cpp$")

  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    qm_code_options(${target})
    qm_unity(${target} ${sources})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The environment of a test program that runs in <abs>: its fixtures, where gtest writes its
# XML, and under Wine the build's own prefix and the users' code page.
function(_qm_test_environment out_var abs)
  if(CMAKE_CROSSCOMPILING)
    _qm_wine_path(testdata "${abs}/testdata")
    _qm_wine_path(child "${QM_TEST_CHILD_PROGRAM}")
    # Forward slashes here: a trailing backslash would escape the list's next ';'.
    set(results "Z:${QM_TEST_RESULTS_DIR}/")
    # The same settings as tools/wine-test.sh, so that a plain ctest also runs in the
    # build's own prefix with the users' code page (936) rather than in ~/.wine.
    set(env
      "QM_TESTDATA=${testdata}"
      "QM_TEST_CHILD_PROGRAM=${child}"
      "GTEST_OUTPUT=xml:${results}"
      "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix"
      "WINEARCH=win64"
      "WINEDEBUG=-all"
      "WINEDLLOVERRIDES=mscoree,mshtml="
      "LOCPATH=${CMAKE_BINARY_DIR}/locale"
      "LC_ALL=zh_CN.UTF-8")
  else()
    set(env
      "QM_TESTDATA=${abs}/testdata"
      "QM_TEST_CHILD_PROGRAM=${QM_TEST_CHILD_PROGRAM}"
      "GTEST_OUTPUT=xml:${QM_TEST_RESULTS_DIR}/"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  set(${out_var} "${env}" PARENT_SCOPE)
endfunction()

# One precompiled header of googletest (which brings most standard headers) and the few
# others the tests use most, made once and taken by every test program: parsing googletest
# is a third of a test source's compile time. Kept small, because every source loads it
# whole. The compiler checks that a program's options match the header's and
# otherwise reads the headers as usual, so a mismatch costs time, never correctness.
function(_qm_test_pch)
  if(TARGET qm_test_pch)
    return()
  endif()
  add_library(qm_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/test_pch.cpp)
  target_link_libraries(qm_test_pch PRIVATE qm::gtest_main)
  target_include_directories(qm_test_pch PRIVATE ${PROJECT_SOURCE_DIR})
  qm_code_options(qm_test_pch)
  target_precompile_headers(qm_test_pch PRIVATE <gtest/gtest.h> <algorithm> <optional> <string_view>)
endfunction()

# qm_tests(<target> <dir> [DEPS <targets>...] [LOCKS <resources>...])
#
# One test program of all <dir>/*_test.cpp (and those of the current platform's subfolder),
# registered as ONE ctest test: under Wine every process start costs time, so the cases are
# not discovered one by one. The program runs in <dir>, with QM_TESTDATA = <dir>/testdata
# and QM_TEST_CHILD_PROGRAM = the test child program. LOCKS names the shared resources
# (QM_TEST_LOCKS) that the program touches on either target; any other name stops the
# configure.
function(qm_tests target dir)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "DEPS;LOCKS")
  _qm_folder(abs "${dir}")
  foreach(lock IN LISTS ARG_LOCKS)
    if(NOT lock IN_LIST QM_TEST_LOCKS)
      message(FATAL_ERROR "qm_tests(${target}): unknown lock '${lock}' (known: ${QM_TEST_LOCKS})")
    endif()
  endforeach()

  file(GLOB sources CONFIGURE_DEPENDS
    "${abs}/*_test.cpp"
    "${abs}/${QM_PLATFORM_SUBDIR}/*_test.cpp")
  # No test programs where nothing can run them (the 32-bit Windows build): building them
  # would only cost CI time; the 64-bit build compiles the same sources.
  if(NOT sources OR QM_FUZZ OR (CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR))
    return()
  endif()

  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} qm::gtest_main)
  qm_code_options(${target})
  _qm_test_pch()
  target_precompile_headers(${target} REUSE_FROM qm_test_pch)
  qm_unity(${target} TESTS ${sources})
  if(TARGET qm_test_child)
    add_dependencies(${target} qm_test_child)
  endif()

  # ctest prefixes the command with CMAKE_CROSSCOMPILING_EMULATOR (wine) by itself.
  add_test(NAME ${target} COMMAND ${target} WORKING_DIRECTORY "${abs}")

  _qm_test_environment(env "${abs}")
  # The label tells tools/build-and-test.sh that the program writes gtest XML.
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "${env}"
    TIMEOUT ${QM_TEST_TIMEOUT}
    LABELS gtest)
  if(ARG_LOCKS)
    set_tests_properties(${target} PROPERTIES RESOURCE_LOCK "${ARG_LOCKS}")
  endif()
endfunction()

# qm_com_module(<target> <dir> OUTPUT_NAME <name> [DEPS <targets>...])
#
# An in-process COM server, on Windows only (elsewhere nothing is made): the *.cpp of <dir>
# linked with DEPS into <name>.dll, exporting what <dir>/*.def lists and nothing else, with
# the resources of <dir>/*.rc. The resource scripts are compiled by windres directly (they
# must not see the C++ options); files they embed are looked up in <dir>, and every
# <dir>/*.tlb is a dependency. 64-bit builds define QM_WIN64 for them.
function(qm_com_module target dir)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "OUTPUT_NAME" "DEPS")
  _qm_folder(abs "${dir}")
  file(GLOB sources CONFIGURE_DEPENDS "${abs}/*.cpp")
  file(GLOB defs CONFIGURE_DEPENDS "${abs}/*.def")
  file(GLOB scripts CONFIGURE_DEPENDS "${abs}/*.rc")
  file(GLOB embedded CONFIGURE_DEPENDS "${abs}/*.tlb")
  set(rc_flags)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    list(APPEND rc_flags -DQM_WIN64)
  endif()
  set(objects)
  foreach(rc IN LISTS scripts)
    get_filename_component(stem "${rc}" NAME_WE)
    set(obj "${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_rc.obj")
    add_custom_command(OUTPUT "${obj}"
      COMMAND ${CMAKE_RC_COMPILER} -O coff ${rc_flags} -I "${abs}" -i "${rc}" -o "${obj}"
      DEPENDS "${rc}" ${embedded}
      VERBATIM)
    list(APPEND objects "${obj}")
  endforeach()
  add_library(${target} MODULE ${sources} ${defs} ${objects})
  set_source_files_properties(${objects} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME "${ARG_OUTPUT_NAME}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # The .def names the entry points undecorated; the linker matches them to their
    # stdcall symbols (DllRegisterServer@0) and exports the plain names.
    target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup)
  endif()
  qm_code_options(${target})
endfunction()

# qm_benchmarks(<target> <dir> [DEPS <targets>...])
#
# One Google Benchmark program of <dir>/*_bench.cpp. Not a test: never registered with ctest.
function(qm_benchmarks target dir)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "DEPS")
  _qm_folder(abs "${dir}")

  file(GLOB sources CONFIGURE_DEPENDS "${abs}/*_bench.cpp")
  if(NOT sources)
    return()
  endif()

  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
  qm_code_options(${target})
endfunction()

# qm_fuzzers(<dir> [DEPS <targets>...])
#
# Every <dir>/<name>_fuzz.cpp defines LLVMFuzzerTestOneInput for one parser of outside text.
# - In the `fuzz` preset (QM_FUZZ, clang) each becomes the libFuzzer program <name>_fuzz;
#   the target `fuzzers` builds them all (tools/fuzz.sh runs one for a bounded time).
# - In every build that runs tests each becomes the test program <name>_fuzz_replay, which
#   feeds every file of <dir>/testdata/<name>_corpus/ to the target once, so that a finding
#   kept in the corpus stays a regression test on both targets.
function(qm_fuzzers dir)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "DEPS")
  _qm_folder(abs "${dir}")
  file(GLOB sources CONFIGURE_DEPENDS "${abs}/*_fuzz.cpp")
  foreach(src IN LISTS sources)
    get_filename_component(stem "${src}" NAME_WE)          # <name>_fuzz
    string(REGEX REPLACE "_fuzz$" "" name "${stem}")
    if(QM_FUZZ)
      add_executable(${stem} ${src})
      target_link_libraries(${stem} PRIVATE ${ARG_DEPS})
      target_link_options(${stem} PRIVATE -fsanitize=fuzzer)
      qm_code_options(${stem})
      add_dependencies(fuzzers ${stem})
    elseif(NOT (CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR))
      set(target ${stem}_replay)
      add_executable(${target} ${src} ${PROJECT_SOURCE_DIR}/cmake/fuzz_replay.cpp)
      target_compile_definitions(${target} PRIVATE QM_FUZZ_CORPUS="${name}_corpus")
      target_link_libraries(${target} PRIVATE ${ARG_DEPS} qm::gtest_main)
      qm_code_options(${target})
      add_test(NAME ${target} COMMAND ${target} WORKING_DIRECTORY "${abs}")
      _qm_test_environment(env "${abs}")
      set_tests_properties(${target} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${QM_TEST_TIMEOUT}
                           LABELS gtest)
    endif()
  endforeach()
endfunction()

# qm_check_directions()
#
# Called once, after every folder is added. Writes the links of our own targets (target, its
# top folder, the targets it links) to target_links.txt in the build folder and registers the
# test that holds them and every #include against tools/include_directions.txt. The links are
# read here, at configure time, because CMake knows them exactly; the test reads the file.
function(_qm_collect_targets out_var dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${sub}" NORMALIZE ours)
    if(ours)
      _qm_collect_targets(more "${sub}")
      list(APPEND targets ${more})
    endif()
  endforeach()
  set(${out_var} "${targets}" PARENT_SCOPE)
endfunction()

function(qm_check_directions)
  _qm_collect_targets(targets "${PROJECT_SOURCE_DIR}")
  set(lines "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${dir}")
    string(REGEX REPLACE "/.*" "" folder "${rel}")
    if(folder STREQUAL "")
      set(folder ".")
    endif()
    set(deps "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${target} LINK_LIBRARIES)
      if(direct)
        list(APPEND deps ${direct})
      endif()
    endif()
    get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND deps ${iface})
    endif()
    list(REMOVE_DUPLICATES deps)
    string(APPEND lines "${target}\t${folder}\t${deps}\n")
  endforeach()
  set(links_file "${CMAKE_BINARY_DIR}/target_links.txt")
  file(WRITE "${links_file}" "${lines}")

  if(NOT CMAKE_CROSSCOMPILING AND NOT QM_FUZZ)
    add_test(NAME qm_include_directions
      COMMAND /usr/bin/python3 "${PROJECT_SOURCE_DIR}/tools/check_include_directions.py"
              "${PROJECT_SOURCE_DIR}" "${links_file}")
  endif()
endfunction()
