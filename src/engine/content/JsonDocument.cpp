#include "engine/content/JsonDocument.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/content/ContentLimits.h"
#include "engine/content/ContentText.h"
#include "engine/content/JsonView.h"

namespace pf {
namespace {

using nlohmann::json;

// Builds the tree itself (instead of json::parse) so it sees every key as it arrives: the
// library's own builder lets a repeated member overwrite the first one without a word. It also
// stops at the depth limit, and it spells out a pointer only for the one value that failed,
// so the cost of a file stays linear in its size.
class TreeBuilder : public nlohmann::json_sax<json> {
  public:
    json root;
    bool failed = false;
    std::size_t errorPosition = 0;
    std::string errorMessage;
    // A failure with a place in the tree (a repeated member, too deep) rather than a syntax error.
    bool structural = false;
    std::string failPointer;
    std::string failProblem;

    bool null() override { return Add(json(nullptr)); }
    bool boolean(bool v) override { return Add(json(v)); }
    bool number_integer(number_integer_t v) override { return Add(json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Add(json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Add(json(v)); }
    bool string(string_t& v) override { return Add(json(std::move(v))); }
    bool binary(binary_t&) override { return false; }  // not produced by the text format

    bool start_object(std::size_t) override { return Open(json::object()); }
    bool start_array(std::size_t) override { return Open(json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& k) override {
        if (open_.back().node->contains(k))
            return Structural(PointerTo(open_.size()), "duplicate member " + JsonView::Quoted(k));
        key_ = std::move(k);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        failed = true;
        errorPosition = position;
        errorMessage = e.what();
        return false;
    }

  private:
    // An open container and how its parent reaches it: the member name (kept by the parent,
    // whose keys do not move) or the item index.
    struct Frame {
        json* node;
        const std::string* key;  // null: an array item, or the root
        std::size_t index;
    };
    std::vector<Frame> open_;  // containers from the root down to the one being filled
    std::string key_;          // member name waiting for its value

    // Pointer of the container open at depth `depth` (1 is the root).
    std::string PointerTo(std::size_t depth) const {
        std::string p;
        for (std::size_t i = 1; i < depth; ++i)
            p += "/" + (open_[i].key ? JsonView::EscapeToken(*open_[i].key) : std::to_string(open_[i].index));
        return p;
    }

    bool Structural(std::string pointer, std::string problem) {
        failed = structural = true;
        failPointer = std::move(pointer);
        failProblem = std::move(problem);
        return false;
    }

    // Places v in the container being filled and returns where it now lives, with the
    // way there.
    Frame Place(json v) {
        if (open_.empty()) {
            root = std::move(v);
            return {&root, nullptr, 0};
        }
        json& parent = *open_.back().node;
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return {&parent.back(), nullptr, parent.size() - 1};
        }
        auto [it, inserted] = parent.get_ref<json::object_t&>().emplace(std::move(key_), std::move(v));
        return {&it->second, &it->first, 0};
    }

    bool Add(json v) {
        Place(std::move(v));
        return true;
    }
    bool Open(json container) {
        if (open_.size() == content::kMaxDepth) {
            Frame f = Place(std::move(container));
            open_.push_back(f);
            return Structural(PointerTo(open_.size()),
                              "nested deeper than " + std::to_string(content::kMaxDepth) + " levels");
        }
        // Only the innermost container grows, so the addresses kept for the outer ones stay put.
        open_.push_back(Place(std::move(container)));
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }
};

// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." becomes
// "syntax error ...": the position is reported in our own words in front of it. The text the
// parser quotes from the file ("last read: '...'") is cut like any other value.
std::string ParserMessage(const std::string& what) {
    std::string m = what;
    if (m.rfind("[json.exception.", 0) == 0) {
        std::size_t end = m.find("] ");
        if (end != std::string::npos) m.erase(0, end + 2);
    }
    if (m.rfind("parse error", 0) == 0) {
        std::size_t colon = m.find(": ");
        if (colon != std::string::npos) m.erase(0, colon + 2);
    }
    const std::size_t open = m.find('\''), close = m.rfind('\'');
    if (open != std::string::npos && close > open)
        m = m.substr(0, open + 1) + content::Excerpt(std::string_view(m).substr(open + 1, close - open - 1)) +
            m.substr(close);
    return m;
}

// Line and column (1-based) of the last character the parser read, which is where it stopped.
// The parser's own count puts a bad newline at column 0 of the next line; this keeps it on the
// line it ends.
std::string Position(std::string_view text, std::size_t charsRead) {
    const std::size_t at = charsRead > 0 ? charsRead - 1 : 0;
    std::string_view before = text.substr(0, std::min(at, text.size()));
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lastNewline = before.rfind('\n');
    const std::size_t lineStart = lastNewline == std::string_view::npos ? 0 : lastNewline + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
}

}  // namespace

std::shared_ptr<const JsonDocument> JsonDocument::Parse(std::string file, std::string_view text) {
    TreeBuilder builder;
    bool ok = json::sax_parse(text, &builder, json::input_format_t::json, /*strict=*/true,
                              /*ignore_comments=*/false);
    if (!ok || builder.failed) {
        if (builder.structural)
            throw ContentError(std::move(file), JsonView::DisplayPointer(builder.failPointer),
                               builder.failProblem);
        std::string message = ParserMessage(builder.errorMessage);
        if (message.empty()) message = "is not valid JSON";
        throw ContentError(std::move(file), Position(text, builder.errorPosition), message);
    }
    auto doc = std::make_shared<JsonDocument>();
    doc->file = std::move(file);
    doc->root = std::move(builder.root);
    return doc;
}

}  // namespace pf
