# SOLVARK_SANITIZE=address (AddressSanitizer with UndefinedBehaviorSanitizer) or
# thread (ThreadSanitizer) instruments everything this project compiles, JUCE
# included, so the runtime sees every allocation and every access.
set(SOLVARK_SANITIZE "" CACHE STRING "Sanitizer build: address (ASan+UBSan), thread (TSan) or empty")
set_property(CACHE SOLVARK_SANITIZE PROPERTY STRINGS "" address thread)

if(SOLVARK_SANITIZE STREQUAL "address")
    set(_solvark_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(SOLVARK_SANITIZE STREQUAL "thread")
    set(_solvark_sanitize_flags -fsanitize=thread)
elseif(NOT SOLVARK_SANITIZE STREQUAL "")
    message(FATAL_ERROR "SOLVARK_SANITIZE must be address, thread or empty, not '${SOLVARK_SANITIZE}'")
endif()

if(_solvark_sanitize_flags)
    # Readable stacks in the reports; optimised as the product ships.
    add_compile_options(${_solvark_sanitize_flags} -fno-omit-frame-pointer -g)
    add_link_options(${_solvark_sanitize_flags})
endif()

# The checking builds: a sanitizer or Debug. They log every jassert and run slower.
if(SOLVARK_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(SOLVARK_CHECKING_BUILD ON)
else()
    set(SOLVARK_CHECKING_BUILD OFF)
endif()
