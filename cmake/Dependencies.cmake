# Outside libraries of the core and of the benchmarks, added by the units that need them.
set(RUN_BENCH_LIBS "")
# The object text benchmark compares the reader with expat reading the same data as XML.
if(RUN_BENCH)
  find_package(EXPAT REQUIRED)
  list(APPEND RUN_BENCH_LIBS EXPAT::EXPAT)
endif()
# The POSIX platform backend loads libraries (DllRegisterServer) with dlopen.
target_link_libraries(runcore PUBLIC ${CMAKE_DL_LIBS})
# The POSIX platform backend fetches web locations with libcurl.
find_package(CURL REQUIRED)
target_link_libraries(runcore PUBLIC CURL::libcurl)
# zlib: the peer of the compression benchmark.
find_package(ZLIB REQUIRED)
list(APPEND RUN_BENCH_LIBS ZLIB::ZLIB)
