#pragma once
// A small blocking HTTP(S) GET client over libcurl, meant to run on a worker thread.
// Every request has a connect time-out, a total time-out, a low-speed limit and a cap on the
// body size, so a slow or hostile server can neither hang the worker nor fill the memory.
// A request can be cancelled from another thread through its cancel flag.
#include <atomic>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 15000;
  // Abort when fewer than lowSpeedBytesPerSecond arrive for lowSpeedSeconds (0 turns it off).
  long lowSpeedBytesPerSecond = 16;
  long lowSpeedSeconds = 10;
  size_t maxBodyBytes = 1 << 20;
  // Optional; setting it to true from any thread stops the transfer at the next progress tick.
  const std::atomic<bool>* cancel = nullptr;
};

enum class HttpError {
  None,        // a response arrived (any status code)
  Timeout,     // connect or total time-out, or the low-speed limit
  Connect,     // host not found or connection refused
  TooLarge,    // the body went over maxBodyBytes
  Cancelled,   // the cancel flag was set
  Other,       // any other transport failure (TLS, bad URL, ...)
};

struct HttpResponse {
  HttpError error = HttpError::Other;
  std::string errorText;
  long status = 0;
  // Header names as the server sent them; lookups should ignore case (see Header).
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  bool Ok() const { return error == HttpError::None && status >= 200 && status < 300; }
  // First header with this name, compared without case; empty when absent.
  std::string Header(std::string_view name) const;
};

const char* ToString(HttpError error);

class HttpClient {
 public:
  // Blocks until the transfer ends. Safe to call from several threads at once.
  static HttpResponse Get(const HttpRequest& request);
};

}  // namespace engine
