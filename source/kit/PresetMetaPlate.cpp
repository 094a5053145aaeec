#include "kit/PresetMetaPlate.h"

#include "kit/Fonts.h"
#include "kit/Palette.h"

#include <cmath>

namespace tavu
{
namespace
{
    juce::Font chipFont() { return font (condensedSemiBold, 11.0f, 0.12f); }

    juce::Font keyFont() { return font (condensedBold, 10.0f, 0.2f); }

    float ceilWidth (const juce::Font& f, const juce::String& text)
    {
        return std::ceil (juce::GlyphArrangement::getStringWidth (f, text));
    }

    void styleField (juce::TextEditor& field, const juce::Font& f, juce::Colour colour)
    {
        field.setFont (f);
        field.setJustification (juce::Justification::centredLeft);
        field.setIndents (10, 0);
        field.setBorder (juce::BorderSize<int> (0));
        for (const auto id : {juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                              juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId})
            field.setColour (id, juce::Colour (0x00000000));
        field.setColour (juce::TextEditor::textColourId, colour);
        field.setColour (juce::TextEditor::highlightedTextColourId, colour);
        field.setColour (juce::TextEditor::highlightColourId, palette::withAlphaByte (palette::accent, 0x4c));
        field.setColour (juce::CaretComponent::caretColourId, palette::accentLight);
    }

    bool plainKey (const juce::KeyPress& key, int code)
    {
        return key.getKeyCode() == code &&
               !key.getModifiers().testFlags (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier |
                                              juce::ModifierKeys::altModifier);
    }

