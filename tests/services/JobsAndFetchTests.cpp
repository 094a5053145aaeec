#include "TestServer.h"
#include "services/HttpFetch.h"
#include "services/Jobs.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
using solvark::testing::TestServer;
using namespace tavu::online;

/** Threads of this process named like job threads (Linux keeps 15 characters of a name). */
int jobThreadCount()
{
    int count = 0;
    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
        if (entry.getFile().getChildFile ("comm").loadFileAsString().trim() == "SOLVARK online")
            ++count;
    return count;
}

/** True once no job thread is left. JUCE threads are detached, so the system
    thread may outlive its stopped juce::Thread by a moment. */
bool noJobThreadLeft()
{
    for (int tries = 0; tries < 1000 && jobThreadCount() > 0; ++tries)
        juce::Thread::sleep (5);
    return jobThreadCount() == 0;
}

/** Starts a task in the slot, retrying while the slot's last thread is still ending. */
void runWhenFree (int slot, std::function<void()> task)
{
    for (int tries = 0; tries < 1000; ++tries)
    {
        if (runJob (slot, task))
            return;
        juce::Thread::sleep (5);
    }
    FAIL() << "slot " << slot << " stayed busy";
}

TEST (HttpFetch, AnswersTable)
{
    TestServer server;
    server.route ("/ok", TestServer::ok ("{\"a\":1}"));
    server.route ("/missing", TestServer::status (404, "Not Found"));
    server.route ("/error", TestServer::status (500, "Server Error"));
    server.route ("/moved", TestServer::redirect ("/ok"));
    server.route ("/loop", TestServer::redirect ("/loop"));
    server.route ("/nostatus", "{\"a\":2}\n");
    server.route ("/silent", "");

    const struct
    {
        const char* path;
        int timeoutMs;
        const char* expected;
    } cases[] = {
        {"/ok", 5000, "{\"a\":1}"},
        {"/missing", 5000, ""},
        {"/error", 5000, ""},
        {"/moved", 5000, "{\"a\":1}"},
        {"/loop", 5000, ""},
        // The transport refuses a response without a status line, so it reads as a failure.
        {"/nostatus", 5000, ""},
        {"/silent", 1000, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ (httpFetch (juce::URL (server.url (c.path)), {}, c.timeoutMs), juce::String (c.expected)) << c.path;

    // A stream that reports no status at all (status 0) is read.
    const auto local = juce::File::createTempFile ("json");
    ASSERT_TRUE (local.replaceWithText ("{\"a\":3}"));
    EXPECT_EQ (httpFetch (juce::URL (local), {}, 5000), "{\"a\":3}");
    local.deleteFile();
}

TEST (HttpFetch, ReadsAtMostTheLimitAndOnlyUtf8)
{
    TestServer server;
    const std::string full (maxResponseBytes, 'a');
    server.route ("/full", TestServer::ok (full));
    server.route ("/over", TestServer::ok (full + "a"));
    server.route ("/huge", TestServer::ok (std::string (maxResponseBytes * 64, 'a')));
    server.route ("/latin1", TestServer::ok ("caf\xe9"));
    server.route ("/utf8", TestServer::ok ("caf\xc3\xa9"));

    EXPECT_EQ (httpFetch (juce::URL (server.url ("/full")), {}, 5000), juce::String (full));
    EXPECT_EQ (httpFetch (juce::URL (server.url ("/over")), {}, 5000), "");
    EXPECT_EQ (httpFetch (juce::URL (server.url ("/huge")), {}, 5000), "");
    EXPECT_EQ (httpFetch (juce::URL (server.url ("/latin1")), {}, 5000), "");
    EXPECT_EQ (httpFetch (juce::URL (server.url ("/utf8")), {}, 5000), juce::String::fromUTF8 ("caf\xc3\xa9"));
}

TEST (HttpFetch, SendsUserAgentAndJsonBodyOnlyWithABody)
{
    TestServer server;
    server.route ("/ok", TestServer::ok ("fine"));

    EXPECT_EQ (httpFetch (juce::URL (server.url ("/ok")), {}, 5000), "fine");
    EXPECT_EQ (httpFetch (juce::URL (server.url ("/ok")), juce::String::fromUTF8 ("{\"q\":\"\xc3\xa9\"}"), 5000),
               "fine");

    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 2u);
    const auto agent = "SOLVARK/1.0.1 (" + juce::SystemStats::getOperatingSystemName() + ")";
    EXPECT_EQ (userAgent(), agent);

    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].headers.at ("user-agent"), agent.toStdString());
    EXPECT_EQ (requests[0].headers.count ("content-type"), 0u);

    EXPECT_EQ (requests[1].method, "POST");
    EXPECT_EQ (requests[1].headers.at ("user-agent"), agent.toStdString());
    EXPECT_EQ (requests[1].headers.at ("content-type"), "application/json");
    EXPECT_EQ (requests[1].body, "{\"q\":\"\xc3\xa9\"}");
}

