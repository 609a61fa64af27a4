// A local database server for running the game against: serves the built-in databases (or the
// JSON files of another folder) on consecutive ports of 127.0.0.1, with their stamps raised so
// that a fresh install takes them, and the files of a folder by their storage path (the chapter
// backgrounds and previews named in chapters.json), each chapter of chapters.json as its own record
// ("chapters/chapters/<n>"), and, with --levels, the layouts "<id>.fm" of a folder as the files
// "levels.levels.<id>.level.file", listed in the served catalogue with the raised stamp so that
// the game downloads them. Every request is printed.
//
//   zendalo_local_db_server [--port=8470] [--hosts=2] [--folder=<resources>/Configs] [--stamp=100]
//                           [--files=tests/support/server/files] [--levels=<folder of layouts>]
//   zendalo --db-server=http://127.0.0.1:8470
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace {

std::atomic<bool> g_stop{false};

std::string Arg(int argc, char** argv, const std::string& name, const std::string& fallback) {
  const std::string prefix = "--" + name + "=";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind(prefix, 0) == 0) return arg.substr(prefix.size());
  }
  return fallback;
}

// A storage path as a file under the files folder: '/'-separated plain names only, so a request
// cannot leave the folder.
std::filesystem::path FileFor(const std::filesystem::path& folder, const std::string& name) {
  if (folder.empty() || name.empty() || name.size() > 256) return {};
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find_first_of("\\:") != std::string::npos) return {};
    for (char c : part)
      if (static_cast<unsigned char>(c) < 0x20) return {};
    start = end + 1;
  }
  std::error_code error;
  const std::filesystem::path file = folder / name;
  if (!std::filesystem::is_regular_file(file, error)) return {};
  return file;
}

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  const int port = std::atoi(Arg(argc, argv, "port", "8470").c_str());
  const int hosts = std::max(1, std::atoi(Arg(argc, argv, "hosts", "2").c_str()));
  const std::filesystem::path folder = Arg(argc, argv, "folder", std::string(ZENDALO_RESOURCES_DIR) + "/Configs");
  const long long stamp = std::atoll(Arg(argc, argv, "stamp", "100").c_str());
  const std::filesystem::path files = Arg(argc, argv, "files", ZENDALO_SERVER_FILES_DIR);

  // Database name -> file: "servers", "levels", "chapters", "collections", "achievs" and the
  // translation tables "localization/localization/<code>".
  std::vector<std::pair<std::string, std::string>> documents;
  auto add = [&](const std::string& name, const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) return;
    auto doc = nlohmann::json::parse(Read(file), nullptr, false);
    if (!doc.is_object()) return;
    doc["meta"]["lastupdate"] = stamp;
    documents.emplace_back(name, doc.dump());
  };
  nlohmann::json servers{{"meta", {{"lastupdate", stamp}}}, {"servers", nlohmann::json::array()}};
  for (int i = 0; i < hosts; ++i) servers["servers"].push_back("http://127.0.0.1:" + std::to_string(port + i));
  documents.emplace_back("servers", servers.dump());
  add("levels", folder / "levels.json");
  add("chapters", folder / "chapters.json");
  // Every chapter as the record the game asks for when it lacks or refreshes one.
  if (const auto chapters = nlohmann::json::parse(Read(folder / "chapters.json"), nullptr, false);
      chapters.is_object() && chapters.contains("chapters") && chapters["chapters"].is_object()) {
    for (const auto& [index, chapter] : chapters["chapters"].items()) {
      nlohmann::json record = chapter;
      if (!record.is_object()) continue;
      record["meta"]["lastupdate"] = stamp;
      documents.emplace_back("chapters/chapters/" + index, record.dump());
    }
  }
  // Layouts of the levels folder: served as files and listed, newer, in the catalogue.
  std::vector<std::pair<std::string, std::filesystem::path>> layouts;
  if (const std::string levels = Arg(argc, argv, "levels", ""); !levels.empty()) {
    nlohmann::json catalogue = nlohmann::json::parse(Read(folder / "levels.json"), nullptr, false);
    if (!catalogue.is_object()) catalogue = nlohmann::json::object();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(levels, error)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() != ".fm" || name.size() > 12) continue;
      const std::string id = entry.path().stem().string();
      if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
      layouts.emplace_back("levels.levels." + id + ".level.file", entry.path());
      catalogue["levels"][id] = {{"key", std::stoi(id)}, {"lastupdate", stamp}};
    }
    catalogue["meta"]["lastupdate"] = stamp;
    for (auto& [docName, text] : documents)
      if (docName == "levels") text = catalogue.dump();
  }
  add("collections", folder / "collections.json");
  add("achievs", folder / "achieves.json");
  for (const char* code : {"en", "ru", "fr", "tr", "de", "it", "ja", "ko", "pt", "es", "zh"}) {
    add(std::string("localization/localization/") + code, folder / (std::string("lockit_") + code + ".json"));
  }

  std::vector<std::unique_ptr<httplib::Server>> servers_;
  std::vector<std::thread> threads;
  for (int i = 0; i < hosts; ++i) {
    auto server = std::make_unique<httplib::Server>();
    server->Get(".*", [&documents, &files, &layouts, i](const httplib::Request& req, httplib::Response& res) {
      const size_t slash = req.path.find('/', 1);
      const std::string name = slash == std::string::npos ? std::string() : req.path.substr(slash + 1);
      for (const auto& [docName, text] : documents) {
        if (docName == name) {
          res.set_content(text, "application/json");
          std::printf("host %d 200 %s\n", i, req.path.c_str());
          std::fflush(stdout);
          return;
        }
      }
      for (const auto& [layoutName, path] : layouts) {
        if (layoutName == name) {
          res.set_content(Read(path), "application/octet-stream");
          std::printf("host %d 200 %s (layout)\n", i, req.path.c_str());
          std::fflush(stdout);
          return;
        }
      }
      if (const auto file = FileFor(files, name); !file.empty()) {
        res.set_content(Read(file), "application/octet-stream");
        std::printf("host %d 200 %s (file)\n", i, req.path.c_str());
        std::fflush(stdout);
        return;
      }
      res.status = 404;
      std::printf("host %d 404 %s\n", i, req.path.c_str());
      std::fflush(stdout);
    });
    if (!server->bind_to_port("127.0.0.1", port + i)) {
      std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port + i);
      return 1;
    }
    threads.emplace_back([s = server.get()] { s->listen_after_bind(); });
    servers_.push_back(std::move(server));
  }
  std::printf("serving %zu databases on 127.0.0.1:%d..%d (stamp %lld); Ctrl-C stops\n", documents.size(), port,
              port + hosts - 1, stamp);
  std::fflush(stdout);
  std::signal(SIGINT, [](int) { g_stop = true; });
  std::signal(SIGTERM, [](int) { g_stop = true; });
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (auto& s : servers_) s->stop();
  for (auto& t : threads) t.join();
  return 0;
}
