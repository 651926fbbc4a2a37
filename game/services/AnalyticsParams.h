// The parameters of one analytics event: text keys with whole-number or text values, kept in
// the order they were added (the order the backend receives). Adding a key that is already
// there replaces its value in place. Plain value type; copy freely.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// A parameter value: numbers are passed as integers, texts as text.
using AnalyticsValue = std::variant<int64_t, std::string>;

class AnalyticsParams {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    AnalyticsParams() = default;
    // {{"lastMissionID", 3}, {"awardType", "coins"}}
    AnalyticsParams(std::initializer_list<Entry> entries);

    // Appends the key (or replaces its value where it stands). Returns *this for chaining.
    AnalyticsParams& Add(std::string key, AnalyticsValue value);
    // Removes the key; false when it was not there.
    bool Remove(std::string_view key);
    // True when the key is there.
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // The value of the key, or nullptr.
    const AnalyticsValue* Find(std::string_view key) const;
    // The keys in order (for tests and logs).
    std::vector<std::string> Keys() const;

    size_t size() const { return mEntries.size(); }
    bool empty() const { return mEntries.empty(); }
    auto begin() const { return mEntries.begin(); }
    auto end() const { return mEntries.end(); }
    bool operator==(const AnalyticsParams& o) const { return mEntries == o.mEntries; }

    // The parameters as a compact JSON object, keys in order (numbers bare, texts quoted).
    std::string ToJson() const;

private:
    std::vector<Entry> mEntries;
};
