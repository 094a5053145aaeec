# solvark_add_library(<name> SOURCES ... [LINK ...])
# One static library per subsystem; our own code gets JUCE's recommended warnings.
function(solvark_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/source")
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
