#include "TestKeys.h"
#include "TestServer.h"
#include "services/EditorLink.h"
#include "services/HttpFetch.h"
#include "services/Jobs.h"
#include "services/Settings.h"
#include "services/UpdateChecker.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <mutex>

namespace
{
using solvark::testing::TestKeys;
using namespace tavu::online;
namespace keys = tavu::settings::keys;

juce::String manifest (const juce::String& latest, bool critical = false, const juce::String& product = "SOLVARK")
{
    auto object = juce::DynamicObject::Ptr (new juce::DynamicObject());
    object->setProperty ("product", product);
    if (latest.isNotEmpty())
        object->setProperty ("latest", latest);
    object->setProperty ("released", "Dec 2026");
    object->setProperty ("critical", critical);
    auto download = juce::DynamicObject::Ptr (new juce::DynamicObject());
    download->setProperty ("win", "https://www.tavudsp.com/solvark.exe");
    object->setProperty ("download", juce::var (download.get()));
    object->setProperty ("notes", juce::Array<juce::var>{"Meter fix", "Faster load"});
    return TestKeys::signedText (juce::JSON::toString (juce::var (object.get())));
}

/** Runs the message loop until `done` holds (bounded). */
bool waitFor (const std::function<bool()>& done) { return solvark::testing::runMessageLoopUntil (done, 10000); }

/** A fresh module state: no settings file, no results, a fetch that answers `answer`. */
class UpdateCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavu::settings::release();
        tavu::settings::defaultFile().deleteFile();
        checker.resetForTests();
        checker.setVerificationKey (TestKeys::get().publicKey);
        checker.fetch = [this] (const juce::URL& url, const juce::String& body, int timeoutMs)
        {
            const auto stored = tavu::settings::file()->getValue (keys::lastUpdateCheck, "0").getLargeIntValue();
            {
                const std::lock_guard<std::mutex> guard (mutex);
                fetched.push_back ({url.toString (true), body, timeoutMs, stored});
            }
            if (auto* wait = gate.load())
                wait->wait (10000);
            const std::lock_guard<std::mutex> guard (mutex);
            return answer;
        };
    }

    void TearDown() override
    {
        waitFor ([] { return !isJobRunning (0); });
        // As when the last plug-in instance goes: no job thread outlives the test.
        ++instanceCount;
        shutdownOnlineWorkers();
        checker.fetch = httpFetch;
        checker.setVerificationKey (makeVerificationKey());
    }

    void answerWith (const juce::String& text)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        answer = text;
    }

    size_t fetchCount()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return fetched.size();
    }

    static void storeLastCheck (juce::int64 ms) { tavu::settings::store (keys::lastUpdateCheck, juce::String (ms)); }

    /** Submits through `start`, then waits for the link's state callback and the slot to end. */
    static void runAndWait (EditorLink& link, const std::function<void()>& start)
    {
        int calls = 0;
        link.stateChanged = [&calls] { ++calls; };
        start();
        EXPECT_TRUE (waitFor ([&calls] { return calls > 0 && !isJobRunning (0); }));
        link.stateChanged = nullptr;
    }

    struct Fetched
    {
        juce::String url, body;
        int timeoutMs;
        juce::int64 storedBeforeRequest;
    };

    UpdateChecker& checker = UpdateChecker::instance();
    std::mutex mutex;
    juce::String answer;
    std::vector<Fetched> fetched;
    std::atomic<juce::WaitableEvent*> gate{nullptr};
};

TEST_F (UpdateCheckerTest, ThrottleTable)
{
    answerWith (manifest ("1.0.1"));
    const auto hour = 3'600'000LL;
    const struct
    {
        juce::int64 lastOffset; // from now; absent when 1
        bool force, fetches;
    } cases[] = {
        {1, false, true},           // no setting: due at once
        {-hour, false, false},      // recent
        {-23 * hour, false, false}, // recent
        {-25 * hour, false, true},  // due
        {+hour, false, true},       // a future time counts as due
        {-hour, true, true},        // manual checks always fetch
        {+hour, true, true},
    };
    for (const auto& c : cases)
    {
        tavu::settings::file()->removeValue (keys::lastUpdateCheck);
        if (c.lastOffset != 1)
            storeLastCheck (juce::Time::currentTimeMillis() + c.lastOffset);
        const auto before = fetchCount();
        const auto start = juce::Time::currentTimeMillis();
        checker.check (c.force);
        EXPECT_EQ (fetchCount() - before, c.fetches ? 1u : 0u) << c.lastOffset << " force " << c.force;
        if (c.fetches)
        {
            EXPECT_GE (fetched.back().storedBeforeRequest, start) << "stored before the request";
        }
    }
    EXPECT_EQ (fetched.back().url, UpdateChecker::defaultAddress);
    EXPECT_EQ (fetched.back().body, "");
    EXPECT_EQ (fetched.back().timeoutMs, 5000);
}

