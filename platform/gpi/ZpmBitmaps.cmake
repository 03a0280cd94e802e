# Bitmap resources for a program or module.
#
# zpm_bitmap_resources(TARGET NAME ID FILE [ID FILE ...]) compiles the bitmap
# files into TARGET and generates the header NAME.h (on TARGET's include
# path) that defines the macro NAME: the table entries of those bitmaps.  A
# module lists them in its one resource table beside its dialogs:
#
#   CMakeLists.txt:  zpm_bitmap_resources(ZEPSPC SPC_BITMAPS
#                      2100 pictures/2100.bmp 2101 pictures/2101.bmp)
#   resources.c:     #include "pm/pm.h"
#                    #include "SPC_BITMAPS.h"
#                    static const RESOURCEENTRY entries[] = {
#                        {RT_DIALOG, 2005, &dlgSpace, sizeof dlgSpace},
#                        SPC_BITMAPS
#                    };
#                    ZPM_RESOURCE_TABLE(entries);
#
# GpiLoadBitmap(hps, hmod, 2100, 0, 0) then finds the picture through the
# module's handle (0 for the program itself).  The files must be in the
# platform's first bitmap format (see platform/gpi/bmpfile.h).
set(ZPM_BITMAP_HEADER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/BitmapHeader.cmake CACHE INTERNAL "")

function(zpm_bitmap_resources target name)
  set(args ${ARGN})
  list(LENGTH args n)
  math(EXPR odd "${n} % 2")
  if(n EQUAL 0 OR odd)
    message(FATAL_ERROR "zpm_bitmap_resources(${target} ${name}): give ID FILE pairs")
  endif()
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/bitmaps_${target})
  set(header ${out_dir}/${name}.h)
  set(pairs "")
  set(deps "")
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET args ${i} id)
    list(GET args ${j} file)
    get_filename_component(abs ${file} ABSOLUTE)
    list(APPEND pairs "${id}=${abs}")
    list(APPEND deps ${abs})
  endforeach()
  string(REPLACE ";" "|" pairs_arg "${pairs}")
  add_custom_command(OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -DOUT=${header} -DNAME=${name} "-DPAIRS=${pairs_arg}" -P ${ZPM_BITMAP_HEADER_SCRIPT}
    DEPENDS ${deps} ${ZPM_BITMAP_HEADER_SCRIPT}
    COMMENT "Bitmap resources ${name}"
    VERBATIM)
  target_sources(${target} PRIVATE ${header})
  target_include_directories(${target} PRIVATE ${out_dir})
endfunction()
