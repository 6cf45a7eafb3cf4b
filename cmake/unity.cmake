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
#   with another source's of the same target. A new source that collides shows in the
#   unity presets' builds as a redefinition or an ambiguous call: add it here.
include_guard(GLOBAL)

option(QM_UNITY "Compile the libraries as unity builds" OFF)
option(QM_UNITY_TESTS "Compile the test programs as unity builds" OFF)

set(QM_UNITY_ALONE
  assistant/app/main_road.cpp
  assistant/browser/card_login.cpp
  assistant/browser/driver_calls.cpp
  assistant/browser/page_anomalies.cpp
  assistant/browser/session.cpp
  assistant/browser/single_window_host.cpp
  assistant/browser/tabs.cpp
  assistant/check/environment_check.cpp
  assistant/check/pre_check.cpp
  assistant/check/remedy.cpp
  assistant/common/check_state.cpp
  assistant/common/launch_methods.cpp
  assistant/common/list_helpers.cpp
  assistant/common/runner.cpp
  assistant/common/start_param.cpp
  assistant/common/workbook_helpers.cpp
  assistant/setup/app_setup.cpp
  assistant/setup/catalogue_download.cpp
  assistant/setup/download_chunks.cpp
  assistant/setup/ftp_hand_off.cpp
  assistant/setup/item_catalogue.cpp
  assistant/setup/list_dispatch.cpp
  assistant/setup/main_folder.cpp
  assistant/setup/main_folder_question.cpp
  assistant/setup/workbook_check.cpp
  assistant/window/environment_form.cpp
  comlib/array_extract.cpp
  comlib/db_members.cpp
  comlib/ftp_members.cpp
  comlib/page_members.cpp
  lib/array/array_access.cpp
  lib/array/cols_rows.cpp
  lib/array/column_write.cpp
  lib/array/conversions.cpp
  lib/array/factories.cpp
  lib/array/find.cpp
  lib/array/index_filter.cpp
  lib/array/insert_remove.cpp
  lib/array/join.cpp
  lib/array/my_array.cpp
  lib/array/range_spec.cpp
  lib/array/slices.cpp
  lib/array/sorts.cpp
  lib/array/value_rules.cpp
  lib/array/vectors.cpp
  lib/condition/arith.cpp
  lib/condition/evaluate.cpp
  lib/condition/evaluate_gate.cpp
  lib/condition/expr_functions.cpp
  lib/condition/group_extract.cpp
  lib/condition/like_match.cpp
  lib/condition/matcher.cpp
  lib/condition/pattern.cpp
  lib/condition/regexp.cpp
  lib/condition/regexp_analysis.cpp
  lib/condition/regexp_charset.cpp
  lib/condition/regexp_compiler.cpp
  lib/condition/regexp_matcher.cpp
  lib/condition/regexp_parser.cpp
  lib/condition/sheet_evaluate.cpp
  lib/condition/sheet_functions.cpp
  lib/environment/chrome_preferences.cpp
  lib/environment/install_paths.cpp
  lib/environment/installed_apps.cpp
  lib/environment/os_info.cpp
  lib/environment/regexp_by_mode.cpp
  lib/environment/system_folders.cpp
  lib/files/binary_files.cpp
  lib/files/debug_print.cpp
  lib/files/folder_changes.cpp
  lib/files/folder_info.cpp
  lib/files/folder_waits.cpp
  lib/files/kj_files.cpp
  lib/files/launch.cpp
  lib/files/text_helpers.cpp
  lib/keyed/collection_filter.cpp
  lib/keyed/hash_table_build.cpp
  lib/keyed/json_reader.cpp
  lib/keyed/json_writer.cpp
  lib/keyed/my_collection.cpp
  lib/net/my_ftp.cpp
  lib/net/post_get.cpp
  lib/net/xml_reader.cpp
  lib/settings/settings.cpp
  lib/webdriver/values.cpp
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
  runtime/collection.cpp
  runtime/convert.cpp
  runtime/datetime.cpp
  runtime/dictionary.cpp
  runtime/format.cpp
  runtime/like.cpp
  runtime/list.cpp
  runtime/operators.cpp
  runtime/variant.cpp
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
