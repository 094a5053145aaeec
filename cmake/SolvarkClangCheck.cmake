# solvark_clang_check(<folder>...)
# The fuzz build is a clang build, and clang refuses some code that gcc passes under the same
# recommended warnings (a defaulted comparison of a struct holding a double, under -Wfloat-equal).
# So a gcc build has clang, when it is installed, read every source of ours in these folders with
# the warnings a clang build gives our code, as errors: syntax only, each source again when it or a
# header it reads changes, through ccache when there is one (an unchanged source then costs next to
# nothing).
option(SOLVARK_CLANG_CHECK "In a gcc build, check our sources with clang's warnings too (when clang++ is installed)" ON)

# JUCE's juce_recommended_warning_flags for clang (extras/Build/CMake/JUCEHelperTargets.cmake), which
# a gcc build cannot ask it for.
set(_solvark_clang_warnings
    -Wall -Wshadow-all -Wshorten-64-to-32 -Wstrict-aliasing -Wuninitialized -Wunused-parameter -Wconversion
    -Wsign-compare -Wint-conversion -Wconditional-uninitialized -Wconstant-conversion -Wsign-conversion
    -Wbool-conversion -Wextra-semi -Wunreachable-code -Wcast-align -Wshift-sign-overflow -Wmissing-prototypes
    -Wnullable-to-nonnull-conversion -Wno-ignored-qualifiers -Wswitch-enum -Wpedantic -Wdeprecated -Wfloat-equal
    -Wmissing-field-initializers -Wzero-as-null-pointer-constant -Wunused-private-field -Woverloaded-virtual
    -Wreorder -Winconsistent-missing-destructor-override)

function(solvark_clang_check)
    # Once is enough: the sanitizer and Debug builds leave it to the normal one.
    if(NOT SOLVARK_CLANG_CHECK OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR SOLVARK_CHECKING_BUILD)
        return()
    endif()
    find_program(SOLVARK_CLANGXX NAMES clang++-14 clang++)
    if(NOT SOLVARK_CLANGXX)
        return()
    endif()

    # Our include roots get our warnings; the framework's headers and the system's do not.
    string(REGEX REPLACE "([.+])" "\\\\\\1" source_dir "${CMAKE_SOURCE_DIR}")
    string(REGEX REPLACE "([.+])" "\\\\\\1" binary_dir "${CMAKE_BINARY_DIR}")
    set(ours "^(${source_dir}/(source|tests|tools|bench)(/|$)|${binary_dir}/include_roots/)")

    set(stamps "")
    set(checked "")
    solvark_targets_in(targets ${ARGN})
    foreach(target IN LISTS targets)
        get_target_property(target_dir ${target} SOURCE_DIR)
        get_target_property(sources ${target} SOURCES)
        set(definitions "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
        set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
        set(own "$<FILTER:${includes},INCLUDE,${ours}>")
        # The compiler's own folder stays last in its search order, where the C++ headers expect it.
        set(others "$<FILTER:$<FILTER:${includes},EXCLUDE,${ours}>,EXCLUDE,^/usr/include/?$>")
        foreach(source IN LISTS sources)
            get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${target_dir}")
            file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${path}")
            if(NOT path MATCHES "\\.cpp$" OR NOT path MATCHES "${ours}" OR path IN_LIST checked)
                continue()
            endif()
            list(APPEND checked "${path}")
            set(stamp "${CMAKE_BINARY_DIR}/clang_check/${relative}.checked")
            add_custom_command(OUTPUT "${stamp}"
                COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} "${SOLVARK_CLANGXX}" -std=c++20 -fsyntax-only
                    "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},;-D>>"
                    "$<$<BOOL:${own}>:-I$<JOIN:${own},;-I>>"
                    "$<$<BOOL:${others}>:-isystem;$<JOIN:${others},;-isystem;>>"
                    ${_solvark_clang_warnings} -Werror -MD -MT "${stamp}" -MF "${stamp}.d" "${path}"
                COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
                DEPENDS "${path}"
                DEPFILE "${stamp}.d"
                COMMENT "Checking ${relative} with clang"
                COMMAND_EXPAND_LISTS VERBATIM)
            list(APPEND stamps "${stamp}")
        endforeach()
    endforeach()
    add_custom_target(solvark_clang_check ALL DEPENDS ${stamps})
    # After the targets themselves: their generated headers (the embedded resources) exist by then.
    add_dependencies(solvark_clang_check ${targets})
endfunction()
