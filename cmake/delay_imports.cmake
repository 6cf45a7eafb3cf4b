# Delay-loaded system libraries for a Windows program: a DLL named here is loaded on the first
# call into it rather than before the program's entry, so a program that needs a library
# only later (the network, cryptography, ODBC) does not map and initialise it while it
# starts. The import libraries of the mingw sysroot are turned into delay-import libraries
# by dlltool (their functions only: data exports cannot be delay-loaded and stay with the
# ordinary import library, which is still linked after them).
#
#   qm_delay_imports(TARGET lib...)   e.g. qm_delay_imports(qmHelper winhttp ws2_32)
#
# 64-bit only: the 32-bit import libraries name their functions with stdcall decorations.
function(qm_delay_imports target)
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8 OR NOT CMAKE_DLLTOOL OR NOT CMAKE_NM)
    return()
  endif()
  set(outputs)
  foreach(lib IN LISTS ARGN)
    find_library(QM_IMPORT_LIB_${lib} NAMES lib${lib}.a ${lib} REQUIRED)
    set(out ${CMAKE_BINARY_DIR}/delay-imports/lib${lib}_delay.a)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DDLLTOOL=${CMAKE_DLLTOOL}
              -DIMPORT_LIB=${QM_IMPORT_LIB_${lib}} -DOUT=${out}
              -P ${PROJECT_SOURCE_DIR}/cmake/delay_import_lib.cmake
      DEPENDS ${QM_IMPORT_LIB_${lib}} ${PROJECT_SOURCE_DIR}/cmake/delay_import_lib.cmake
      COMMENT "Delay-import library for ${lib}" VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${target}_delay_imports DEPENDS ${outputs})
  add_dependencies(${target} ${target}_delay_imports)
  # After the last of the libraries that call into them (the linker takes an import from
  # the first library after the call that offers it), and before the ordinary import
  # libraries that the platform library brings.
  target_link_libraries(${target} PRIVATE qm_lib qm_platform ${outputs})
  # A library linked in a new place could bring an ordinary import back, silently: the
  # program's import table must not name a delayed DLL.
  if(CMAKE_OBJDUMP)
    add_test(NAME ${target}_delay_imports
             COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:${target}>
                     "-DLIBRARIES=${ARGN}" -P ${PROJECT_SOURCE_DIR}/cmake/delay_import_lib.cmake)
  endif()
endfunction()
