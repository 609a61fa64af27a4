/*
 * Translates an HttpRequest into a curl header list and easy-handle options for the blocking
 * client and the worker. The caller must keep the header list until the transfer has ended,
 * because curl does not copy it.
 */
#include "engine/http/CurlOptions.h"

namespace engine::curl_options {

curl_slist* BuildHeaderList(const HttpRequest& request) {
  curl_slist* list = nullptr;
  for (const auto& [key, value] : request.headers) {
    // A failed append returns null and leaves the old list intact, so the separate pointer keeps
    // that list reachable.
    curl_slist* next = curl_slist_append(list, (key + ": " + value).c_str());
    if (!next) break;
    list = next;
  }
  return list;
}

void Apply(CURL* c, const HttpRequest& r) {
  curl_easy_setopt(c, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  // Time-outs must not raise SIGALRM in a multi-threaded program.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, r.totalTimeoutMs);
  if (r.lowSpeedBytesPerSecond > 0 && r.lowSpeedSeconds > 0) {
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, r.lowSpeedBytesPerSecond);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, r.lowSpeedSeconds);
  }
  // This acts on an announced length; the callers' body callbacks count what really arrives.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
}

}  // namespace engine::curl_options
