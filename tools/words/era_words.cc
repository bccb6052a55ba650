#include "era_words.h"

#include <unicode/normalizer2.h>
#include <unicode/ucal.h>
#include <unicode/unistr.h>
#include <unicode/ures.h>

#include <map>
#include <memory>
#include <set>

#include "eras/eras.h"
#include "platform/text.h"

namespace zanbex::words {
namespace {

struct BundleCloser {
  void operator()(UResourceBundle* b) const { ures_close(b); }
};
using Bundle = std::unique_ptr<UResourceBundle, BundleCloser>;

// calendar/japanese/eras/abbreviated of a locale.
Bundle EraNames(const char* locale, UErrorCode& status) {
  Bundle b(ures_open(nullptr, locale, &status));
  for (const char* key : {"calendar", "japanese", "eras", "abbreviated"}) {
    if (U_FAILURE(status)) return nullptr;
    b.reset(ures_getByKey(b.get(), key, nullptr, &status));
  }
  return U_FAILURE(status) ? nullptr : std::move(b);
}

std::string Utf8At(UResourceBundle* b, int32_t i, UErrorCode& status) {
  int32_t length = 0;
  const UChar* s = ures_getStringByIndex(b, i, &length, &status);
  std::string out;
  if (U_SUCCESS(status)) icu::UnicodeString(s, length).toUTF8String(out);
  return out;
}

// Gregorian year in which ICU's Japanese era `era` begins.
int FirstYearOfEra(UCalendar* japanese, UCalendar* gregorian, int32_t era, UErrorCode& status) {
  ucal_clear(japanese);
  ucal_set(japanese, UCAL_ERA, era);
  ucal_set(japanese, UCAL_YEAR, 1);
  ucal_set(japanese, UCAL_MONTH, UCAL_DECEMBER);
  ucal_set(japanese, UCAL_DATE, 31);
  UDate date = ucal_getMillis(japanese, &status);
  ucal_setMillis(gregorian, date, &status);
  return ucal_get(gregorian, UCAL_YEAR, &status);
}

// First year of a range text: "(1346-1369)", "(781)", "(2019- )".
int FirstYearOfRange(std::string_view range) {
  std::size_t end = range.find_first_of("-)");
  return StrToInt(range.substr(1, end == std::string_view::npos ? 0 : end - 1));
}

// The romaji as a word of the list: ASCII letters and hyphens, upper case.
std::string RomajiWord(std::string_view utf8) {
  std::string key;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  icu::UnicodeString decomposed = nfd->normalize(
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), utf8.size())), status);
  for (int32_t i = 0; i < decomposed.length(); ++i) {
    UChar c = decomposed.charAt(i);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-') {
      key += UpCase(static_cast<char>(c));
    }
  }
  return key;
}

std::string WithoutHyphens(std::string text) {
  std::erase(text, '-');
  return text;
}

}  // namespace

std::vector<IcuEra> ReadIcuEras(std::string& error) {
  UErrorCode status = U_ZERO_ERROR;
  Bundle kanji = EraNames("ja", status);
  Bundle romaji = EraNames("root", status);
  UCalendar* japanese = ucal_open(nullptr, 0, "ja_JP@calendar=japanese", UCAL_DEFAULT, &status);
  UCalendar* gregorian = ucal_open(nullptr, 0, "en_US@calendar=gregorian", UCAL_DEFAULT, &status);
  std::vector<IcuEra> eras;
  if (U_SUCCESS(status) && ures_getSize(kanji.get()) != ures_getSize(romaji.get())) {
    error = "ICU's Japanese era names differ in number between ja and root";
  } else if (U_SUCCESS(status)) {
    for (int32_t i = 0; i < ures_getSize(kanji.get()) && U_SUCCESS(status); ++i) {
      IcuEra era;
      era.kanji = Utf8At(kanji.get(), i, status);
      era.romaji = Utf8At(romaji.get(), i, status);
      // "Taika (645–650)"; the modern eras carry no years, their first year comes from the
      // calendar itself.
      if (std::size_t open = era.romaji.find(" ("); open != std::string::npos) {
        std::size_t digits = era.romaji.find_first_not_of("0123456789", open + 2);
        era.firstYear = StrToInt(era.romaji.substr(open + 2, digits - (open + 2)));
        era.romaji.resize(open);
      }
      if (era.firstYear == 0) era.firstYear = FirstYearOfEra(japanese, gregorian, i, status);
      eras.push_back(std::move(era));
    }
  }
  if (U_FAILURE(status)) {
    error = std::string("ICU's Japanese calendar eras cannot be read: ") + u_errorName(status);
    eras.clear();
  }
  if (japanese) ucal_close(japanese);
  if (gregorian) ucal_close(gregorian);
  return eras;
}

