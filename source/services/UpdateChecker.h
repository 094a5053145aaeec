#pragma once

#include "services/Product.h"

#include <atomic>
#include <functional>
#include <juce_cryptography/juce_cryptography.h>
#include <juce_events/juce_events.h>
#include <mutex>

namespace tavu::online
{
/** What the last successful check announced. */
struct UpdateInfo
{
    juce::String latest;
    juce::String released;
    juce::String download;
    juce::StringArray notes;
    bool critical = false;
};

/** True when the download link starts with "https://" (any case) and has at least 9 characters. */
bool isUsableLink (const UpdateInfo& info);

/** Whether the automatic check is due, given the stored "lastUpdateCheck" text
    and the time now (ms since 1970 UTC): when 24 hours have passed, and also
    when the stored time is unreadable or in the future, so that a clock once
    set wrong cannot silence the checks until that date. */
bool isCheckDue (const juce::String& lastCheck, juce::int64 now);

/** The module-wide update checker. Checks run on job slot 0 and announce
    themselves on the message thread as a change message; info and the update
    flag are guarded by a mutex, state is atomic (0 no check yet, 1 up to date,
    2 update available, 3 last check failed). */
class UpdateChecker : public juce::ChangeBroadcaster
{
public:
    using Fetch = std::function<juce::String (const juce::URL&, const juce::String& body, int timeoutMs)>;

    ~UpdateChecker() override;

    static UpdateChecker& instance();

    /** Fetches and verifies the manifest unless `force` is false and the last
        request is under 24 hours old. Returns whether a newer version is known.
        Blocking; runs on the job thread. */
    bool check (bool force);

    /** The automatic check, once per loaded module, when the setting allows it. */
    void checkIfDue();

    /** The manual check; dropped if a check is already running. */
    void checkNow();

    UpdateInfo info() const;
    bool isUpdateAvailable() const;

    /** True once per critical version announced (remembered in the settings). Message thread. */
    bool takeCriticalToShow();

    juce::URL updateUrl() const;
    void setCheckForUpdates (bool enabled);
    bool checkForUpdatesEnabled() const;

    /** For tests: the public key that manifests are verified with. */
    void setVerificationKey (const juce::RSAKey& key);

    /** For tests: forgets every result, as a freshly loaded module would. */
    void resetForTests();

    static constexpr const char* defaultAddress = "https://www.tavudsp.com/updates/solvark.json";

    /** How the manifest is fetched; httpFetch unless replaced. */
    Fetch fetch;

private:
    UpdateChecker();

    void submit (bool force);

    juce::RSAKey verificationKey;
    const juce::String currentVersion{productVersion};
    mutable std::mutex mutex;
    UpdateInfo currentInfo;
    bool updateAvailable = false;
    std::atomic<bool> started{false};

public:
    /** 0 no check yet, 1 up to date, 2 update available, 3 the last check failed. */
    std::atomic<int> state{0};
};
} // namespace tavu::online
