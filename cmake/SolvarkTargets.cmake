# solvark_add_library(<name> SOURCES ... [LINK ...])
# One static library per subsystem folder of source/; our own code gets JUCE's
# recommended warnings. Each library exposes only its own folder as an include
# root ("engine/CompressorEngine.h"), so a lower layer that includes a higher
# one fails to compile.
function(solvark_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
    get_filename_component(layer "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    set(root "${CMAKE_BINARY_DIR}/include_roots/${layer}")
    file(MAKE_DIRECTORY "${root}")
    if(NOT EXISTS "${root}/${layer}")
        file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${layer}" SYMBOLIC)
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${root}")
    target_link_libraries(${name}
        PUBLIC ${ARG_LINK}
        PRIVATE juce::juce_recommended_warning_flags)
endfunction()

# solvark_add_test(<name> SOURCES ... LINK ...)
# A GoogleTest executable run by CTest; each test process gets its own
# temporary HOME and XDG folders (see tests/support/TestMain.cpp).
function(solvark_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINK} solvark_testing
        juce::juce_recommended_warning_flags)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 600)
endfunction()
