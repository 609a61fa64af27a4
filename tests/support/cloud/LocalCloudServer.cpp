/*
 * Plays the game's cloud functions over HTTP on the loopback address, with users, tokens, friends,
 * card gifts and chest games held in memory, and fails on demand. Each GET lands in Serve, which
 * answers the auth paths itself and takes the others through the fault, the bearer token and the
 * scripted answer before Function runs. One mutex guards the state shared by the tests and the
 * server's threads, and Function and NowMs rely on Serve holding it. A stalled request sleeps in
 * Hold, which gives the mutex up, until a fault setter or Stop wakes it. Start opens the port, and
 * Stop frees the held requests before it joins the listening thread.
 */
#include "tests/support/cloud/LocalCloudServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>

#include "tests/support/http/LocalHttpServer.h"

namespace test_support {
namespace {

// Used for token expiry, so a change of the system's wall clock cannot age or revive a token.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t EpochMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Turns "%" and two hex digits into one byte, so "a%2Fb" becomes "a/b". An incomplete or malformed
// escape, such as a final "%4", is copied as it stands, and "+" is not turned into a space.
std::string Decode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0) {
      out += static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The raw path of the target split at "/" (the leading empty piece dropped), each piece decoded.
std::vector<std::string> Segments(const std::string& target) {
  const std::string path = target.substr(0, target.find('?'));
  std::vector<std::string> segments;
  size_t start = path.empty() || path[0] != '/' ? 0 : 1;
  for (;;) {
    const size_t slash = path.find('/', start);
    // Splitting comes before decoding, so an escaped slash stays inside its piece:
    // "/app/rewards/x%2Fy" gives "app", "rewards" and "x/y". A trailing slash adds an empty last
    // piece, which changes the count that Function matches on.
    segments.push_back(
        Decode(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start)));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return segments;
}

// Takes decimal digits with an optional leading minus and accepts both bounds. A lone "-", a
// leading "+", a space or any other character gives nullopt.
std::optional<int64_t> ParseInt(const std::string& text, int64_t min, int64_t max) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  if (text[0] == '-') value = -value;
  if (value < min || value > max) return std::nullopt;
  return value;
}

// The receiver is left out: the owner sees from the status that a gift was taken, but not by whom.
nlohmann::json TransactionJson(const LocalCloudServer::Transaction& t) {
  return {{"id", t.id}, {"card_id", t.cardId}, {"card_owner", t.owner}, {"status", t.status}};
}

}  // namespace

// The port is chosen once and kept, so Url stays the same while the server is closed and opened
// again.
LocalCloudServer::LocalCloudServer(int port) : _port(port > 0 ? port : LocalHttpServer::UnusedPort()) {}

LocalCloudServer::~LocalCloudServer() {
  Stop();
}

std::string LocalCloudServer::Url() const {
  return "http://127.0.0.1:" + std::to_string(_port);
}

// With Refused already set the port stays closed, and a later SetFault to another value opens it,
// because _stopping is false by then.
void LocalCloudServer::Start() {
  {
    std::lock_guard lock(_mutex);
    _stopping = false;
    if (_fault == CloudFault::Refused) return;
  }
  Listen();
}

// The order matters: held requests must be woken first, since Unlisten waits for the running
// handlers. The mutex is let go before that, because those handlers need it to finish.
void LocalCloudServer::Stop() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
    ++_generation;
  }
  _release.notify_all();
  Unlisten();
}

// Does nothing when already listening, and returns only once the server runs, so a client can
// connect right away. The mutex does not cover _server and _thread, so the calls that open and
// close the port must not overlap.
void LocalCloudServer::Listen() {
  if (_server) return;
  _server = std::make_unique<httplib::Server>();
  // One request per connection, so that Refused takes effect at once.
  _server->set_keep_alive_max_count(1);
  _server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
  bool bound = false;
  // A port that is still taken gets about one second, 50 tries with 20 ms between them, before the
  // exception.
  for (int attempt = 0; attempt < 50 && !bound; ++attempt) {
    bound = _server->bind_to_port("127.0.0.1", _port);
    if (!bound) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!bound) throw std::runtime_error("LocalCloudServer: cannot bind port " + std::to_string(_port));
  // The thread gets the plain pointer and so never reads _server; Unlisten keeps the object alive
  // until the thread is joined.
  httplib::Server* server = _server.get();
  _thread = std::thread([server] { server->listen_after_bind(); });
  while (!server->is_running()) std::this_thread::yield();
}

