// docs/model-files.md against the code it describes: the layout tables field by field against the
// records in studio/records.h, and the reason table against the validator's messages both ways.
#include "studio/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string, not an error; the tests notice it through
// the sections, tables or messages they then fail to find.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Loaded once, before any test runs. QUORVEL_SOURCE_DIR has to be a string literal defined by the
// build, since it is joined to the path by literal concatenation.
const std::string doc = readText(QUORVEL_SOURCE_DIR "/docs/model-files.md");

// Offset and size in bytes, counted from the start of the record.
struct Field {
    std::size_t offset, size;
    bool operator==(const Field&) const = default;
};
// Used for both sides of the comparison: filled from the structs in records, and from the
// document's text in documentedRecords.
struct Record {
    std::size_t size;
    std::map<std::string, Field> fields;
};

// Makes one map entry, the member's name as text followed by its offset and size. The name is the
// key looked up in the document, so renaming a member makes the test ask for the new name there.
#define FIELD(R, f)                                                                                \
    {                                                                                              \
#f, {                                                                                      \
            offsetof(R, f), sizeof(R::f)                                                           \
        }                                                                                          \
    }

// Every member of every record, straight from the structs.
const std::map<std::string, Record> records = {
    {"ModelHeader",
     {sizeof(ModelHeader),
      {FIELD(ModelHeader, ident),
       FIELD(ModelHeader, version),
       FIELD(ModelHeader, name),
       FIELD(ModelHeader, fileLength),
       FIELD(ModelHeader, unused76),
       FIELD(ModelHeader, boneCount),
       FIELD(ModelHeader, boneOffset),
       FIELD(ModelHeader, boneControllerCount),
       FIELD(ModelHeader, boneControllerOffset),
       FIELD(ModelHeader, unused156),
       FIELD(ModelHeader, sequenceCount),
       FIELD(ModelHeader, sequenceOffset),
       FIELD(ModelHeader, sequenceGroupCount),
       FIELD(ModelHeader, sequenceGroupOffset),
       FIELD(ModelHeader, textureCount),
       FIELD(ModelHeader, textureOffset),
       FIELD(ModelHeader, unused188),
       FIELD(ModelHeader, skinSlotCount),
       FIELD(ModelHeader, skinFamilyCount),
       FIELD(ModelHeader, skinTableOffset),
       FIELD(ModelHeader, bodyPartCount),
       FIELD(ModelHeader, bodyPartOffset)}}},
    {"BoneRecord",
     {sizeof(BoneRecord),
      {FIELD(BoneRecord, name), FIELD(BoneRecord, parentBone), FIELD(BoneRecord, flags),
       FIELD(BoneRecord, controllerIndex), FIELD(BoneRecord, defaultValue),
       FIELD(BoneRecord, valueScale)}}},
    {"BoneControllerRecord",
     {sizeof(BoneControllerRecord),
      {FIELD(BoneControllerRecord, bone), FIELD(BoneControllerRecord, controlKind),
       FIELD(BoneControllerRecord, rangeStart), FIELD(BoneControllerRecord, rangeEnd),
       FIELD(BoneControllerRecord, rest), FIELD(BoneControllerRecord, inputSlot)}}},
    {"SequenceRecord",
     {sizeof(SequenceRecord),
      {FIELD(SequenceRecord, name), FIELD(SequenceRecord, framesPerSecond),
       FIELD(SequenceRecord, unused36), FIELD(SequenceRecord, frameCount),
       FIELD(SequenceRecord, unused60), FIELD(SequenceRecord, motionFlags),
       FIELD(SequenceRecord, motionBone), FIELD(SequenceRecord, unused76),
       FIELD(SequenceRecord, blendCount), FIELD(SequenceRecord, animOffset),
       FIELD(SequenceRecord, blendKind), FIELD(SequenceRecord, blendStart),
       FIELD(SequenceRecord, blendEnd), FIELD(SequenceRecord, unused152),
       FIELD(SequenceRecord, groupIndex), FIELD(SequenceRecord, unused160)}}},
    {"SequenceGroupRecord",
     {sizeof(SequenceGroupRecord),
      {FIELD(SequenceGroupRecord, label), FIELD(SequenceGroupRecord, name),
       FIELD(SequenceGroupRecord, unused96), FIELD(SequenceGroupRecord, groupDataOffset)}}},
    {"BoneAnimRecord", {sizeof(BoneAnimRecord), {FIELD(BoneAnimRecord, offset)}}},
    {"AnimRun", {sizeof(AnimRun), {FIELD(AnimRun, validCount), FIELD(AnimRun, totalCount)}}},
    {"TextureRecord",
     {sizeof(TextureRecord),
      {FIELD(TextureRecord, name), FIELD(TextureRecord, textureFlags), FIELD(TextureRecord, width),
       FIELD(TextureRecord, height), FIELD(TextureRecord, pixelOffset)}}},
    {"BodyPartRecord",
     {sizeof(BodyPartRecord),
      {FIELD(BodyPartRecord, name), FIELD(BodyPartRecord, subModelCount),
       FIELD(BodyPartRecord, bodyDivisor), FIELD(BodyPartRecord, subModelOffset)}}},
    {"SubModelRecord",
     {sizeof(SubModelRecord),
      {FIELD(SubModelRecord, name), FIELD(SubModelRecord, unused64),
       FIELD(SubModelRecord, meshCount), FIELD(SubModelRecord, meshOffset),
       FIELD(SubModelRecord, vertexCount), FIELD(SubModelRecord, vertexBoneOffset),
       FIELD(SubModelRecord, vertexOffset), FIELD(SubModelRecord, unused92),
       FIELD(SubModelRecord, normalBoneOffset), FIELD(SubModelRecord, normalOffset),
       FIELD(SubModelRecord, unused104)}}},
    {"MeshRecord",
     {sizeof(MeshRecord),
      {FIELD(MeshRecord, triangleCount), FIELD(MeshRecord, commandOffset),
       FIELD(MeshRecord, skinSlot), FIELD(MeshRecord, normalCount), FIELD(MeshRecord, unused16)}}},
};

