# Unity builds: a target's sources compile in batches, each batch one compiler run, which
# saves most of the headers' cost per source.
# - QM_UNITY batches the libraries: every preset but native (windows, windows-x86,
#   native-release, fuzz).
# - QM_UNITY_TESTS batches the test programs as well: the windows preset, whose build is the
#   longest phase of CI.
# The native preset stays one source per unit, libraries and tests alike, so that a source
# that misses an include of its own still fails there.
#
# Sources are left out of the batches where one unit would break them:
# - the platform backends (win32/, posix/): <windows.h>'s macros (min, max, small, ...)
#   must not reach portable code, and their helpers (wide(), Handle) share names;
# - the sources below, whose file-local helpers (unnamed namespace or static) share a name
#   with another source's of the same target: among the libraries, for example, the
#   platform services' `installed` pointers, `kindOf` and `textAt` of the array and keyed
#   sources. A new source that collides shows in the unity presets' builds as a
#   redefinition or an ambiguous call: add it here.
include_guard(GLOBAL)

option(QM_UNITY "Compile the libraries as unity builds" OFF)
option(QM_UNITY_TESTS "Compile the test programs as unity builds" OFF)

set(QM_UNITY_ALONE
  assistant/app/main_road.cpp
  assistant/check/pre_check.cpp
  assistant/setup/catalogue_download.cpp
  assistant/setup/main_folder_question.cpp
  comlib/ftp_members.cpp
  lib/array/my_array.cpp
  lib/array/slices.cpp
  lib/condition/like_match.cpp
  lib/condition/matcher.cpp
  lib/environment/system_folders.cpp
  lib/files/debug_print.cpp
  lib/files/folder_waits.cpp
  lib/keyed/my_collection.cpp
  platform/clipboard.cpp
  platform/com.cpp
  platform/elevated.cpp
  platform/file_version.cpp
  platform/folder_lock.cpp
  platform/ftp.cpp
  platform/launcher.cpp
  platform/odbc.cpp
  platform/output_capture.cpp
  platform/processes.cpp
  platform/profile_text.cpp
  platform/registry.cpp
  platform/registry_text.cpp
  platform/shell_links.cpp
  platform/system_info.cpp
  runtime/dictionary.cpp
  runtime/format.cpp
  runtime/like.cpp
  runtime/list.cpp
  runtime/operators.cpp
  # test programs
  assistant/check/remedy_test.cpp
  comlib/my_dll_test.cpp
  comlib/page_browser_test.cpp
  comlib/page_members_test.cpp
  comlib/registration_member_test.cpp
  comlib/sql_screening_test.cpp
  lib/array/merge_split_test.cpp
  lib/array/push_pop_test.cpp
  lib/array/vectors_test.cpp
  lib/files/text_files_test.cpp
  lib/files/text_helpers_test.cpp
  lib/keyed/my_collection_test.cpp
  lib/webdriver/wire_test.cpp
  runtime/operators_test.cpp
  runtime/text_test.cpp
)

# qm_unity(<target> [TESTS] <sources>): called by qm_library, and with TESTS by qm_tests.
function(qm_unity target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "TESTS" "" "")
  if(ARG_TESTS)
    set(wanted ${QM_UNITY_TESTS})
    # Test sources are larger than library sources: smaller batches keep both cores busy.
    set(batch 8)
  else()
    set(wanted ${QM_UNITY})
    set(batch 16)
  endif()
  if(NOT wanted)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  foreach(src IN LISTS ARG_UNPARSED_ARGUMENTS)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${src}")
    if(rel IN_LIST QM_UNITY_ALONE OR rel MATCHES "/(win32|posix)/")
      set_source_files_properties("${src}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
