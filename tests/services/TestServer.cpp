#include "TestServer.h"

#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace solvark::testing
{
namespace
{
    std::string lower (std::string text)
    {
        for (auto& c : text)
            c = (char) std::tolower ((unsigned char) c);
        return text;
    }

    /** Waits up to `ms` for data; false when the server stops first. */
    bool readable (int fd, const std::atomic<bool>& stopping, int ms)
    {
        for (int waited = 0; waited < ms && !stopping; waited += 50)
        {
            pollfd p{fd, POLLIN, 0};
            if (::poll (&p, 1, 50) > 0)
                return true;
        }
        return false;
    }
} // namespace

TestServer::TestServer()
{
    listener = ::socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof (address);
    if (listener < 0 || ::bind (listener, (sockaddr*) &address, sizeof (address)) != 0 ||
        ::listen (listener, 16) != 0 || ::getsockname (listener, (sockaddr*) &address, &length) != 0)
        throw std::runtime_error ("cannot start the test server");
    port = ntohs (address.sin_port);
    acceptor = std::thread ([this] { acceptLoop(); });
}

TestServer::~TestServer()
{
    stopping = true;
    acceptor.join();
    for (auto& connection : connections)
        connection.join();
    ::close (listener);
}

void TestServer::route (const std::string& path, const std::string& rawResponse)
{
    const std::lock_guard<std::mutex> guard (mutex);
    routes[path] = rawResponse;
}

void TestServer::trickle (const std::string& path, const Trickle& answer)
{
    const std::lock_guard<std::mutex> guard (mutex);
    trickles[path] = answer;
}

std::string TestServer::url (const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string (port) + path;
}

std::vector<TestServer::Request> TestServer::requests() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    return received;
}

std::string TestServer::ok (const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string (body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

std::string TestServer::status (int code, const std::string& reason)
{
    const auto body = reason + "\n";
    return "HTTP/1.1 " + std::to_string (code) + " " + reason + "\r\nContent-Length: " + std::to_string (body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

std::string TestServer::redirect (const std::string& location)
{
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

void TestServer::acceptLoop()
{
    while (!stopping)
    {
        if (!readable (listener, stopping, 100))
            continue;
        const int client = ::accept (listener, nullptr, nullptr);
        if (client < 0)
            continue;
        const std::lock_guard<std::mutex> guard (mutex);
        connections.emplace_back ([this, client] { serve (client); });
    }
}

void TestServer::serve (int client)
{
    std::string data;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    while ((headerEnd = data.find ("\r\n\r\n")) == std::string::npos && readable (client, stopping, 5000))
    {
        const auto n = ::recv (client, buffer, sizeof (buffer), 0);
        if (n <= 0)
            break;
        data.append (buffer, (size_t) n);
    }

    if (headerEnd == std::string::npos)
    {
        ::close (client);
        return;
    }

    Request request;
    const auto head = data.substr (0, headerEnd);
    const auto firstEnd = head.find ("\r\n");
    const auto requestLine = head.substr (0, firstEnd);
    request.method = requestLine.substr (0, requestLine.find (' '));
    const auto pathStart = requestLine.find (' ') + 1;
    request.path = requestLine.substr (pathStart, requestLine.find (' ', pathStart) - pathStart);

    for (size_t pos = firstEnd; pos != std::string::npos && pos < head.size();)
    {
        const auto start = pos + 2;
        const auto end = head.find ("\r\n", start);
        const auto line = head.substr (start, end == std::string::npos ? std::string::npos : end - start);
        if (const auto colon = line.find (':'); colon != std::string::npos)
            request.headers[lower (line.substr (0, colon))] = line.substr (line.find_first_not_of (' ', colon + 1));
        pos = end;
    }

    request.body = data.substr (headerEnd + 4);
    const auto length = request.headers.count ("content-length") ? std::stoul (request.headers["content-length"]) : 0ul;
    while (request.body.size() < length && readable (client, stopping, 5000))
    {
        const auto n = ::recv (client, buffer, sizeof (buffer), 0);
        if (n <= 0)
            break;
        request.body.append (buffer, (size_t) n);
    }

    std::string response;
    Trickle trickled;
    {
        const std::lock_guard<std::mutex> guard (mutex);
        received.push_back (request);
        const auto found = routes.find (request.path);
        response = found != routes.end() ? found->second : status (404, "Not Found");
        if (const auto slow = trickles.find (request.path); slow != trickles.end())
            trickled = slow->second;
    }

    if (!trickled.start.empty())
    {
        const auto sent = [client] (const std::string& piece)
        { return ::send (client, piece.data(), piece.size(), MSG_NOSIGNAL) > 0; };
        bool open = sent (trickled.start);
        for (int piece = 0; open && !stopping && (trickled.pieces == 0 || piece < trickled.pieces); ++piece)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            open = sent (trickled.fill);
        }
        if (open && !stopping)
            sent (trickled.end);
    }
    else if (response.empty())
    {
        // Hold the connection until the client gives up or the server stops.
        while (readable (client, stopping, 100000))
            if (::recv (client, buffer, sizeof (buffer), 0) <= 0)
                break;
    }
    else
    {
        ::send (client, response.data(), response.size(), MSG_NOSIGNAL);
        ::shutdown (client, SHUT_WR);
        while (readable (client, stopping, 2000) && ::recv (client, buffer, sizeof (buffer), 0) > 0)
        {
        }
    }
    ::close (client);
}
} // namespace solvark::testing