TEST (Jobs, BusySlotDropsTheTaskUnrun)
{
    juce::WaitableEvent release, firstDone;
    std::atomic<int> secondRuns{0};
    auto marker = std::make_shared<int>();
    std::weak_ptr<int> watch = marker;

    ASSERT_TRUE (runJob (1,
                         [&]
                         {
                             release.wait (10000);
                             firstDone.signal();
                         }));
    EXPECT_FALSE (runJob (1, [&secondRuns, marker] { ++secondRuns; }));
    marker.reset();
    EXPECT_TRUE (watch.expired()) << "a dropped task is destroyed at once";

    // Another slot is independent.
    juce::WaitableEvent otherDone;
    EXPECT_TRUE (runJob (2, [&] { otherDone.signal(); }));
    EXPECT_TRUE (otherDone.wait (10000));

    release.signal();
    ASSERT_TRUE (firstDone.wait (10000));

    juce::WaitableEvent thirdDone;
    runWhenFree (1, [&] { thirdDone.signal(); });
    EXPECT_TRUE (thirdDone.wait (10000));
    EXPECT_EQ (secondRuns.load(), 0);
    EXPECT_FALSE (runJob (3, [] {}));
    EXPECT_FALSE (runJob (-1, [] {}));

    // As when the last plug-in instance goes: no job thread outlives the test.
    ++instanceCount;
    shutdownOnlineWorkers();
}

TEST (Jobs, OnlyTheLastInstanceShutdownStopsTheThreads)
{
    instanceCount = 2;

    juce::WaitableEvent release;
    std::atomic<bool> finished{false};
    runWhenFree (0,
                 [&]
                 {
                     release.wait (10000);
                     juce::Thread::sleep (50);
                     finished = true;
                 });

    shutdownOnlineWorkers();
    EXPECT_EQ (instanceCount.load(), 1);
    EXPECT_FALSE (runJob (0, [] {})) << "the running job is untouched";

    release.signal();
    shutdownOnlineWorkers();
    EXPECT_EQ (instanceCount.load(), 0);
    EXPECT_TRUE (finished.load()) << "shutdown waits for the running task";
    EXPECT_TRUE (noJobThreadLeft());

    // A new instance starts a fresh thread in slot 0.
    ++instanceCount;
    juce::WaitableEvent done;
    EXPECT_TRUE (runJob (0, [&] { done.signal(); }));
    EXPECT_TRUE (done.wait (10000));
    shutdownOnlineWorkers();
    EXPECT_TRUE (noJobThreadLeft());
}

TEST (Jobs, ShutdownEndsAFetchThatIsSlowToFinish)
{
    // Each piece comes well above the transport's low speed limit, and the
    // transport does not count header bytes towards it, so each redirect
    // restarts its patience: only the stop can end these fetches in time.
    const std::string fill (40, 'a');
    const struct
    {
        const char* name;
        TestServer::Trickle answer;
    } cases[] = {
        {"headers of redirects",
         {"HTTP/1.1 302 Found\r\nLocation: /slow\r\nContent-Length: 0\r\nX-Padding: ", fill,
          "\r\nConnection: close\r\n\r\n", 60}},
        {"body", {"HTTP/1.1 200 OK\r\nContent-Length: 60000\r\nConnection: close\r\n\r\n", fill, "", 0}},
    };

    for (const auto& c : cases)
    {
        TestServer server;
        server.trickle ("/slow", c.answer);

        // Shared with the task, which a killed thread would leave behind.
        auto finished = std::make_shared<std::atomic<bool>> (false);
        auto answer = std::make_shared<juce::String>();
        const juce::URL address (server.url ("/slow"));

        ++instanceCount;
        runWhenFree (0,
                     [finished, answer, address]
                     {
                         *answer = httpFetch (address, {}, 5000);
                         *finished = true;
                     });

        for (int tries = 0; tries < 2000 && server.requests().empty(); ++tries)
            juce::Thread::sleep (5);
        ASSERT_FALSE (server.requests().empty()) << c.name;

        shutdownOnlineWorkers();
        EXPECT_TRUE (finished->load()) << c.name << ": the job ran to its end";
        EXPECT_TRUE (answer->isEmpty()) << c.name;
        EXPECT_TRUE (noJobThreadLeft()) << c.name;
    }
}
} // namespace
