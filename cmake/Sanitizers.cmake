# KORVALINE_SANITIZE=ON builds everything with AddressSanitizer (leak checks included) and
# UndefinedBehaviorSanitizer; any report aborts the process so that a test fails.
option(KORVALINE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KORVALINE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