void LocalCloudServer::Unlisten() {
  if (!_server) return;
  _server->stop();
  if (_thread.joinable()) _thread.join();
  _server.reset();
}

// The state changes under the mutex, but the port is opened or closed after it is released, since
// closing waits for handlers that need it. Requests held by a stall are woken before that for the
// same reason. After Stop the port stays closed whatever fault is set.
void LocalCloudServer::SetFault(CloudFault fault) {
  CloudFault before;
  bool stopping;
  {
    std::lock_guard lock(_mutex);
    before = _fault;
    _fault = fault;
    ++_generation;
    stopping = _stopping;
  }
  _release.notify_all();
  if (fault == CloudFault::Refused && before != CloudFault::Refused) Unlisten();
  if (fault != CloudFault::Refused && before == CloudFault::Refused && !stopping) Listen();
}

// The port stays open for each of these faults. The generation is shared with SetFault, so either
// setter also frees the requests the other kind of stall holds.
void LocalCloudServer::SetAuthFault(AuthFault fault) {
  {
    std::lock_guard lock(_mutex);
    _authFault = fault;
    ++_generation;
  }
  _release.notify_all();
}

// SocialFixture::Settle compares this with the transfers in flight: when the held ones are all
// that remain, the frame may run.
size_t LocalCloudServer::HeldCount() const {
  std::lock_guard lock(_mutex);
  return _held;
}

// Needs the mutex locked; the wait releases it, so tests can go on changing the server, and takes
// it back before returning.
void LocalCloudServer::Hold(std::unique_lock<std::mutex>& lock, bool auth) {
  // Remembering the generation frees this request even if the stall is lifted and set again before
  // the thread wakes. With the fault alone as the test, it would see Stall again and sleep on.
  const uint64_t generation = _generation;
  ++_held;
  _release.wait(lock, [&] {
    const bool stillStalled = auth ? _authFault == AuthFault::Stall : _fault == CloudFault::Stall;
    return _stopping || _generation != generation || !stillStalled;
  });
  --_held;
}

// Call with the mutex held, because the counter is shared. The counter gives each call a different
// seed even where random_device repeats a value.
std::string LocalCloudServer::NewId(size_t length) {
  static constexpr char Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::mt19937_64 random(std::random_device{}() ^ (++_idCounter * 0x9E3779B97F4A7C15ull));
  std::string id;
  // The size less one leaves out the string's closing null.
  for (size_t i = 0; i < length; ++i) id += Chars[random() % (sizeof(Chars) - 1)];
  return id;
}

// An empty uid gets a generated one. Adding a known uid again gives it one more refresh token, and
// the earlier one still works.
std::string LocalCloudServer::AddUser(const std::string& uid) {
  std::lock_guard lock(_mutex);
  const std::string id = uid.empty() ? NewId(20) : uid;
  const std::string refresh = NewId(32);
  _users[id] = User{refresh};
  _refresh[refresh] = id;
  return id;
}

// An unknown uid is registered on the way, so a token always belongs to a listed user. The expiry
// is fixed here: a lifetime of 60 means 60000 ms from now on the steady clock.
std::string LocalCloudServer::IssueToken(const std::string& uid) {
  std::lock_guard lock(_mutex);
  if (!_users.count(uid)) {
    const std::string refresh = NewId(32);
    _users[uid] = User{refresh};
    _refresh[refresh] = uid;
  }
  const std::string token = NewId(40);
  _tokens[token] = {uid, SteadyMs() + int64_t{_tokenLifetime} * 1000};
  return token;
}

// The next request with an old token gets 403, while refresh tokens stay valid, so a client can
// fetch a new token through auth/token.
void LocalCloudServer::RevokeTokens() {
  std::lock_guard lock(_mutex);
  _tokens.clear();
}

