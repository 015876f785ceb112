// Index:
//   [TEXT]     how values, types and ranges are written in messages
//   [VIEW]     construction, pointers, failing
//   [OBJECTS]  members, optional members, defaults
//   [ARRAYS]   items, iteration, parallel arrays
//   [VALUES]   typed reads with their checks

#include "engine/content/JsonView.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/ContentText.h"
#include "engine/content/JsonDocument.h"

namespace pf {
namespace {

using nlohmann::json;

// ---------------------------------------------------------------------------------------------
// [TEXT]
// ---------------------------------------------------------------------------------------------

const char* TypeName(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "boolean";
        // JSON text has a single number type, so the library's three storage kinds share one name
        // in messages.
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "number";
        case json::value_t::string:
            return "string";
        case json::value_t::array:
            return "array";
        case json::value_t::object:
            return "object";
        default:
            return "value";
    }
}

// Shortest text that reads back as the same float, so a bound of 0.1f shows as "0.1".
std::string FloatText(float v) {
    // Tested first because the printf formats below would write it as "inf".
    if (std::isinf(v)) return v > 0 ? "infinity" : "-infinity";
    char buf[48] = "";
    // Whole bounds read as written ("100", not "1e+02").
    if (std::fabs(v) < 1e9f && v == std::trunc(v)) {
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
        return buf;
    }
    // Nine significant digits tell any two floats apart, so the loop ends with a text that reads
    // back exactly. FLT_MAX, for example, needs eight: "3.4028235e+38".
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

// "must be between A and B", "must be at least A" or "must be at most B".
std::string RangeText(bool hasMin, const std::string& min, bool hasMax, const std::string& max) {
    // With neither flag set this would fall through to the "between" form, so callers turn two
    // open ends into two set flags.
    if (hasMin && !hasMax) return "must be at least " + min;
    if (hasMax && !hasMin) return "must be at most " + max;
    return "must be between " + min + " and " + max;
}

std::string ListText(std::initializer_list<std::string_view> names) {
    std::string s;
    for (std::string_view n : names) s += (s.empty() ? "" : ", ") + JsonView::Quoted(n);
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [VIEW]
// ---------------------------------------------------------------------------------------------

JsonView::JsonView(std::shared_ptr<const JsonDocument> doc, const nlohmann::json* node, std::string pointer)
    : doc_(std::move(doc)), node_(node), pointer_(std::move(pointer)) {}

JsonView JsonView::Parse(std::string file, std::string_view text) {
    std::shared_ptr<const JsonDocument> doc = JsonDocument::Parse(std::move(file), text);
    // Taken before doc is moved into the view, which leaves doc null. The tree itself stays where
    // it is, since only the shared pointer moves.
    const json* root = &doc->root;
    return JsonView(std::move(doc), root, "");
}

const std::string& JsonView::File() const {
    return doc_->file;
}

// The checks below all report through here, called on the view the message should point at. It
// never returns, which is why Enum can end on it without a return value.
void JsonView::Fail(std::string problem) const {
    throw ContentError(doc_->file, DisplayPointer(pointer_), std::move(problem));
}

// Works in one pass, so the "~" it writes is not escaped again: "a/b~c" becomes "a~1b~0c".
std::string JsonView::EscapeToken(std::string_view token) {
    std::string out;
    out.reserve(token.size());
    for (char c : token) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string JsonView::DisplayPointer(const std::string& pointer) {
    if (pointer.empty()) return "/";
    std::string out;
    std::size_t at = 0;
    while (at < pointer.size()) {  // each token starts at a '/'
        // Splitting at every '/' is right only because EscapeToken has turned slashes inside names
        // into "~1". For "/rows/2" the first round takes "rows" (next is 5) and the second takes
        // "2" (next is 7, the end).
        std::size_t next = pointer.find('/', at + 1);
        if (next == std::string::npos) next = pointer.size();
        out += "/" + content::Excerpt(std::string_view(pointer).substr(at + 1, next - at - 1));
        at = next;
    }
    return out;
}

std::string JsonView::Quoted(std::string_view s) {
    // The cut keeps whole characters, so the text stays valid for the escaping dump.
    return json(content::Excerpt(s)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// node must belong to this view's document, because doc_ is all that the child keeps alive.
JsonView JsonView::Child(const nlohmann::json& node, std::string_view token) const {
    return JsonView(doc_, &node, pointer_ + "/" + EscapeToken(token));
}

void JsonView::Expect(bool isRightType, std::string_view what) const {
    if (!isRightType) Fail("must be " + std::string(what) + ", got " + TypeName(*node_));
}

// ---------------------------------------------------------------------------------------------
// [OBJECTS]
// ---------------------------------------------------------------------------------------------

JsonView JsonView::operator[](std::string_view key) const {
    std::optional<JsonView> member = Opt(key);
    // Reported against the object, since an absent member has no view of its own.
    if (!member) Fail("missing member " + Quoted(key));
    return *member;
}

std::optional<JsonView> JsonView::Opt(std::string_view key) const {
    Expect(node_->is_object(), "an object");
    auto it = node_->find(key);
    // Only an absent key counts as missing. A member written as null still gets a view, so the Get
    // overloads reject it by type and do not use the fallback.
    if (it == node_->end()) return std::nullopt;
    return Child(*it, key);
}

std::vector<std::pair<std::string, JsonView>> JsonView::Members() const {
    Expect(node_->is_object(), "an object");
    std::vector<std::pair<std::string, JsonView>> members;
    members.reserve(node_->size());
    // The library's default object is a sorted map, so members come in key order and not in the
    // order of the file.
    for (auto it = node_->begin(); it != node_->end(); ++it)
        members.emplace_back(it.key(), Child(*it, it.key()));
    return members;
}

void JsonView::AllowMembers(std::initializer_list<std::string_view> keys) const {
    Expect(node_->is_object(), "an object");
    for (auto it = node_->begin(); it != node_->end(); ++it) {
        bool known = false;
        for (std::string_view k : keys) known = known || k == it.key();
        // Fails on the object itself, with the name in the message, and stops at the first unknown
        // name in key order.
        if (!known) Fail("unknown member " + Quoted(it.key()));
    }
}

// The fallback is returned as given, without a check against min and max. The type is spelled
// pf::Vec3 because the member function Vec3 hides the plain name inside the class.
pf::Vec3 JsonView::Get(std::string_view key, const pf::Vec3& fallback, float min, float max) const {
    std::optional<JsonView> m = Opt(key);
    return m ? m->Vec3(min, max) : fallback;
}
bool JsonView::Get(std::string_view key, bool fallback) const {
    std::optional<JsonView> m = Opt(key);
    return m ? m->Bool() : fallback;
}
std::string JsonView::Get(std::string_view key, const std::string& fallback) const {
    std::optional<JsonView> m = Opt(key);
    return m ? m->String() : fallback;
}
// Without this overload a string literal would pick the bool one: pointer to bool is a built-in
// conversion and wins over constructing a std::string.
std::string JsonView::Get(std::string_view key, const char* fallback) const {
    return Get(key, std::string(fallback));
}

// ---------------------------------------------------------------------------------------------
// [ARRAYS]
// ---------------------------------------------------------------------------------------------

JsonView JsonView::List() const {
    Expect(node_->is_array(), "an array");
    return *this;
}

JsonView JsonView::NonEmptyList() const {
    // List runs first, so a value of the wrong type is reported as not being an array, not as
    // empty.
    if (List().node_->empty()) Fail("must not be empty");
    return *this;
}

std::size_t JsonView::size() const {
    // The library also gives a size for other types (0 for null, 1 for a number or string, the
    // member count for an object), so the array check has to come first.
    return List().node_->size();
}

JsonView JsonView::operator[](std::size_t index) const {
    // The library does not check the index of a const array, so this must. Index 3 into 3 items
    // reports "must have at least 4 items, got 3".
    if (index >= size())
        Fail("must have at least " + std::to_string(index + 1) + " items, got " + std::to_string(size()));
    return Child((*node_)[index], std::to_string(index));
}

JsonView::Iterator JsonView::begin() const {
    return Iterator(List(), 0);
}
JsonView::Iterator JsonView::end() const {
    // Iterators compare by index alone, so both ends of a loop must come from the same view.
    return Iterator(*this, size());
}

void JsonView::RequireSameLength(std::initializer_list<JsonView> views) {
    if (views.size() == 0) return;
    // The first view sets the length and passes its own comparison. A mismatch is reported on the
    // later view, with the first one's pointer in the message.
    const JsonView& first = *views.begin();
    const std::size_t n = first.size();
    for (const JsonView& v : views)
        if (v.size() != n)
            v.Fail("must have the same length as " + DisplayPointer(first.pointer_) + " (" +
                   std::to_string(n) + "), got " + std::to_string(v.size()));
}

void JsonView::RequireRising(std::string_view member, int min, int max) const {
    // Comparing neighbours is enough to prove the whole list rises. With fewer than two rows the
    // loop does not run, so a single row's member is neither required nor range checked here.
    for (std::size_t i = 1; i < size(); ++i) {
        const int before = (*this)[i - 1][member].Int(min, max);
        const JsonView at = (*this)[i][member];
        // Equal values fail too: for 1, 3, 3 the third row reports "must be above the row before
        // (3), got 3".
        if (at.Int(min, max) <= before)
            at.Fail("must be above the row before (" + std::to_string(before) + "), got " + std::to_string(at.Int(min, max)));
    }
}

// ---------------------------------------------------------------------------------------------
// [VALUES]
// ---------------------------------------------------------------------------------------------

int JsonView::Integer() const {
    return Int(INT_MIN, INT_MAX);
}

int JsonView::Int(int min, int max) const {
    // Numbers such as 2.0 and 1e3 are stored as floats. They get their own message because Expect
    // would only say "got number".
    if (node_->is_number_float()) Fail("must be an integer, got " + node_->dump());
    Expect(node_->is_number_integer(), "an integer");
    // Compared in 64 bits so a value past the int range is reported, not wrapped.
    bool inRange = false;
    int64_t v = 0;
    // The parser stores non-negative integers as unsigned. Above INT64_MAX the cast wraps, so
    // inRange must remember the failure: 18446744073709551615 becomes -1, which would otherwise
    // pass a range of -5 to 5.
    if (node_->is_number_unsigned()) {
        const uint64_t u = node_->get<uint64_t>();
        inRange = u <= static_cast<uint64_t>(INT64_MAX);
        v = static_cast<int64_t>(u);
    } else {
        inRange = true;
        v = node_->get<int64_t>();
    }
    inRange = inRange && v >= min && v <= max;
    if (!inRange) {
        // A limit at the end of the int range counts as no limit, so Int(0, INT_MAX) reports "must
        // be at least 0". When both ends are open, as from Integer, both flags become true and the
        // full int range is shown.
        const bool hasMin = min != INT_MIN, hasMax = max != INT_MAX;
        Fail(RangeText(hasMin || !hasMax, std::to_string(min), hasMax || !hasMin, std::to_string(max)) +
             ", got " + node_->dump());
    }
    return static_cast<int>(v);
}

double JsonView::Number() const {
    Expect(node_->is_number(), "a number");
    const double d = node_->get<double>();
    // Rejects a value such as 1e39, which fits a double but not the float that Float makes of it.
    // The negated form also fails for NaN.
    if (!(std::fabs(d) <= FLT_MAX))
        Fail(RangeText(true, FloatText(-FLT_MAX), true, FloatText(FLT_MAX)) + ", got " + node_->dump());
    return d;
}

float JsonView::Float(float min, float max) const {
    // Compared as floats: a bound of 0.1f must accept "0.1" as written.
    const float f = static_cast<float>(Number());
    // As a double, 0.1 is slightly below 0.1f (about 0.1000000015) and would fail that minimum.
    // The rounding works at the other end too: 100.000001 becomes 100 and passes a maximum of 100.
    if (!(f >= min && f <= max)) {
        const bool hasMin = !std::isinf(min), hasMax = !std::isinf(max);
        Fail(RangeText(hasMin || !hasMax, FloatText(min), hasMax || !hasMin, FloatText(max)) + ", got " +
             node_->dump());
    }
    return f;
}

bool JsonView::Bool() const {
    Expect(node_->is_boolean(), "true or false");
    return node_->get<bool>();
}

std::string JsonView::String() const {
    Expect(node_->is_string(), "a string");
    return node_->get<std::string>();
}

std::string JsonView::NonEmptyString() const {
    std::string s = String();
    if (s.empty()) Fail("must not be empty");
    return s;
}

pf::Vec3 JsonView::Vec3(float min, float max) const {
    Expect(node_->is_array(), "an array of 3 numbers");
    if (node_->size() != 3)
        Fail("must be an array of 3 numbers, got " + std::to_string(node_->size()) + " items");
    // Items are read from left to right, each through its own view, so the first bad one is named
    // by its index.
    return {(*this)[0].Float(min, max), (*this)[1].Float(min, max), (*this)[2].Float(min, max)};
}

int JsonView::Index(std::size_t tableSize, std::string_view tableName) const {
    const int v = Integer();
    // Handled apart because the range in the next message uses tableSize - 1, which would wrap
    // around for an empty table.
    if (tableSize == 0)
        Fail("must index into " + std::string(tableName) + ", which is empty, got " + node_->dump());
    // A table of 3 accepts 0, 1 and 2; both -1 and 3 fail with "(0 to 2)".
    if (v < 0 || static_cast<std::size_t>(v) >= tableSize)
        Fail("must index into " + std::string(tableName) + " (0 to " + std::to_string(tableSize - 1) +
             "), got " + node_->dump());
    return v;
}

int JsonView::Enum(std::initializer_list<std::string_view> names) const {
    Expect(node_->is_string(), "one of " + ListText(names));
    const std::string& s = node_->get_ref<const std::string&>();
    int i = 0;
    for (std::string_view n : names) {
        // The match is exact, including case. The result is the position in names, so a caller
        // that casts it to an enum must list the names in the order of the enum's values.
        if (n == s) return i;
        ++i;
    }
    Fail("must be one of " + ListText(names) + ", got " + Quoted(s));
}

}  // namespace pf
