#include "services/UpdateChecker.h"

#include "services/HttpFetch.h"
#include "services/Jobs.h"
#include "services/Manifest.h"
#include "services/Product.h"
#include "services/Settings.h"

namespace tavu::online
{
namespace keys = tavu::settings::keys;

namespace
{
    constexpr juce::int64 throttleMs = 86'400'000;
    constexpr int fetchTimeoutMs = 5000;
} // namespace

bool isUsableLink (const UpdateInfo& info)
{
    return info.download.startsWithIgnoreCase ("https://") && info.download.length() >= 9;
}

bool isCheckDue (const juce::String& lastCheck, juce::int64 now)
{
    // Up to 18 digits cannot overflow, and the difference below cannot either.
    const auto text = lastCheck.trim();
    if (text.isEmpty() || text.length() > 18 || !text.containsOnly ("0123456789"))
        return true;
    const auto last = text.getLargeIntValue();
    return last > now || now - last >= throttleMs;
}

UpdateChecker::UpdateChecker() : fetch (httpFetch), verificationKey (makeVerificationKey()) {}

UpdateChecker::~UpdateChecker() = default;

UpdateChecker& UpdateChecker::instance()
{
    static UpdateChecker checker;
    return checker;
}

bool UpdateChecker::check (bool force)
{
    const auto now = juce::Time::currentTimeMillis();

    if (!force)
    {
        if (!isCheckDue (settings::file()->getValue (keys::lastUpdateCheck, "0"), now))
            return isUpdateAvailable();
    }

    settings::store (keys::lastUpdateCheck, juce::String (now));

    const auto text = fetch ? fetch (updateUrl(), {}, fetchTimeoutMs) : juce::String();
    const auto manifest = parseSigned (text,
                                       [this]
                                       {
                                           const std::lock_guard<std::mutex> guard (mutex);
                                           return verificationKey;
                                       }());

    if (!manifest.isObject() || manifest.getProperty ("product", {}).toString() != productName)
    {
        state = 3;
        return isUpdateAvailable();
    }

    UpdateInfo found;
    found.latest = manifest.getProperty ("latest", {}).toString();
    found.released = manifest.getProperty ("released", {}).toString();
    found.critical = (bool) manifest.getProperty ("critical", false);
    found.download = manifest.getProperty ("download", {}).getProperty ("win", {}).toString();
    if (const auto* notes = manifest.getProperty ("notes", {}).getArray())
        for (const auto& note : *notes)
            found.notes.add (note.toString());

    const bool newer = found.latest.isNotEmpty() && compareVersions (found.latest, currentVersion) > 0;
    {
        const std::lock_guard<std::mutex> guard (mutex);
        updateAvailable = newer;
        currentInfo = newer ? std::move (found) : UpdateInfo();
    }
    state = newer ? 2 : 1;
    return newer;
}

void UpdateChecker::submit (bool force)
{
    runJob (0,
            [this, force]
            {
                check (force);
                juce::MessageManager::callAsync ([this] { sendChangeMessage(); });
            });
}

void UpdateChecker::checkIfDue()
{
    if (!checkForUpdatesEnabled() || started.exchange (true))
        return;

    submit (false);
}

void UpdateChecker::checkNow() { submit (true); }

UpdateInfo UpdateChecker::info() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    return currentInfo;
}

bool UpdateChecker::isUpdateAvailable() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    return updateAvailable;
}

bool UpdateChecker::takeCriticalToShow()
{
    UpdateInfo shown;
    bool available = false;
    {
        const std::lock_guard<std::mutex> guard (mutex);
        shown = currentInfo;
        available = updateAvailable;
    }

    if (!available || !shown.critical)
        return false;

    const auto key = keys::criticalShownPrefix + shown.latest;
    if (settings::file()->getBoolValue (key, false))
        return false;

    settings::store (key, true);
    return true;
}

juce::URL UpdateChecker::updateUrl() const
{
    return juce::URL (settings::file()->getValue (keys::updateUrl, defaultAddress));
}

void UpdateChecker::setCheckForUpdates (bool enabled) { settings::store (keys::checkForUpdates, enabled); }

bool UpdateChecker::checkForUpdatesEnabled() const
{
    return settings::file()->getBoolValue (keys::checkForUpdates, true);
}

void UpdateChecker::setVerificationKey (const juce::RSAKey& key)
{
    const std::lock_guard<std::mutex> guard (mutex);
    verificationKey = key;
}

void UpdateChecker::resetForTests()
{
    {
        const std::lock_guard<std::mutex> guard (mutex);
        currentInfo = {};
        updateAvailable = false;
    }
    started = false;
    state = 0;
}
} // namespace tavu::online
