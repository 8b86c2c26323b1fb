/*
 * Runs one poll loop on the relay's own thread that moves bytes between each accepted loopback
 * client and a fresh connection to the server. Each Link buffers client bytes in toServer and
 * server bytes in toClient until the other side can take them. When a client sends after the
 * server has answered, a new turn begins: the counter goes up and toServer is held until
 * releaseAt. The constructor binds the listener and starts the thread. The destructor sets m_stop
 * and writes to the wake pipe, which is the first entry poll watches.
 */
#include "relay/RoundTripRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace prg {

namespace {

using Clock = std::chrono::steady_clock;

void setNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

void setNoDelay(int fd)
{
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Tries each resolved address in turn with a blocking connect. The socket that connects is then
// set to no-delay and non-blocking. Returns -1 when the name does not resolve or no address
// accepts the connection.
int connectTo(const QString& host, quint16 port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0)
            continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0)
            break;
        close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    if (fd >= 0) {
        setNoDelay(fd);
        setNonBlocking(fd);
    }
    return fd;
}

// One client connection and its connection to the server.
struct Link {
    // Both sockets start at -1. The destructor closes whichever of them is open, so removing a
    // Link from the list ends both connections.
    int client = -1;
    int server = -1;
    std::string toServer;
    std::string toClient;
    bool awaitingAnswer = false; // the client has spoken; the server has not answered yet
    // Only matters while toServer holds bytes.
    Clock::time_point releaseAt; // the current turn reaches the server from then on
    bool clientClosed = false;
    bool serverClosed = false;

    ~Link()
    {
        if (client >= 0)
            close(client);
        if (server >= 0)
            close(server);
    }

    bool finished() const
    {
        // A link is done when the client has closed and all its bytes have reached the server, or
        // when the server has closed and all its bytes have reached the client, or when both have
        // closed.
        return (clientClosed && toServer.empty()) || (serverClosed && toClient.empty()) || (clientClosed && serverClosed);
    }
};

// Reads what is waiting on `fd` into `into`; false at the end of the stream or on an error.
bool readInto(int fd, std::string& into)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n > 0) {
            into.append(buf, static_cast<size_t>(n));
            // A short read means the socket is drained. A full 64 KiB read may leave more, so the
            // loop reads again. EAGAIN and EINTR count as success; the end of the stream and any
            // other error return false.
            if (static_cast<size_t>(n) < sizeof buf)
                return true;
            continue;
        }
        if (n == 0)
            return false;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
}

// Writes as much of `from` as the socket takes; false on an error.
bool writeFrom(int fd, std::string& from)
{
    while (!from.empty()) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. Sent bytes are erased, so after a
        // partial send the rest waits for the next POLLOUT.
        const ssize_t n = send(fd, from.data(), from.size(), MSG_NOSIGNAL);
        if (n > 0) {
            from.erase(0, static_cast<size_t>(n));
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
    return true;
}

} // namespace

RoundTripRelay::RoundTripRelay(const QString& serverHost, quint16 serverPort)
    : m_serverHost(serverHost)
    , m_serverPort(serverPort)
{
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0)
        throw std::runtime_error("relay: no socket");
    const int one = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // Port 0 lets the system pick a free port, and getsockname reads the chosen port back. The
    // pipe exists only to wake poll.
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listener, 16) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || pipe(m_wake) != 0) {
        close(m_listener);
        throw std::runtime_error("relay: cannot listen on 127.0.0.1");
    }
    m_port = ntohs(addr.sin_port);
    setNonBlocking(m_listener);
    m_thread = std::thread([this] { run(); });
}

RoundTripRelay::~RoundTripRelay()
{
    m_stop.store(true);
    const char c = 0;
    // A byte on the pipe wakes poll at once, even when it is waiting with no timeout, and run then
    // leaves its loop.
    [[maybe_unused]] const ssize_t n = write(m_wake[1], &c, 1);
    m_thread.join();
    close(m_listener);
    close(m_wake[0]);
    close(m_wake[1]);
}

QString RoundTripRelay::address() const { return QStringLiteral("127.0.0.1/%1").arg(m_port); }

