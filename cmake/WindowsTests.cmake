# Which test sources the Windows test programs build. A test file is left out when
# it is about the POSIX backend's own mapping or cannot exist on Windows as written:
# it builds its fixture through the host paths of a POSIX prefix (TempPrefix and the
# fixtures built on it), or it starts and watches host processes with POSIX calls
# (posix_spawn, waitpid, the Python HTTP server, the run of a built medium), or it paints with the Cairo canvas,
# which has no Windows build. Those behaviours are checked on
# Windows by the end-to-end run under Wine (scripts/test-windows).
set(RUN_POSIX_ONLY_TEST
    "#include [<\"]([a-z]+/)?(unistd\\.h|fcntl\\.h|spawn\\.h|signal\\.h|sys/[a-z]+\\.h|platform/posix/[a-z_]+\\.h|temp_prefix\\.h|install_fixture\\.h|media_fixture\\.h|http_server\\.h|run_medium\\.h|builder_fixture\\.h|image_canvas\\.h|pixel_picture\\.h)")

function(run_windows_test_sources list_var)
  set(kept "")
  foreach(source IN LISTS ${list_var})
    file(READ ${source} text)
    if(text MATCHES "${RUN_POSIX_ONLY_TEST}")
      file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${source})
      message(VERBOSE "Windows tests leave out ${shown}: POSIX prefix or host processes")
    else()
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(${list_var} ${kept} PARENT_SCOPE)
endfunction()
