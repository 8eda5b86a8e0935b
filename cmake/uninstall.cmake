# `cmake --build BUILD --target uninstall`: removes what `cmake --install` of the build folder BUILD
# put into its prefix, whatever the prefix's name holds: every file its install_manifest.txt lists,
# then the folders below the prefix that are left empty, the package's own among them.
# Run with -D build=BUILD.

if(NOT EXISTS "${build}/install_manifest.txt" OR NOT EXISTS "${build}/install_prefix.txt")
  message(FATAL_ERROR "nothing to remove: ${build} has not been installed with cmake --install")
endif()
file(STRINGS "${build}/install_manifest.txt" files)  # one path a line
file(READ "${build}/install_prefix.txt" prefix)

set(dirs "")
foreach(f IN LISTS files)
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    file(REMOVE "${f}")
    message(STATUS "Removed: ${f}")
  endif()
  get_filename_component(dir "${f}" DIRECTORY)
  list(APPEND dirs "${dir}")
endforeach()

# each folder, then its parents, as long as they lie below the prefix and are empty; rmdir removes
# nothing that still holds anything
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