void RoundTripRelay::run()
{
    std::list<Link> links;
    std::vector<pollfd> fds;
    std::vector<Link*> owners; // the link of each entry of fds after the first two
    while (!m_stop.load()) {
        const Clock::time_point now = Clock::now();
        fds.clear();
        owners.clear();
        fds.push_back({m_wake[0], POLLIN, 0});
        fds.push_back({m_listener, POLLIN, 0});
        // A timeout of -1 waits indefinitely; it is cut down to the earliest release among held
        // links. For example, with a release 2.4 ms away, duration_cast gives 2 and adding 1 gives
        // 3, so poll cannot wake just before the release and spin.
        int timeoutMs = -1;
        for (Link& l : links) {
            const bool held = !l.toServer.empty() && now < l.releaseAt;
            if (held) {
                const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(l.releaseAt - now).count() + 1;
                timeoutMs = timeoutMs < 0 ? int(wait) : std::min(timeoutMs, int(wait));
            }
            short clientEvents = l.clientClosed ? 0 : POLLIN;
            if (!l.toClient.empty())
                clientEvents |= POLLOUT;
            short serverEvents = l.serverClosed ? 0 : POLLIN;
            // A held link is not polled for output to the server, so its bytes stay buffered until
            // releaseAt.
            if (!l.toServer.empty() && !held)
                serverEvents |= POLLOUT;
            fds.push_back({l.client, clientEvents, 0});
            fds.push_back({l.server, serverEvents, 0});
            owners.push_back(&l);
        }
        if (poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR)
            break;
        // Any event on the wake pipe ends the loop. The links are then destroyed with the list,
        // which closes their sockets.
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            // The listener is non-blocking, so this loop accepts every pending client and stops
            // when accept fails with EAGAIN.
            for (;;) {
                const int client = accept(m_listener, nullptr, nullptr);
                if (client < 0)
                    break;
                // The connect blocks the relay thread until the server accepts or refuses. A
                // client whose server connection fails is closed.
                const int server = connectTo(m_serverHost, m_serverPort);
                if (server < 0) {
                    close(client);
                    continue;
                }
                setNoDelay(client);
                setNonBlocking(client);
                // New links are added after `owners` was built, so they are first polled in the
                // next round. std::list keeps the addresses held in `owners` valid.
                Link& l = links.emplace_back();
                l.client = client;
                l.server = server;
                m_connections.fetch_add(1);
            }
        }
        for (size_t i = 0; i < owners.size(); ++i) {
            Link& l = *owners[i];
            // The wake pipe and the listener take entries 0 and 1, so link i has its client at
            // 2+2i and its server at 3+2i.
            const pollfd& c = fds[2 + 2 * i];
            const pollfd& s = fds[3 + 2 * i];
            if (c.revents & (POLLIN | POLLHUP | POLLERR)) {
                const size_t before = l.toServer.size();
                if (!readInto(l.client, l.toServer))
                    l.clientClosed = true;
                // Only the first bytes after an answer start a turn. Later bytes sent before the
                // server answers join the same turn and leave releaseAt as it is. The delay is
                // read at the start of each turn, so a call to setDelay affects the next turn.
                if (l.toServer.size() > before && !l.awaitingAnswer) {
                    // The client speaks after the server's last answer: a new turn.
                    l.awaitingAnswer = true;
                    m_turns.fetch_add(1);
                    l.releaseAt = Clock::now() + std::chrono::microseconds(m_delayMicros.load());
                }
            }
            if (s.revents & (POLLIN | POLLHUP | POLLERR)) {
                const size_t before = l.toClient.size();
                if (!readInto(l.server, l.toClient))
                    l.serverClosed = true;
                // Any byte from the server ends the turn, even if it is only part of the answer.
                if (l.toClient.size() > before)
                    l.awaitingAnswer = false;
            }
            if ((s.revents & POLLOUT) && !writeFrom(l.server, l.toServer))
                l.serverClosed = true;
            if ((c.revents & POLLOUT) && !writeFrom(l.client, l.toClient))
                l.clientClosed = true;
        }
        // Finished links are dropped here; their destructors close both sockets.
        links.remove_if([](const Link& l) { return l.finished(); });
    }
}

} // namespace prg