// The doc's "### `Name`, N bytes" sections and the rows of the table in each.
std::map<std::string, Record> documentedRecords() {
    std::map<std::string, Record> found;
    // Has to match the whole line: "### `AnimRun`, 2 bytes" gives the name AnimRun and the size 2.
    // A heading with anything after "bytes" is not recognized.
    const std::regex heading(R"(^### `(\w+)`, (\d+) bytes$)");
    // The columns are offset, size and the name in backquotes. The pattern is anchored at the
    // start only, so further columns are free text.
    const std::regex row(R"(^\| (\d+) \| (\d+) \| `(\w+)` \|)");
    std::istringstream lines(doc);
    std::string line;
    Record* current = nullptr;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, heading)) {
            // The pointer stays valid while later sections are added, because a std::map does not
            // move its elements.
            current = &found[m[1]];
            current->size = std::stoul(m[2]);
        } else if (line.rfind("## ", 0) == 0) {
            // A second-level heading ends the section, so that tables further on are not read as
            // rows of the last record. A "### " line does not get here by its prefix, as its third
            // character is '#' and not a space.
            current = nullptr;
        } else if (current && std::regex_search(line, m, row)) {
            // emplace refuses a name that is already there, so a field listed twice fails the test
            // and the first row is kept.
            EXPECT_TRUE(
                current->fields.emplace(m[3], Field{std::stoul(m[1]), std::stoul(m[2])}).second)
                << "twice: " << line;
        }
    }
    return found;
}

// Compares in both directions: first each struct looks for its section and rows, then each section
// must belong to a struct and cover it without gaps.
TEST(ModelDoc, LayoutTablesMatchTheRecords) {
    const auto documented = documentedRecords();
    for (const auto& [name, record] : records) {
        SCOPED_TRACE(name);
        const auto doc = documented.find(name);
        // Has to be an assertion: the iterator is dereferenced in the next lines.
        ASSERT_NE(doc, documented.end()) << "no section for it";
        EXPECT_EQ(doc->second.size, record.size);
        // Together with the lookups below this rules out extra rows: equal counts and every member
        // found leave no room for a documented field the struct lacks.
        EXPECT_EQ(doc->second.fields.size(), record.fields.size());
        for (const auto& [field, fact] : record.fields) {
            const auto row = doc->second.fields.find(field);
            ASSERT_NE(row, doc->second.fields.end()) << field << " is not documented";
            EXPECT_EQ(row->second.offset, fact.offset) << field;
            EXPECT_EQ(row->second.size, fact.size) << field;
        }
    }
    for (const auto& [name, record] : documented) {
        EXPECT_TRUE(records.count(name)) << name << " is documented but not a record";
        // The rows tile the record: each starts where the one before ends.
        std::vector<Field> rows;
        // The map yields the fields by name, so they are copied out and sorted by offset before
        // the tiling check.
        for (const auto& [field, fact] : record.fields) rows.push_back(fact);
        std::sort(rows.begin(), rows.end(),
                  [](const Field& a, const Field& b) { return a.offset < b.offset; });
        // at is the end of the bytes covered so far. After a row at 0 of size 32 the next must
        // start at 32; a row at 36 would be reported as a gap, one at 28 as an overlap.
        std::size_t at = 0;
        for (const Field& f : rows) {
            EXPECT_EQ(f.offset, at) << name;
            // Continues from this row's own end, so a single gap is reported once and not again
            // for each row after it.
            at = f.offset + f.size;
        }
        // Bytes left over at the end count too, so trailing padding would have to appear as a row.
        EXPECT_EQ(at, record.size) << name;
    }
}

