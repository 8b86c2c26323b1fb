#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

namespace prg {

// A loopback TCP relay between the program and a database server, for tests and benchmarks
// that count or slow down the conversation on the wire.
//
// It listens on 127.0.0.1 (a free port), and forwards every byte of every connection made to it
// both ways to the server. It counts turns: a turn is a burst of bytes from the client followed
// by the server's answer, that is one round trip a command waits for. Each turn can be held back
// by a set time before it reaches the server, so a local server behaves like one across a slow
// network (3 ms for Wi-Fi). The relay works in a thread of its own; every member may be called
// from any thread.
class RoundTripRelay {
public:
    // Starts listening at once; throws std::runtime_error when no port can be opened.
    RoundTripRelay(const QString& serverHost, quint16 serverPort);
    ~RoundTripRelay();
    RoundTripRelay(const RoundTripRelay&) = delete;
    RoundTripRelay& operator=(const RoundTripRelay&) = delete;

    quint16 port() const { return m_port; }
    // The server part of a database location that goes through the relay: "127.0.0.1/PORT".
    QString address() const;

    // Turns counted since the start or the last reset().
    std::uint64_t turns() const { return m_turns.load(); }
    void reset() { m_turns.store(0); }
    // Connections the relay has accepted since it started.
    std::uint64_t connections() const { return m_connections.load(); }

    // How long each turn is held back before the server sees it; zero (the default) forwards at once.
    void setDelay(std::chrono::microseconds delay) { m_delayMicros.store(delay.count()); }
    std::chrono::microseconds delay() const { return std::chrono::microseconds(m_delayMicros.load()); }

private:
    void run();

    QString m_serverHost;
    quint16 m_serverPort = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    quint16 m_port = 0;
    std::atomic<std::uint64_t> m_turns{0};
    std::atomic<std::uint64_t> m_connections{0};
    std::atomic<std::int64_t> m_delayMicros{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace prg