    /** Clears the text and its undo history. */
    void clearField (juce::TextEditor& field) { field.clear(); }
} // namespace

PresetMetaPlate* PresetMetaPlate::show (juce::Component& parent, juce::String title, bool isNew, Values initial,
                                        Options options, SaveCallback onSave, float scale)
{
    const auto snapshot = juce::SoftwareImageType().convert (
        parent.createComponentSnapshot (parent.getLocalBounds(), true, 0.5f).convertedToFormat (juce::Image::ARGB));
    juce::Image blurred;

    if (snapshot.isValid())
    {
        blurred =
            juce::Image (juce::Image::ARGB, snapshot.getWidth(), snapshot.getHeight(), true, juce::SoftwareImageType());
        juce::ImageConvolutionKernel kernel (13);
        kernel.createGaussianBlur (6.0f);
        kernel.applyToImage (blurred, snapshot, snapshot.getBounds());
    }

    if (!(scale > 0.0f))
        scale = 1.0f;

    auto* plate =
        new PresetMetaPlate (blurred, std::move (title), isNew, initial, std::move (options), std::move (onSave));
    plate->setBounds (0, 0, juce::roundToInt ((float) parent.getWidth() / scale),
                      juce::roundToInt ((float) parent.getHeight() / scale));
    plate->setTransform (juce::AffineTransform::scale (scale));
    parent.addAndMakeVisible (plate);
    plate->parentComponent = &parent;
    parent.addComponentListener (plate);
    plate->toFront (true);

    if (isNew)
        plate->nameBox.moveCaretToEnd();

    if (plate->isShowing())
        (isNew ? plate->nameBox : plate->descriptionBox).grabKeyboardFocus();

    return plate;
}

PresetMetaPlate::PresetMetaPlate (juce::Image backdropImage, juce::String plateTitle, bool isNewPreset,
                                  const Values& initial, Options plateOptions, SaveCallback onSaveCallback)
    : backdrop (std::move (backdropImage)), title (std::move (plateTitle)), isNew (isNewPreset),
      options (std::move (plateOptions)), onSave (std::move (onSaveCallback))
{
    if (options.categories.isEmpty())
        options.categories.add ("User");

    styleField (nameBox, font (condensedBold, 15.0f, 0.02f),
                isNew ? palette::text : palette::withAlphaByte (palette::text, 0x8c));
    nameBox.setText (initial.name, false);
    nameBox.setReadOnly (!isNew);
    nameBox.setCaretVisible (isNew);

    styleField (descriptionBox, font (regular, 13.0f, 0.0f), palette::textSoft);
    descriptionBox.setText (initial.description, false);
    descriptionBox.setTextToShowWhenEmpty ("One line, optional", palette::withAlphaByte (palette::textMuted, 0x99));

    styleField (tagBox, chipFont(), palette::textSoft);
    tagBox.setIndents (6, 0);
    tagBox.setTextToShowWhenEmpty ("tag", palette::withAlphaByte (palette::textMuted, 0x99));
    tagBox.setInputRestrictions (32);

    for (auto* field : {&nameBox, &descriptionBox, &tagBox})
        field->addListener (this);

    addAndMakeVisible (nameBox);
    addAndMakeVisible (descriptionBox);
    addChildComponent (tagBox);

    tags = parse (initial.tags.joinIntoString (","));
    categoryIndex = juce::jmax (0, options.categories.indexOf (initial.category));

    setWantsKeyboardFocus (true);
    // A click on the plate must not take the focus from the tag field: it may accept its completion.
    setMouseClickGrabsKeyboardFocus (false);
}

PresetMetaPlate::~PresetMetaPlate()
{
    for (auto* field : {&nameBox, &descriptionBox, &tagBox})
        field->removeListener (this);

    if (auto* parent = parentComponent.getComponent())
        parent->removeComponentListener (this);
}

juce::StringArray PresetMetaPlate::defaultParseTags (const juce::String& text)
{
    juce::StringArray result;

    for (auto piece : juce::StringArray::fromTokens (text, ",", ""))
    {
        piece = piece.trim();
        while (piece.startsWithChar ('#'))
            piece = piece.substring (1);
        piece = piece.trim().toLowerCase();

        if (piece.isNotEmpty() && !result.contains (piece))
            result.add (piece);
    }

    return result;
}

juce::StringArray PresetMetaPlate::parse (const juce::String& text) const
{
    return options.parseTags ? options.parseTags (text) : defaultParseTags (text);
}

juce::Point<int> PresetMetaPlate::plateOrigin() const
{
    return {(int) std::round (getWidth() / 2.0 - 240.0), (int) std::round (getHeight() / 2.0 - 148.0)};
}

juce::Rectangle<float> PresetMetaPlate::categoryBoxBounds() const
{
    const auto o = plateOrigin().toFloat();
    return {o.x + 298.0f, o.y + 81.0f, 148.0f, 30.0f};
}

juce::Rectangle<float> PresetMetaPlate::tagsRowBounds() const
{
    const auto o = plateOrigin().toFloat();
    return {o.x + 34.0f, o.y + 139.0f, 412.0f, 30.0f};
}

juce::Rectangle<float> PresetMetaPlate::saveKeyBounds() const
{
    const auto o = plateOrigin().toFloat();
    const auto s = ceilWidth (keyFont(), "SAVE") + 28.0f;
    return {o.x + 446.0f - s, o.y + 248.0f, s, 26.0f};
}

juce::Rectangle<float> PresetMetaPlate::cancelKeyBounds() const
{
    const auto c = ceilWidth (keyFont(), "CANCEL") + 28.0f;
    const auto save = saveKeyBounds();
    return {save.getX() - (c + 8.0f), save.getY(), c, 26.0f};
}

PresetMetaPlate::ChipLayout PresetMetaPlate::chipLayout() const
{
    const auto o = plateOrigin().toFloat();
    const auto right = o.x + 441.0f, y = o.y + 144.0f;
    const auto last = tagFieldOpen ? 120.0f : ceilWidth (chipFont(), "+ ADD TAG") + 16.0f;
    auto x = o.x + 39.0f;

    ChipLayout layout;

    for (int i = 0; i < tags.size(); ++i)
    {
        const auto width = ceilWidth (chipFont(), tags[i].toUpperCase()) + 26.0f;
        const auto reserve = i == tags.size() - 1 ? 0.0f : 40.0f;

        if (x + width + 6.0f + last + reserve > right)
            break;

        layout.chips.push_back ({x, y, width, 20.0f});
        x += width + 6.0f;
    }

    layout.hiddenTags = tags.size() - (int) layout.chips.size();

    if (layout.hiddenTags > 0)
    {
        layout.overflow = juce::Rectangle<float> (x, y, 34.0f, 20.0f);
        x += 40.0f;
    }

    layout.lastSlot = {x, y, last, 20.0f};
    return layout;
}

std::optional<juce::String> PresetMetaPlate::completion() const
{
    const auto typed = tagBox.getText().trim().toLowerCase();

    if (typed.isEmpty())
        return std::nullopt;

    for (const auto& known : options.knownTags)
        if (known.startsWith (typed) && known != typed && !tags.contains (known))
            return known;

    return std::nullopt;
}

PresetMetaPlate::Values PresetMetaPlate::collectValues() const
{
    Values values;
    values.name = nameBox.getText().trim();
    values.category = options.categories[juce::jlimit (0, options.categories.size() - 1, categoryIndex)];
    values.tags = tags;

    for (const auto& tag : parse (tagBox.getText().trim()))
        if (!values.tags.contains (tag))
            values.tags.add (tag);

    values.description = descriptionBox.getText().trim();
    return values;
}

void PresetMetaPlate::resized()
{
    const auto o = plateOrigin();
    nameBox.setBounds (o.x + 35, o.y + 82, 248, 28);
    descriptionBox.setBounds (o.x + 35, o.y + 198, 410, 28);
    tagBox.setBounds (chipLayout().lastSlot.toNearestInt());
}

void PresetMetaPlate::commitTagField()
{
    for (const auto& tag : parse (tagBox.getText()))
        for (const auto& single : parse (tag))
            if (!tags.contains (single))
            {
                tags.add (single);
                resized();
                repaint();
            }

    clearField (tagBox);
    resized();
    repaint();
}

void PresetMetaPlate::acceptCompletion()
{
    if (const auto suggestion = completion())
    {
        tagBox.setText (*suggestion, false);
        commitTagField();
    }
}

void PresetMetaPlate::openTagField()
{
    tagFieldOpen = true;
    resized();
    tagBox.setVisible (true);
    tagBox.grabKeyboardFocus();
    repaint();
}

void PresetMetaPlate::save()
{
    if (closing)
        return;

    const auto values = collectValues();

    if (isNew && values.name.isEmpty())
    {
        nameBox.grabKeyboardFocus();
        return;
    }

    if (onSave)
        onSave (values);

    close();
}

void PresetMetaPlate::close()
{
    if (closing)
        return;

    closing = true;
    setVisible (false);
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<PresetMetaPlate> (this)]
                                     { delete safe.getComponent(); });
}

