#include "tests/support/http/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace test_support {

LocalHttpServer::LocalHttpServer() = default;

LocalHttpServer::~LocalHttpServer() { Stop(); }

void LocalHttpServer::Start() {
  if (_thread.joinable()) return;
  _port = _server.bind_to_any_port("127.0.0.1");
  if (_port <= 0) throw std::runtime_error("LocalHttpServer: cannot bind 127.0.0.1");
  // The socket already listens, so clients may connect before the loop below accepts them.
  _thread = std::thread([this] { _server.listen_after_bind(); });
  // Stop() only ends a running loop; wait until it runs so that a quick Stop cannot miss it.
  while (!_server.is_running()) std::this_thread::yield();
}

void LocalHttpServer::Stop() {
  if (!_thread.joinable()) return;
  _server.stop();
  _thread.join();
}

std::string LocalHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(_port) + path;
}

int LocalHttpServer::UnusedPort() {
  // Bind without listening, read the port, close: nothing accepts on it afterwards.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("UnusedPort: socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof(addr);
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
                  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
  ::close(fd);
  if (!ok) throw std::runtime_error("UnusedPort: bind failed");
  return ntohs(addr.sin_port);
}

}  // namespace test_support