std::string RomajiKey(std::string_view utf8) {
  std::string key = WithoutHyphens(RomajiWord(utf8));
  for (std::size_t i = 0; i + 1 < key.size(); ++i) {
    char next = key[i + 1];
    if (key[i] == 'M' && (next == 'B' || next == 'M' || next == 'P')) key[i] = 'N';
  }
  return key;
}

std::vector<WordEntry> EraWords(const std::vector<IcuEra>& icu,
                                const std::vector<EraSpelling>& spellings,
                                const std::vector<ExtraEra>& extra,
                                std::vector<std::string>& errors) {
  std::vector<WordEntry> lines;
  // Every name of an era (first year, KANJI), without hyphens, to leave out ICU spellings that
  // only differ by hyphens.
  std::map<std::pair<int, std::string>, std::set<std::string>> namesOfEra;
  std::vector<std::pair<const IcuEra*, int>> matched;  // ICU eras used, in first-use order
  std::set<const IcuEra*> used;

  for (std::size_t i = kEraPeriodEntries; i < EraNameTable.size(); ++i) {
    const EraNameEntry& entry = EraNameTable[i];
    std::string key(entry.key);
    std::string plain = key.substr(0, key.find('('));
    int year = FirstYearOfRange(entry.years);
    const std::string wanted = RomajiKey(plain);
    std::string kanji;
    const IcuEra* found = nullptr;
    for (const IcuEra& era : icu) {
      if (era.firstYear != year) continue;
      std::string icuKey = RomajiKey(era.romaji);
      bool spelled = false;
      for (const EraSpelling& s : spellings) {
        if (s.firstYear == year && RomajiKey(s.name) == wanted && RomajiKey(s.icuName) == icuKey) {
          spelled = true;
        }
      }
      if (icuKey == wanted || spelled) {
        found = &era;
        break;
      }
    }
    if (found != nullptr) {
      kanji = found->kanji;
      if (used.insert(found).second) matched.emplace_back(found, year);
    } else {
      for (const ExtraEra& e : extra) {
        if (e.firstYear == year && RomajiKey(e.name) == wanted) kanji = e.kanji;
      }
    }
    if (kanji.empty()) {
      errors.push_back("era " + key + " " + std::string(entry.years) +
                       " matches no era of ICU's Japanese calendar");
      continue;
    }
    lines.push_back({key, "TIME", kanji, "era table"});
    namesOfEra[{year, kanji}].insert(WithoutHyphens(key.substr(0, key.find('('))));
  }
  // Every name the year table stores must have its line.
  std::set<std::string> words;
  for (const WordEntry& line : lines) words.insert(line.word);
  for (const EraYearRow& row : EraYearTable) {
    if (!words.count(UpperCase(row.name))) {
      errors.push_back("era " + std::string(row.name) + " of the year table has no line");
    }
  }
  // ICU's own spellings, after every name of the tables; a word the tables already use keeps
  // only its eras there.
  for (const auto& [era, year] : matched) {
    std::string word = RomajiWord(era->romaji);
    std::set<std::string>& names = namesOfEra[{year, era->kanji}];
    if (word.empty() || word.size() > 15 || names.count(WithoutHyphens(word)) ||
        words.count(word)) {
      continue;
    }
    names.insert(WithoutHyphens(word));
    lines.push_back({word, "TIME", era->kanji, "ICU spelling"});
  }
  return lines;
}

}  // namespace zanbex::words