int PresetMetaPlate::hoverCodeAt (juce::Point<float> p) const
{
    if (saveKeyBounds().contains (p))
        return 1;
    if (cancelKeyBounds().contains (p))
        return 2;
    if (categoryBoxBounds().contains (p))
        return 4;

    const auto layout = chipLayout();

    if (!tagFieldOpen && layout.lastSlot.contains (p))
        return 3;

    for (size_t i = 0; i < layout.chips.size(); ++i)
        if (layout.chips[i].contains (p))
            return 10 + (int) i;

    return 0;
}

void PresetMetaPlate::mouseMove (const juce::MouseEvent& event)
{
    if (const auto code = hoverCodeAt (event.position); code != hoverCode)
    {
        hoverCode = code;
        repaint();
    }
}

void PresetMetaPlate::mouseDown (const juce::MouseEvent& event)
{
    const auto p = event.position;

    if (saveKeyBounds().contains (p))
        return save();
    if (cancelKeyBounds().contains (p))
        return close();
    if (categoryBoxBounds().contains (p))
        return showCategoryMenu();

    const auto layout = chipLayout();

    for (size_t i = 0; i < layout.chips.size(); ++i)
        if (layout.chips[i].contains (p))
        {
            tags.remove ((int) i);
            hoverCode = 0;
            resized();
            repaint();
            return;
        }

    const auto slot = layout.lastSlot;

    if (tagFieldOpen)
    {
        if (p.y >= slot.getY() && p.y <= slot.getBottom() && p.x > slot.getRight())
            acceptCompletion();
    }
    else if (slot.contains (p) || tagsRowBounds().contains (p))
        openTagField();
}

bool PresetMetaPlate::keyPressed (const juce::KeyPress& key)
{
    if (plainKey (key, juce::KeyPress::returnKey))
        save();
    else if (plainKey (key, juce::KeyPress::escapeKey))
        close();
    else if (plainKey (key, juce::KeyPress::tabKey) && tagFieldOpen)
        acceptCompletion();

    return true;
}

void PresetMetaPlate::showCategoryMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    for (int i = 0; i < options.categories.size(); ++i)
        menu.addItem (i + 1, options.categories[i], true, i == categoryIndex);

    const auto count = options.categories.size();
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withParentComponent (this)
                            .withTargetScreenArea (localAreaToGlobal (categoryBoxBounds().toNearestInt()))
                            .withMinimumWidth (148),
                        [safe = juce::Component::SafePointer<PresetMetaPlate> (this), count] (int result)
                        {
                            if (safe == nullptr || result <= 0)
                                return;
                            safe->categoryIndex = juce::jlimit (0, count - 1, result - 1);
                            safe->repaint();
                        });
}

void PresetMetaPlate::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor == &tagBox && tagBox.getText().contains (","))
        commitTagField();

    repaint();
}

void PresetMetaPlate::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    if (&editor == &tagBox && tagBox.getText().trim().isNotEmpty())
        commitTagField();
    else
        save();
}

void PresetMetaPlate::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    if (&editor == &tagBox && tagBox.getText().isNotEmpty())
    {
        clearField (tagBox);
        tagBox.repaint();
        repaint();
    }
    else
        close();
}

void PresetMetaPlate::textEditorFocusLost (juce::TextEditor& editor)
{
    if (&editor != &tagBox || closing)
        return;

    if (tagBox.getText().trim().isNotEmpty())
        commitTagField();

    tagFieldOpen = false;
    tagBox.setVisible (false);
    resized();
    repaint();
}

void PresetMetaPlate::componentBeingDeleted (juce::Component& component)
{
    component.removeComponentListener (this);
    parentComponent = nullptr;
    delete this;
}

void PresetMetaPlate::Box::focusGained (FocusChangeType cause)
{
    juce::TextEditor::focusGained (cause);
    repaint();
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void PresetMetaPlate::Box::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
    repaint();
    if (auto* parent = getParentComponent())
        parent->repaint();
}
} // namespace tavu
