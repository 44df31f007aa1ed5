# Outside libraries of the core and of the benchmarks, added by the units that need them.
set(RUN_BENCH_LIBS "")
# The object text benchmark compares the reader with expat reading the same data as XML.
if(RUN_BENCH)
  find_package(EXPAT REQUIRED)
  list(APPEND RUN_BENCH_LIBS EXPAT::EXPAT)
endif()
if(WIN32)
  # The Win32 backend: COM and automation, version resources, wave devices, and the
  # toolkit's windows (progress bar of the common controls). The URL monitor
  # (urlmon) is loaded at run time.
  target_link_libraries(runcore PUBLIC ole32 oleaut32 uuid version winmm comctl32 gdi32 user32)
else()
  # The POSIX platform backend loads libraries (DllRegisterServer) with dlopen.
  target_link_libraries(runcore PUBLIC ${CMAKE_DL_LIBS})
  # The POSIX platform backend fetches web locations with libcurl.
  find_package(CURL REQUIRED)
  target_link_libraries(runcore PUBLIC CURL::libcurl)
endif()
# zlib: the peer of the compression benchmark.
if(RUN_BENCH)
  find_package(ZLIB REQUIRED)
  list(APPEND RUN_BENCH_LIBS ZLIB::ZLIB)
endif()
# The drawing canvas of the graphic controls paints into an RGB image with Cairo
# (shapes, text, PNG output); BMP pictures are read with stb_image, whose
# implementation is compiled into the core (BMP only) so sanitizers and fuzzers see it.
if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
  target_link_libraries(runcore PUBLIC PkgConfig::CAIRO)
endif()
# stb_image is header-only and portable: a cross build takes the host's copy.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED CMAKE_FIND_ROOT_PATH_BOTH)
target_include_directories(runcore SYSTEM PRIVATE ${STB_INCLUDE_DIR})
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/ui/stb_image_bmp.cpp PROPERTIES COMPILE_OPTIONS -w)
# SHA-256 of the media's files comes from OpenSSL's libcrypto, on Windows from CNG.
if(WIN32)
  target_link_libraries(runcore PUBLIC bcrypt)
else()
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
  target_link_libraries(runcore PUBLIC OpenSSL::Crypto)
endif()
