#pragma once

#include <cstdint>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

namespace solvark::testing
{
/** A host's desktop-level component holding an editor inside the test's X11 window. Like a host,
    it deletes the editor before its own window, so the plug-in never touches a destroyed window. */
struct EmbeddedEditor
{
    EmbeddedEditor (juce::AudioProcessorEditor* editorToShow, std::uintptr_t parent) : editor (editorToShow)
    {
        holder.addAndMakeVisible (*editor);
        const auto area = editor->getBoundsInParent();
        holder.setSize (area.getRight(), area.getBottom());
        holder.addToDesktop (0, reinterpret_cast<void*> (parent));
        holder.setVisible (true);
    }

    ~EmbeddedEditor()
    {
        holder.removeAllChildren();
        editor->processor.editorBeingDeleted (editor.get());
        editor.reset();
        holder.removeFromDesktop();
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Component holder;
};
} // namespace solvark::testing
