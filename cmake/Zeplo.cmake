# Helpers for the system's programs and libraries.  Where ZPM_NO_INSTALL is
# set (the test tree), they build but are not installed.

# zpm_add_program(NAME SOURCES...): a program in bin/ linked to the platform.
# Programs export their symbols so that the platform finds their resource
# table (ZpmResourceTable) through the module handle 0.
function(zpm_add_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE zeplo-pm)
  set_target_properties(${name} PROPERTIES
    ENABLE_EXPORTS ON
    BUILD_RPATH "$ORIGIN/../lib"
    INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  if(NOT ZPM_NO_INSTALL)
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endfunction()

# The system's libraries go to <prefix>/lib/zeplo whatever the platform's
# library directory is (lib/<multiarch> on Debian), since the programs look
# for them in ../lib/zeplo beside themselves.
set(ZPM_INSTALL_DLLDIR lib/zeplo)

# zpm_add_dll(NAME SOURCES...): one of the system's libraries, built as
# lib/zeplo/NAME.DLL (an ordinary ELF shared object under the system's own
# file name), everything hidden but what is exported with PM_API.
function(zpm_add_dll name)
  add_library(${name} MODULE ${ARGN})
  target_link_libraries(${name} PRIVATE zeplo-pm)
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".DLL" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${ZPM_DLL_DIR}
    BUILD_RPATH "$ORIGIN/.."
    INSTALL_RPATH "$ORIGIN/../../${CMAKE_INSTALL_LIBDIR}")
  if(NOT ZPM_NO_INSTALL)
    install(TARGETS ${name} LIBRARY DESTINATION ${ZPM_INSTALL_DLLDIR})
  endif()
endfunction()

# zpm_embed_file(TARGET SYMBOL FILE): compiles FILE into TARGET as
#   extern "C" const unsigned char SYMBOL[]; extern "C" const unsigned long SYMBOL_size;
# (hidden), for resource tables that carry bitmaps.
function(zpm_embed_file target symbol file)
  get_filename_component(abs ${file} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.c)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DSYMBOL=${symbol} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${abs} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    COMMENT "Embedding ${file}")
  target_sources(${target} PRIVATE ${out})
endfunction()
