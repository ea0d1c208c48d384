# Every target of ours compiles with the same warning set; call korvaline_warnings(<target>).
# CMake's own CMAKE_COMPILE_WARNING_AS_ERROR=ON (the dev, portable and windows presets; the test
# command builds them) turns every warning into an error, so a warning cannot land unnoticed.
function(korvaline_warnings target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    elseif(MSVC)
        target_compile_options(${target} PRIVATE /W4)
    endif()
endfunction()
