# Every target of ours compiles with the same warning set; call korvaline_warnings(<target>).
# KORVALINE_WARNINGS_AS_ERRORS=ON (the dev preset, which the test command builds) turns every
# warning into an error, so a warning cannot land unnoticed.
option(KORVALINE_WARNINGS_AS_ERRORS "Treat compiler warnings in our own targets as errors" OFF)

function(korvaline_warnings target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
        if(KORVALINE_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    elseif(MSVC)
        target_compile_options(${target} PRIVATE /W4)
        if(KORVALINE_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE /WX)
        endif()
    endif()
endfunction()