// The validator's messages: its string literals, adjacent ones joined, without the ones that only
// name a place for another message (lambdas returning them, the submodel prefix).
std::vector<std::string> validatorMessages() {
    std::string source = readText(QUORVEL_SOURCE_DIR "/studio/model_validate.cpp");
    // Comments go first, for two reasons: quoted words in them would be taken for messages, and a
    // comment between two adjacent literals would keep the next step from joining them.
    source = std::regex_replace(source, std::regex(R"(//[^\n]*)"), "");
    // Joins literals split over lines as the compiler would: a line ending in "bone %d " followed
    // by one starting with "has no parent" becomes one message.
    source = std::regex_replace(source, std::regex(R"("\s*\n\s*")"), "");
    std::vector<std::string> messages;
    // Accepts a backslash with any character after it, so an escaped quote does not end the
    // literal. Group 1 is the text between the quotes, with its escapes still as written in the
    // source.
    const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    // Tested on the code just before a literal: it matches when that code ends in return, in
    // return text( or in sizeof where_, and the literal therefore only names a place.
    const std::regex placeOnly(R"((return\s*(text\(\s*)?|sizeof where_,\s*)$)");
    for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
        const std::string before = source.substr(0, std::size_t(it->position()));
        const std::string text = (*it)[1];
        // A literal without a space is not a sentence, such as a header name in an include line,
        // and is left out.
        if (text.find(' ') == std::string::npos) continue;
        // Looks at the last 40 characters at most; the pattern is anchored at the end, so what
        // decides is the code directly in front of the literal.
        if (std::regex_search(before.substr(before.size() > 40 ? before.size() - 40 : 0),
                              placeOnly))
            continue;
        messages.push_back(text);
    }
    return messages;
}

// Reads the first column of the table that starts with this exact heading row, so changing the
// heading's wording in the document means changing it here.
std::vector<std::string> documentedReasons() {
    const auto start = doc.find("| Reason | What it means |");
    // If the heading is missing, start is npos and the substr below throws, which also fails the
    // test.
    EXPECT_NE(start, std::string::npos);
    std::vector<std::string> reasons;
    std::istringstream lines(doc.substr(start));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line); // the rule under the heading row
    const std::regex row(R"(^\| `([^`]+)` \|)");
    // The table ends at the first line that does not begin with a bar, or at the end of the
    // document.
    while (std::getline(lines, line) && line.rfind("|", 0) == 0) {
        std::smatch m;
        // A row whose first cell is not in backquotes is reported here and then adds an empty
        // reason.
        EXPECT_TRUE(std::regex_search(line, m, row)) << line;
        reasons.push_back(m[1]);
    }
    return reasons;
}

// A documented reason with its capital-letter stand-ins turned into '#'.
std::string shape(const std::string& reason) {
    // WxH needs its own step: the lowercase x makes it one mixed word, which the pattern for
    // all-capital words below would pass over.
    const std::string wxh = std::regex_replace(reason, std::regex(R"(\bWxH\b)"), "#x#");
    return std::regex_replace(wxh, std::regex(R"(\b[A-Z]+\b)"), "#");
}

// A validator message as a pattern over shapes: numbers match '#' or a written number, a place
// (%s) anything, and a prefix naming where ("body part 0 submodel 1: ") may come first.
std::regex pattern(const std::string& message) {
    // For example "bone %d of %s" becomes ^(.*: )?bone (#|-?[0-9]+) of .+$ and so matches "bone #
    // of " followed by any place, with or without a leading "name: ".
    std::string p = "^(.*: )?";
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c == '%') {
            // Steps over the length letters, so for "%zu" j ends on the u. Width and precision are
            // not parsed: messages have to use plain conversions.
            std::size_t j = i + 1;
            while (j < message.size() && (message[j] == 'l' || message[j] == 'z')) ++j;
            p += message[j] == 's' ? ".+" : "(#|-?[0-9]+)";
            // Leaves i on the conversion letter; the loop's own increment then moves past it.
            i = j;
        } else if (std::string(R"(\^$.|?*+()[]{})").find(c) != std::string::npos) {
            // Characters with a meaning in regular expressions are escaped, so that parentheses or
            // dots in a message match themselves.
            p += std::string("\\") + c;
        } else {
            p += c;
        }
    }
    return std::regex(p + "$");
}

// The documented side is reduced to shapes and the code side to patterns, in both loops. One
// message may cover several documented reasons, and the other way round, as the check asks for
// some match and not for a unique one.
TEST(ModelDoc, ReasonTableListsEveryValidatorMessageAndNoOther) {
    const auto messages = validatorMessages();
    const auto reasons = documentedReasons();
    // Without these two floors the test could pass emptily: if the extraction found nothing on
    // either side, both loops would have nothing to compare.
    ASSERT_GT(messages.size(), 30u);
    ASSERT_GT(reasons.size(), 30u);
    for (const std::string& message : messages) {
        const std::regex p = pattern(message);
        EXPECT_TRUE(
            std::any_of(reasons.begin(), reasons.end(),
                        [&](const std::string& r) { return std::regex_match(shape(r), p); }))
            << "not documented: " << message;
    }
    for (const std::string& reason : reasons)
        EXPECT_TRUE(std::any_of(
            messages.begin(), messages.end(),
            [&](const std::string& m) { return std::regex_match(shape(reason), pattern(m)); }))
            << "no such message: " << reason;
}

} // namespace
