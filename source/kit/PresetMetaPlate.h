#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include <vector>

namespace tavu
{
/** A plate over its parent, on a blurred snapshot of it, that edits a preset's name (new presets only),
    category, tags and description and hands the values to its save callback. It knows nothing of presets:
    the owner's callback checks what it receives. The plate owns itself: it deletes itself, later, when it
    closes, and at once when its parent is deleted. Message thread only. */
class PresetMetaPlate : public juce::Component, private juce::TextEditor::Listener, private juce::ComponentListener
{
public:
    struct Values
    {
        juce::String name;
        juce::String category;
        juce::StringArray tags;
        juce::String description;
    };

    struct Options
    {
        /** In display order; empty means the single category "User". */
        juce::StringArray categories;
        /** Turns typed text into tags; empty means defaultParseTags. */
        std::function<juce::StringArray (const juce::String&)> parseTags;
        /** Offered for completion, in order of preference. */
        juce::StringArray knownTags;
    };

    using SaveCallback = std::function<void (const Values&)>;

    /** Shows a new plate over the parent, its contents drawn at the given scale. */
    static PresetMetaPlate* show (juce::Component& parent, juce::String title, bool isNew, Values initial,
                                  Options options, SaveCallback onSave, float scale);

    PresetMetaPlate (juce::Image backdrop, juce::String title, bool isNew, const Values& initial, Options options,
                     SaveCallback onSave);
    ~PresetMetaPlate() override;

    /** Split at commas; each piece trimmed, without leading "#", lower case; empty pieces and repeats dropped. */
    static juce::StringArray defaultParseTags (const juce::String& text);

    /** A text field that redraws the plate's focus ring as it gains or loses focus. */
    class Box : public juce::TextEditor
    {
    public:
        void focusGained (FocusChangeType cause) override;
        void focusLost (FocusChangeType cause) override;
    };

    /** Where the chips, the overflow chip and the last slot ("+ ADD TAG" or the open tag field) lie. */
    struct ChipLayout
    {
        std::vector<juce::Rectangle<float>> chips;
        std::optional<juce::Rectangle<float>> overflow;
        int hiddenTags = 0;
        juce::Rectangle<float> lastSlot;
    };

    ChipLayout chipLayout() const;
    juce::Rectangle<float> saveKeyBounds() const;
    juce::Rectangle<float> cancelKeyBounds() const;
    juce::Rectangle<float> categoryBoxBounds() const;
    juce::Rectangle<float> tagsRowBounds() const;
    juce::Point<int> plateOrigin() const;

    /** The completion offered for the tag field's text, if any. */
    std::optional<juce::String> completion() const;
    Values collectValues() const;

    Box& nameField() { return nameBox; }
    Box& descriptionField() { return descriptionBox; }
    Box& tagField() { return tagBox; }
    const juce::StringArray& committedTags() const { return tags; }
    int currentCategory() const { return categoryIndex; }
    bool isTagFieldOpen() const { return tagFieldOpen; }
    bool isClosing() const { return closing; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;
    void componentBeingDeleted (juce::Component& component) override;

    juce::StringArray parse (const juce::String& text) const;
    void commitTagField();
    void acceptCompletion();
    void openTagField();
    void save();
    void close();
    void showCategoryMenu();
    int hoverCodeAt (juce::Point<float> position) const;

    void paintPlate (juce::Graphics& g, juce::Rectangle<float> plate);
    void paintFields (juce::Graphics& g);
    void paintChips (juce::Graphics& g);
    void paintKeys (juce::Graphics& g);

    juce::Component::SafePointer<juce::Component> parentComponent;
    juce::Image backdrop;
    juce::String title;
    bool isNew = false;
    Options options;
    SaveCallback onSave;
    Box nameBox, descriptionBox, tagBox;
    juce::StringArray tags;
    int categoryIndex = 0;
    bool tagFieldOpen = false;
    int hoverCode = 0;
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetMetaPlate)
};
} // namespace tavu
