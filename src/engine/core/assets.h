#pragma once
// Assets (materials, textures, sprites, fonts) live for the whole game and are found by name.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace eng {

class Assets {
 public:
  template <class T, class... Args>
  T& Add(const std::string& name, Args&&... args) {
    auto p = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *p;
    store_[typeid(T)][name] = std::move(p);
    return ref;
  }
  template <class T>
  T* Find(std::string_view name) const {
    auto t = store_.find(typeid(T));
    if (t == store_.end()) return nullptr;
    auto it = t->second.find(name);
    return it == t->second.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  std::unordered_map<std::type_index, std::map<std::string, std::shared_ptr<void>, std::less<>>> store_;
};

}  // namespace eng
