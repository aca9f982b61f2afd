# Warnings apply to our own targets only; the LZMA SDK keeps its own style. A warning
# fails the build (ORBEL_WERROR), so a new one cannot land unseen among the build's output.
option(ORBEL_WERROR "Fail the build on a compiler warning in our own code" ON)
function(orbel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ORBEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # A unity batch includes each source file into one generated file, so GCC takes the
  # file's anonymous-namespace types, used by a type of its own or a test fixture's, for
  # a header's leaking them; built file by file, the warning stays on.
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endfunction()

# Under Ninja the moc/uic step of a target only reruns for files it already knew,
# so a newly added form or Q_OBJECT file would not be processed in an existing
# build folder. When a target's file list changes, its autogen stamp is dropped.
function(orbel_autogen_refresh target sources)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(REPLACE ";" "\n" content "${sources}")
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${list_file} "${content}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# Collects the sources of one folder; a subsystem without sources yet becomes an interface target.
function(orbel_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
    list(APPEND sources ${found})
  endforeach()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  set(has_cpp FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${target} STATIC ${sources})
    orbel_warnings(${target})
    orbel_autogen_refresh(${target} "${sources}")
    set(${target}_KIND PUBLIC PARENT_SCOPE)
  else()
    add_library(${target} INTERFACE)
    set(${target}_KIND INTERFACE PARENT_SCOPE)
  endif()
endfunction()
