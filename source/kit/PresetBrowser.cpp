#include "kit/PresetBrowser.h"

#include "kit/Alerts.h"
#include "kit/Fonts.h"
#include "kit/GlassOverlay.h"
#include "kit/Palette.h"

namespace tavu
{
namespace
{
    bool hasShiftCtrlOrAlt (const juce::KeyPress& key)
    {
        const auto mods = key.getModifiers();
        return mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown();
    }

    juce::String quoted (const juce::String& name) { return "\"" + name + "\""; }
} // namespace

PresetBrowser::PresetBrowser (Callbacks callbacksToUse) : callbacks (std::move (callbacksToUse))
{
    styleTextEditor (searchField, "Search presets, tags, descriptions...", true);
    searchField.setFont (font (condensedSemiBold, 17.0f, 0.02f));
    searchField.setTextToShowWhenEmpty ("Search presets, tags, descriptions...",
                                        palette::withAlphaByte (palette::textMuted, 0xbf));
    searchField.addListener (this);
    addAndMakeVisible (searchField);

    factoryKey.onClick = [this]
    {
        setShowFactory (!(showFactory && showUser));
        refreshLists();
    };
    userKey.onClick = [this]
    {
        setShowUser (!(showFactory && showUser));
        refreshLists();
    };
    deleteKey.onClick = [this]
    {
        if (const auto item = selectedItem(); item.has_value() && !isFactory (*item))
            confirmDelete (*item);
    };
    saveAsKey.onClick = [this]
    {
        if (callbacks.saveAs)
            callbacks.saveAs();
    };
    loadKey.onClick = [this] { loadSelected(); };

    factoryKey.setTooltip (juce::String::fromUTF8 ("FACTORY \xc2\xb7 Show the factory presets."));
    userKey.setTooltip (juce::String::fromUTF8 ("USER \xc2\xb7 Show your own presets."));
    deleteKey.setTooltip (juce::String::fromUTF8 ("DELETE \xc2\xb7 Move the selected user preset to the recycle bin."));
    saveAsKey.setTooltip (juce::String::fromUTF8 ("SAVE AS \xc2\xb7 Save the current settings as a new user preset."));
    loadKey.setTooltip (juce::String::fromUTF8 ("LOAD \xc2\xb7 Load the selected preset (or double-click it)."));
    for (auto* key : {&factoryKey, &userKey, &deleteKey, &saveAsKey, &loadKey})
        addAndMakeVisible (key);

    setWantsKeyboardFocus (true);
    if (callbacks.currentKey)
        selectedKey = callbacks.currentKey();
    refresh();
}

PresetBrowser::~PresetBrowser()
{
    // Only one menu shows at a time, so while ours is open every open menu is ours.
    if (rowMenuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
    searchField.removeListener (this);
    for (auto& alert : openAlerts)
        alert.deleteAndZero();
}

void PresetBrowser::refresh()
{
    items = callbacks.items ? callbacks.items() : std::vector<Item>{};
    favourites = callbacks.favourites ? callbacks.favourites() : juce::StringArray{};
    recent = callbacks.recentKeys ? callbacks.recentKeys() : juce::StringArray{};
    categories = buildCategories (items, callbacks.categories, callbacks.showQuickStart);
    if (!categories.contains (currentCategory))
        currentCategory = allCategory;
    clampScroll (static_cast<int> (visibleItems().size()));
    updateButtons();
}

void PresetBrowser::refreshLists()
{
    // Without a favourites callback the browser's own toggles are all there is.
    auto nowFavourites = callbacks.favourites ? callbacks.favourites() : favourites;
    auto nowRecent = callbacks.recentKeys ? callbacks.recentKeys() : juce::StringArray{};
    if (nowFavourites == favourites && nowRecent == recent)
        return;

    favourites = std::move (nowFavourites);
    recent = std::move (nowRecent);
    clampScroll (static_cast<int> (visibleItems().size()));
    repaint();
}

void PresetBrowser::setShowFactory (bool show)
{
    showFactory = show || !showUser;
    scrollRow = 0;
    updateButtons();
}

void PresetBrowser::setShowUser (bool show)
{
    showUser = show || !showFactory;
    scrollRow = 0;
    updateButtons();
}

void PresetBrowser::setCategory (const juce::String& name)
{
    if (!categories.contains (name))
        return;
    currentCategory = name;
    scrollRow = 0;
    repaint();
}

void PresetBrowser::setSelectedKey (const juce::String& key)
{
    selectedKey = key;
    updateButtons();
}

void PresetBrowser::selectItem (const Item& item) { setSelectedKey (itemKey (item)); }

int PresetBrowser::categoryCount (const juce::String& name) const
{
    return static_cast<int> (filterItems (items, name, {}, favourites, recent).size());
}

std::vector<PresetBrowser::Item> PresetBrowser::visibleItems() const
{
    auto list = filterItems (items, currentCategory, searchField.getText(), favourites, recent);
    list.erase (std::remove_if (list.begin(), list.end(),
                                [this] (const Item& item) { return isFactory (item) ? !showFactory : !showUser; }),
                list.end());
    return list;
}

std::optional<PresetBrowser::Item> PresetBrowser::selectedItem() const
{
    for (const auto& item : items)
        if (itemKey (item) == selectedKey)
            return item;
    return std::nullopt;
}

int PresetBrowser::positionOfSelected (const std::vector<Item>& visible) const
{
    for (size_t i = 0; i < visible.size(); ++i)
        if (itemKey (visible[i]) == selectedKey)
            return static_cast<int> (i);
    return static_cast<int> (visible.size());
}

void PresetBrowser::clampScroll (int visibleCount)
{
    scrollRow = scrollRow < 0 ? 0 : juce::jmin (scrollRow, juce::jmax (0, visibleCount - visibleRowCount()));
}

void PresetBrowser::updateButtons()
{
    const auto selected = selectedItem();
    factoryKey.toggled = showFactory;
    userKey.toggled = showUser;
    deleteKey.setEnabled (selected.has_value() && !isFactory (*selected));
    loadKey.setEnabled (selected.has_value());
    factoryKey.repaint();
    userKey.repaint();
    repaint();
}

void PresetBrowser::loadSelected()
{
    if (const auto item = selectedItem(); item.has_value() && callbacks.load)
    {
        callbacks.load (*item);
        repaint();
    }
}

void PresetBrowser::toggleFavourite (const Item& item)
{
    // The star acts as the user saw it, on the favourites as they are now: another
    // window or process may have changed them since this browser read them.
    const auto key = itemKey (item);
    const bool add = !favourites.contains (key);
    if (callbacks.favourites)
        favourites = callbacks.favourites();
    if (add)
        favourites.addIfNotAlreadyThere (key);
    else
        favourites.removeString (key);

    if (callbacks.setFavourites)
        callbacks.setFavourites (favourites);
    repaint();
}

juce::PopupMenu PresetBrowser::rowMenu (const Item& item)
{
    // Items run after the menu has closed; by then the browser may be gone.
    const auto guarded = [safe = juce::Component::SafePointer<PresetBrowser> (this)] (auto action)
    {
        return [safe, action]
        {
            if (safe != nullptr)
                action (*safe);
        };
    };

    juce::PopupMenu menu;
    menu.addSectionHeader (item.name);
    menu.addItem ("Load", guarded (
                              [item] (PresetBrowser& browser)
                              {
                                  if (browser.callbacks.load)
                                      browser.callbacks.load (item);
                                  browser.repaint();
                              }));
    menu.addItem (favourites.contains (itemKey (item)) ? "Remove from favourites" : "Add to favourites",
                  guarded ([item] (PresetBrowser& browser) { browser.toggleFavourite (item); }));

    if (!isFactory (item))
    {
        menu.addSeparator();
        if (callbacks.editMeta)
            menu.addItem ("Edit category / tags...",
                          guarded ([item] (PresetBrowser& browser) { browser.callbacks.editMeta (item); }));
        menu.addItem ("Rename...", guarded ([item] (PresetBrowser& browser) { browser.promptRename (item); }));
        menu.addItem ("Delete...", guarded ([item] (PresetBrowser& browser) { browser.confirmDelete (item); }));
        if (callbacks.showInFolder)
            menu.addItem ("Show in folder",
                          guarded ([item] (PresetBrowser& browser) { browser.callbacks.showInFolder (item); }));
    }
    else if (callbacks.setHidden && item.category != initCategory)
    {
        menu.addSeparator();
        menu.addItem (item.hidden ? "Unhide" : "Hide", guarded (
                                                           [item] (PresetBrowser& browser)
                                                           {
                                                               browser.callbacks.setHidden (item, !item.hidden);
                                                               browser.refresh();
                                                           }));
    }
    return menu;
}

void PresetBrowser::showRowMenu (const Item& item)
{
    auto menu = rowMenu (item);
    menu.setLookAndFeel (&getLookAndFeel());
    rowMenuOpen = true;
    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&GlassOverlay::popupSizeSource (*this)).withMousePosition(),
        [safe = juce::Component::SafePointer<PresetBrowser> (this)] (int)
        {
            if (safe != nullptr)
                safe->rowMenuOpen = false;
        });
}

