#pragma once
// One downloadable theme background: its index, its cache file and its server file reference.
// Two infos are the same theme when their indices are equal.
#include <string>

class HudInfo {
 public:
  HudInfo(int hudIndex, std::string path, std::string url)
      : hudIndex(hudIndex), _path(std::move(path)), _url(std::move(url)) {}
  const std::string& Path() const { return _path; }
  const std::string& Url() const { return _url; }
  friend bool operator==(const HudInfo& a, const HudInfo& b) { return a.hudIndex == b.hudIndex; }

  int hudIndex;

 private:
  std::string _path;
  std::string _url;
};
