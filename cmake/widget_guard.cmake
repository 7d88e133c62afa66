# Keeps Qt Widgets out of the headless libraries. Included by the top
# CMakeLists.txt once every target exists.
#
# Two checks:
# - at configure time, none of the guarded targets may reach Qt6::Widgets
#   through its link libraries;
# - on every build (target widget_guard, part of ALL) and in the test suite
#   (test widget_guard), scan_widget_includes.cmake fails on any include of a
#   Qt Widgets header in the guarded folders: <QtWidgets/...>, <QtWidgets> and
#   class headers such as <QWidget> or <qlabel.h>. The Qt include root is on
#   every Qt target's path, so <QtWidgets/QWidget> would otherwise compile.

set(RIVLET_WIDGET_FREE_TARGETS rivlet_game rivlet_computer rivlet_duo rivlet_records rivlet_words
    rivlet_online rivlet_online_relay rivlet_online_net rivlet_server_storage rivlet_server_relay
    rivlet_server_services rivlet_server_http rivlet_server)
set(RIVLET_WIDGET_FREE_FOLDERS src/game src/computer src/duo src/records src/words
    src/online src/server)

# The folder of the Qt Widgets headers and those of the modules the guarded
# libraries may use (a few compatibility headers exist in both).
set(RIVLET_WIDGET_HEADERS_DIR "")
get_target_property(_guard_dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
foreach(_dir IN LISTS _guard_dirs)
  if(_dir MATCHES "/QtWidgets$")
    set(RIVLET_WIDGET_HEADERS_DIR "${_dir}")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${RIVLET_WIDGET_HEADERS_DIR}")
  message(FATAL_ERROR "widget guard: the Qt Widgets include folder was not found")
endif()
set(RIVLET_ALLOWED_HEADERS_DIRS "")
foreach(_module Core Gui Network)
  get_target_property(_guard_dirs Qt6::${_module} INTERFACE_INCLUDE_DIRECTORIES)
  foreach(_dir IN LISTS _guard_dirs)
    if(_dir MATCHES "/Qt${_module}$")
      list(APPEND RIVLET_ALLOWED_HEADERS_DIRS "${_dir}")
    endif()
  endforeach()
endforeach()

# Every target `target` links, directly or through the targets it links.
function(_rivlet_linked_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libs ${t} ${property})
      if(libs)
        foreach(lib IN LISTS libs)
          # Plain names only; generator expressions such as $<LINK_ONLY:...>
          # are unwrapped to the target they name.
          string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
          if(NOT lib MATCHES "^\\$<")
            list(APPEND queue ${lib})
          endif()
        endforeach()
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

foreach(_target IN LISTS RIVLET_WIDGET_FREE_TARGETS)
  _rivlet_linked_closure(${_target} _closure)
  foreach(_widgets Qt6::Widgets Qt::Widgets)
    if(_widgets IN_LIST _closure)
      message(FATAL_ERROR "widget guard: ${_target} links ${_widgets}; "
                          "it must build without Qt Widgets")
    endif()
  endforeach()
endforeach()

set(_guard_sources "")
foreach(_folder IN LISTS RIVLET_WIDGET_FREE_FOLDERS)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${_folder}/*.h ${CMAKE_SOURCE_DIR}/${_folder}/*.hpp
       ${CMAKE_SOURCE_DIR}/${_folder}/*.cpp ${CMAKE_SOURCE_DIR}/${_folder}/*.cc
       ${CMAKE_SOURCE_DIR}/${_folder}/*.inc)
  list(APPEND _guard_sources ${_files})
endforeach()

# The command that scans `folders` (relative to the source root); fails with
# one line per offending include.
function(rivlet_widget_scan_command out folders)
  string(REPLACE ";" "," folders "${folders}")
  string(REPLACE ";" "," allowed "${RIVLET_ALLOWED_HEADERS_DIRS}")
  set(${out} ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DFOLDERS=${folders}
      -DWIDGETS_DIR=${RIVLET_WIDGET_HEADERS_DIR} -DALLOWED_DIRS=${allowed}
      -P ${CMAKE_SOURCE_DIR}/cmake/scan_widget_includes.cmake PARENT_SCOPE)
endfunction()

rivlet_widget_scan_command(_scan "${RIVLET_WIDGET_FREE_FOLDERS}")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/widget_guard.stamp
  COMMAND ${_scan}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/widget_guard.stamp
  DEPENDS ${_guard_sources} ${CMAKE_SOURCE_DIR}/cmake/scan_widget_includes.cmake
  COMMENT "Checking that the headless libraries include no Qt Widgets header"
  VERBATIM)
add_custom_target(widget_guard ALL DEPENDS ${CMAKE_BINARY_DIR}/widget_guard.stamp)
