#pragma once
// The request options both HTTP layers give a curl handle: one place for the limits that keep a
// transfer from waiting minutes or for ever, and for the protocols we allow.
#include <curl/curl.h>

#include "engine/http/HttpClient.h"

namespace engine::curl_options {

// The request's headers as a curl list (nullptr when there are none); the caller frees it.
curl_slist* BuildHeaderList(const HttpRequest& request);

// URL, GET, no signals, connect and total time-outs, low-speed limit, body cap, redirects and
// protocols (http and https only), any content encoding. Callbacks and the header list are the
// caller's.
void Apply(CURL* handle, const HttpRequest& request);

}  // namespace engine::curl_options
