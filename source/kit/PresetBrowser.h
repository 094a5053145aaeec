#pragma once

#include "kit/Glass.h"
#include "kit/PresetBrowserModel.h"

#include <optional>

namespace tavu
{
/**
    The preset browser: categories on the left, a filtered list of presets on
    the right, a search field and source keys above, the selection's details
    and the LOAD, SAVE AS... and DELETE keys below. Shown inside a glass overlay
    at a fixed pixel size; every coordinate follows the component's own size.

    What the callbacks give is read when the browser opens, after its own
    actions and at each click, key and search in it, and when the owner calls
    refreshLists on hearing of a change: painting, hovering and tooltips use
    what was read, so that they never wait on wherever the owner keeps its
    lists. The list itself is filtered again at every event from those copies
    (a few hundred presets filter in well under a millisecond).

    Message thread only. The browser calls its callbacks synchronously; it may
    be deleted by its owner only later, never inside one of them.
*/
class PresetBrowser : public juce::Component,
                      public juce::TooltipClient,
                      public juce::TextEditor::Listener,
                      public PresetBrowserModel
{
public:
    explicit PresetBrowser (Callbacks callbacks);
    ~PresetBrowser() override;

    /** Reads the items, favourites, recent keys and categories again. */
    void refresh();

    /** Reads the favourites and the recent keys again and shows any change. */
    void refreshLists();

    void setShowFactory (bool show);
    void setShowUser (bool show);
    bool isShowingFactory() const { return showFactory; }
    bool isShowingUser() const { return showUser; }

    /** Names that are not in the category list are ignored. */
    void setCategory (const juce::String& name);
    const juce::String& getCategory() const { return currentCategory; }
    const juce::StringArray& getCategories() const { return categories; }

    void setSelectedKey (const juce::String& key);
    const juce::String& getSelectedKey() const { return selectedKey; }
    void selectItem (const Item& item);

    const juce::StringArray& getFavourites() const { return favourites; }
    const juce::StringArray& getRecentKeys() const { return recent; }
    const std::vector<Item>& getItems() const { return items; }

    /** Items of a category for an empty search, ignoring the source keys. */
    int categoryCount (const juce::String& name) const;

    /** The displayed list: category, search and source keys applied. */
    std::vector<Item> visibleItems() const;
    std::optional<Item> selectedItem() const;

    void loadSelected();
    void toggleFavourite (const Item& item);

    /** The right-click menu of a row. Its actions do nothing once the browser is gone. */
    juce::PopupMenu rowMenu (const Item& item);
    /** Shows the row menu at the mouse. It and the browser's dialogs are as large as the browser's
        surroundings appear, not as the overlay that shrinks the browser to fit. */
    void showRowMenu (const Item& item);
    void confirmDelete (const Item& item);
    void promptRename (const Item& item);

    juce::TextEditor& getSearchField() { return searchField; }
    int getScrollRow() const { return scrollRow; }
    /** The drawn row under the mouse, counted from the scroll row, or -1. */
    int getHoveredRow() const { return hoveredRow; }

    //==============================================================================
    // Geometry, in the browser's own pixels
    int visibleRowCount() const;
    juce::Rectangle<int> categoryBounds (int index) const;
    juce::Rectangle<int> listArea() const;
    juce::Rectangle<int> rowBounds (int row) const;

    /** Width fractions of the NAME, CATEGORY, chip and SETTINGS columns. */
    std::array<float, 4> columnFractions() const;
    juce::Rectangle<float> columnBounds (int column, float y, float height) const;

    /** Index in the visible list of the row under a point, or -1. */
    int rowAt (juce::Point<int> position) const;
    int categoryAt (juce::Point<int> position) const;

    /** The item's tags as "#tag" words, lower case. */
    static juce::String tagsText (const Item& item);

    /** The footer: the selection's description (or name) and its tags, or,
        when the selection has neither, the preset counts and an empty second line. */
    juce::StringArray footerLines() const;

    /** What an empty list says in the current category. */
    juce::String emptyListText() const;

    //==============================================================================
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    juce::String getTooltip() override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

private:
    void updateButtons();
    bool handleKey (const juce::KeyPress& key);
    void press (const juce::MouseEvent& event);
    int positionOfSelected (const std::vector<Item>& visible) const;
    void clampScroll (int visibleCount);
    bool inStarCell (juce::Point<int> position) const;
    std::optional<Item> selectedWithDetails() const;
    void showAlert (juce::AlertWindow* window, std::function<void (int)> onResult);
    void tellFailure (const juce::String& title, const juce::String& message);

    void paintCategories (juce::Graphics& g);
    void paintHeader (juce::Graphics& g);
    void paintRow (juce::Graphics& g, const Item& item, int row);
    void paintFooter (juce::Graphics& g);

    Callbacks callbacks;
    std::vector<Item> items;
    juce::StringArray categories;
    juce::StringArray favourites;
    juce::StringArray recent;
    juce::String currentCategory{allCategory};
    juce::String selectedKey;
    juce::TextEditor searchField;
    GlassButton factoryKey{"FACTORY"}, userKey{"USER"}, deleteKey{"DELETE"}, saveAsKey{"SAVE AS..."},
        loadKey{"LOAD", true};
    bool showFactory = true, showUser = true;
    bool initialScrollDone = false;
    int scrollRow = 0;
    int hoveredCategory = -1;
    int hoveredRow = -1;
    /** The rename and delete dialogs this browser opened; they go with it, since a dialog
        whose associated component is gone would lay itself out around a dangling pointer. */
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> openAlerts;
    /** The row menu shows, drawn with the owner's look: it closes with the browser. */
    bool rowMenuOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
} // namespace tavu
