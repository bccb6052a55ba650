// zanbex-sampledb: builds a sample smith database from a UTF-8 TSV file of smiths, through the
// program's own AddSmith, so that the files are exactly what the program writes.
//
//   zanbex-sampledb --name KATANA --tsv data/smiths/KATANA.tsv --out DIR [--log-dir DIR]
//
// The TSV has a header line naming the 17 record fields in record order; '#' lines are
// comments. Kanji1..Kanji3 hold one KANJI character each (or its KANJI number), KANJI inside
// brackets in Signatures become their KANJI numbers, blank separated ("Kotetsu[虎徹]" ->
// "Kotetsu[N1 N2]"). Fields are stored as the edit dialog stores them: upper case where the
// dialog types capitals, cut to what the dialog admits (with a warning), trimmed. In a blade
// database the miscellaneous fields hold blade details and are kept as they stand, padded to
// ten characters. A bad row stops the build with its file and line; nothing is written then.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "kanji/jis.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "smithdb/maintenance.h"
#include "store/store.h"

namespace zanbex {
namespace {

namespace fs = std::filesystem;

bool UpperCaseField(SmithField f) {
  switch (f) {
    case SmithField::Kanji1:
    case SmithField::Kanji2:
    case SmithField::Kanji3:
    case SmithField::Signatures:
    case SmithField::Remarks:
      return false;
    default:
      return true;
  }
}

std::size_t DialogCapacity(SmithField f) {
  return f == SmithField::School ? 12 : Describe(f).capacity;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '\t') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// The UTF-8 characters of a text.
std::vector<std::string> Characters(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t len = b < 0x80         ? 1
                            : (b >> 5) == 6  ? 2
                            : (b >> 4) == 14 ? 3
                            : (b >> 3) == 30 ? 4
                                             : 1;
    out.emplace_back(text.substr(i, len));
    i += len;
  }
  return out;
}

// A KANJI field: one JIS X 0208 character, or its KANJI number written in digits.
bool KanjiField(const std::string& cell, std::string& out, std::string& error) {
  const std::string t = Trimmed(cell);
  if (t.empty()) {
    out.clear();
    return true;
  }
  if (t.find_first_not_of("0123456789") == std::string::npos && t.size() <= 4) {
    out = t;
    return true;
  }
  const int n = KanjiNumberOfUtf8(t);
  if (n == 0) {
    error = "\"" + t + "\" is not one JIS X 0208 character";
    return false;
  }
  out = std::to_string(n);
  return true;
}

// Signatures: every KANJI character inside brackets becomes its number, blank separated.
bool SignatureField(const std::string& cell, std::string& out, std::string& error) {
  out.clear();
  bool inside = false;
  bool last_was_number = false;
  for (const std::string& ch : Characters(cell)) {
    if (ch == "[") inside = true;
    if (ch == "]") inside = false;
    if (inside && static_cast<unsigned char>(ch[0]) >= 0x80) {
      const int n = KanjiNumberOfUtf8(ch);
      if (n == 0) {
        error = "\"" + ch + "\" in brackets is not a JIS X 0208 character";
        return false;
      }
      if (last_was_number) out += ' ';
      out += std::to_string(n);
      last_was_number = true;
      continue;
    }
    last_was_number = false;
    out += ch;
  }
  return true;
}

int Build(const std::string& name, const std::string& tsv, const std::string& out_dir,
          const std::string& log_dir) {
  auto text = ReadWholeFile(tsv);
  if (!text) {
    std::cerr << "zanbex-sampledb: cannot read " << tsv << "\n";
    return 1;
  }
  std::vector<std::pair<int, SmithRecord>> records;
  const bool blade = !name.empty() && name[0] == 'B';
  bool header_seen = false;
  int line_number = 0;
  std::size_t pos = 0;
  while (pos < text->size()) {
    std::size_t end = text->find('\n', pos);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::string where = tsv + ":" + std::to_string(line_number) + ": ";
    const std::vector<std::string> cells = SplitTabs(line);
    if (!header_seen) {
      header_seen = true;
      bool ok = cells.size() == kSmithFieldCount;
      for (std::size_t i = 0; ok && i < cells.size(); ++i) ok = cells[i] == kSmithFields[i].name;
      if (!ok) {
        std::cerr << where << "the header must name the 17 record fields in record order\n";
        return 1;
      }
      continue;
    }
    if (cells.size() != kSmithFieldCount) {
      std::cerr << where << cells.size() << " columns, expected " << kSmithFieldCount << "\n";
      return 1;
    }
    SmithRecord r;
    for (std::size_t i = 0; i < kSmithFieldCount; ++i) {
      const auto f = static_cast<SmithField>(i);
      std::string value, error;
      bool ok = true;
      if (f == SmithField::Kanji1 || f == SmithField::Kanji2 || f == SmithField::Kanji3) {
        ok = KanjiField(cells[i], value, error);
      } else if (f == SmithField::Signatures) {
        ok = SignatureField(cells[i], value, error);
      } else {
        value = cells[i];
      }
      if (ok) {
        const std::string cp = Utf8ToCp1252(value);
        if (Cp1252ToUtf8(cp) != value) {
          ok = false;
          error = "text without a Windows-1252 form";
        }
        value = cp;
      }
      if (!ok) {
        std::cerr << where << kSmithFields[i].name << ": " << error << "\n";
        return 1;
      }
      const bool misc = f == SmithField::Misc1 || f == SmithField::Misc2 || f == SmithField::Misc3;
      // Blade details are character codes (flag characters may be lower-case letters), written
      // by the blade pages, not typed: kept as they stand, ten characters each.
      const bool blade_info = blade && misc;
      if (blade_info && value.size() < 10) value.resize(10, ' ');
      if (UpperCaseField(f) && !blade_info) UpperCaseInPlace(value);
      if (f == SmithField::Era && (value == "SHOO" || value == "KOJI" || value == "KOWA")) {
        value += "(";  // the era names two eras share, as the edit dialog stores them
      }
      if (value.size() > DialogCapacity(f)) {
        std::cerr << where << kSmithFields[i].name << " cut to " << DialogCapacity(f)
                  << " characters\n";
        value.resize(DialogCapacity(f));
      }
      if (!blade_info) TrimText(value);
      r.set(f, value);
    }
    records.emplace_back(line_number, r);
  }
  if (!header_seen) {
    std::cerr << tsv << ": no header line\n";
    return 1;
  }

  // Built apart, then moved into place, so that a failed build leaves no half database.
  const std::string stage = JoinPath(out_dir, "." + name + ".build");
  std::error_code ec;
  fs::remove_all(stage, ec);
  fs::create_directories(stage, ec);
  fs::create_directories(log_dir, ec);
  {
    Store store;
    SmithDatabase db(store, log_dir);
    bool converted = false;
    if (!db.SelectDatabase(name, stage, converted)) {
      std::cerr << "zanbex-sampledb: cannot create the database in " << stage << "\n";
      return 1;
    }
    for (const auto& [line, record] : records) {
      int32_t n = 0;
      if (!AddSmith(db, record, n)) {
        std::cerr << tsv << ":" << line << ": the record could not be written\n";
        return 1;
      }
    }
    db.CloseDatabase();
  }
  for (const auto& entry : fs::directory_iterator(stage)) {
    fs::rename(entry.path(), JoinPath(out_dir, entry.path().filename().string()), ec);
    if (ec) {
      std::cerr << "zanbex-sampledb: cannot move " << entry.path() << ": " << ec.message() << "\n";
      return 1;
    }
  }
  fs::remove_all(stage, ec);
  std::cout << "zanbex-sampledb: " << name << ": " << records.size() << " smiths\n";
  return 0;
}

}  // namespace
}  // namespace zanbex

int main(int argc, char** argv) {
  std::string name, tsv, out, log_dir;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--name")
      name = argv[i + 1];
    else if (a == "--tsv")
      tsv = argv[i + 1];
    else if (a == "--out")
      out = argv[i + 1];
    else if (a == "--log-dir")
      log_dir = argv[i + 1];
  }
  if (name.empty() || tsv.empty() || out.empty()) {
    std::cerr << "usage: zanbex-sampledb --name NAME --tsv FILE.tsv --out DIR [--log-dir DIR]\n";
    return 2;
  }
  if (log_dir.empty()) log_dir = out;
  return zanbex::Build(name, tsv, out, log_dir);
}
