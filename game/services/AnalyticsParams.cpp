/*
 * Stores parameters in a vector searched from the front, which keeps insertion order; entries go
 * in through Add, so a key occurs once.
 */
#include "game/services/AnalyticsParams.h"

#include <nlohmann/json.hpp>

// A repeated key keeps its first place but takes the last value: a=1, b=2, a=3 becomes a=3, b=2.
AnalyticsParams::AnalyticsParams(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) Add(e.first, e.second);
}

AnalyticsParams& AnalyticsParams::Add(std::string key, AnalyticsValue value) {
    for (auto& e : mEntries) {
        if (e.first == key) {
            e.second = std::move(value);
            return *this;
        }
    }
    mEntries.emplace_back(std::move(key), std::move(value));
    return *this;
}

bool AnalyticsParams::Remove(std::string_view key) {
    for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
        if (it->first == key) {
            mEntries.erase(it);
            return true;
        }
    }
    return false;
}

// The pointer leads into the vector, so do not hold it across Add or Remove.
const AnalyticsValue* AnalyticsParams::Find(std::string_view key) const {
    for (const auto& e : mEntries)
        if (e.first == key) return &e.second;
    return nullptr;
}

std::vector<std::string> AnalyticsParams::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(mEntries.size());
    for (const auto& e : mEntries) keys.push_back(e.first);
    return keys;
}

// ordered_json keeps insertion order where plain json would sort the keys. Invalid UTF-8 is
// replaced instead of making dump throw.
std::string AnalyticsParams::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [key, value] : mEntries) {
        if (auto* n = std::get_if<int64_t>(&value)) j[key] = *n;
        else j[key] = std::get<std::string>(value);
    }
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
