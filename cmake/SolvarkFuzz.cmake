# -DSOLVARK_FUZZ=ON (clang only) turns the targets of tests/fuzz into libFuzzer
# programs; all code, JUCE included, is then instrumented for coverage and
# checked by AddressSanitizer and UndefinedBehaviorSanitizer, and the other
# tests and the benchmarks are left out. Without it the same targets are plain
# programs that replay their committed corpus as tests.
option(SOLVARK_FUZZ "Build the fuzz targets with libFuzzer, ASan and UBSan (needs clang)" OFF)

if(SOLVARK_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "SOLVARK_FUZZ needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=address,undefined)
endif()

# solvark_fuzz_module(<module target>)
# A sanitized module leaves the sanitizers' and the fuzzer's symbols to the program that
# loads it, so the fuzz build lifts --no-undefined (the framework's for the VST3 module,
# ours for the CLAP one) from its link; every other build keeps it.
function(solvark_fuzz_module target)
    if(SOLVARK_FUZZ)
        get_target_property(options ${target} LINK_OPTIONS)
        list(REMOVE_ITEM options "-Wl,--no-undefined")
        set_target_properties(${target} PROPERTIES LINK_OPTIONS "${options}")
    endif()
endfunction()
