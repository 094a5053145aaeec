#include "kit/Alerts.h"

#include "kit/GlassOverlay.h"
#include "kit/KeyboardReturn.h"
#include "kit/Links.h"
#include "services/EditorLink.h"

#include <vector>

namespace tavu
{
namespace
{
    /** Marks a dialog of ours as closed unanswered: nothing gets the keys back from it. */
    void abandon (juce::Component& dialog);

    /** Runs its function for the given result. When the dialog's owner is deleted while it is open, the
        dialog closes and nothing runs. */
    class ResultCallback : public juce::ModalComponentManager::Callback, private juce::ComponentListener
    {
    public:
        ResultCallback (juce::Component* owner, juce::Component& dialog, int resultToRunOn,
                        std::function<void()> functionToRun)
            : ownerGiven (owner != nullptr), ownerPointer (owner), window (&dialog), runOn (resultToRunOn),
              function (std::move (functionToRun))
        {
            if (owner != nullptr)
                owner->addComponentListener (this);
        }

        ~ResultCallback() override
        {
            if (auto* owner = ownerPointer.getComponent())
                owner->removeComponentListener (this);
        }

        void modalStateFinished (int result) override
        {
            if (result == runOn && function && (!ownerGiven || ownerPointer != nullptr))
                function();
        }

    private:
        void componentBeingDeleted (juce::Component& owner) override
        {
            owner.removeComponentListener (this);
            ownerPointer = nullptr;

            // The owner's look usually goes with it, before the closing dialog is deleted.
            if (auto* dialog = window.getComponent())
            {
                abandon (*dialog);
                dialog->setLookAndFeel (nullptr);
                dialog->exitModalState (0);
            }
        }

        const bool ownerGiven;
        juce::Component::SafePointer<juce::Component> ownerPointer, window;
        const int runOn;
        std::function<void()> function;
    };

    /** Keys press only the buttons they are registered for: a lone "LATER" is not pressed by Return. */
    class KitAlertWindow : public juce::AlertWindow
    {
    public:
        KitAlertWindow (const juce::String& title, const juce::String& message, juce::Component* associated)
            : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, associated), owner (associated),
              keysBefore (keyboardOwnerFor (associated)),
              scale (associated != nullptr ? juce::Component::getApproximateScaleFactorForComponent (
                                                 &GlassOverlay::popupSizeSource (*associated))
                                           : 1.0f)
        {
        }

        /** The user answered (or closed) it: what had the keys before it opened gets them back, once the
            window is gone. Not when it closed because its owner went. */
        ~KitAlertWindow() override
        {
            if (!abandoned && owner != nullptr && keysBefore != nullptr)
                juce::MessageManager::callAsync (
                    [owning = owner, target = keysBefore]
                    {
                        if (owning != nullptr && target != nullptr)
                            KeyboardReturn::start (*target);
                    });
        }

        /** The component the alert belongs to; null when none was given or it is gone. */
        juce::Component::SafePointer<juce::Component> owner;
        /** Set when the alert closes unanswered because its owner closes it or goes. */
        bool abandoned = false;

        /** The alert is as large as what it belongs to appears, not as the overlay it may lie in. */
        float getDesktopScaleFactor() const override
        {
            return scale * juce::Desktop::getInstance().getGlobalScaleFactor();
        }

        /** The window is mapped later than it is made visible (a window manager maps it), so the focus
            the framework gives as the alert opens finds no window to go to: once the window is on the
            screen, a text field of the alert takes the keys. */
        void broughtToFront() override
        {
            if (auto* field = firstField(); field != nullptr && !hasKeyboardFocus (true))
                field->grabKeyboardFocus();
        }

        /** When the window gets the keyboard with nothing of it focused (the window manager focuses it
            after it was mapped), the framework gives the focus to the first in the Tab order: the
            buttons come first there, so the text field takes it instead. */
        std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override
        {
            struct FieldFirst : juce::KeyboardFocusTraverser
            {
                juce::Component* getDefaultComponent (juce::Component* parent) override
                {
                    if (auto* alert = dynamic_cast<KitAlertWindow*> (parent))
                        if (auto* field = alert->firstField())
                            return field;
                    return juce::KeyboardFocusTraverser::getDefaultComponent (parent);
                }
            };
            return std::make_unique<FieldFirst>();
        }

