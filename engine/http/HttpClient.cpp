/*
 * Runs one GET to its end on the calling thread, with a fresh curl handle for each call. Get gives
 * curl a Transfer that lives on its stack; the callbacks fill the response through it and set
 * flags that tell why they stopped. When curl returns, Get combines its result code with those
 * flags into an HttpError. Calls share just the one-time global setup of curl.
 */
#include "engine/http/HttpClient.h"

#include "engine/http/CurlOptions.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <mutex>

namespace engine {
namespace {

void GlobalInitOnce() {
  // Threads that arrive during the first call wait until the setup is complete.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  const HttpRequest* request = nullptr;
  HttpResponse* response = nullptr;
  bool tooLarge = false;
  bool cancelled = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Tested before appending, so the body stays within the cap even when the server announced no
  // length. The flag is needed because curl reports this stop as an ordinary write error.
  if (t->response->body.size() + n > t->request->maxBodyBytes) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->response->body.append(data, n);
  return n;
}

// Header lines arrive with their line ending, which goes here together with the space after the
// colon.
std::string Trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  std::string_view line(data, n);
  // A redirect or a 100-continue starts a new header block; keep only the last one.
  if (line.rfind("HTTP/", 0) == 0) {
    t->response->headers.clear();
    return n;
  }
  const size_t colon = line.find(':');
  // The blank line that ends a block has no colon and is skipped. Headers past 256 are dropped,
  // yet n is still returned, since a smaller count would end the transfer.
  if (colon != std::string_view::npos && t->response->headers.size() < 256) {
    t->response->headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // Relaxed order is enough because the flag guards no other data.
  if (t->request->cancel && t->request->cancel->load(std::memory_order_relaxed)) {
    t->cancelled = true;
    return 1;
  }
  return 0;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

const char* ToString(HttpError error) {
  switch (error) {
    case HttpError::None: return "None";
    case HttpError::Timeout: return "Timeout";
    case HttpError::Connect: return "Connect";
    case HttpError::TooLarge: return "TooLarge";
    case HttpError::Cancelled: return "Cancelled";
    case HttpError::Other: return "Other";
  }
  return "Other";
}

std::string HttpResponse::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    // Equal lengths keep name[i] in range in the loop below.
    if (key.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < key.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(key[i])) == std::tolower(static_cast<unsigned char>(name[i]));
    }
    if (same) return value;
  }
  return {};
}

HttpResponse HttpClient::Get(const HttpRequest& request) {
  GlobalInitOnce();
  // The error field starts as Other, so the early return below already counts as a failure.
  HttpResponse response;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    response.errorText = "curl_easy_init failed";
    return response;
  }
  Transfer transfer{&request, &response};
  std::unique_ptr<curl_slist, SlistDeleter> headerList(curl_options::BuildHeaderList(request));

  CURL* c = curl.get();
  curl_options::Apply(c, request);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  if (headerList) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get());

  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);

  const CURLcode code = curl_easy_perform(c);
  // Read on failure as well: a transfer cut off midway can still have a status.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  if (code == CURLE_OK) {
    response.error = HttpError::None;
    return response;
  }
  response.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
  // A partial body is dropped so it cannot be taken for a whole one; status and headers stay.
  response.body.clear();
  // The callbacks' own flags come before the general codes: an oversized body ends with a write
  // error and would otherwise be reported as Other.
  if (transfer.cancelled || code == CURLE_ABORTED_BY_CALLBACK) {
    response.error = HttpError::Cancelled;
  } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    response.error = HttpError::TooLarge;
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    response.error = HttpError::Timeout;
  } else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
             code == CURLE_COULDNT_RESOLVE_PROXY) {
    response.error = HttpError::Connect;
  } else {
    response.error = HttpError::Other;
  }
  return response;
}

}  // namespace engine