// Counts for tokens issued from now on; those already out keep their stored expiry. A negative
// value issues tokens that have already expired.
void LocalCloudServer::SetTokenLifetime(int seconds) {
  std::lock_guard lock(_mutex);
  _tokenLifetime = seconds;
}

std::vector<std::string> LocalCloudServer::Users() const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> uids;
  for (const auto& [uid, user] : _users) uids.push_back(uid);
  return uids;
}

// Writes both directions, as app/rewards does, but without its checks: an unknown user, the
// inviter itself or a repeated friend is accepted.
void LocalCloudServer::AddFriend(const std::string& inviter, const std::string& uid, bool isNew) {
  std::lock_guard lock(_mutex);
  _friends[inviter].push_back(Friend{uid, isNew});
  _inviterOf[uid] = inviter;
}

std::vector<LocalCloudServer::Friend> LocalCloudServer::FriendsOf(const std::string& inviter) const {
  std::lock_guard lock(_mutex);
  const auto it = _friends.find(inviter);
  return it == _friends.end() ? std::vector<Friend>{} : it->second;
}

std::optional<std::string> LocalCloudServer::InviterOf(const std::string& uid) const {
  std::lock_guard lock(_mutex);
  const auto it = _inviterOf.find(uid);
  if (it == _inviterOf.end()) return std::nullopt;
  return it->second;
}

std::map<std::string, std::pair<std::string, std::string>> LocalCloudServer::Registrations() const {
  std::lock_guard lock(_mutex);
  return _registrations;
}

std::string LocalCloudServer::AddTransaction(const std::string& owner, const std::string& cardId,
                                             int32_t status) {
  std::lock_guard lock(_mutex);
  const std::string id = NewId(16);
  _transactions[id] = Transaction{id, cardId, owner, {}, status};
  return id;
}

std::optional<LocalCloudServer::Transaction> LocalCloudServer::TransactionOf(const std::string& id) const {
  std::lock_guard lock(_mutex);
  const auto it = _transactions.find(id);
  if (it == _transactions.end()) return std::nullopt;
  return it->second;
}

void LocalCloudServer::SetTransactionStatus(const std::string& id, int32_t status) {
  std::lock_guard lock(_mutex);
  if (auto it = _transactions.find(id); it != _transactions.end()) it->second.status = status;
}

// True for an open request and for a delivered one; the entry goes away once the asking player has
// been told of the delivery.
bool LocalCloudServer::HasAsk(const std::string& uid, const std::string& cardId) const {
  std::lock_guard lock(_mutex);
  return _asks.count({uid, cardId}) != 0;
}

bool LocalCloudServer::IsAskDelivered(const std::string& uid, const std::string& cardId) const {
  std::lock_guard lock(_mutex);
  const auto it = _asks.find({uid, cardId});
  return it != _asks.end() && it->second;
}

// Destroyed games stay in the map and are skipped here, while games past their end are still
// listed.
std::vector<int32_t> LocalCloudServer::GamesOf(const std::string& owner) const {
  std::lock_guard lock(_mutex);
  std::vector<int32_t> ids;
  if (auto it = _games.find(owner); it != _games.end()) {
    for (const auto& [id, game] : it->second) {
      if (!game.destroyed) ids.push_back(id);
    }
  }
  return ids;
}

std::vector<LocalCloudServer::LogEntry> LocalCloudServer::Log() const {
  std::lock_guard lock(_mutex);
  return _log;
}

void LocalCloudServer::ClearLog() {
  std::lock_guard lock(_mutex);
  _log.clear();
}

std::vector<LocalCloudServer::LogEntry> LocalCloudServer::Requests(const std::string& group,
                                                                   const std::string& function) const {
  std::lock_guard lock(_mutex);
  std::vector<LogEntry> found;
  for (const auto& e : _log) {
    if (e.segments.size() >= 2 && e.segments[0] == group && e.segments[1] == function) found.push_back(e);
  }
  return found;
}

// Takes an absolute end in epoch milliseconds, where app-chest/create takes the time left. Nothing
// is checked, and symbols must not be empty, because app-chest/get divides by their count. A game
// with the same id is replaced together with its handed-out symbols.
void LocalCloudServer::AddGame(const std::string& owner, int32_t id, std::vector<int> symbols, int64_t endMs) {
  std::lock_guard lock(_mutex);
  _games[owner][id] = Game{std::move(symbols), endMs, false, {}};
}

