#pragma once
// Read-only, checked access to one value of a content file, carrying its JSON pointer so
// every problem names the file, the exact place and what is wrong:
//
//     for (JsonView row : file["rows"].NonEmptyList()) {
//         row.AllowMembers({"force", "rank", "loop"});    // "/rows/2: unknown member \"forse\""
//         Force f;
//         f.force = row["force"].Float(0, 100);           // "/rows/2/force: must be between 0 and 100, got -3"
//         f.rank = row["rank"].Index(ranks.size(), "ranks");
//         f.loop = row.Get("loop", false);                // optional, default false
//     }
//
// Every number is read with the range that keeps the game sound, so there is no read of a bare
// number. Every check throws ContentError on the first problem. Views share ownership of their
// file, so they may be kept and copied freely. Pointers follow RFC 6901 ("~" is "~0", "/" is
// "~1"); names and values in messages are cut to a readable length.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace pf {

struct JsonDocument;

class JsonView {
  public:
    class Iterator;

    // Parses text as a content file named `file` (e.g. "data/forces.json") and returns its root.
    static JsonView Parse(std::string file, std::string_view text);

    const std::string& File() const;
    // RFC 6901 pointer; "" at the root.
    const std::string& Pointer() const { return pointer_; }
    const nlohmann::json& Json() const { return *node_; }
    // Throws ContentError for this value: for rules that span several fields.
    [[noreturn]] void Fail(std::string problem) const;

    // -- Objects -------------------------------------------------------------------------------
    JsonView operator[](std::string_view key) const;                // required member
    std::optional<JsonView> Opt(std::string_view key) const;        // member that may be absent
    std::vector<std::pair<std::string, JsonView>> Members() const;  // in key order
    // Rejects members not listed, so a misspelt optional member does not silently fall back to
    // its default.
    void AllowMembers(std::initializer_list<std::string_view> keys) const;

    // Optional members with a default; a present member must have the default's type (and be
    // in the range given).
    // The range takes the default's type, so Get("time", 0.5f, 0, 10) reads a float.
    template <class T>
        requires std::is_same_v<T, int> || std::is_same_v<T, float>
    T Get(std::string_view key, T fallback, std::type_identity_t<T> min, std::type_identity_t<T> max) const {
        std::optional<JsonView> m = Opt(key);
        if (!m) return fallback;
        if constexpr (std::is_same_v<T, int>)
            return m->Int(min, max);
        else
            return m->Float(min, max);
    }
    pf::Vec3 Get(std::string_view key, const pf::Vec3& fallback, float min, float max) const;
    bool Get(std::string_view key, bool fallback) const;
    std::string Get(std::string_view key, const std::string& fallback) const;
    std::string Get(std::string_view key, const char* fallback) const;

    // -- Arrays --------------------------------------------------------------------------------
    JsonView List() const;          // checks this is an array
    JsonView NonEmptyList() const;  // ... with at least one item
    std::size_t size() const;       // number of items of an array
    JsonView operator[](std::size_t index) const;
    Iterator begin() const;
    Iterator end() const;
    // Parallel arrays: every view must be an array as long as the first.
    static void RequireSameLength(std::initializer_list<JsonView> views);
    // Rows scanned for the last one reached: each row's integer `member`, within [min, max],
    // must be above the row before.
    void RequireRising(std::string_view member, int min, int max) const;

    // -- Values --------------------------------------------------------------------------------
    // min <= value <= max. Integers must be written without a fraction or exponent.
    int Int(int min, int max) const;
    float Float(float min, float max) const;
    bool Bool() const;
    std::string String() const;
    std::string NonEmptyString() const;
    // [x, y, z], each between min and max.
    pf::Vec3 Vec3(float min, float max) const;
    // An integer in [0, tableSize); tableName names the table in the message.
    int Index(std::size_t tableSize, std::string_view tableName) const;
    // A string from names; returns its position in the list.
    int Enum(std::initializer_list<std::string_view> names) const;

    // -- Pointers and text ---------------------------------------------------------------------
    static std::string EscapeToken(std::string_view token);
    // The pointer as a message shows it: the root's empty pointer as "/" so a message never has
    // an empty field, and every name in it cut to a readable length.
    static std::string DisplayPointer(const std::string& pointer);
    // A name or a string value in double quotes, cut to a readable length.
    static std::string Quoted(std::string_view s);

  private:
    JsonView(std::shared_ptr<const JsonDocument> doc, const nlohmann::json* node, std::string pointer);
    JsonView Child(const nlohmann::json& node, std::string_view token) const;
    void Expect(bool isRightType, std::string_view what) const;  // "must be <what>, got <type>"
    int Integer() const;  // any integer that fits an int
    double Number() const;

    std::shared_ptr<const JsonDocument> doc_;
    const nlohmann::json* node_;
    std::string pointer_;
};

// Walks the items of an array, each with its own pointer ("/rows/0", "/rows/1", ...).
class JsonView::Iterator {
  public:
    Iterator(JsonView list, std::size_t index) : list_(std::move(list)), index_(index) {}
    JsonView operator*() const { return list_[index_]; }
    Iterator& operator++() {
        ++index_;
        return *this;
    }
    bool operator==(const Iterator& o) const { return index_ == o.index_; }

  private:
    JsonView list_;  // a copy, so an iterator cannot outlive what it walks
    std::size_t index_;
};

}  // namespace pf
