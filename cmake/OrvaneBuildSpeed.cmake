# What keeps a cold build short: much of a translation unit's time goes into parsing the standard and
# GoogleTest headers, so every target gets a precompiled header of those it can see. Test and benchmark code
# also drops debug information, and test code is not optimised: the libraries they exercise are built once,
# exactly as the program a user runs.
#
# The libraries are compiled a few files to a unit as well: most of a model file's time went into the same
# model headers. File-local helpers of one library therefore need names of their own; shared ones live in a
# header. Turn it off for quicker rebuilds of a single file while working on it.
option(ORVANE_UNITY_LIBRARIES "Compile each library a few files to a unit" ON)

set(ORVANE_PCH_STD
  <algorithm> <array> <cctype> <cfloat> <climits> <cmath> <cstdarg> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <functional> <initializer_list> <map> <memory> <new> <optional> <set> <span> <string>
  <string_view> <tuple> <unordered_map> <unordered_set> <utility> <vector>)

set(ORVANE_PCH_TEST <gtest/gtest.h> <filesystem> <fstream> <random> <sstream>)

# The wx headers most of the window code includes.
set(ORVANE_PCH_WX
  <wx/app.h> <wx/button.h> <wx/checkbox.h> <wx/choice.h> <wx/dcclient.h> <wx/dialog.h> <wx/event.h>
  <wx/frame.h> <wx/menu.h> <wx/radiobut.h> <wx/settings.h> <wx/sizer.h> <wx/stattext.h> <wx/textctrl.h>
  <wx/window.h>)

# True when target links lib, directly or through the libraries it links.
function(orvane_links target lib out)
  set(seen "")
  set(todo ${target})
  set(found FALSE)
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL lib)
      set(found TRUE)
      break()
    endif()
    get_target_property(type ${t} TYPE)
    set(libs "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND libs ${direct})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND libs ${iface})
    endif()
    list(APPEND todo ${libs})
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Targets compiled with the same flags share one precompiled header, made by a small object library of
# its own: a header of the wx and GoogleTest headers runs to a few hundred megabytes, and one per target
# filled a small disk.
function(orvane_pch_owner kind gui out)
  if(gui)
    set(owner orvane_pch_${kind}_wx)
  else()
    set(owner orvane_pch_${kind})
  endif()
  string(TOLOWER ${owner} owner)
  if(NOT TARGET ${owner})
    set(empty ${CMAKE_BINARY_DIR}/orvane_pch_empty.cpp)
    if(NOT EXISTS ${empty})
      file(WRITE ${empty} "")
    endif()
    add_library(${owner} OBJECT ${empty})
    target_link_libraries(${owner} PRIVATE orvane_warnings)
    set(headers ${ORVANE_PCH_STD})
    if(gui)
      target_link_libraries(${owner} PRIVATE orvane_wx)
      # Each file of the program's own window code, and each unit of window tests, spent up to half its
      # time parsing the same wx headers.
      list(APPEND headers ${ORVANE_PCH_WX})
    endif()
    if(kind STREQUAL "TEST")
      target_link_libraries(${owner} PRIVATE GTest::gtest)
      list(APPEND headers ${ORVANE_PCH_TEST})
    endif()
    orvane_kind_options(${owner} ${kind})
    target_precompile_headers(${owner} PRIVATE ${headers})
  endif()
  set(${out} ${owner} PARENT_SCOPE)
endfunction()

# kind: LIBRARY (built as the program is), TEST (not optimised) or BENCH (optimised); no debug info for the
# last two.
function(orvane_kind_options target kind)
  if(kind STREQUAL "TEST")
    target_compile_options(${target} PRIVATE -O0 -g0)
  elseif(kind STREQUAL "BENCH")
    target_compile_options(${target} PRIVATE -g0)
  endif()
endfunction()

function(orvane_speed_up target kind)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$" OR target MATCHES "^orvane_pch_")
    return()
  endif()
  orvane_kind_options(${target} ${kind})
  if(kind STREQUAL "LIBRARY" AND ORVANE_UNITY_LIBRARIES)
    # Sixteen files to a unit: most of each file's time went into the same headers (the wx and view
    # headers of the window code, the model headers of the rest). A view unit of sixteen took 38% less
    # CPU than its two units of eight; the libraries without a window, 15% less all told.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  if(kind MATCHES "^(TEST|BENCH)$" AND type STREQUAL "EXECUTABLE")
    # A test or benchmark program's files are compiled up to sixty-four at a time as one unit: most of a
    # file's time went into parsing the same wx and model headers (the window tests took 45% less CPU than
    # at sixteen). Each file wraps its contents in a namespace of its own name, so file-local helpers of the
    # same name cannot meet; a fixture in an anonymous namespace inside it is then no longer in the main
    # file, which GCC would warn about.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 64)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  if(kind STREQUAL "TEST")
    # Test helpers without GoogleTest would find its header's macros missing and refuse the shared header.
    orvane_links(${target} GTest::gtest with_gtest)
    orvane_links(${target} GTest::gtest_main with_gtest_main)
    if(NOT with_gtest AND NOT with_gtest_main)
      return()
    endif()
  endif()
  if(NOT ORVANE_BUILD_FUZZ)
    orvane_links(${target} orvane_wx gui)
    # A benchmark is compiled as the libraries are but for its debug information, and a header made with
    # or without it serves a unit made without: two more headers cost a cold build half a minute of CPU.
    set(pch_kind ${kind})
    if(kind STREQUAL "BENCH")
      set(pch_kind LIBRARY)
    endif()
    orvane_pch_owner(${pch_kind} "${gui}" owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# Applies orvane_speed_up to every target a directory (not its subdirectories) defines; a target that
# sets the property ORVANE_KIND is built as that kind instead.
function(orvane_speed_up_directory dir kind)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(own ${t} ORVANE_KIND)
    if(own)
      orvane_speed_up(${t} ${own})
    else()
      orvane_speed_up(${t} ${kind})
    endif()
  endforeach()
endfunction()