// Moves only the chest games; token expiry stays on the steady clock. The function is called with
// the mutex held, so it must not call the server's locking methods. An empty function brings the
// system clock back.
void LocalCloudServer::SetClock(std::function<int64_t()> epochMs) {
  std::lock_guard lock(_mutex);
  _clock = std::move(epochMs);
}

// Takes the place of Function alone: faults and the token check still come first, and auth
// requests never see it.
void LocalCloudServer::SetScriptedAnswer(int status, std::string body) {
  std::lock_guard lock(_mutex);
  _scripted = std::make_pair(status, std::move(body));
}

void LocalCloudServer::ClearScriptedAnswer() {
  std::lock_guard lock(_mutex);
  _scripted.reset();
}

int64_t LocalCloudServer::NowMs() const {
  return _clock ? _clock() : EpochMs();
}

// The printer runs inside Serve with the mutex held, so calling a locking method of the server
// from it would deadlock.
void LocalCloudServer::SetPrinter(std::function<void(const std::string&)> printer) {
  std::lock_guard lock(_mutex);
  _printer = std::move(printer);
}

// Holds the mutex from here to the answer, except while stalled, so requests change the state one
// at a time.
void LocalCloudServer::Serve(const httplib::Request& request, httplib::Response& response) {
  const std::vector<std::string> s = Segments(request.target);
  std::unique_lock lock(_mutex);
  LogEntry entry{request.target, s, {}, 0};
  // Each return goes through this, which gives every answered request one log entry. A held
  // request appears in the log only after its release.
  const auto finish = [&](int status, const std::string& body, const char* type = "text/plain") {
    response.status = status;
    response.set_content(body, type);
    entry.status = status;
    _log.push_back(entry);
    if (_printer) {
      std::string shown = "/" + (s.empty() ? std::string() : s[0]);
      for (size_t i = 1; i < s.size(); ++i) {
        // Only the printed line hides this piece; the log entry keeps the full target and
        // segments.
        const bool pushToken = i == 2 && s[0] == "app" && s.size() > 1 && s[1] == "register";
        shown += "/" + (pushToken ? std::string("<token>") : s[i]);
      }
      _printer(std::to_string(status) + " " + shown + (entry.uid.empty() ? "" : " uid=" + entry.uid));
    }
  };

  // Handled ahead of the cloud fault and the bearer check, since a client comes here to get its
  // token.
  if (s.size() == 2 && s[0] == "auth") {
    if (_authFault == AuthFault::Stall) {
      // After the release the auth fault is read again, so a stall changed to Status500 ends in a
      // 500 for the held request too.
      Hold(lock, true);
      if (_stopping) return finish(503, "stopping");
    }
    if (_authFault == AuthFault::Status500) return finish(500, "Internal Server Error");
    if (s[1] == "anonymous") {
      const std::string uid = NewId(20);
      const std::string refresh = NewId(32);
      _users[uid] = User{refresh};
      _refresh[refresh] = uid;
      entry.uid = uid;
      return finish(200, nlohmann::json{{"uid", uid}, {"refresh", refresh}}.dump(), "application/json");
    }
    if (s[1] == "token") {
      const auto it = _refresh.find(request.get_header_value("X-Refresh-Token"));
      if (it == _refresh.end()) return finish(401, "unknown_user");
      // The refresh token is not used up, and tokens issued before stay valid until their own
      // expiry.
      const std::string token = NewId(40);
      _tokens[token] = {it->second, SteadyMs() + int64_t{_tokenLifetime} * 1000};
      entry.uid = it->second;
      return finish(200, nlohmann::json{{"token", token}, {"expires_in", _tokenLifetime}}.dump(),
                    "application/json");
    }
    return finish(404, "unknown_function");
  }

  switch (_fault) {
    case CloudFault::Stall:
      // A released request leaves the switch without looking at the new fault and goes on to the
      // token check.
      Hold(lock, false);
      if (_stopping) return finish(503, "stopping");
      break;
    case CloudFault::Unauthorized403Once:
      // Cleared before the answer, so the next request gets through.
      _fault = CloudFault::None;
      return finish(403, "Unauthorized");
    case CloudFault::Unauthorized403Always:
      return finish(403, "Unauthorized");
    case CloudFault::Forbidden403Other:
      return finish(403, "Forbidden");
    case CloudFault::Status500:
      return finish(500, "Internal Server Error");
    // This and the cut-off JSON below report success without running the function, so the server's
    // state does not change.
    case CloudFault::EmptyBody:
      return finish(200, "");
    case CloudFault::BadJson:
      return finish(200, "{\"friends\": [tru");
    default:
      break;
  }

  const std::string authorization = request.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  const auto token =
      authorization.rfind(prefix, 0) == 0 ? _tokens.find(authorization.substr(prefix.size())) : _tokens.end();
  // A missing, unknown or expired token gets the very answer of the two Unauthorized faults, so a
  // client cannot tell them apart.
  if (token == _tokens.end() || token->second.second < SteadyMs()) return finish(403, "Unauthorized");
  entry.uid = token->second.first;
  if (_scripted) return finish(_scripted->first, _scripted->second);
  std::string body;
  bool isJson = false;
  const int status = Function(entry.uid, s, body, isJson);
  finish(status, body, isJson ? "application/json" : "text/plain");
}