TEST_F (UpdateCheckerTest, AStoredTimeInTheFarFutureDoesNotStopTheCheck)
{
    answerWith (manifest ("1.0.1"));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (juce::File (SOLVARK_FUZZ_CORPUS_DIR)
                     .getChildFile ("settings/settings-lastUpdateCheck-future.xml")
                     .loadFileAsData (bytes));
    tavu::settings::release();
    ASSERT_TRUE (tavu::settings::folder().createDirectory());
    ASSERT_TRUE (tavu::settings::defaultFile().replaceWithData (bytes.getData(), bytes.getSize()));
    ASSERT_EQ (tavu::settings::file()->getValue (keys::lastUpdateCheck), "4102444800000");

    checker.check (false);
    EXPECT_EQ (fetchCount(), 1u);
    EXPECT_LE (tavu::settings::file()->getValue (keys::lastUpdateCheck).getLargeIntValue(),
               juce::Time::currentTimeMillis());
}

TEST (UpdateTexts, WhenTheAutomaticCheckIsDue)
{
    const juce::int64 now = 1'765'600'000'000, day = 86'400'000;
    const struct
    {
        juce::String stored;
        bool due;
    } cases[] = {
        {juce::String (now - day + 1), false},
        {juce::String (now), false},
        {" " + juce::String (now - 5), false},
        {juce::String (now - day), true},
        {juce::String (now + 1), true},
        {"4102444800000", true},
        {"0", true},
        {"", true},
        {"soon", true},
        {"-1", true},
        {"1e12", true},
        {"9223372036854775807", true},
        {"-9223372036854775808", true},
        {"99999999999999999999999", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ (isCheckDue (c.stored, now), c.due) << c.stored;
}

TEST_F (UpdateCheckerTest, ResultTable)
{
    const struct
    {
        juce::String text;
        int state;
        bool available;
    } cases[] = {
        {manifest ("1.0.1"), 1, false},
        {manifest ("1.0.2"), 2, true},
        {manifest ("1.0.10"), 2, true},
        {manifest ("1.0.0"), 1, false},
        {manifest (""), 1, false},
        {manifest ("1.0.2", false, "OTHER"), 3, false},
        {manifest ("1.0.2").replace ("Dec 2026", "Jan 2027"), 3, false},
        {"", 3, false},
    };
    for (const auto& c : cases)
    {
        checker.resetForTests();
        answerWith (c.text);
        EXPECT_EQ (checker.check (true), c.available) << c.text;
        EXPECT_EQ (checker.state.load(), c.state) << c.text;
        EXPECT_EQ (checker.isUpdateAvailable(), c.available);
        EXPECT_EQ (checker.info().latest.isNotEmpty(), c.available);
    }

    answerWith (manifest ("1.0.2", true));
    checker.check (true);
    const auto info = checker.info();
    EXPECT_EQ (info.latest, "1.0.2");
    EXPECT_EQ (info.released, "Dec 2026");
    EXPECT_EQ (info.download, "https://www.tavudsp.com/solvark.exe");
    EXPECT_EQ (info.notes, juce::StringArray ({"Meter fix", "Faster load"}));
    EXPECT_TRUE (info.critical);
}

TEST_F (UpdateCheckerTest, FailureAfterSuccessKeepsTheResult)
{
    answerWith (manifest ("1.0.2"));
    EXPECT_TRUE (checker.check (true));
    answerWith ("");
    EXPECT_TRUE (checker.check (true));
    EXPECT_EQ (checker.state.load(), 3);
    EXPECT_TRUE (checker.isUpdateAvailable());
    EXPECT_EQ (checker.info().latest, "1.0.2");

    answerWith (manifest ("1.0.1"));
    EXPECT_FALSE (checker.check (true));
    EXPECT_EQ (checker.state.load(), 1);
    EXPECT_TRUE (checker.info().latest.isEmpty());
}

TEST_F (UpdateCheckerTest, CriticalNoticeOncePerVersionAlsoAfterReload)
{
    answerWith (manifest ("1.0.2", false));
    checker.check (true);
    EXPECT_FALSE (checker.takeCriticalToShow()) << "not critical";

    answerWith (manifest ("1.0.2", true));
    checker.check (true);
    EXPECT_TRUE (checker.takeCriticalToShow());
    EXPECT_FALSE (checker.takeCriticalToShow());
    EXPECT_TRUE (tavu::settings::defaultFile().loadFileAsString().contains ("criticalShown_1.0.2"));

    // The module loaded again.
    tavu::settings::release();
    checker.resetForTests();
    checker.check (true);
    EXPECT_FALSE (checker.takeCriticalToShow());

    answerWith (manifest ("1.0.3", true));
    checker.check (true);
    EXPECT_TRUE (checker.takeCriticalToShow());
}

TEST_F (UpdateCheckerTest, AddressFromSettingsOverHttp)
{
    EXPECT_EQ (checker.updateUrl().toString (true), "https://www.tavudsp.com/updates/solvark.json");

    solvark::testing::TestServer server;
    server.route ("/m.json", solvark::testing::TestServer::ok (manifest ("1.0.2").toStdString()));
    tavu::settings::store (keys::updateUrl, juce::String (server.url ("/m.json")));
    checker.fetch = httpFetch;

    EXPECT_TRUE (checker.check (true));
    EXPECT_EQ (checker.state.load(), 2);
    ASSERT_EQ (server.requests().size(), 1u);
    EXPECT_EQ (server.requests()[0].path, "/m.json");
}

TEST_F (UpdateCheckerTest, AutomaticCheckRunsOnceAndOnlyWhenEnabled)
{
    answerWith (manifest ("1.0.1"));
    EditorLink link;

    checker.setCheckForUpdates (false);
    EXPECT_FALSE (checker.checkForUpdatesEnabled());
    link.attach();
    EXPECT_FALSE (isJobRunning (0));

    runAndWait (link, [&link] { link.checkNow(); });
    EXPECT_EQ (fetchCount(), 1u) << "a manual check runs with the setting off";

    checker.setCheckForUpdates (true);
    storeLastCheck (0);
    runAndWait (link, [&link] { link.attach(); });
    EXPECT_EQ (fetchCount(), 2u);
    EXPECT_EQ (checker.state.load(), 1);

    // A second editor of the loaded module does not start another.
    EditorLink second;
    int calls = 0;
    second.stateChanged = [&calls] { ++calls; };
    storeLastCheck (0);
    second.attach();
    EXPECT_FALSE (isJobRunning (0));
    solvark::testing::runMessageLoop (100);
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (fetchCount(), 2u);
}

TEST_F (UpdateCheckerTest, ThrottledAutomaticCheckStillNotifies)
{
    answerWith (manifest ("1.0.2"));
    storeLastCheck (juce::Time::currentTimeMillis());
    EditorLink link;
    runAndWait (link, [&link] { link.attach(); });
    EXPECT_EQ (fetchCount(), 0u);
    EXPECT_EQ (checker.state.load(), 0);
}

TEST_F (UpdateCheckerTest, LinkAnswersManualChecksOnly)
{
    const struct
    {
        juce::String answer;
        bool manual, withStatus;
        juce::String status;
        bool shown;
    } cases[] = {
        {manifest ("1.0.1"), true, true, "You're up to date: SOLVARK 1.0.1 is the latest version.", false},
        {"", true, true, "Could not check for updates. Check the connection and try again later.", false},
        {manifest ("1.0.2"), true, true, "", true},
        {"", false, true, "", false},
        {manifest ("1.0.2"), false, true, "", false},
        {manifest ("1.0.1"), true, false, "", false},
    };
    for (const auto& c : cases)
    {
        checker.resetForTests();
        answerWith (c.answer);
        storeLastCheck (0);

        EditorLink link;
        juce::String status;
        std::optional<UpdateInfo> shown;
        if (c.withStatus)
            link.statusMessage = [&status] (const juce::String& text) { status = text; };
        link.showUpdate = [&shown] (const UpdateInfo& info) { shown = info; };

        if (c.manual)
            runAndWait (link, [&link] { link.checkNow(); });
        else
            runAndWait (link, [&link] { link.attach(); });

        EXPECT_EQ (status, c.status) << c.answer;
        EXPECT_EQ (shown.has_value(), c.shown) << c.answer;
        if (shown)
        {
            EXPECT_EQ (shown->latest, "1.0.2");
        }
        EXPECT_FALSE (link.manualCheck);
    }
}

TEST_F (UpdateCheckerTest, ManualRequestDroppedWhileBusyIsAnsweredByTheRunningCheck)
{
    answerWith (manifest ("1.0.1"));
    juce::WaitableEvent release;
    gate = &release;

    EditorLink link;
    juce::String status;
    link.statusMessage = [&status] (const juce::String& text) { status = text; };
    link.attach();
    EXPECT_TRUE (waitFor ([this] { return fetchCount() == 1; }));
    link.checkNow(); // dropped: slot 0 is busy
    EXPECT_TRUE (link.manualCheck);

    release.signal();
    EXPECT_TRUE (waitFor ([&status] { return status.isNotEmpty(); }));
    EXPECT_EQ (status, EditorLink::statusText (1));
    EXPECT_EQ (fetchCount(), 1u);
    gate = nullptr;
}

TEST_F (UpdateCheckerTest, LinkClosedWhileItsCheckRunsHearsNothing)
{
    answerWith (manifest ("1.0.2", true));
    juce::WaitableEvent release;
    gate = &release;

    int closedCalls = 0;
    auto closing = std::make_unique<EditorLink>();
    closing->stateChanged = [&closedCalls] { ++closedCalls; };
    closing->showUpdate = [&closedCalls] (const UpdateInfo&) { ++closedCalls; };
    closing->checkNow();
    EXPECT_TRUE (waitFor ([this] { return fetchCount() == 1; }));
    closing.reset();

    EditorLink staying;
    int stayingCalls = 0;
    staying.stateChanged = [&stayingCalls] { ++stayingCalls; };
    release.signal();
    EXPECT_TRUE (waitFor ([&stayingCalls] { return stayingCalls > 0 && !isJobRunning (0); }));
    EXPECT_EQ (closedCalls, 0);
    EXPECT_EQ (checker.state.load(), 2);
    gate = nullptr;
}

TEST_F (UpdateCheckerTest, CriticalUpdateIsAnnouncedByOneLinkOnly)
{
    answerWith (manifest ("1.0.2", true));

    // The other editor shows it too only when its own user asked for the check.
    for (const bool secondAsked : {false, true})
    {
        tavu::settings::file()->removeValue (juce::String (keys::criticalShownPrefix) + "1.0.2");
        checker.resetForTests();
        storeLastCheck (0);

        EditorLink first, second;
        int shownCount = 0;
        first.showUpdate = second.showUpdate = [&shownCount] (const UpdateInfo&) { ++shownCount; };
        int secondCalls = 0;
        second.stateChanged = [&secondCalls] { ++secondCalls; };
        second.manualCheck = secondAsked;

        runAndWait (first, [&first] { first.attach(); });
        EXPECT_TRUE (waitFor ([&secondCalls] { return secondCalls > 0; }));
        EXPECT_EQ (shownCount, secondAsked ? 2 : 1);
    }
}

TEST (UpdateTexts, Forms)
{
    UpdateInfo info;
    info.latest = "1.0.2";
    const auto dot = juce::String::charToString (0x00b7);
    EXPECT_EQ (updateText (info), "SOLVARK 1.0.2 is available.");

    info.released = "Dec 1, 2026";
    EXPECT_EQ (updateText (info), "SOLVARK 1.0.2 (Dec 1, 2026) is available.");

    info.notes = {"Faster meter", "Fixed a crash"};
    EXPECT_EQ (updateText (info),
               "SOLVARK 1.0.2 (Dec 1, 2026) is available.\n" + dot + " Faster meter\n" + dot + " Fixed a crash");

    EXPECT_EQ (updateTitle(), "Update available");
    EXPECT_EQ (noteSeparator(), " " + dot + " ");

    const std::pair<int, juce::String> statuses[] = {
        {0, "Could not check for updates. Check the connection and try again later."},
        {1, "You're up to date: SOLVARK 1.0.1 is the latest version."},
        {2, ""},
        {3, "Could not check for updates. Check the connection and try again later."},
    };
    for (const auto& [state, text] : statuses)
        EXPECT_EQ (EditorLink::statusText (state), text) << state;
}

TEST (UpdateTexts, UsableLinks)
{
    const std::pair<const char*, bool> links[] = {
        {"https://a", true}, {"HTTPS://x.test/a", true},  {"https://", false}, {"http://a.test", false},
        {"", false},         {"file:///c:/x.exe", false},
    };
    for (const auto& [link, usable] : links)
    {
        UpdateInfo info;
        info.download = link;
        EXPECT_EQ (isUsableLink (info), usable) << link;
    }
}
} // namespace