        juce::TextEditor* firstField()
        {
            for (auto* child : getChildren())
                if (auto* field = dynamic_cast<juce::TextEditor*> (child); field != nullptr && field->isShowing())
                    return field;
            return nullptr;
        }

        bool keyPressed (const juce::KeyPress& key) override
        {
            for (int i = 0; i < getNumButtons(); ++i)
                if (auto* button = getButton (i); button->isRegisteredForShortcut (key))
                {
                    button->triggerClick();
                    return true;
                }

            if (key.isKeyCode (juce::KeyPress::escapeKey))
            {
                exitModalState (0);
                return true;
            }

            return key.isKeyCode (juce::KeyPress::returnKey);
        }

    private:
        /** The focused component if it lies in the owner or holds it, else the owner. */
        static juce::Component* keyboardOwnerFor (juce::Component* associated)
        {
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            if (associated == nullptr || focused == nullptr)
                return associated;
            return focused == associated || associated->isParentOf (focused) || focused->isParentOf (associated)
                       ? focused
                       : associated;
        }

        juce::Component::SafePointer<juce::Component> keysBefore;
        const float scale;
    };

    void abandon (juce::Component& dialog)
    {
        if (auto* alert = dynamic_cast<KitAlertWindow*> (&dialog))
            alert->abandoned = true;
    }

    const juce::KeyPress returnKey (juce::KeyPress::returnKey);
    const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);
} // namespace

juce::AlertWindow* createAlert (juce::Component* associated, juce::LookAndFeel* look, const juce::String& title,
                                const juce::String& message)
{
    auto* window = new KitAlertWindow (title, message, associated);

    if (look != nullptr && &window->getLookAndFeel() != look)
        window->setLookAndFeel (look);

    return window;
}

void closeAlerts (juce::Component& associated)
{
    std::vector<juce::Component::SafePointer<KitAlertWindow>> open;
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* alert = dynamic_cast<KitAlertWindow*> (modal.getModalComponent (i)))
            if (alert->owner == &associated)
                open.emplace_back (alert);

    for (auto& alert : open)
        if (alert != nullptr)
        {
            // A result no button gives: no callback takes it as an answer.
            alert->abandoned = true;
            alert->setLookAndFeel (nullptr);
            alert->exitModalState (-1);
        }
}

void showMessage (juce::Component* associated, juce::LookAndFeel* look, const juce::String& title,
                  const juce::String& message, std::function<void()> onDismissed)
{
    auto* window = createAlert (associated, look, title, message);
    window->addButton ("OK", 0, returnKey, escapeKey);
    window->enterModalState (true, new ResultCallback (associated, *window, 0, std::move (onDismissed)), true);
}

void confirm (juce::Component* associated, juce::LookAndFeel* look, const juce::String& title,
              const juce::String& message, const juce::String& okText, const juce::String& cancelText,
              std::function<void()> onOk)
{
    auto* window = createAlert (associated, look, title, message);
    window->addButton (okText, 1, returnKey);
    window->addButton (cancelText, 0, escapeKey);
    window->enterModalState (true, new ResultCallback (associated, *window, 1, std::move (onOk)), true);
}

void showUpdateAvailable (juce::Component* associated, juce::LookAndFeel* look, const online::UpdateInfo& info)
{
    auto* window = createAlert (associated, look, online::updateTitle(), online::updateText (info));
    const auto usable = online::isUsableLink (info);

    if (usable)
        window->addButton ("DOWNLOAD", 1, returnKey);

    window->addButton ("LATER", 0, escapeKey);

    std::function<void()> open;
    if (usable)
        open = [link = info.download] { openLink (link); };

    window->enterModalState (true, new ResultCallback (associated, *window, 1, std::move (open)), true);
}
} // namespace tavu
