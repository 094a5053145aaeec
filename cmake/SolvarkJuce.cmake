# The manifest step loads the built module in a helper program; a sanitized module's leak check at
# that program's exit would fail the build, and a fuzz build needs no manifest.
if(SOLVARK_FUZZ)
    set(_solvark_vst3_manifest FALSE)
else()
    set(_solvark_vst3_manifest TRUE)
endif()

# JUCE's modules compile once, into the plug-in's shared-code static library.
# Every JUCE configuration flag lives here; the product libraries, tests and
# benchmarks link solvark::juce and never recompile a module.
juce_add_plugin(SOLVARK
    PRODUCT_NAME "SOLVARK"
    COMPANY_NAME "Tavu DSP"
    COMPANY_WEBSITE "https://www.tavudsp.com"
    BUNDLE_ID "com.tavudsp.solvark"
    PLUGIN_MANUFACTURER_CODE Kprl
    PLUGIN_CODE Tzq7
    VERSION 1.0.1
    FORMATS VST3
    VST3_CATEGORIES Fx Dynamics
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    NEEDS_CURL TRUE
    NEEDS_WEB_BROWSER FALSE
    VST3_AUTO_MANIFEST ${_solvark_vst3_manifest}
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_compile_definitions(SOLVARK
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        # The oversamplers would zero their filter states at every block end, so the output
        # would depend on the host's block size; the audio thread flushes denormals instead.
        JUCE_DSP_ENABLE_SNAP_TO_ZERO=0)

target_link_libraries(SOLVARK
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_cryptography
        juce::juce_dsp
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::SOLVARK_SYSTEM_LIBS
        Threads::Threads
        ${CMAKE_DL_LIBS})

# The checking builds (sanitizers, Debug) evaluate and log every jassert, and the
# tests fail on any hit (tests/support/TestMain.cpp); a release build has none.
if(SOLVARK_CHECKING_BUILD)
    target_compile_definitions(SOLVARK PUBLIC JUCE_LOG_ASSERTIONS=1)
endif()

# TSan's atexit interceptor drops the module a handler came from, so HarfBuzz's handlers would run
# after a test has unloaded the plug-in; under TSan (which checks no leaks) its statics stay until exit.
if(SOLVARK_SANITIZE STREQUAL "thread")
    get_target_property(_solvark_juce_graphics_dir juce::juce_graphics INTERFACE_JUCE_MODULE_PATH)
    set_source_files_properties("${_solvark_juce_graphics_dir}/juce_graphics/juce_graphics_Harfbuzz.cpp"
        TARGET_DIRECTORY SOLVARK PROPERTIES COMPILE_DEFINITIONS HB_NO_ATEXIT)
endif()

# Code outside the shared-code target sees the same definitions.
target_compile_definitions(SOLVARK INTERFACE $<TARGET_PROPERTY:SOLVARK,COMPILE_DEFINITIONS>)

# Views of JUCE's headers: a layer sees only the modules it may use, so an
# include from the wrong module fails to compile (the engine sees no GUI).
get_target_property(_solvark_juce_modules_dir juce::juce_core INTERFACE_JUCE_MODULE_PATH)
function(solvark_juce_view name)
    set(dir "${CMAKE_BINARY_DIR}/juce_views/${name}")
    file(MAKE_DIRECTORY "${dir}")
    foreach(module IN LISTS ARGN)
        if(NOT EXISTS "${dir}/${module}")
            file(CREATE_LINK "${_solvark_juce_modules_dir}/${module}" "${dir}/${module}" SYMBOLIC)
        endif()
    endforeach()
    add_library(solvark_juce_${name} INTERFACE)
    target_include_directories(solvark_juce_${name} SYSTEM INTERFACE "${dir}")
    target_link_libraries(solvark_juce_${name} INTERFACE SOLVARK)
    add_library(solvark::juce_${name} ALIAS solvark_juce_${name})
endfunction()

solvark_juce_view(audio juce_core juce_audio_basics juce_audio_formats juce_dsp)
solvark_juce_view(full juce_core juce_events juce_data_structures juce_cryptography juce_graphics
    juce_gui_basics juce_gui_extra juce_audio_basics juce_audio_formats juce_audio_devices
    juce_audio_processors juce_audio_utils juce_dsp juce_audio_plugin_client)
# The JUCE library itself, for the plug-in wrappers, tests and benchmarks.
add_library(solvark::juce ALIAS solvark_juce_full)

# Everything the README's build command installs.
add_custom_target(solvark_plugins)
add_dependencies(solvark_plugins SOLVARK_VST3)
