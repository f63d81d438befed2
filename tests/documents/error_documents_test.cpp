// The operator's documents against the program's own tables: every error number that this
// platform's words cover stands in each document with the remedy the program gives for it, and
// every place of the report line is listed, with none that the program lacks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "installer/fault_words.hpp"
#include "installer/stop_place.hpp"

namespace installer {
namespace {

// One entry of a document's list of errors or places: the numbers its key names (kAnyOtherError
// for "other"), and its text with the markup taken out and its blanks made single.
struct Entry {
  std::string key;
  std::set<int> numbers;
  std::string text;
};

std::string ReadDocument(std::string_view name) {
  std::ifstream in(std::string(QUIMBREL_SOURCE_DIR) + "/" + std::string(name), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + std::string(name));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The text as a reader sees it, in lower case, since a remedy may begin a document's sentence:
// the manual page's escapes and fonts, Markdown's code marks and every run of blanks and line
// ends as one blank.
std::string Plain(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::pair<std::string, std::string> kEscapes[] = {
      {"\\-", "-"}, {"\\e", "\\"}, {"\\(ti", "~"}, {"\\fi", ""},
      {"\\fp", ""}, {"\\fb", ""},  {"`", ""}};
  for (const auto& [escape, plain] : kEscapes) {
    for (std::size_t at = text.find(escape); at != std::string::npos;
         at = text.find(escape, at + plain.size())) {
      text.replace(at, escape.size(), plain);
    }
  }
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

// The numbers a key names: "2", "151, 153 to 159", "other".
std::set<int> NumbersOf(const std::string& key) {
  std::set<int> numbers;
  if (key.find("other") != std::string::npos) numbers.insert(kAnyOtherError);
  const std::regex number("(\\d+)( to (\\d+))?");
  for (std::sregex_iterator it(key.begin(), key.end(), number), end; it != end; ++it) {
    const int first = std::stoi((*it)[1]);
    const int last = (*it)[3].matched ? std::stoi((*it)[3]) : first;
    for (int n = first; n <= last; ++n) numbers.insert(n);
  }
  return numbers;
}

// A Markdown table's rows, the first cell as the key, from the row after `header` on.
std::vector<Entry> MarkdownTable(const std::string& document, std::string_view header) {
  const std::vector<std::string> lines = LinesOf(document);
  std::vector<Entry> entries;
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != header) ++at;
  for (at += 2; at < lines.size() && lines[at].rfind("| ", 0) == 0; ++at) {
    const std::string key = lines[at].substr(2, lines[at].find(" |", 2) - 2);
    entries.push_back({key, NumbersOf(key), Plain(lines[at])});
  }
  return entries;
}

// A line of the manual page as it reads: a font request's arguments (joined as they alternate
// fonts, or with blanks for one font), or the line itself.
std::string ManualText(const std::string& line) {
  if (line.empty() || line[0] != '.') return line;
  const std::string request = line.substr(0, line.find(' '));
  std::vector<std::string> arguments;
  const std::regex argument("\"([^\"]*)\"|(\\S+)");
  const std::string rest = line.substr(std::min(line.size(), request.size() + 1));
  for (std::sregex_iterator it(rest.begin(), rest.end(), argument), end; it != end; ++it) {
    arguments.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
  }
  const std::string separator = request.size() == 2 ? " " : "";
  std::string text;
  for (const std::string& word : arguments) text += (text.empty() ? "" : separator) + word;
  return text;
}

// The manual page's tagged paragraphs (.TP, then the key in a font request) between the line
// `from` and the line `to`.
std::vector<Entry> ManualParagraphs(const std::string& document, std::string_view from,
                                    std::string_view to) {
  const std::vector<std::string> lines = LinesOf(document);
  std::vector<Entry> entries;
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != from) ++at;
  for (; at < lines.size() && lines[at] != to; ++at) {
    if (lines[at] == ".TP" && at + 1 < lines.size()) {
      const std::string key = lines[++at].substr(3);
      entries.push_back({key, NumbersOf(key), ""});
    } else if (entries.empty()) {
      continue;  // the section's words before its list
    } else if (lines[at].rfind(".PP", 0) == 0) {
      break;
    } else {
      entries.back().text += " " + ManualText(lines[at]);
    }
  }
  for (Entry& entry : entries) entry.text = Plain(entry.text);
  return entries;
}

// A text file's list under the heading `heading` (underlined on the next line): each entry is a
// line indented by two blanks, its key up to the next two blanks, continued by lines indented
// further.
std::vector<Entry> TextList(const std::string& document, std::string_view heading) {
  const std::vector<std::string> lines = LinesOf(document);
  std::vector<Entry> entries;
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != heading) ++at;
  for (at += 2; at < lines.size(); ++at) {
    const std::string& line = lines[at];
    if (line.rfind("   ", 0) == 0 && !entries.empty()) {
      entries.back().text += " " + line;
    } else if (line.rfind("  ", 0) == 0) {
      const std::size_t gap = line.find("  ", 2);
      const std::string key = line.substr(2, gap - 2);
      entries.push_back({key, NumbersOf(key), line});
    } else if (!entries.empty() && line.empty()) {
      break;
    }
  }
  for (Entry& entry : entries) entry.text = Plain(entry.text);
  return entries;
}

struct Document {
  std::string name;
  std::vector<Entry> errors;
  std::vector<Entry> places;
};

Document ReadmeDocument() {
  const std::string text = ReadDocument("README.md");
  return {"README.md", MarkdownTable(text, "| Number | What happened | What to do |"),
          MarkdownTable(text, "| Place | What was being done | Meets |")};
}

// The documents that describe this platform's build: the README, and the build's own.
std::vector<Document> PlatformDocuments() {
  const std::string platform = QUIMBREL_DOCUMENTS_PLATFORM;
  std::vector<Document> documents{ReadmeDocument()};
  if (platform == "posix") {
    const std::string page = ReadDocument("docs/quimbrel-install.1");
    documents.push_back({"docs/quimbrel-install.1",
                         ManualParagraphs(page, ".SH ERROR NUMBERS", "Steps:"),
                         ManualParagraphs(page, "Steps:", ".SH REMOVING AN ENTRY")});
  } else {
    const std::string name =
        platform == "windows" ? "cmake/windows/README.txt" : "cmake/dos/README.TXT";
    const std::string text = ReadDocument(name);
    documents.push_back({name, TextList(text, "Error numbers"), TextList(text, "Places")});
  }
  return documents;
}

std::string KeyOf(StopPlace place) {
  char key[5];
  std::snprintf(key, sizeof key, "%04X", static_cast<unsigned>(place));
  return key;
}

TEST(ErrorDocuments, EveryErrorStandsInEachDocumentWithItsRemedy) {
  const PlatformFaultWords& words = FaultWordsOfPlatform();
  for (const Document& document : PlatformDocuments()) {
    SCOPED_TRACE(document.name);
    ASSERT_FALSE(document.errors.empty());
    for (const FaultWords& row : words.rows) {
      for (int number = row.first; number <= row.last; ++number) {
        const std::string remedy = Plain(std::string(row.remedy));
        bool found = false;
        for (const Entry& entry : document.errors) {
          if (entry.numbers.count(number) != 0) {
            found = true;
            EXPECT_NE(entry.text.find(remedy), std::string::npos)
                << "error " << number << " lacks the remedy \"" << remedy << "\": " << entry.text;
          }
        }
        EXPECT_TRUE(found) << "error " << number << " is missing";
      }
    }
  }
}

TEST(ErrorDocuments, EachDocumentListsEveryPlaceAndNoOther) {
  std::set<std::string> places;
  for (const StopPlace place : kStopPlaces) places.insert(KeyOf(place));
  for (const Document& document : PlatformDocuments()) {
    SCOPED_TRACE(document.name);
    std::set<std::string> listed;
    for (const Entry& entry : document.places) listed.insert(entry.key);
    EXPECT_EQ(listed, places);
  }
}

}  // namespace
}  // namespace installer
