# The framework's own example plug-in (examples/CMake/AudioPlugin of the fetched tree, patches
# included), as a VST3: the editor benchmark measures its editor beside ours, as the least that an
# editor of the framework costs. Built with the benchmarks of a normal build only; it is none of ours,
# so it gets the framework's warnings, not ours.
set(_solvark_example_dir "${SOLVARK_JUCE_DIR}/examples/CMake/AudioPlugin")
juce_add_plugin(JuceExamplePlugin
    PRODUCT_NAME "Audio Plugin Example"
    PLUGIN_MANUFACTURER_CODE Juce
    PLUGIN_CODE Dem0
    FORMATS VST3
    COPY_PLUGIN_AFTER_BUILD FALSE)
target_sources(JuceExamplePlugin PRIVATE
    "${_solvark_example_dir}/PluginEditor.cpp"
    "${_solvark_example_dir}/PluginProcessor.cpp")
target_compile_definitions(JuceExamplePlugin PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0)
target_link_libraries(JuceExamplePlugin
    PRIVATE juce::juce_audio_utils
    PUBLIC juce::juce_recommended_config_flags)
