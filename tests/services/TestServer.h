#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace solvark::testing
{
/** A tiny HTTP server on 127.0.0.1 for tests. Each route answers with raw
    bytes, so tests can send malformed or incomplete responses; a route whose
    answer is empty holds the connection open without answering until the
    client gives up or the server stops. */
class TestServer
{
public:
    struct Request
    {
        std::string method, path, body;
        std::map<std::string, std::string> headers; // names in lower case
    };

    TestServer();
    ~TestServer();

    /** Sets the raw response for a path ("/x"); unknown paths get a 404. */
    void route (const std::string& path, const std::string& rawResponse);

    /** Answers the path with `start`, then with `fill` every 50 ms `pieces`
        times (0: for as long as the client listens), then with `end`: faster
        than a low speed limit gives up on, but slow to finish. */
    struct Trickle
    {
        std::string start, fill, end;
        int pieces = 0;
    };
    void trickle (const std::string& path, const Trickle& answer);

    std::string url (const std::string& path) const;
    std::vector<Request> requests() const;

    static std::string ok (const std::string& body);
    static std::string status (int code, const std::string& reason);
    static std::string redirect (const std::string& location);

private:
    void acceptLoop();
    void serve (int client);

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    mutable std::mutex mutex;
    std::map<std::string, std::string> routes;
    std::map<std::string, Trickle> trickles;
    std::vector<Request> received;
    std::vector<std::thread> connections;
};
} // namespace solvark::testing
