// The thirteen keyword lists: their words, their stored form, the resource script that declares them, and how the lexer uses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "LexerTestSupport.h"

namespace fs = std::filesystem;
using namespace qf::test;

namespace {

const fs::path kKeywordDir = fs::path(qftest::SourceDirPath()) / "src" / "resources" / "keywords";

std::vector<std::string> Words(const std::string &list) {
    std::vector<std::string> words;
    std::string word;
    for (const char ch : list + ' ') {
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += ch;
        }
    }
    return words;
}

std::string List(int resource) { return ReadFileBytes(KeywordFile(kKeywordDir, resource)); }

TEST(KeywordLists, WordCounts) {
    const std::map<int, size_t> counts = {{10, 304}, {11, 70},  {12, 238}, {13, 115}, {14, 246},
                                          {15, 108}, {16, 32},  {17, 15},  {18, 18},  {19, 43},
                                          {20, 30},  {21, 151}, {22, 50}};
    for (const auto &[resource, count] : counts) {
        EXPECT_EQ(Words(List(resource)).size(), count) << "resource " << resource;
    }
}

// Plain ASCII, single blanks between words, CR LF line breaks (never a lone
// CR or LF), tabs in resource 15 only, nothing before the first word or after
// the last, and no word twice in one list.
TEST(KeywordLists, StoredForm) {
    for (const auto &[resource, name] : kKeywordFiles) {
        SCOPED_TRACE(name);
        const std::string list = List(resource);
        ASSERT_FALSE(list.empty());
        for (size_t i = 0; i < list.size(); i++) {
            const unsigned char ch = static_cast<unsigned char>(list[i]);
            EXPECT_TRUE(ch >= 0x20 ? ch < 0x7F : (ch == '\t' || ch == '\r' || ch == '\n')) << "byte " << i;
            if (ch == '\r') {
                EXPECT_TRUE(i + 1 < list.size() && list[i + 1] == '\n') << "lone CR at " << i;
            }
            if (ch == '\n') {
                EXPECT_TRUE(i > 0 && list[i - 1] == '\r') << "lone LF at " << i;
            }
        }
        EXPECT_EQ(list.find('\t') != std::string::npos, resource == 15);
        EXPECT_EQ(std::regex_search(list, std::regex("( |\\t|\r\n)( |\\t|\r\n)")), false)
            << "more than one separator between two words";
        EXPECT_NE(list.front(), ' ');
        EXPECT_FALSE(list.back() == ' ' || list.back() == '\n' || list.back() == '\t');
        const std::vector<std::string> words = Words(list);
        EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), words.size());
    }
}

// The lexers that lower-case words get lower-case lists; resource scripts are upper case.
TEST(KeywordLists, LetterCase) {
    for (const int resource : {10, 11, 12, 13, 14, 15, 16, 21}) {
        const std::string list = List(resource);
        EXPECT_EQ(std::count_if(list.begin(), list.end(), [](char c) { return c >= 'A' && c <= 'Z'; }), 0)
            << resource;
    }
    const std::string rc = List(22);
    EXPECT_EQ(std::count_if(rc.begin(), rc.end(), [](char c) { return c >= 'a' && c <= 'z'; }), 0);
    EXPECT_EQ(Words(List(17)).back(), "NULL");
}

// Between the seven assembly lists exactly these words are shared; the lexer
// gives each the style of the earlier set.
TEST(KeywordLists, WordsInTwoAssemblyLists) {
    std::map<std::string, std::vector<int>> sets;
    for (const auto &[set, resource] : kAsmKeywordSets) {
        for (const std::string &word : Words(List(resource))) {
            sets[word].push_back(set);
        }
    }
    std::map<std::string, std::vector<int>> shared;
    for (const auto &[word, inSets] : sets) {
        if (inSets.size() > 1) {
            shared[word] = inSets;
        }
    }
    const std::map<std::string, std::vector<int>> expected = {
        {"syscall", {0, 4}}, {"movsd", {0, 5}}, {".data", {3, 4}}, {"at", {3, 4}},
        {"common", {3, 4}},  {"cpu", {3, 4}},   {"export", {3, 4}}, {"use16", {3, 4}}, {"use32", {3, 4}},
    };
    EXPECT_EQ(shared, expected);
}

TEST(KeywordLists, ResourceScriptDeclaresEachListOnce) {
    const std::string script = ReadFileBytes(kKeywordDir / "keywords.rc");
    const std::regex declaration(R"re((\d+)\s+KEYWORDS\s+"keywords/([^"]+)")re");
    std::map<int, std::string> declared;
    for (auto it = std::sregex_iterator(script.begin(), script.end(), declaration); it != std::sregex_iterator();
         ++it) {
        const int number = std::stoi((*it)[1]);
        EXPECT_EQ(declared.count(number), 0u) << number;
        declared[number] = (*it)[2];
    }
    std::map<int, std::string> expected;
    for (const auto &[resource, name] : kKeywordFiles) {
        expected[resource] = name;
        EXPECT_TRUE(fs::exists(kKeywordDir / name)) << name;
    }
    EXPECT_EQ(declared, expected);
}

// The editor splits a list at every blank, tab, CR and LF: the layout of a
// list carries no meaning.
TEST(KeywordLists, SeparatorsCarryNoMeaning) {
    const std::string source = "mov eax, ebx ; fld\nfld movaps\n";
    auto styled = [&](const char *cpu, const char *registers) {
        LexerPtr lexer = MakeLexer("asm");
        lexer->WordListSet(0, cpu);
        lexer->WordListSet(2, registers);
        LexerTestDocument doc(source);
        LexWhole(*lexer, doc);
        return MarkedDocument(doc);
    };
    const std::string single = styled("mov fld", "eax ebx");
    EXPECT_EQ(single, "{6}mov{0} {8}eax{4},{0} {8}ebx{0} {1}; fld{0}\n{6}fld{0} {5}movaps{0}\n");
    EXPECT_EQ(styled("  mov \t\r\n\r\nfld\t", "\r\neax   ebx\n"), single);
}

}  // namespace
