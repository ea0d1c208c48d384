# KORVALINE_FUZZ=ON (the `fuzz` preset, which scripts/fuzz uses) builds the libFuzzer targets of
# fuzz/ with clang++. Everything, the libraries included, is instrumented for coverage and checked
# by AddressSanitizer and UndefinedBehaviorSanitizer; any report stops the run with the input that
# caused it.
option(KORVALINE_FUZZ "Build the libFuzzer targets (needs clang++)" OFF)
if(KORVALINE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "The fuzz targets need clang++ (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    # Programs other than the fuzz targets still link, with the sanitizers' runtimes.
    add_link_options(-fsanitize=address,undefined)
endif()
