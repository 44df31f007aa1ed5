# Which test sources the Windows test programs build. The same sources build for
# both backends; a test file is left out when it is about the POSIX backend's own
# mapping or cannot exist on Windows as written: it says so in a first-line comment
# "// POSIX backend only: <why>", it includes a POSIX header or the POSIX backend's
# own headers, or it starts and watches host processes with POSIX calls
# (posix_spawn, waitpid, the Python HTTP server, the run of a built medium, a tool
# run through the shell: tool_command.h, run_medium.h, media_fixture.h), or it
# paints with the Cairo canvas, which has no Windows build. Those behaviours are
# checked on Windows by the end-to-end run under Wine (scripts/test-windows).
set(RUN_POSIX_ONLY_TEST
    "^// POSIX backend only: |#include [<\"]([a-z]+/)*(unistd\\.h|fcntl\\.h|spawn\\.h|signal\\.h|sys/[a-z]+\\.h|platform/posix/[a-z_]+\\.h|media_fixture\\.h|http_server\\.h|run_medium\\.h|tool_command\\.h|image_canvas\\.h|pixel_picture\\.h)")

function(run_windows_test_sources list_var)
  set(kept "")
  foreach(source IN LISTS ${list_var})
    file(READ ${source} text)
    if(text MATCHES "${RUN_POSIX_ONLY_TEST}")
      file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${source})
      message(VERBOSE "Windows tests leave out ${shown}: POSIX backend only")
    else()
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(${list_var} ${kept} PARENT_SCOPE)
endfunction()
