#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

// Name -> entry: the one form of the game's extension points (animal kinds,
// level types). Each kind of thing is one class and one `add` line in its
// table; nothing else names it. A name added again replaces the earlier entry.
template <class Entry>
class Registry {
public:
    void add(std::string name, Entry entry) { entries_[std::move(name)] = std::move(entry); }

    // Nothing for a name nobody added.
    const Entry* find(std::string_view name) const {
        const auto it = entries_.find(name);
        return it == entries_.end() ? nullptr : &it->second;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (const auto& [name, entry] : entries_) out.push_back(name);
        return out;
    }

private:
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace pb
