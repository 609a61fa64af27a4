#pragma once
// The platform's internet reachability, read live at every call. Main thread.
namespace sdk {

class IConnectivity {
 public:
  virtual ~IConnectivity() = default;
  virtual bool IsConnected() const = 0;
};

// Tests: online or offline as set.
class FakeConnectivity final : public IConnectivity {
 public:
  explicit FakeConnectivity(bool online = true) : _online(online) {}
  bool IsConnected() const override {
    ++_reads;
    return _online;
  }
  void Set(bool online) { _online = online; }
  int Reads() const { return _reads; }

 private:
  bool _online;
  mutable int _reads = 0;
};

}  // namespace sdk
