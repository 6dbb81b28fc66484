# SPDX-License-Identifier: GPL-3.0-or-later
# lirabel_public_headers(target FOLDER folder [HEADERS name.h ...])
#
# Gives a library an include root of its own in the build tree that holds its public headers, and
# only those, under their usual "folder/Name.h" path (as links to the sources, so edits show at
# once). The sources' src/ folder is on no include path: the only way to reach a library's headers
# is to link it, so an include that goes up or sideways in the layer map does not compile.
# HEADERS defaults to every .h directly in src/<folder>.
function(lirabel_public_headers target)
  cmake_parse_arguments(H "" "FOLDER" "HEADERS" ${ARGN})
  set(source ${PROJECT_SOURCE_DIR}/src/${H_FOLDER})
  if(NOT H_HEADERS)
    file(GLOB H_HEADERS CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*.h)
  endif()
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  # A header removed from the library must disappear from its root too.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${H_FOLDER})
  foreach(header IN LISTS H_HEADERS)
    if(NOT EXISTS ${source}/${header})
      message(FATAL_ERROR "${target}: no header ${H_FOLDER}/${header}")
    endif()
    file(CREATE_LINK ${source}/${header} ${root}/${H_FOLDER}/${header} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