void PresetBrowser::showAlert (juce::AlertWindow* window, std::function<void (int)> onResult)
{
    openAlerts.erase (
        std::remove_if (openAlerts.begin(), openAlerts.end(), [] (const auto& a) { return a == nullptr; }),
        openAlerts.end());
    openAlerts.emplace_back (window);
    window->enterModalState (true, juce::ModalCallbackFunction::create (std::move (onResult)), true);
}

void PresetBrowser::tellFailure (const juce::String& title, const juce::String& message)
{
    showMessage (this, &getLookAndFeel(), title, message);
}

void PresetBrowser::confirmDelete (const Item& item)
{
    auto* window =
        createAlert (this, &getLookAndFeel(), "Delete preset", "Move " + quoted (item.name) + " to the recycle bin?");
    window->addButton ("Delete", 1);
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    showAlert (window,
               [browser = juce::Component::SafePointer<PresetBrowser> (this), item] (int result)
               {
                   if (result != 1 || browser == nullptr)
                       return;
                   // A preset that could not be removed stays listed, and the user hears why.
                   const bool removed = !browser->callbacks.remove || browser->callbacks.remove (item);
                   browser->refresh();
                   if (!removed)
                       browser->tellFailure ("Delete preset", quoted (item.name) +
                                                                  " could not be moved to the recycle bin. "
                                                                  "Its file may be open elsewhere or read-only.");
               });
}

