#pragma once
// A key-to-value map that template and scene files store as two parallel lists, "keyData" and
// "valueData". Before storing, the lists are refilled from the map; after loading, the map is
// rebuilt from the pairs the two lists share (a repeated key keeps its last value, the longer
// list's extra entries are ignored).
#include <nlohmann/json.hpp>

#include <unordered_map>
#include <vector>

template <typename K, typename V>
class SerializedDictionary : public std::unordered_map<K, V> {
 public:
  std::vector<K> keyData;
  std::vector<V> valueData;

  SerializedDictionary() = default;

  void OnBeforeSerialize() {
    keyData.clear();
    valueData.clear();
    for (const auto& [key, value] : *this) {
      keyData.push_back(key);
      valueData.push_back(value);
    }
  }

  void OnAfterDeserialize() {
    this->clear();
    for (size_t i = 0; i < keyData.size() && i < valueData.size(); ++i) (*this)[keyData[i]] = valueData[i];
  }
};

// JSON form: {"keyData": [...], "valueData": [...]}. Reading a value that is not of that shape
// leaves an empty map (a template with a broken map still loads).
template <typename K, typename V>
void to_json(nlohmann::json& j, const SerializedDictionary<K, V>& d) {
  SerializedDictionary<K, V> copy = d;
  copy.OnBeforeSerialize();
  j = nlohmann::json{{"keyData", copy.keyData}, {"valueData", copy.valueData}};
}

template <typename K, typename V>
void from_json(const nlohmann::json& j, SerializedDictionary<K, V>& d) {
  d.keyData.clear();
  d.valueData.clear();
  if (j.is_object()) {
    try {
      if (auto it = j.find("keyData"); it != j.end() && it->is_array())
        d.keyData = it->template get<std::vector<K>>();
      if (auto it = j.find("valueData"); it != j.end() && it->is_array())
        d.valueData = it->template get<std::vector<V>>();
    } catch (const nlohmann::json::exception&) {
      d.keyData.clear();
      d.valueData.clear();
    }
  }
  d.OnAfterDeserialize();
}
