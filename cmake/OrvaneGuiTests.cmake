# Tests register a few suites of an executable to a ctest entry, so that one start serves all of their
# cases; a GUI entry runs under an X server of its own, so that entries run side by side. The suites are
# read from the sources; a check (SuitesRegistered) compares them with what the executable lists, so a
# suite the reading misses fails the run instead of going untested.

set(ORVANE_GUI_TEST_RUNNER ${PROJECT_SOURCE_DIR}/tests/support/run-with-own-display)
set(ORVANE_LSAN_ENV "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizer/lsan.supp:print_suppressions=0")

function(orvane_gui_test_suites target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(suites "")
  foreach(src ${sources})
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${source_dir})
    if(NOT path MATCHES "\\.cpp$")
      continue()
    endif()
    # A new suite in a file must reach ctest without a manual reconfigure.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    file(STRINGS ${path} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\([ \t]*[A-Za-z_]")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*[A-Z_]+[ \t]*\\([ \t]*([A-Za-z0-9_]+).*$" "\\1" suite "${line}")
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(${out} ${suites} PARENT_SCOPE)
endfunction()

# Suites per ctest entry. Each GUI entry pays for an X server and a start of wx, about two seconds of CPU,
# and any entry for starting a large executable: one entry per suite, or per case, spent much of a small
# machine's test time on starting rather than testing.
set(ORVANE_GUI_SUITES_PER_ENTRY 6 CACHE STRING "GUI test suites run by one process under one X server")
set(ORVANE_SUITES_PER_ENTRY 6 CACHE STRING "Test suites (without a display) run by one process")

# Registers target's suites, per_entry to a ctest entry run by launcher (may be empty), and the check that
# every suite the executable lists has an entry.
function(orvane_add_suite_entries target per_entry launcher labels)
  orvane_gui_test_suites(${target} suites)
  list(LENGTH suites count)
  set(start 0)
  while(start LESS count)
    list(SUBLIST suites ${start} ${per_entry} group)
    math(EXPR start "${start} + ${per_entry}")
    set(filter "")
    foreach(suite ${group})
      string(APPEND filter "${suite}.*:*/${suite}.*:")
    endforeach()
    string(REPLACE ";" "+" name "${group}")
    if(TEST ${name})
      set(name ${target}.${name})
    endif()
    add_test(NAME ${name} COMMAND ${launcher} $<TARGET_FILE:${target}> "--gtest_filter=${filter}" --gtest_color=no)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ORVANE_LSAN_ENV}")
    if(labels)
      # Without timings from an earlier run (a fresh clone) ctest starts the costliest first: the GUI entries
      # are long, and the short ones then fill the last minutes on every core.
      set_tests_properties(${name} PROPERTIES LABELS ${labels} COST 100)
    endif()
  endwhile()
  # A list cannot pass through add_test whole: its ';' would split the argument.
  string(REPLACE ";" "," suite_text "${suites}")
  add_test(NAME SuitesRegistered.${target}
           COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${target}> -DSUITES=${suite_text}
                   -P ${PROJECT_SOURCE_DIR}/cmake/CheckGuiSuites.cmake)
endfunction()

function(orvane_add_gui_tests target)
  orvane_add_suite_entries(${target} ${ORVANE_GUI_SUITES_PER_ENTRY} ${ORVANE_GUI_TEST_RUNNER} gui)
endfunction()

function(orvane_add_unit_tests target)
  orvane_add_suite_entries(${target} ${ORVANE_SUITES_PER_ENTRY} "" "")
endfunction()
