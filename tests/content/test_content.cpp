/*
 * Checks that a JSON table is read into typed values, and that a bad one is refused with a message
 * giving the file, the place and the problem. ReadTable is the sample reader: ContentDir opens the
 * file, JsonView walks it, and the first broken rule throws ContentError. One test runs it on the
 * good fixture; another spoils that fixture case by case in a temporary folder and compares whole
 * messages. The remaining tests need no folder: they go straight to the nesting limit in
 * JsonView::Parse and to the helpers that shorten and escape quoted text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ContentDir.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentText.h"
#include "engine/content/JsonView.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kGoodDir = fs::path(PAWNFALL_TEST_FIXTURES) / "content" / "data";

// A table shaped like the game's: a name table, rows that index into it, parallel arrays and
// a map keyed by names that need pointer escaping.
struct Row {
    std::string name;
    float force;
    // Position in Table::ranks, checked against its length while reading: with three ranks, 0 to 2
    // pass and 3 is refused.
    int rank;
    // Position in the list of names given to Enum, so "push" is 0 and "pull" is 1. Reordering that
    // list changes the stored numbers.
    int kind;
    Vec3 offset;
    int count;
    bool loop;
};
struct Table {
    std::vector<std::string> ranks;
    std::vector<Row> rows;
    // Parallel arrays: the value at an index belongs to the time at the same index, so their
    // lengths must match.
    std::vector<float> times, values;
    std::vector<std::pair<std::string, int>> prices;
};

// Throws ContentError at the first problem, so the order of the reads decides which one a file
// with several is reported for. The ranks must come before the rows, because a row's rank is
// checked against t.ranks.size().
Table ReadTable(const ContentDir& dir) {
    JsonView root = dir.Load("table.json");
    Table t;
    for (JsonView rank : root["ranks"].NonEmptyList()) t.ranks.push_back(rank.NonEmptyString());
    for (JsonView r : root["rows"].NonEmptyList()) {
        // Runs before the members are read, so a misspelt name is reported as itself: "forse"
        // gives an unknown member at /rows/0.
        r.AllowMembers({"name", "force", "rank", "kind", "offset", "count", "loop"});
        // A braced list is evaluated from left to right, so the members are checked in the order
        // written here. Get supplies false when loop is absent but still refuses a value of the
        // wrong type, such as 1.
        t.rows.push_back({r["name"].NonEmptyString(), r["force"].Float(0, 100),
                          r["rank"].Index(t.ranks.size(), "ranks"), r["kind"].Enum({"push", "pull"}),
                          r["offset"].Vec3(-10, 10), r["count"].Int(1, 5), r.Get("loop", false)});
    }
    JsonView curve = root["curve"];
    // Compares the lengths before any item is read. The later array is the one blamed: three times
    // and two values are reported at /curve/values.
    JsonView::RequireSameLength({curve["times"], curve["values"]});
    for (JsonView v : curve["times"]) t.times.push_back(v.Float(0.f, 1.f));
    for (JsonView v : curve["values"]) t.values.push_back(v.Float(-1000, 1000));
    for (const auto& [name, price] : root["prices"].Members()) t.prices.emplace_back(name, price.Int(0, 1000));
    return t;
}

TEST(Content, ReadsAGoodTable) {
    ContentDir dir(kGoodDir.string() + "/");  // a trailing slash must not lose the folder's name
    EXPECT_EQ(dir.DisplayName("table.json"), "data/table.json");
    // LoadOptional gives an empty result for an absent file, where Load would throw "file not
    // found".
    EXPECT_TRUE(dir.LoadOptional("table.json").has_value());
    EXPECT_FALSE(dir.LoadOptional("absent.json").has_value());

    Table t = ReadTable(dir);
    EXPECT_EQ(t.ranks, (std::vector<std::string>{"pawn", "knight", "rook"}));
    ASSERT_EQ(t.rows.size(), 2u);
    const Row& light = t.rows[0];
    EXPECT_EQ(light.name, "light");
    EXPECT_FLOAT_EQ(light.force, 2.5f);
    EXPECT_EQ(light.kind, 0);
    EXPECT_EQ(light.offset, Vec3(0, 0.5f, 1));
    EXPECT_FALSE(light.loop);  // absent: the default
    const Row& heavy = t.rows[1];
    EXPECT_FLOAT_EQ(heavy.force, 10.f);  // an integer is a valid float
    EXPECT_EQ(heavy.rank, 2);
    EXPECT_EQ(heavy.kind, 1);
    EXPECT_EQ(heavy.offset, Vec3(-1, 0, 2.25f));
    EXPECT_EQ(heavy.count, 5);
    EXPECT_TRUE(heavy.loop);
    EXPECT_EQ(t.times, (std::vector<float>{0, 0.5f, 1}));
    EXPECT_EQ(t.values, (std::vector<float>{0, 2, 4}));
    // Names come back as written in the file. The pointer escapes, ~0 for ~ and ~1 for /, show up
    // in messages, not in the data.
    EXPECT_EQ(t.prices, (std::vector<std::pair<std::string, int>>{{"gold~rush", 250}, {"sky/blue", 100}}));
}

struct BadFile {
    const char* name;
    std::function<void(json&)> edit;  // applied to the good table; null: use text
    const char* text;                 // written as is; null with no edit: no file at all
    // The whole of what(), compared exactly.
    const char* expected;
};

// Each case breaks one thing in the table, so the message can have one cause. Lines and columns
// count from 1: in the second line of the syntax error case, two spaces and then "ranks": ["pawn",
// take 19 columns, which puts the stray bracket at 20. Wording after a line and column comes from
// the JSON parser, so it may change with that library.
const BadFile kBadFiles[] = {
    {"missing file", nullptr, nullptr, "data/table.json: /: file not found"},
    {"empty file", nullptr, "",
     "data/table.json: line 1, column 1: "
     "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
    {"syntax error", nullptr, "{\n  \"ranks\": [\"pawn\",]\n}",
     "data/table.json: line 2, column 20: "
     "syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal"},
    {"newline inside a string", nullptr, "{\"ranks\": [\"pa\nwn\"]}",
     "data/table.json: line 1, column 15: syntax error while parsing value - "
     "invalid string: control character U+000A (LF) must be escaped to \\u000A or \\n; last read: "
     "'\"pa<U+000A>'"},
    {"number too large to parse", nullptr, "{\"ranks\": 1e999}",
     "data/table.json: line 1, column 15: number overflow parsing '1e999'"},
    {"duplicate member", nullptr, "{\"ranks\": [\"pawn\"], \"rows\": [{\"name\": \"a\", \"name\": \"b\"}]}",
     "data/table.json: /rows/0: duplicate member \"name\""},
    {"root of the wrong type", nullptr, "[1]", "data/table.json: /: must be an object, got array"},
    {"missing member", [](json& d) { d["rows"][1].erase("force"); }, nullptr,
     "data/table.json: /rows/1: missing member \"force\""},
    {"unknown member", [](json& d) { d["rows"][0]["forse"] = 1; }, nullptr,
     "data/table.json: /rows/0: unknown member \"forse\""},
    {"string for a number", [](json& d) { d["rows"][0]["force"] = "strong"; }, nullptr,
     "data/table.json: /rows/0/force: must be a number, got string"},
    {"fraction for an integer", [](json& d) { d["rows"][0]["count"] = 2.5; }, nullptr,
     "data/table.json: /rows/0/count: must be an integer, got 2.5"},
    {"optional member of the wrong type", [](json& d) { d["rows"][0]["loop"] = 1; }, nullptr,
     "data/table.json: /rows/0/loop: must be true or false, got number"},
    {"below a minimum", [](json& d) { d["rows"][1]["force"] = -3; }, nullptr,
     "data/table.json: /rows/1/force: must be between 0 and 100, got -3"},
    {"outside an int range", [](json& d) { d["rows"][0]["count"] = 6; }, nullptr,
     "data/table.json: /rows/0/count: must be between 1 and 5, got 6"},
    {"past 32 bits, not wrapped", [](json& d) { d["rows"][0]["count"] = 4294967297LL; }, nullptr,
     "data/table.json: /rows/0/count: must be between 1 and 5, got 4294967297"},
    {"outside a float range", [](json& d) { d["curve"]["times"][1] = 1.5; }, nullptr,
     "data/table.json: /curve/times/1: must be between 0 and 1, got 1.5"},
    {"empty list", [](json& d) { d["rows"] = json::array(); }, nullptr,
     "data/table.json: /rows: must not be empty"},
    {"empty string", [](json& d) { d["ranks"][1] = ""; }, nullptr,
     "data/table.json: /ranks/1: must not be empty"},
    {"bad index", [](json& d) { d["rows"][1]["rank"] = 3; }, nullptr,
     "data/table.json: /rows/1/rank: must index into ranks (0 to 2), got 3"},
    {"negative index", [](json& d) { d["rows"][0]["rank"] = -1; }, nullptr,
     "data/table.json: /rows/0/rank: must index into ranks (0 to 2), got -1"},
    {"unequal parallel arrays", [](json& d) { d["curve"]["values"].erase(2); }, nullptr,
     "data/table.json: /curve/values: must have the same length as /curve/times (3), got 2"},
    {"bad enum", [](json& d) { d["rows"][0]["kind"] = "shove"; }, nullptr,
     "data/table.json: /rows/0/kind: must be one of \"push\", \"pull\", got \"shove\""},
    {"short vector",
     [](json& d) {
         // A list of two plain numbers becomes a JSON array of two items, one short of a vector.
         d["rows"][0]["offset"] = {0, 1};
     },
     nullptr, "data/table.json: /rows/0/offset: must be an array of 3 numbers, got 2 items"},
    {"vector item of the wrong type", [](json& d) { d["rows"][0]["offset"][1] = "up"; }, nullptr,
     "data/table.json: /rows/0/offset/1: must be a number, got string"},
    {"escaped ~ in a pointer", [](json& d) { d["prices"]["gold~rush"] = "cheap"; }, nullptr,
     "data/table.json: /prices/gold~0rush: must be an integer, got string"},
    {"escaped / in a pointer", [](json& d) { d["prices"]["sky/blue"] = -1; }, nullptr,
     "data/table.json: /prices/sky~1blue: must be between 0 and 1000, got -1"},
};

TEST(Content, ReportsTheFirstProblemOfABadFile) {
    // The process id keeps test runs going on at the same time out of each other's folder. The
    // inner folder must be called data, since messages begin with the folder's name.
    const fs::path root = fs::temp_directory_path() / ("pawnfall_content_" + std::to_string(getpid()));
    const fs::path data = root / "data";
    json good;
    std::ifstream(kGoodDir / "table.json") >> good;

    for (const BadFile& c : kBadFiles) {
        SCOPED_TRACE(c.name);
        // Starts from an empty folder, so the case with neither edit nor text really finds no file
        // instead of the previous case's.
        fs::remove_all(root);
        fs::create_directories(data);
        if (c.edit) {
            // Edits a copy; otherwise the changes would pile up from case to case.
            json doc = good;
            c.edit(doc);
            std::ofstream(data / "table.json") << doc.dump(2);
        } else if (c.text) {
            // Binary mode keeps the newlines as given, which the expected columns depend on.
            std::ofstream(data / "table.json", std::ios::binary) << c.text;
        }
        try {
            ReadTable(ContentDir(data));
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
            EXPECT_EQ(e.file(), "data/table.json");
            // The message must be exactly its three parts joined. For a syntax error the middle
            // part is the line and column instead of a JSON pointer.
            EXPECT_EQ(e.file() + ": " + e.pointer() + ": " + e.problem(), e.what());
        }
    }
    fs::remove_all(root);
}

std::string Nested(int depth) {
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

// The limit counts objects and arrays alike. 64 arrays pass; the same 64 inside an object make 65
// levels and are refused.
TEST(Content, NestingStopsAtSixtyFourLevels) {
    EXPECT_NO_THROW(JsonView::Parse("data/t.json", Nested(64)));
    try {
        JsonView::Parse("data/t.json", "{\"a\": " + Nested(64) + "}");
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
        std::string pointer = "/a";
        // The pointer names the first container past the limit. The outermost array is /a itself,
        // so the 64th one, at level 65, is /a followed by 63 times /0.
        for (int i = 0; i < 63; ++i) pointer += "/0";
        EXPECT_EQ(e.pointer(), pointer);
        EXPECT_EQ(e.problem(), "nested deeper than 64 levels");
    }
}

// Excerpt shortens and PrintableText escapes, and neither does the other's work: a stray byte
// passes through Excerpt unchanged, and PrintableText keeps text of 61 characters whole.
TEST(Content, MessagesCutLongTextAndEscapeWhatIsNotText) {
    const std::string e60(60, 'e');
    const std::string accents = [] {
        std::string s;
        // 61 characters take 122 bytes. A cut after 60 characters keeps 120 bytes, while one after
        // 60 bytes would keep just 30 characters.
        for (int i = 0; i < 61; ++i) s += "\xC3\xA9";  // U+00E9, two bytes each
        return s;
    }();
    struct Case {
        std::string in, excerpt, printable;
    };
    const Case cases[] = {
        {e60, e60, e60},
        {e60 + "f", e60 + "...", e60 + "f"},
        // Cut by characters, never inside one.
        {accents, accents.substr(0, 120) + "...", accents},
        // A stray byte counts as one character and shows as \xNN; so do control characters.
        {"caf\xE9!", "caf\xE9!", "caf\\xE9!"},
        {"a\nb\x7F", "a\nb\x7F", "a\\x0Ab\\x7F"},
        // Overlong forms and surrogates are not valid UTF-8 either.
        {"\xC0\xAF\xED\xA0\x80", "\xC0\xAF\xED\xA0\x80", "\\xC0\\xAF\\xED\\xA0\\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(content::Excerpt(c.in), c.excerpt);
        EXPECT_EQ(content::PrintableText(c.in), c.printable);
    }
}

}  // namespace
}  // namespace pf
