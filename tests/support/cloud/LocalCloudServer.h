#pragma once
// A local stand-in for the game's cloud host on 127.0.0.1: anonymous sign-in and ID tokens, the
// cloud functions of invites, card gifts, card requests and the secret chest, all state in
// memory, a log of every request and faults a test switches on and off.
//
// Sign-in: GET /auth/anonymous -> {"uid", "refresh"}; GET /auth/token with X-Refresh-Token ->
// {"token", "expires_in"} (401 "unknown_user" for a refresh credential it does not know).
// Cloud functions need "Authorization: Bearer <token>"; without a token it issued (or after
// RevokeTokens) they answer 403 "Unauthorized". Path segments are read from the raw request and
// decoded one by one, so an encoded "/" stays inside its segment.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace test_support {

enum class CloudFault {
  None,
  Unauthorized403Once,    // the next cloud request gets 403 "Unauthorized", then no fault
  Unauthorized403Always,  // every cloud request gets 403 "Unauthorized"
  Forbidden403Other,      // 403 with the body "Forbidden"
  Status500,
  EmptyBody,  // 200 with nothing
  BadJson,    // 200 with text that is no JSON
  Stall,      // the request is held until the fault changes or the server stops
  Refused,    // nobody listens on the port (sign-in included)
};

enum class AuthFault { None, Status500, Stall };

class LocalCloudServer {
 public:
  struct LogEntry {
    std::string target;                 // the raw request target
    std::vector<std::string> segments;  // decoded path segments
    std::string uid;                    // the caller, when its token was good
    int status = 0;
  };
  struct Friend {
    std::string uid;
    bool isNew = true;
  };
  struct Transaction {
    std::string id, cardId, owner, receiver;
    int32_t status = 0;
  };

  // port 0: one the system picks.
  explicit LocalCloudServer(int port = 0);
  ~LocalCloudServer();
  LocalCloudServer(const LocalCloudServer&) = delete;
  LocalCloudServer& operator=(const LocalCloudServer&) = delete;

  void Start();
  void Stop();
  int Port() const { return _port; }
  std::string Url() const;

  // Switching a fault releases the requests it holds.
  void SetFault(CloudFault fault);
  void SetAuthFault(AuthFault fault);
  size_t HeldCount() const;

  // --- users and tokens ---
  // A user as a sign-in makes it; returns its uid.
  std::string AddUser(const std::string& uid = {});
  // A token the cloud functions take for this user.
  std::string IssueToken(const std::string& uid);
  // Every token issued so far is refused from now on.
  void RevokeTokens();
  void SetTokenLifetime(int seconds);
  std::vector<std::string> Users() const;

  // --- state ---
  void AddFriend(const std::string& inviter, const std::string& uid, bool isNew);
  std::vector<Friend> FriendsOf(const std::string& inviter) const;
  std::optional<std::string> InviterOf(const std::string& uid) const;
  // uid -> (push token, language) of its registration.
  std::map<std::string, std::pair<std::string, std::string>> Registrations() const;
  std::string AddTransaction(const std::string& owner, const std::string& cardId, int32_t status = 0);
  std::optional<Transaction> TransactionOf(const std::string& id) const;
  void SetTransactionStatus(const std::string& id, int32_t status);
  bool HasAsk(const std::string& uid, const std::string& cardId) const;
  bool IsAskDelivered(const std::string& uid, const std::string& cardId) const;
  // Secret-chest games: owner -> ids of the games that exist.
  std::vector<int32_t> GamesOf(const std::string& owner) const;
  // A game as "create" makes it: three distinct symbols 0 .. 10, its end in ms since 1970 UTC.
  void AddGame(const std::string& owner, int32_t id, std::vector<int> symbols, int64_t endMs);
  // The clock of the games' ends, in ms since 1970 UTC (null: the system's). Called on the
  // server's thread, under its lock.
  void SetClock(std::function<int64_t()> epochMs);
  // While set, every cloud function a good token calls answers this status and body.
  void SetScriptedAnswer(int status, std::string body);
  void ClearScriptedAnswer();

  std::vector<LogEntry> Log() const;
  void ClearLog();
  // Requests whose first two segments are these (e.g. "app", "rewards_accepted").
  std::vector<LogEntry> Requests(const std::string& group, const std::string& function) const;

  // Called for every request with a line to print (the command-line server). Push tokens are
  // written as "<token>".
  void SetPrinter(std::function<void(const std::string&)> printer);

 private:
  struct Game {
    std::vector<int> symbols;
    int64_t endMs = 0;
    bool destroyed = false;
    std::map<std::string, int> symbolOf;  // asking player -> symbol given
  };
  struct User {
    std::string refresh;
  };

  void Listen();
  void Unlisten();
  void Serve(const httplib::Request& request, httplib::Response& response);
  // Answers a cloud function for `uid`; returns the status.
  int Function(const std::string& uid, const std::vector<std::string>& s, std::string& body, bool& isJson);
  void Hold(std::unique_lock<std::mutex>& lock, bool auth);
  std::string NewId(size_t length);
  int64_t NowMs() const;

  int _port;
  std::unique_ptr<httplib::Server> _server;
  std::thread _thread;
  mutable std::mutex _mutex;
  std::condition_variable _release;
  uint64_t _generation = 0;
  size_t _held = 0;
  bool _stopping = false;
  CloudFault _fault = CloudFault::None;
  AuthFault _authFault = AuthFault::None;
  int _tokenLifetime = 3600;
  uint64_t _idCounter = 0;
  std::map<std::string, User> _users;                              // uid -> user
  std::map<std::string, std::string> _refresh;                     // refresh -> uid
  std::map<std::string, std::pair<std::string, int64_t>> _tokens;  // token -> uid, end (steady ms)
  std::map<std::string, std::vector<Friend>> _friends;             // inviter -> friends
  std::map<std::string, std::string> _inviterOf;
  std::map<std::string, std::pair<std::string, std::string>> _registrations;
  std::map<std::string, Transaction> _transactions;
  std::map<std::pair<std::string, std::string>, bool> _asks;  // (uid, card) -> delivered
  std::map<std::string, std::map<int32_t, Game>> _games;
  std::vector<LogEntry> _log;
  std::function<void(const std::string&)> _printer;
  std::function<int64_t()> _clock;
  std::optional<std::pair<int, std::string>> _scripted;
};

}  // namespace test_support
