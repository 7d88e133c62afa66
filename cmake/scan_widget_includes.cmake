# cmake -DROOT=<source root> -DFOLDERS=<folder,...> -DWIDGETS_DIR=<QtWidgets
#       include folder> [-DALLOWED_DIRS=<folder,...>] -P scan_widget_includes.cmake
#
# Fails, naming the file and the header, when a source under FOLDERS includes a Qt
# Widgets header: <QtWidgets/...>, <QtWidgets>, or a header that only the
# QtWidgets folder has (<QWidget>, <QLabel>, <qwidget.h>, ...). Headers that
# also exist in ALLOWED_DIRS (QtGui keeps a few under both names) pass.
# Used by the widget_guard build step and test (see widget_guard.cmake).

cmake_minimum_required(VERSION 3.25)

foreach(required ROOT FOLDERS WIDGETS_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "scan_widget_includes: ${required} is not set")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${WIDGETS_DIR}")
  message(FATAL_ERROR "scan_widget_includes: no folder ${WIDGETS_DIR}")
endif()

file(GLOB widget_headers RELATIVE ${WIDGETS_DIR} ${WIDGETS_DIR}/*)
string(REPLACE "," ";" allowed_dirs "${ALLOWED_DIRS}")
foreach(dir IN LISTS allowed_dirs)
  file(GLOB allowed RELATIVE ${dir} ${dir}/*)
  if(allowed)
    list(REMOVE_ITEM widget_headers ${allowed})
  endif()
endforeach()

string(REPLACE "," ";" folders "${FOLDERS}")
set(sources "")
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY "${ROOT}/${folder}")
    message(FATAL_ERROR "scan_widget_includes: no folder ${ROOT}/${folder}")
  endif()
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.cpp
       ${ROOT}/${folder}/*.cc ${ROOT}/${folder}/*.inc)
  list(APPEND sources ${files})
endforeach()
list(SORT sources)

set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
set(found 0)
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
  file(RELATIVE_PATH shown ${ROOT} ${source})
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "${include_line}")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    if(header MATCHES "^QtWidgets(/|$)" OR header IN_LIST widget_headers)
      message("${shown}: Qt Widgets header <${header}>")
      math(EXPR found "${found} + 1")
    endif()
  endforeach()
endforeach()

if(found GREATER 0)
  message(FATAL_ERROR "widget guard: found ${found} Qt Widgets includes in ${FOLDERS}; "
                      "these libraries must build without Qt Widgets")
endif()
list(LENGTH sources count)
message(STATUS "widget guard: ${count} files in ${FOLDERS} include no Qt Widgets header")
