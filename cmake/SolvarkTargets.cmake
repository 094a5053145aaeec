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
# temporary HOME and XDG folders (see tests/support/TestMain.cpp) and its own
# X server (tests/support/own-display.sh), which CTest runs the program through.
function(solvark_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINK} solvark_testing
        juce::juce_recommended_warning_flags)
    set_target_properties(${name} PROPERTIES
        CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/tests/support/own-display.sh")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 600)
endfunction()

# solvark_targets_in(<variable> <folder>...)
# Sets <variable> to the compiled targets (programs and libraries) defined in these folders of the
# source tree or below them.
function(solvark_targets_in variable)
    set(wanted "")
    foreach(folder IN LISTS ARGN)
        list(APPEND wanted "${CMAKE_SOURCE_DIR}/${folder}/")
    endforeach()
    set(found "")
    get_property(folders DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY SUBDIRECTORIES)
    while(folders)
        list(POP_FRONT folders folder)
        get_property(children DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${children})
        set(is_wanted FALSE)
        foreach(prefix IN LISTS wanted)
            string(FIND "${folder}/" "${prefix}" at)
            if(at EQUAL 0)
                set(is_wanted TRUE)
            endif()
        endforeach()
        if(NOT is_wanted)
            continue()
        endif()
        get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
                list(APPEND found ${target})
            endif()
        endforeach()
    endwhile()
    set(${variable} "${found}" PARENT_SCOPE)
endfunction()

# solvark_treat_warnings_as_errors(<folder>...)
# Every target compiled from these folders (our libraries, modules, tests,
# benchmarks and tools, never JUCE) fails its build on any warning.
option(SOLVARK_WERROR "Treat warnings in our own code as errors" ON)
function(solvark_treat_warnings_as_errors)
    if(NOT SOLVARK_WERROR)
        return()
    endif()
    solvark_targets_in(targets ${ARGN})
    foreach(target IN LISTS targets)
        target_compile_options(${target} PRIVATE -Werror)
    endforeach()
endfunction()