// Runs under the mutex taken by Serve and returns the status, with the text in body. The uid comes
// from the token and is the caller. A path must match in its exact number of pieces, so one piece
// too many ends in unknown_function.
int LocalCloudServer::Function(const std::string& uid, const std::vector<std::string>& s, std::string& body,
                               bool& isJson) {
  const auto text = [&](int status, const std::string& answer) {
    body = answer;
    return status;
  };
  const auto json = [&](const nlohmann::json& doc) {
    body = doc.dump();
    isJson = true;
    return 200;
  };
  const auto is = [&](const char* group, const char* function, size_t size) {
    return s.size() == size && s[0] == group && s[1] == function;
  };

  // --- invites ---
  if (is("app", "register", 4)) {
    _registrations[uid] = {s[2], s[3]};
    return text(200, "ok");
  }
  if (is("app", "user_info", 2)) {
    nlohmann::json friends = nlohmann::json::array();
    if (auto it = _friends.find(uid); it != _friends.end()) {
      for (const Friend& f : it->second) friends.push_back({{"is_new", f.isNew}, {"uid", f.uid}});
    }
    return json({{"friends", friends}});
  }
  // The caller is the invited player and the path names the inviter. When b calls app/rewards/a, a
  // gains the new friend b, and a is stored as b's inviter. Any later valid inviter gets
  // already_invited, still with 200, and the first one stays.
  if (is("app", "rewards", 3)) {
    const std::string& inviter = s[2];
    if (inviter == uid) return text(400, "self_invite");
    if (!_users.count(inviter)) return text(404, "unknown_user");
    if (_inviterOf.count(uid)) return text(200, "already_invited");
    _friends[inviter].push_back(Friend{uid, true});
    _inviterOf[uid] = inviter;
    return text(200, "invited");
  }
  // Here the caller is the inviter, who marks one friend as no longer new. Repeating it answers ok
  // again.
  if (is("app", "rewards_accepted", 3)) {
    auto it = _friends.find(uid);
    if (it == _friends.end()) return text(404, "not_exist");
    for (Friend& f : it->second) {
      if (f.uid == s[2]) {
        f.isNew = false;
        return text(200, "ok");
      }
    }
    return text(404, "not_exist");
  }

  // --- card gifts ---
  if (is("app-cards", "share", 3)) {
    const std::string id = NewId(16);
    const Transaction& t = _transactions[id] = Transaction{id, s[2], uid, {}, 0};
    return json(TransactionJson(t));
  }
  // Only the owner may look; anyone else gets the same answer as for an unknown id.
  if (is("app-cards", "check", 3)) {
    const auto it = _transactions.find(s[2]);
    if (it == _transactions.end() || it->second.owner != uid) return text(404, "not_exist");
    return json(TransactionJson(it->second));
  }
  // A gift can be taken once, by someone other than its owner, and the path must name the right
  // owner. Status 0 becomes 1 under the mutex, so of two players asking together the second gets
  // not_exist.
  if (is("app-cards", "get", 4)) {
    const auto it = _transactions.find(s[3]);
    if (it == _transactions.end() || it->second.owner != s[2] || it->second.owner == uid ||
        it->second.status != 0)
      return text(404, "not_exist");
    it->second.status = 1;
    it->second.receiver = uid;
    return json(TransactionJson(it->second));
  }

  // --- card requests ---
  if (is("app-cards-ask", "ask", 3)) {
    const auto key = std::make_pair(uid, s[2]);
    if (auto it = _asks.find(key); it != _asks.end() && it->second) {
      _asks.erase(it);
      return text(200, "1");
    }
    _asks[key] = false;
    return text(200, "0");
  }
  // Unlike ask, this never opens a request: without one it answers not_exist.
  if (is("app-cards-ask", "check", 3)) {
    const auto it = _asks.find({uid, s[2]});
    if (it == _asks.end()) return text(404, "not_exist");
    if (!it->second) return text(200, "0");
    _asks.erase(it);
    return text(200, "1");
  }
  // The caller is the friend and the path names the asking player. A second send before the first
  // is collected is refused.
  if (is("app-cards-ask", "send", 4)) {
    const auto it = _asks.find({s[2], s[3]});
    if (s[2] == uid || it == _asks.end() || it->second) return text(404, "not_exist");
    it->second = true;
    return text(200, "1");
  }

  // --- secret chest ---
  if (is("app-chest", "create", 5)) {
    std::vector<int> symbols;
    size_t start = 0;
    for (;;) {
      const size_t dash = s[2].find('-', start);
      const auto symbol =
          ParseInt(s[2].substr(start, dash == std::string::npos ? std::string::npos : dash - start), 0, 10);
      if (!symbol) return text(400, "bad_symbols");
      symbols.push_back(static_cast<int>(*symbol));
      if (dash == std::string::npos) break;
      start = dash + 1;
    }
    // Duplicates are searched for in a sorted copy, because the original order decides which
    // friend gets which symbol.
    std::vector<int> sorted = symbols;
    std::sort(sorted.begin(), sorted.end());
    const auto msLeft = ParseInt(s[3], 0, 24LL * 3600 * 1000);
    const auto gameId = ParseInt(s[4], INT32_MIN, INT32_MAX);
    if (symbols.size() != 3 || std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end() || !msLeft ||
        !gameId)
      return text(400, "bad_game");
    // The time left, at most 86400000 ms, becomes a fixed end. Reusing an id replaces the old
    // game, even a destroyed one, and forgets the symbols handed out.
    _games[uid][static_cast<int32_t>(*gameId)] = Game{symbols, NowMs() + *msLeft, false, {}};
    return text(200, "ok");
  }
  if (is("app-chest", "get", 4)) {
    const auto gameId = ParseInt(s[3], INT32_MIN, INT32_MAX);
    auto owner = _games.find(s[2]);
    if (!gameId || owner == _games.end()) return text(404, "chest_not_exist");
    auto game = owner->second.find(static_cast<int32_t>(*gameId));
    // The end itself is already too late, so a game created with 0 ms left can never be fetched.
    if (game == owner->second.end() || game->second.destroyed || game->second.endMs <= NowMs())
      return text(404, "chest_not_exist");
    Game& g = game->second;
    auto given = g.symbolOf.find(uid);
    if (given == g.symbolOf.end()) {
      // Symbols go round by the number of friends served so far: with 3, 0 and 7 the first three
      // friends get these in turn and the fourth gets 3 again. A friend who asks again keeps the
      // stored symbol and does not move the turn.
      const int symbol = g.symbols[g.symbolOf.size() % g.symbols.size()];
      given = g.symbolOf.emplace(uid, symbol).first;
    }
    return json({{"game_id", *gameId}, {"friend_symbol", given->second}, {"end", g.endMs}, {"owner", s[2]}});
  }
  // Marks all the caller's games instead of erasing them, and answers ok even when there are none.
  if (is("app-chest", "destroy", 2)) {
    for (auto& [id, game] : _games[uid]) game.destroyed = true;
    return text(200, "ok");
  }
  return text(404, "unknown_function");
}

}  // namespace test_support