void PresetBrowser::promptRename (const Item& item)
{
    auto* window = createAlert (this, &getLookAndFeel(), "Rename preset", "New name:");
    window->addTextEditor ("name", item.name, {});
    window->addButton ("Rename", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    showAlert (window,
               [browser = juce::Component::SafePointer<PresetBrowser> (this),
                alert = juce::Component::SafePointer<juce::AlertWindow> (window), item] (int result)
               {
                   if (result != 1 || browser == nullptr || alert == nullptr)
                       return;
                   const auto typed = alert->getTextEditorContents ("name").trim();
                   if (typed.isEmpty() || typed == item.name || !browser->callbacks.rename)
                       return;

                   const auto newName = browser->callbacks.rename (item, typed);
                   if (newName.isNotEmpty() && browser->selectedKey == itemKey (item))
                       browser->selectedKey = "U:" + newName;
                   browser->refresh();
                   if (newName.isEmpty())
                       browser->tellFailure ("Rename preset", quoted (item.name) + " could not be renamed to " +
                                                                  quoted (typed) +
                                                                  ". A preset of that name may already exist, or "
                                                                  "its file could not be changed.");
               });
}

bool PresetBrowser::keyPressed (const juce::KeyPress& key)
{
    // After what the key did to the list the user saw, the lists are read again.
    const bool handled = handleKey (key);
    if (handled)
        refreshLists();
    return handled;
}

bool PresetBrowser::handleKey (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey && !hasShiftCtrlOrAlt (key) && callbacks.close)
    {
        callbacks.close();
        return true;
    }

    const auto visible = visibleItems();
    const int count = static_cast<int> (visible.size());
    if (count == 0)
        return false;

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        if (hasShiftCtrlOrAlt (key))
            return false;

        const int i = positionOfSelected (visible);
        const int step = code == juce::KeyPress::upKey ? -1 : 1;
        const int target = i < count ? juce::jlimit (0, count - 1, i + step) : 0;
        selectItem (visible[static_cast<size_t> (target)]);

        const int lowest = juce::jmax (0, target - visibleRowCount() + 1);
        scrollRow = scrollRow < lowest ? lowest : juce::jmin (scrollRow, target);
        repaint();
        return true;
    }

    if (code == juce::KeyPress::returnKey && !hasShiftCtrlOrAlt (key))
    {
        loadSelected();
        return true;
    }
    return false;
}

void PresetBrowser::textEditorTextChanged (juce::TextEditor&)
{
    scrollRow = 0;
    refreshLists();
    repaint();
}

void PresetBrowser::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    if (callbacks.close)
        callbacks.close();
}
} // namespace tavu
