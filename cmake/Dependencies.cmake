# Outside libraries of the core and of the benchmarks, added by the units that need them.
set(RUN_BENCH_LIBS "")
