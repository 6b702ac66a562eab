/*
 * One thread runs a poll loop over a stop pipe, the listening socket and the open connections,
 * gathering each request until its blank line and then answering and closing. The constructor has
 * the socket listening before it starts that thread, so a URL can be used as soon as the object
 * exists. The destructor wakes the loop through the pipe and joins it before closing descriptors.
 * Tests share only the count of hanging requests with the thread, under a lock.
 */
#pragma once
// A web site of the tests' own on loopback: fixed pages served over HTTP/1.0 on 127.0.0.1 by a
// thread, and one path ("/hang") that takes the request and never answers.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lvx::test {

// Serves fixed pages over HTTP/1.0 on 127.0.0.1. "/hang" is read and never answered: the
// connection stays open until the server stops.
class Site {
 public:
  explicit Site(std::map<std::string, std::string> pages) : m_pages(std::move(pages)) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the kernel picks a free one; getsockname then tells which.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(m_listen, 16);
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    if (::pipe2(m_stop, O_CLOEXEC) != 0) m_stop[0] = m_stop[1] = -1;
    m_thread = std::thread([this] { Run(); });
  }
  ~Site() {
    if (::write(m_stop[1], "x", 1) != 1) {
    }
    m_thread.join();
    // After the join nothing else touches the map; what is left here includes the hanging
    // connections.
    for (auto& [fd, request] : m_open) ::close(fd);
    for (int fd : {m_listen, m_stop[0], m_stop[1]}) ::close(fd);
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
  }
  int HangingRequests() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_hanging;
  }

 private:
  void Run() {
    for (;;) {
      // Rebuilt each round with the two fixed entries first, so connections start at index 2 and
      // erasing from m_open below cannot upset the loop.
      std::vector<pollfd> fds{{m_stop[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
      for (auto& [fd, request] : m_open) fds.push_back({fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents) return;
      if (fds[1].revents & POLLIN) {
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) m_open[fd];
      }
      for (std::size_t i = 2; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        const int fd = fds[i].fd;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
          ::close(fd);
          m_open.erase(fd);
          continue;
        }
        std::string& request = m_open[fd];
        // Taken before the append, so bytes arriving after a finished request are skipped and a
        // hanging one is counted once.
        const bool complete = request.find("\r\n\r\n") != std::string::npos;
        request.append(buffer, static_cast<std::size_t>(n));
        if (complete || request.find("\r\n\r\n") == std::string::npos) continue;
        // For "GET /one.html HTTP/1.0" the first space is at 3, so start is 4, and the next at 13
        // gives 9 characters. A query stays in the path, so "/one.html?a=" gets the 404 page.
        const std::size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        if (path == "/hang") {
          std::lock_guard<std::mutex> g(m_lock);
          ++m_hanging;
          continue;  // read, never answered
        }
        const auto page = m_pages.find(path);
        const std::string body = page == m_pages.end() ? "<html><body>missing</body></html>" : page->second;
        const std::string reply =
            std::string(page == m_pages.end() ? "HTTP/1.0 404 Not Found" : "HTTP/1.0 200 OK") +
            "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body;
        if (::write(fd, reply.data(), reply.size()) < 0) {
        }
        ::close(fd);
        m_open.erase(fd);
      }
    }
  }

  std::map<std::string, std::string> m_pages;
  int m_listen = -1;
  int m_stop[2] = {-1, -1};
  int m_port = 0;
  std::map<int, std::string> m_open;  // connections and what they sent
  std::mutex m_lock;
  // Counts requests received, and does not fall when a client hangs up.
  int m_hanging = 0;
  std::thread m_thread;
};

}  // namespace lvx::test
