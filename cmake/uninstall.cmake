# `cmake --build BUILD --target uninstall`: removes what the last `cmake --install` of the build folder
# BUILD put into its prefix, whatever the prefix's name holds, and where it put it: below DESTDIR when
# that install was staged there, and never the same paths outside it. Every file its
# install_manifest.txt lists goes, then the folders below the prefix that are left empty, the package's
# own among them. DESTDIR need not be given again; given, it must name the folder that install wrote
# into, or nothing is removed. Run with -D build=BUILD.

foreach(record install_manifest.txt install_prefix.txt install_destdir.txt)
  if(NOT EXISTS "${build}/${record}")
    message(FATAL_ERROR "nothing to remove: ${build} has not been installed with cmake --install")
  endif()
endforeach()
file(STRINGS "${build}/install_manifest.txt" files)  # one path a line, below the prefix, without DESTDIR
file(READ "${build}/install_prefix.txt" prefix)
file(READ "${build}/install_destdir.txt" destdir)  # absolute, or empty for an install into the prefix itself

if(NOT "$ENV{DESTDIR}" STREQUAL "")
  get_filename_component(asked "$ENV{DESTDIR}" ABSOLUTE)
  if(NOT asked STREQUAL destdir)
    if(destdir STREQUAL "")
      set(wrote "${prefix} itself, without DESTDIR")
    else()
      set(wrote "${destdir}${prefix}")
    endif()
    message(FATAL_ERROR "nothing removed: the last install of ${build} wrote into ${wrote}, "
                        "and DESTDIR names ${asked} (leave DESTDIR out to remove that install)")
  endif()
endif()

set(dirs "")
foreach(f IN LISTS files)
  set(f "${destdir}${f}")
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    file(REMOVE "${f}")
    message(STATUS "Removed: ${f}")
  endif()
  get_filename_component(dir "${f}" DIRECTORY)
  list(APPEND dirs "${dir}")
endforeach()

# each folder, then its parents, as long as they lie below the prefix (below DESTDIR) and are empty;
# rmdir removes nothing that still holds anything
set(prefix "${destdir}${prefix}")
function(below_prefix dir result)  # a plain comparison: the prefix may hold any character
  string(LENGTH "${prefix}/" length)
  string(SUBSTRING "${dir}" 0 ${length} start)
  if(start STREQUAL "${prefix}/")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

foreach(dir IN LISTS dirs)
  below_prefix("${dir}" below)
  while(below AND IS_DIRECTORY "${dir}")
    execute_process(COMMAND rmdir "${dir}" RESULT_VARIABLE left OUTPUT_QUIET ERROR_QUIET)
    if(NOT left EQUAL 0)
      break()
    endif()
    message(STATUS "Removed: ${dir}/")
    get_filename_component(dir "${dir}" DIRECTORY)
    below_prefix("${dir}" below)
  endwhile()
endforeach()
